/*
 * Keeps a program's log as a list of entries in memory and carries the new ones over to a file.
 * SetActive(true) runs Start, which loads the existing lines, adds the header and writes it; Add
 * then queues entries through AddEntry, and WriteToDisk moves the queued tail to the file.
 * pending_ tells how many trailing entries that tail holds, while sinceSave_ decides when a save
 * is due. Failures are raised as exceptions inside and caught in the calling methods, where only a
 * failed Start is reported, through the box handler shared by all logs.
 */
#include "shared/debug/LogFile.h"

#include "platform/locale/CzechFormats.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TJUXLogFile::BoxHandler &BoxSeam()
{
    // Built at the first call, so a handler can be installed even while other static objects are
    // still being set up.
    static TJUXLogFile::BoxHandler h;
    return h;
}

TJUXLogFile::WindowHandler &WindowSeam()
{
    static TJUXLogFile::WindowHandler h;
    return h;
}

const QString Dashes = QString(89, u'-');
const QByteArray Crlf = QByteArrayLiteral("\r\n");

// An exclusive lock on the log's folder for the time of one write: every
// program of the folder appends or rewrites its day file under it.
class FolderLock {
public:
    // The folder is locked, not the file: a rewrite replaces the file by a rename, and a lock held
    // on the old file would not stop a program that opens the new one.
    explicit FolderLock(const QString &folder)
    {
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A signal can interrupt the wait for the lock, so EINTR tries again; any other error ends
        // the loop.
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    // A copy would close the same descriptor twice and release the lock early.
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd_ = -1;
};

QStringList SplitLines(const QString &text)
{
    QString t = text;
    // CR LF goes first, otherwise its CR would become a second break: "a\r\nb" must give two
    // lines, not three. Empty text still gives one empty line, so Entry can rely on lines.first().
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.split(u'\n');
}

// Lines of the file's bytes: "a\r\nb\r\n" is two lines.
QList<QByteArray> FileLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // The split leaves an empty piece after the final line end, and one for an empty file; neither
    // is a line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

[[noreturn]] void Raise(const QString &text) { throw std::runtime_error(text.toStdString()); }

} // namespace

TJUXLogFile::TJUXLogFile(QString fileName)
    : fileName_(std::move(fileName))
{
    encode_ = [](const QString &s) { return platform::cp1250::encode(s); };
    decode_ = [](const QByteArray &b) { return platform::cp1250::decode(b); };
}

TJUXLogFile::~TJUXLogFile()
{
    try {
        Stop();
    } catch (...) {
    }
}

void TJUXLogFile::SetCodec(Encoder encode, Decoder decode)
{
    encode_ = std::move(encode);
    decode_ = std::move(decode);
}

void TJUXLogFile::SetBoxHandler(BoxHandler handler) { BoxSeam() = std::move(handler); }
void TJUXLogFile::SetWindowHandler(WindowHandler handler) { WindowSeam() = std::move(handler); }

QDateTime TJUXLogFile::Now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

QString TJUXLogFile::LevelText(int level)
{
    switch (level) {
    case LogInfo: return QStringLiteral("INFO  ");
    case LogError: return QStringLiteral("CHYBA ");
    case LogException: return QStringLiteral("VYJIMKA ");
    case LogEnter: return QStringLiteral("VSTUP ");
    case LogLeave: return QStringLiteral("OPUSTENI ");
    case LogNote: return QStringLiteral("POPIS ");
    default: return QString();
    }
}

QString TJUXLogFile::DateTimeText(const QDateTime &t)
{
    // Czech short date and long time, whatever the locale; the time also at midnight.
    return platform::DateToStr(t.date()) + u' ' + platform::TimeToStr(t.time());
}

QString TJUXLogFile::Prefix(int level, const QDateTime &t)
{
    // Plain entries carry neither time nor level, so header and closing lines start with just "#
    // ".
    if (level == LogPlain)
        return QStringLiteral("# ");
    return QStringLiteral("# ") + DateTimeText(t) + QStringLiteral(" [ ") + LevelText(level) + QStringLiteral(" ] ");
}

QString TJUXLogFile::Entry(int level, const QString &text, const QDateTime &t)
{
    const QString prefix = Prefix(level, t);
    const QStringList lines = SplitLines(text);
    // With the two-character plain prefix, "a\r\nb" becomes "# a\r\n  b".
    const QString indent(prefix.size(), u' ');
    QString out = prefix + lines.first();
    for (int i = 1; i < lines.size(); ++i)
        out += QStringLiteral("\r\n") + indent + lines[i];
    return out;
}

QStringList TJUXLogFile::HeaderTexts(const TJUXLogFacts &f, const QDateTime &t)
{
    return {Dashes,
        QStringLiteral("START APLIKACE : ") + f.title + QStringLiteral(" v ") + DateTimeText(t),
        Dashes,
        QStringLiteral("PROCES    : ") + f.path,
        QStringLiteral("VERZE     : ") + f.version,
        QStringLiteral("UZIVATEL  : ") + f.user,
        QStringLiteral("POCITAC   : ") + f.computer,
        QStringLiteral("SYSTEM    : ") + f.system,
        QStringLiteral("PROCESOR  : ") + f.processor,
        QStringLiteral("CELKEM RAM: ") + f.totalRam,
        QStringLiteral("VOLNE RAM : ") + f.freeRam,
        Dashes,
        QString()};
}

QStringList TJUXLogFile::ClosingTexts(const QDateTime &t)
{
    return {QString(), Dashes, QStringLiteral("STOP APLIKACE v ") + DateTimeText(t), Dashes, QString()};
}

QString TJUXLogFile::DayFileName(const QString &folder, const QString &programBaseName, const QDate &date)
{
    QString dir = folder;
    // "/a" and "/a/" give the same path; an empty folder gives a path relative to the working
    // directory.
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir + QStringLiteral("Exceptions/") + programBaseName + u'_' + date.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral(".except");
}

void TJUXLogFile::SetActive(bool active)
{
    if (active == active_)
        return;
    if (active) {
        // Set before Start, which returns at once on an inactive log, and which clears it again on
        // failure.
        active_ = true;
        Start();
    } else {
        // Stop comes before the flag is cleared, because Stop and Save do nothing on an inactive
        // log.
        Stop();
        active_ = false;
    }
}

void TJUXLogFile::ReadExisting()
{
    QFile f(fileName_);
    if (!f.open(QIODevice::ReadOnly))
        Raise(QStringLiteral("Nelze číst soubor %1: %2").arg(fileName_, f.errorString()));
    QList<QByteArray> lines = FileLines(f.readAll());
    // An oversized or foreign file keeps only its newest lines.
    if (lines.size() > MaxEntries)
        lines = lines.mid(lines.size() - MaxEntries);
    for (const QByteArray &l : lines)
        entries_.append(decode_(l));
}

void TJUXLogFile::Start()
{
    if (!active_)
        return;
    try {
        entries_.clear();
        pending_ = 0;
        sinceSave_ = 0;
        const QFileInfo fi(fileName_);
        if (!QDir().mkpath(fi.absolutePath()))
            Raise(QStringLiteral("Nelze vytvořit složku %1").arg(fi.absolutePath()));
        if (fi.exists()) {
            // These lines go straight into entries_ without raising pending_, as the file already
            // holds them; only the header added below counts as new.
            ReadExisting();
        } else {
            QFile f(fileName_);
            if (!f.open(QIODevice::WriteOnly))
                Raise(f.errorString());
        }
        const TJUXLogFacts facts = facts_ ? facts_() : TJUXLogFacts{};
        for (const QString &t : HeaderTexts(facts, Now()))
            AddEntry(LogPlain, t);
        // The header is on disk before the run does anything else.
        WriteToDisk();
    } catch (const std::exception &e) {
        // Switched off before the box is shown, so an Add made while it is open returns at once.
        active_ = false;
        const QString text = QStringLiteral("Chyba při startu logování ") + fileName_
            + QStringLiteral("\r\nVýpis je vypnut ...\r\n\r\n") + QString::fromUtf8(e.what());
        if (BoxSeam())
            BoxSeam()(text);
    }
}

void TJUXLogFile::Stop()
{
    if (!active_)
        return;
    try {
        for (const QString &t : ClosingTexts(Now()))
            AddEntry(LogPlain, t);
    } catch (...) {
    }
    Save();
}

void TJUXLogFile::AddEntry(int level, const QString &text)
{
    entries_.append(Entry(level, text, Now()));
    ++sinceSave_;
    ++pending_;
    while (entries_.size() > MaxEntries)
        entries_.removeFirst();
    // Trimming can drop entries that were never written, so the count is capped; WriteToDisk would
    // otherwise compute a negative start for its tail.
    pending_ = qMin<int>(pending_, entries_.size());
}

void TJUXLogFile::Add(int level, const QString &text, bool saveNow)
{
    if (!active_)
        return;
    try {
        // Checked for every entry, so a deleted file is restored by the next Add instead of
        // waiting for the save interval.
        const bool missing = !QFileInfo::exists(fileName_);
        AddEntry(level, text);
        if (missing || saveNow || level == LogError || level == LogException || level == LogNote
            || sinceSave_ >= SaveInterval)
            WriteToDisk();
    } catch (...) {
        // A failure to log never disturbs the program; the entry stays in memory.
    }
}

void TJUXLogFile::Save()
{
    if (!active_)
        return;
    try {
        WriteToDisk();
    } catch (...) {
    }
}

void TJUXLogFile::WriteToDisk()
{
    const QFileInfo fi(fileName_);
    // The folder must exist before the lock, which opens it.
    QDir().mkpath(fi.absolutePath());
    FolderLock lock(fi.absolutePath());

    auto bytesOf = [this](const QStringList &items) {
        QByteArray out;
        for (const QString &e : items)
            out += encode_(e) + Crlf;
        return out;
    };

    if (!fi.exists()) {
        // Deleted meanwhile: everything this run knows comes back.
        QSaveFile f(fileName_);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytesOf(entries_)) < 0 || !f.commit())
            Raise(f.errorString());
    } else {
        // Only the unwritten tail: with 5 entries and 2 pending, it starts at index 3.
        const QByteArray fresh = bytesOf(entries_.mid(entries_.size() - pending_));
        QFile cur(fileName_);
        if (!cur.open(QIODevice::ReadOnly))
            Raise(cur.errorString());
        const QByteArray existing = cur.readAll();
        cur.close();
        QList<QByteArray> lines = FileLines(existing);
        // The limit counts file lines, not entries, since an entry with several lines takes
        // several of them.
        const qsizetype freshLines = fresh.count('\n');
        if (lines.size() + freshLines > MaxEntries) {
            lines += FileLines(fresh);
            // With 4995 lines in the file and 10 fresh ones, the oldest 5 go. The file was read
            // under the lock, so lines from other instances are kept too.
            lines = lines.mid(lines.size() - MaxEntries);
            QSaveFile f(fileName_);
            // The closing CR LF lets the next append begin on its own line. Until commit succeeds,
            // the old file stays as it was.
            if (!f.open(QIODevice::WriteOnly) || f.write(lines.join(Crlf) + Crlf) < 0 || !f.commit())
                Raise(f.errorString());
        } else if (!fresh.isEmpty()) {
            QFile f(fileName_);
            // A last line without its line end is finished first.
            const QByteArray gap = (!existing.isEmpty() && !existing.endsWith('\n')) ? Crlf : QByteArray();
            // The flush brings a write error out here, before the counts are cleared.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(gap + fresh) < 0 || !f.flush())
                Raise(f.errorString());
        }
    }
    // Reached only after success; a failed write leaves both counts standing, so the next save
    // takes the same entries again.
    pending_ = 0;
    sinceSave_ = 0;
}

void TJUXLogFile::ShowLog()
{
    // The window gets the list in memory, so it also shows entries not yet saved.
    if (active_ && WindowSeam())
        WindowSeam()(entries_);
}
