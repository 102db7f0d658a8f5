/*
 * Collects facts about the computer and the running program, formats them for reports and keeps
 * the program's day log. InitJUXSystem builds TJUXWindows first and TJUXApplication second,
 * because the log's facts callback reads the first through Instance(); DoneJUXSystem frees them in
 * reverse. Refresh fills the public fields from the system, passing raw values through the free
 * formatting functions. A termination signal travels through a pipe to the event loop, where
 * EndSession asks OnQueryEndSession, closes the log and leaves the loop.
 */
#include "shared/debug/System.h"

#include "platform/locale/CzechFormats.h"
#include "platform/paths/Paths.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/debug/Exceptions.h"
#include "shared/debug/FileVersion.h"
#include "shared/debug/Global.h"
#include "shared/util/Facts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace {
std::unique_ptr<TJUXWindows> windowsObject;
std::unique_ptr<TJUXApplication> applicationObject;
const QString Unknown = QStringLiteral("<Unknown>");


// The IPv4 addresses of the host name, waiting at most timeoutMs: a lookup
// that hangs (no name service) is left behind and gives none.
QStringList HostAddresses(int timeoutMs)
{
    // Shared ownership is needed because the detached thread may outlive this call: after a
    // timeout it still locks the mutex and stores its result, so nothing here may live on the
    // caller's stack.
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        QStringList result;
    };
    auto state = std::make_shared<State>();
    std::thread([state] {
        QStringList out;
        char host[256] = {};
        // The buffer is zeroed and one byte is held back, so the name stays terminated even when
        // it is cut.
        if (::gethostname(host, sizeof host - 1) == 0) {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            // Without a socket type, getaddrinfo would return the same address once for each type.
            hints.ai_socktype = SOCK_STREAM;
            addrinfo *res = nullptr;
            if (::getaddrinfo(host, nullptr, &hints, &res) == 0) {
                for (addrinfo *a = res; a; a = a->ai_next) {
                    char buf[INET_ADDRSTRLEN] = {};
                    const auto *sin = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
                    if (::inet_ntop(AF_INET, &sin->sin_addr, buf, sizeof buf)) {
                        const QString s = QString::fromLatin1(buf);
                        if (!out.contains(s))
                            out << s;
                    }
                }
                ::freeaddrinfo(res);
            }
        }
        std::lock_guard<std::mutex> lock(state->m);
        state->result = out;
        state->done = true;
        state->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(state->m);
    // The predicate covers both a worker that finished before the wait began and a spurious
    // wake-up. The lock is held again afterwards, so done and result are read consistently.
    state->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->done; });
    return state->done ? state->result : QStringList();
}

QString OsReleaseName()
{
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("PRETTY_NAME=")) {
            // The value may be quoted, so one character is dropped from each end: "Debian" in
            // quotes becomes Debian. A lone quote is too short for that and stays.
            QString v = QString::fromUtf8(l.mid(12)).trimmed();
            if (v.size() >= 2 && (v.startsWith(u'"') || v.startsWith(u'\'')))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    return QString();
}

// The kernel gives the size in kB, hence the factor. A failed read gives 0, which makes MemoryFrom
// report the whole address space as free.
quint64 ProcessVirtualBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &l : f.readAll().split('\n'))
            if (l.startsWith("VmSize:"))
                return l.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024;
    return 0;
}

QString ProgramFolderOf()
{
    const QString dir = platform::ProgramDir();
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// Self-pipe of the session handler.
int sessionPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed; logging or
// Qt calls here could deadlock. errno is restored because the interrupted code may be about to
// read it.
void OnTermSignal(int)
{
    const int saved = errno;
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(sessionPipe[1], &b, 1);
    errno = saved;
}

// Runs from the event loop, not from the signal handler, so it may call the callback and write the
// log. A callback that clears the flag leaves both the program and its log running.
void EndSession()
{
    bool mayEnd = true;
    if (TJUXWindows *w = TJUXWindows::Instance(); w && w->OnQueryEndSession)
        w->OnQueryEndSession(mayEnd);
    if (!mayEnd)
        return;
    if (TJUXApplication *app = TJUXApplication::Instance())
        app->Log().SetActive(false);
    QCoreApplication::exit(0);
}
} // namespace

// The integer division drops the remainder before formatting: 1048575 bytes give 0 MB, 1048576
// give 1 MB.
QString MemoryText(quint64 bytes) { return platform::FormatNumber(double(bytes / 1048576), 0) + QStringLiteral(" MB"); }

QString MemoryLoadText(int percent) { return QString::number(percent) + QStringLiteral(" %"); }

QStringList DisplayModeTexts(const QList<TJUXDisplayMode> &modes)
{
    QStringList out;
    for (const TJUXDisplayMode &m : modes) {
        const QString t = QStringLiteral("%1 x %2 (%3 bits)").arg(m.width).arg(m.height).arg(m.bits);
        if (!out.contains(t))
            out << t;
    }
    return out;
}

QString IpAddressText(const QStringList &ipv4)
{
    if (ipv4.isEmpty())
        return Unknown;
    for (qsizetype i = ipv4.size() - 1; i >= 0; --i)
        if (!ipv4[i].startsWith(QStringLiteral("127.")))
            return ipv4[i];
    return ipv4.last();
}

QString SystemText(const QString &sysname, const QString &release, const QString &distribution)
{
    // Only the leading numbers count: "6.8.0-45-generic" gives 6, 8 and 0. A missing group is
    // captured as empty text and toInt turns it into 0, so "6.8" also ends as v6.8.0.
    static const QRegularExpression nums(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto m = nums.match(release);
    return QStringLiteral("%1 v%2.%3.%4 %5")
        .arg(sysname)
        .arg(m.captured(1).toInt())
        .arg(m.captured(2).toInt())
        .arg(m.captured(3).toInt())
        .arg(distribution);
}

bool LogSwitch(const QStringList &upper)
{
    if (upper.contains(QStringLiteral("/LOGFILE")))
        return true;
    return !upper.contains(QStringLiteral("/NOLOGFILE"));
}

TJUXMemory MemoryFrom(const QByteArray &meminfo, quint64 processVirtualBytes)
{
    QMap<QByteArray, quint64> kb;
    for (const QByteArray &l : meminfo.split('\n')) {
        const qsizetype colon = l.indexOf(':');
        // A line such as "MemTotal:  16000 kB" is stored as MemTotal with 16000; lines without a
        // colon are skipped, and a missing name later reads as 0.
        if (colon > 0)
            kb.insert(l.left(colon).trimmed(), l.mid(colon + 1).trimmed().split(' ').value(0).toULongLong());
    }
    TJUXMemory m;
    m.totalPhys = kb.value("MemTotal") * 1024;
    // MemAvailable also counts memory the kernel can reclaim, so it is preferred; MemFree serves
    // kernels that don't report it.
    m.freePhys = (kb.contains("MemAvailable") ? kb.value("MemAvailable") : kb.value("MemFree")) * 1024;
    m.totalPageFile = kb.value("SwapTotal") * 1024;
    m.freePageFile = kb.value("SwapFree") * 1024;
    // The user part of the 64-bit address space.
    m.totalVirtual = quint64(1) << 47;
    // The values are unsigned, so qMin keeps a process size above the total from wrapping round to
    // a huge number.
    m.freeVirtual = m.totalVirtual - qMin(processVirtualBytes, m.totalVirtual);
    // A whole percentage, rounded down: 16000 total and 6000 free give 10000 * 100 / 16000 = 62.
    // An unknown total gives 0 instead of a division by zero.
    m.load = m.totalPhys ? int((m.totalPhys - qMin(m.freePhys, m.totalPhys)) * 100 / m.totalPhys) : 0;
    return m;
}

TJUXWindows::TJUXWindows() { Refresh(); }

// Can block for up to two seconds on the address lookup, so it doesn't belong in frequently run
// code. The constructor calls it too, and there C++ runs this version even if a derived class
// overrides it.
void TJUXWindows::Refresh()
{
    computer = ComputerNameText();
    user = CurrentUserName(CzNameSamCompatible);
    ipAddress = IpAddressText(HostAddresses(2000));
    utsname u{};
    if (::uname(&u) == 0)
        system = SystemText(QString::fromLocal8Bit(u.sysname), QString::fromLocal8Bit(u.release), OsReleaseName());
    else
        system = QString::fromLocal8Bit(std::strerror(errno));
    environment = QProcessEnvironment::systemEnvironment().toStringList();
    QList<TJUXDisplayMode> modes;
    // Without a GUI application there is no screen to ask, and the list of modes stays empty.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *s = QGuiApplication::primaryScreen())
            modes << TJUXDisplayMode{s->size().width(), s->size().height(), s->depth()};
    displayModes = DisplayModeTexts(modes);
    folders.clear();
    folders.insert(QStringLiteral("Windows"), QStringLiteral("/"));
    folders.insert(QStringLiteral("System"), QStringLiteral("/usr/lib"));
    folders.insert(QStringLiteral("Temp"), QDir::tempPath());
    // From here on this local array hides the member of the same name, which has to be set before
    // this point.
    const std::pair<const char *, QStandardPaths::StandardLocation> user[] = {
        {"AppData", QStandardPaths::GenericDataLocation}, {"Desktop", QStandardPaths::DesktopLocation},
        {"Personal", QStandardPaths::DocumentsLocation}, {"Fonts", QStandardPaths::FontsLocation},
        {"Cache", QStandardPaths::GenericCacheLocation}, {"My Pictures", QStandardPaths::PicturesLocation},
        {"Programs", QStandardPaths::ApplicationsLocation}, {"Local AppData", QStandardPaths::GenericConfigLocation}};
    for (const auto &[name, loc] : user)
        folders.insert(QString::fromLatin1(name), QStandardPaths::writableLocation(loc));
    QFile mi(QStringLiteral("/proc/meminfo"));
    memory = mi.open(QIODevice::ReadOnly) ? MemoryFrom(mi.readAll(), ProcessVirtualBytes()) : TJUXMemory{};
}

TJUXWindows *TJUXWindows::Instance() { return windowsObject.get(); }

QStringList MaskedEnvironment(const QStringList &environment)
{
    static const QRegularExpression secret(QStringLiteral("PASS|TOKEN|SECRET|KEY"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &e : environment) {
        // Only the part before "=" is tested, and a match anywhere in it is enough: DB_PASSWORD=x
        // becomes DB_PASSWORD=***, and KEYBOARD=cz is masked too. An entry without a name or
        // without "=" passes unchanged.
        const qsizetype eq = e.indexOf(u'=');
        out << ((eq > 0 && secret.match(e.left(eq)).hasMatch()) ? e.left(eq + 1) + QStringLiteral("***") : e);
    }
    return out;
}

QString TJUXApplication::WritableFolder(const QString &programFolder, const QString &programBaseName)
{
    // An existing Exceptions folder decides by its own permissions; only when it is absent does
    // the program folder have to be writable so that it can be created. A plain file of that name
    // leads to the user's data folder.
    const QFileInfo ex(programFolder + QStringLiteral("Exceptions"));
    if ((ex.isDir() && ex.isWritable()) || (!ex.exists() && platform::FolderWritable(programFolder)))
        return programFolder;
    return platform::UserDataDir(programBaseName) + u'/';
}

TJUXApplication::TJUXApplication(const QString &path, const QStringList &params, const QString &appTitle)
{
    // The order matters: the suffix, version and log file name are derived from programPath and
    // folder, and logSwitch from the upper-cased parameters. The log is only prepared here;
    // InitJUXSystem switches it on.
    programPath = LongPathName(path);
    const QFileInfo fi(programPath);
    extension = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    folder = ProgramFolderOf();
    QDir up(folder);
    parentFolder = up.cdUp() ? (up.absolutePath().endsWith(u'/') ? up.absolutePath() : up.absolutePath() + u'/') : folder;
    version = VersionText(programPath);
    title = appTitle;
    titleAndVersion = title + u' ' + version;
    const QString base = fi.completeBaseName();
    log_.SetFileName(TJUXLogFile::DayFileName(WritableFolder(folder, base), base, QDate::currentDate()));
    // The callback holds a bare this pointer, which stays valid because the class can't be copied
    // and the log is its own member.
    log_.SetFacts([this] { return LogFacts(); });
    for (const QString &p : params)
        parameters << platform::UpperCaseCzText(p);
    logSwitch = LogSwitch(parameters);
}

TJUXApplication::~TJUXApplication()
{
    // An exception leaving a destructor would terminate the program, so a failure to close the log
    // is swallowed.
    try {
        log_.SetActive(false);
    } catch (...) {
    }
}

TJUXLogFacts TJUXApplication::LogFacts() const
{
    TJUXLogFacts f;
    f.title = title;
    f.path = programPath;
    f.version = version;
    // Without the windows object these fields keep their defaults, so the facts can be asked for
    // at any time.
    if (TJUXWindows *w = TJUXWindows::Instance()) {
        f.user = w->user;
        f.computer = w->computer;
        f.system = w->system;
        f.totalRam = w->TotalPhys();
        f.freeRam = w->FreePhys();
    }
    f.processor = ProcessorText();
    return f;
}

void TJUXApplication::ShowInfo(const QString &text)
{
    log_.Add(LogInfo, text);
    ShowJUXBox(text, 4);
}

namespace {
// Nice values by priority index; a lower value means a higher priority. GetPriority searches the
// same table backwards.
constexpr int NiceOf[] = {-5, 19, 0, -15};
}

void TJUXApplication::SetPriority(int index)
{
    if (index < 0 || index > 3)
        throw EOSError(QStringLiteral("Neplatná priorita %1").arg(index));
    if (::setpriority(PRIO_PROCESS, 0, NiceOf[index]) != 0)
        throw EOSError(QString::fromLocal8Bit(std::strerror(errno)));
}

int TJUXApplication::GetPriority() const
{
    // -1 is a valid nice value as well as the error result, so only errno, cleared beforehand,
    // tells them apart.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        throw EOSError(QString::fromLocal8Bit(std::strerror(errno)));
    for (int i = 0; i < 4; ++i)
        if (NiceOf[i] == nice)
            return i;
    // A nice value outside the table, for example 10 set by the shell, is reported as normal.
    return 2;
}

TJUXApplication *TJUXApplication::Instance() { return applicationObject.get(); }

void InitJUXSystem()
{
    if (!windowsObject)
        windowsObject = std::make_unique<TJUXWindows>();
    if (!applicationObject) {
        QStringList args = QCoreApplication::arguments();
        const QString path = args.isEmpty() ? QCoreApplication::applicationFilePath() : QCoreApplication::applicationFilePath();
        if (!args.isEmpty())
            args.removeFirst();
        QString title = QCoreApplication::applicationName();
        applicationObject = std::make_unique<TJUXApplication>(path, args, title);
        // Switched on only after the pointer is stored, so that code reached from the log already
        // finds Instance().
        applicationObject->Log().SetActive(applicationObject->logSwitch);
    }
}

void DoneJUXSystem() noexcept
{
    // The application goes first because its closing log may still need the computer's facts.
    // Separate try blocks let the second object be freed even when the first one fails.
    try {
        applicationObject.reset();
    } catch (...) {
    }
    try {
        windowsObject.reset();
    } catch (...) {
    }
}

void InstallJUXSessionHandler()
{
    // A pipe that is already open means the handler is installed, so a repeated call does nothing.
    if (sessionPipe[0] >= 0 || !QCoreApplication::instance())
        return;
    // Non-blocking on both ends: the handler can't hang on a full pipe, and the reading loop below
    // stops once the pipe is empty. Close-on-exec keeps started programs from inheriting it.
    if (::pipe2(sessionPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *n = new QSocketNotifier(sessionPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(n, &QSocketNotifier::activated, n, [] {
        char buf[16];
        // Empties the pipe first, so that several signals waiting together lead to one EndSession
        // and the notifier doesn't fire again for old bytes.
        while (::read(sessionPipe[0], buf, sizeof buf) > 0) {
        }
        EndSession();
    });
    // Installed last, once the pipe and its notifier exist; a signal arriving earlier would
    // otherwise write to descriptor -1.
    struct sigaction sa{};
    sa.sa_handler = OnTermSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Here the session manager ends the session, so a refusal has to be passed on with cancel,
        // and the event loop is not left from this place.
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui, [](QSessionManager &manager) {
            bool mayEnd = true;
            if (TJUXWindows *w = TJUXWindows::Instance(); w && w->OnQueryEndSession)
                w->OnQueryEndSession(mayEnd);
            if (!mayEnd) {
                manager.cancel();
                return;
            }
            // The session ends: the closing block is written now.
            if (TJUXApplication *app = TJUXApplication::Instance())
                app->Log().SetActive(false);
        });
    }
}
