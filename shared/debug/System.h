#pragma once
// Facts about the running program and the computer, and the program's day
// log. Two objects, created by InitJUXSystem after the QApplication exists
// and freed by DoneJUXSystem before it goes.
#include "shared/debug/LogFile.h"

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// ---- Pure formatting of the facts ------------------------------------------

// Whole megabytes with the Czech thousands separator (a no-break space): "2 048 MB".
QString MemoryText(quint64 bytes);
// "37 %".
QString MemoryLoadText(int percent);
struct TJUXDisplayMode {
    int width = 0, height = 0, bits = 0;
};
// "%d x %d (%d bits)" of every mode, each text once, in the order given.
QStringList DisplayModeTexts(const QList<TJUXDisplayMode> &modes);
// "<Unknown>" without an address; else the last address that is not a
// loopback one, or the last one when all are.
QString IpAddressText(const QStringList &ipv4);
// "%s v%d.%d.%d %s": system name, the first three numbers of its release and
// the distribution's name.
QString SystemText(const QString &sysname, const QString &release, const QString &distribution);
// The log switch of the upper-cased parameters: on by default, "/NOLOGFILE"
// switches it off, "/LOGFILE" on and wins.
bool LogSwitch(const QStringList &upperParameters);

// ---- Facts of the computer ---------------------------------------------------

struct TJUXMemory {
    int load = 0;
    quint64 totalPhys = 0, freePhys = 0, totalPageFile = 0, freePageFile = 0, totalVirtual = 0, freeVirtual = 0;
};
// From the text of /proc/meminfo and the process's own size.
TJUXMemory MemoryFrom(const QByteArray &meminfo, quint64 processVirtualBytes);

// The environment for a report that leaves the computer: the values of
// names containing PASS, TOKEN, SECRET or KEY become "***".
QStringList MaskedEnvironment(const QStringList &environment);

class TJUXWindows {
public:
    TJUXWindows();
    virtual ~TJUXWindows() = default;
    // Gathers every fact again.
    virtual void Refresh();

    bool ntFlag = true;
    QString computer;
    QString user;
    QString ipAddress;
    QString system;
    QStringList environment;
    QStringList displayModes;
    QMap<QString, QString> folders;
    TJUXMemory memory;

    QString MemoryLoad() const { return MemoryLoadText(memory.load); }
    QString TotalPhys() const { return MemoryText(memory.totalPhys); }
    QString FreePhys() const { return MemoryText(memory.freePhys); }

    // Called when the session ends (log-out, SIGTERM) with the may-end flag;
    // unset by default.
    std::function<void(bool &mayEnd)> OnQueryEndSession;

    static TJUXWindows *Instance();
};

// ---- The program -------------------------------------------------------------

class TJUXApplication {
public:
    // parameters: the command line without the program path.
    TJUXApplication(const QString &programPath, const QStringList &parameters, const QString &title);
    virtual ~TJUXApplication();
    TJUXApplication(const TJUXApplication &) = delete;
    TJUXApplication &operator=(const TJUXApplication &) = delete;

    // Priority index: 0 high, 1 idle, 2 normal, 3 real time. SetPriority
    // raises EOSError when the system refuses (an ordinary user may lower
    // the priority, never raise it).
    virtual void SetPriority(int index);
    virtual int GetPriority() const;

    // Writes the text into the day log at level 1 and shows it in a plain box.
    void ShowInfo(const QString &text);

    QStringList parameters; // upper-cased
    QString title;
    QString titleAndVersion;
    QString version;
    QString programPath;
    QString extension;
    QString folder;       // with a trailing "/"
    QString parentFolder; // with a trailing "/"
    bool logSwitch = true;

    TJUXLogFile &Log() { return log_; }
    TJUXLogFacts LogFacts() const;

    static TJUXApplication *Instance();

    // The folder that holds "Exceptions/": the program folder, or the
    // user's data folder for the program when the program folder cannot be written.
    static QString WritableFolder(const QString &programFolder, const QString &programBaseName);

private:
    TJUXLogFile log_;
};

// Creates the two objects when they do not exist yet and switches the day log
// by the log switch. Reads the command line of the QCoreApplication.
void InitJUXSystem();
// Closes the day log (closing block) and frees both objects; never throws.
void DoneJUXSystem() noexcept;
// Makes SIGTERM (and the session's end) close the day log and end the event
// loop through the main thread; the signal handler itself only writes a byte.
void InstallJUXSessionHandler();
