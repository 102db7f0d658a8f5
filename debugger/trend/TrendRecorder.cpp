/*
 * Keeps one trend file open for appending and measures the time of samples against a start tick.
 * Start closes whatever was open, retakes the tick and creates a file, and Write appends to it
 * until Stop drops it. The file object itself is the recording state, while the path outlives Stop
 * and still names the last file.
 */
#include "debugger/trend/TrendRecorder.h"

#include "debugger/trend/TrendFile.h"

#include <QDir>
#include <QElapsedTimer>

namespace norvik {

TTrendRecorder::TTrendRecorder()
{
    // A std::function must be copyable, so the timer is shared and copies of the clock read the
    // same one.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    monotonic_ = [timer] { return timer->elapsed(); };
    date_ = [] { return QDateTime::currentDateTime(); };
}

TTrendRecorder::~TTrendRecorder() { Stop(); }

// The start tick stays as the former clock gave it, so Elapsed means something only after the next
// Start or RestartClock.
void TTrendRecorder::SetClocks(TMonotonicClock monotonic, TDateClock date)
{
    monotonic_ = std::move(monotonic);
    date_ = std::move(date);
}

bool TTrendRecorder::Start(const QString &folder, QString *error)
{
    Stop();
    RestartClock();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Složku \"%1\" nelze vytvořit.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QDateTime start = date_();
    // A name taken meanwhile by another recording is skipped, never written over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto file = std::make_unique<QFile>(FreeTrendFilePath(folder, start));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            path_ = file->fileName();
            file_ = std::move(file);
            return true;
        }
        // NewOnly also fails when the name is taken, and then another name is worth trying. If no
        // such file exists, the cause lies elsewhere and retrying would not help.
        if (!file->exists()) {
            if (error)
                *error = QStringLiteral("Soubor \"%1\" nelze vytvořit: %2")
                             .arg(QDir::toNativeSeparators(file->fileName()), file->errorString());
            return false;
        }
    }
    if (error)
        *error = QStringLiteral("Ve složce \"%1\" nelze vytvořit nový soubor grafu.").arg(QDir::toNativeSeparators(folder));
    return false;
}

void TTrendRecorder::Stop()
{
    if (file_)
        file_->close();
    file_.reset();
}

void TTrendRecorder::RestartClock() { startTick_ = monotonic_(); }

// A tick of 4000 at the start and 6500 now give 2.5 seconds.
double TTrendRecorder::Elapsed() const { return double(monotonic_() - startTick_) / 1000.0; }

bool TTrendRecorder::Write(const QByteArray &lines, bool flush, QString *error)
{
    if (!file_) {
        if (error)
            *error = QStringLiteral("Soubor grafu není otevřen.");
        return false;
    }
    // A short write counts as a failure, yet the file stays open. Without a flush the data may
    // still sit in the QFile buffer.
    if (file_->write(lines) != lines.size() || (flush && !file_->flush())) {
        if (error)
            *error = QStringLiteral("Do souboru \"%1\" nelze zapisovat: %2")
                         .arg(QDir::toNativeSeparators(path_), file_->errorString());
        return false;
    }
    return true;
}

} // namespace norvik
