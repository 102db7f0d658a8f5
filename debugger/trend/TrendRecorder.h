#pragma once
// A recording's trend file and its clock: the file is created in the
// folder under the local date and time of the start (never over an earlier
// recording), samples are appended to it, and the time of a sample counts
// in seconds from the start on a 64-bit monotonic clock. Both clocks can be
// replaced (tests give fixed ones).
#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace norvik {

class TTrendRecorder {
public:
    using TMonotonicClock = std::function<qint64()>; // milliseconds
    using TDateClock = std::function<QDateTime()>;   // local date and time

    TTrendRecorder();
    ~TTrendRecorder();
    void SetClocks(TMonotonicClock monotonic, TDateClock date);

    // Creates the folder (with its parents) and a new file in it; on failure
    // nothing is open and error says why.
    bool Start(const QString &folder, QString *error);
    // Closes the file; nothing happens when none is open.
    void Stop();
    bool Recording() const { return file_ != nullptr; }
    QString Path() const { return path_; }
    // The start tick is taken again (the period changed, recording restarted).
    void RestartClock();
    // Seconds from the start.
    double Elapsed() const;
    // Appends the lines, flushing the file when asked; false with the reason
    // when the write fails.
    bool Write(const QByteArray &lines, bool flush, QString *error);

private:
    TMonotonicClock monotonic_;
    TDateClock date_;
    std::unique_ptr<QFile> file_;
    QString path_;
    qint64 startTick_ = 0;
};

} // namespace norvik
