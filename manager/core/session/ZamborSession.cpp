/*
 * Builds and wires the core objects, then steers the project group and the orderly end.
 * Transports, log and devices are members that point at one another, so their declaration order in
 * the class fixes both construction and destruction. The constructor connects them, while
 * StartDevices, OpenDatabase and the group methods run later, when the caller asks. Replacing a
 * group follows one pattern: ProjectGroupAboutToChange while the old group still exists, then its
 * release, then ProjectGroupChanged. Groups share the models tree_ and list_, so the old one is
 * released before the next is created.
 */
#include "manager/core/session/ZamborSession.h"

#include "manager/core/project/ProjectFiles.h"
#include "shared/debug/Debug.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

namespace zambor {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kLastGroup = QStringLiteral("LastProjectGroupFile");

// Relative names are resolved against the data folder.
QString dataFile(const TProgramFolders &folders, const QString &stored)
{
    return ResolveStoredPath(folders.data, stored);
}

} // namespace

// Members are initialised in the order of their declaration, whatever the order written here. log_
// takes the early panes, and devices_ takes the transports, the log and the gatherer, so these
// have to be declared before their users.
ZamborSession::ZamborSession(const TProgramFolders &folders, QObject *parent)
    : QObject(parent), folders_(folders), settings_(folders.settingsFile),
      vonta3Krnl_(dataFile(folders, QStringLiteral("Vonta3\\KrnlVersions.INI"))),
      vonta3Boot_(dataFile(folders, QStringLiteral("Vonta3\\BootVersions.INI"))),
      qox01Krnl_(dataFile(folders, QStringLiteral("QOX01\\KrnlVersions.INI"))), log_(&earlyMessages_, &earlyTrace_),
      pelvak_(&log_), service_(&log_), gatherer_(&log_),
      versions_(vonta3Krnl_.FileName(), vonta3Boot_.FileName()),
      devices_({&serial_, &pelvak_, &service_}, &log_, &gatherer_, nullptr), transfers_(devices_.Vonta3(), &log_),
      debugger_(&devices_.Channel(), &log_), debuggerNotify_(&debugger_)
{
    log_.SetErrorBox(TLog::CzErrorBox());
    log_.SetTraceFile(settings_.ReadString(kGeneral, QStringLiteral("CommLogFile"), TLog::DefaultTraceFile()));
    serial_.SetPortMap(CommPortMap(settings_.FileName()));
    // Passed as a function, so the setting is looked up when the gatherer asks for it and not
    // fixed at construction. The kernel mode wait and the query period below work the same way.
    gatherer_.SetIntervalSource([this] {
        return settings_.ReadInteger(kGeneral, QStringLiteral("COM_RcvTimeout"), TReplyGatherer::DefaultIntervalMs);
    });
    devices_.SetVersionLists(&versions_);
    devices_.Vonta3().SetKernelModeWaitSource([this] {
        return settings_.ReadInteger(kGeneral, QStringLiteral("KernelModeTimeout"), TVonta3::DefaultKernelModeWaitMs);
    });
    devices_.PelvakPeriodMs = [this] { return ReadMainPeriodQuery(settings_.FileName()); };
    devices_.OnDecoderException = [this](std::exception_ptr e) { GetJUXDebug().ProcessException(this, e, true); };
    // The status display follows the serial port at once: one query after
    // opening, two after closing (each after the channel has settled).
    connect(&serial_, &ITransport::Opened, this, [this] { devices_.COM_PeriodQueryTimer(); }, Qt::QueuedConnection);
    // Queued, so the queries run from the event loop after the code that emitted the signal has
    // returned, not in the middle of closing the port.
    connect(&serial_, &ITransport::Closed, this, [this] {
        devices_.COM_PeriodQueryTimer();
        devices_.COM_PeriodQueryTimer();
    }, Qt::QueuedConnection);
}

// Close runs here while all members still exist. An earlier explicit call has set closed_, so the
// steps are not run twice.
ZamborSession::~ZamborSession()
{
    if (!closed_)
        Close();
}

// The pointers lead to members of this session, so the result must not outlive it. The port map is
// built anew from the settings file at each call.
TCommTargets ZamborSession::CommTargets()
{
    TCommTargets t;
    t.channel = &devices_.Channel();
    t.serial = &serial_;
    t.pelvak = &pelvak_;
    t.service = &service_;
    t.log = &log_;
    t.portMap = CommPortMap(settings_.FileName());
    return t;
}

void ZamborSession::AttachLogPanes(ILogPane *messages, ILogPane *trace)
{
    // A null pane falls back to the early one, so the log is left with a pane for messages and one
    // for traces even after the window takes its own away.
    log_.SetPanes(messages ? messages : &earlyMessages_, trace ? trace : &earlyTrace_);
}

void ZamborSession::SetChannelIndicator(IChannelIndicator *indicator)
{
    devices_.Channel().SetIndicator(indicator);
}

void ZamborSession::SetStatusUpdate(std::function<void()> update)
{
    devices_.Flags().OnUpdateDeviceStatus = std::move(update);
}

void ZamborSession::logInfo(const QString &text)
{
    log_.AddMessage(text, TLog::Info);
}

void ZamborSession::logError(const QString &text)
{
    log_.AddMessage(text, TLog::Error);
}

// Creates the database object once; later calls do nothing, even when the first could not open the
// file. The object stays owned by database_, and SetInstance only publishes a pointer to it.
void ZamborSession::OpenDatabase()
{
    if (database_)
        return;
    database_ = std::make_unique<TDM_ZamborDB>(folders_.writable + QStringLiteral("ZamborDB.MDB"));
    TDM_ZamborDB::SetInstance(database_.get());
    if (!database_->IsOpen() && !database_->Problem().isEmpty())
        logError(database_->Problem());
}

void ZamborSession::StartDevices()
{
    if (devicesStarted_)
        return;
    // Set before the work, so that a call arriving while the tree is being attached returns at
    // once.
    devicesStarted_ = true;
    devices_.AttachTree(&tree_);
    devices_.SetDebugger(&debuggerNotify_);
}

// ---- The project group ----------------------------------------------------------

QString ZamborSession::TempGroupFile() const
{
    // The name is appended without a separator, so the folder must already end with one.
    return folders_.temp + TempGroupName;
}

QString ZamborSession::SetAsideGroupFile() const
{
    return folders_.temp + SetAsideGroupName;
}

void ZamborSession::FreeProjectGroup()
{
    if (!group_)
        return;
    // Listeners must drop their pointers into the group during this signal; the next line destroys
    // it.
    emit ProjectGroupAboutToChange();
    group_.reset();
    emit ProjectGroupChanged();
}

bool ZamborSession::OpenProjectGroup(const QString &file)
{
    // Whether the file can be a group is known before the open group goes.
    if (const QString why = TProjectGroup::Readable(file); !why.isEmpty()) {
        logError(QStringLiteral("Skupinu projektů: \"") + file + QStringLiteral("\" nelze otevřít: ") + why);
        return false;
    }
    // Copied now, because the name goes away with the group and is needed if the new one fails to
    // open.
    const QString previous = group_ ? group_->FileName() : QString();
    if (group_)
        emit ProjectGroupAboutToChange();
    group_.reset();
    try {
        group_ = std::make_unique<TProjectGroup>(file, &log_, &list_, &tree_);
    } catch (const std::exception &e) {
        group_.reset();
        logError(QStringLiteral("Skupinu projektů: \"") + file + QStringLiteral("\" nelze otevřít: ")
                 + QString::fromUtf8(e.what()));
        // The group that was open comes back.
        if (!previous.isEmpty()) {
            try {
                // Loaded again from its file, so this is a new object and pointers to the former
                // group stay invalid. If this fails too, no group is left open, and
                // ProjectGroupChanged still tells the listeners.
                group_ = std::make_unique<TProjectGroup>(previous, &log_, &list_, &tree_);
            } catch (const std::exception &) {
                group_.reset();
            }
        }
        emit ProjectGroupChanged();
        return false;
    }
    // Reached only after success, so a group that failed to open does not become the one opened at
    // the next start.
    settings_.WriteString(kGeneral, kLastGroup, group_->FileName());
    emit ProjectGroupChanged();
    return true;
}

TProject *ZamborSession::OpenProject(const QString &file)
{
    // A project that is not there is not created by opening it, and one that
    // cannot be read does not cost the open group.
    if (!QFileInfo(file).isFile()) {
        logError(QStringLiteral("Projekt: \"") + file + QStringLiteral("\" nebyl nalezen!"));
        return nullptr;
    }
    try {
        QStandardItemModel scratch;
        TProjectContext check;
        check.OpenDatabase = false;
        check.OtherFoldersMax = 0;
        // A trial load into a scratch model, without the database or the shared tree. It throws
        // for an unreadable project while the open group is still untouched, and the probe is gone
        // again at the end of this block.
        TProject probe(file, nullptr, &scratch, nullptr, false, check);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Projekt: \"") + file + QStringLiteral("\" nelze otevřít: ")
                 + QString::fromUtf8(e.what()));
        return nullptr;
    }
    if (group_)
        emit ProjectGroupAboutToChange();
    // Released before the temporary file is removed, since the open group may be that very file.
    group_.reset();
    const QString temp = TempGroupFile();
    // A leftover file would bring its old projects into the group; without one, the group starts
    // empty.
    QFile::remove(temp);
    TProject *project = nullptr;
    try {
        group_ = std::make_unique<TProjectGroup>(temp, &log_, &list_, &tree_);
        group_->SetName(TempGroupTitle);
        project = group_->AddProject(file);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Projekt: \"") + file + QStringLiteral("\" nelze otevřít: ")
                 + QString::fromUtf8(e.what()));
        project = nullptr;
    }
    // Without a project the group is not saved here and the stored last group stays as it was, but
    // a temporary group that was already created remains open.
    if (project) {
        group_->Save();
        settings_.WriteString(kGeneral, kLastGroup, group_->FileName());
    }
    emit ProjectGroupChanged();
    return project;
}

QString ZamborSession::LastProjectGroupFile()
{
    const QString last = settings_.ReadString(kGeneral, kLastGroup);
    // The stored name counts only while it is an existing regular file; an empty, deleted or
    // directory path leads to the temporary group.
    return !last.isEmpty() && QFileInfo(last).isFile() ? last : TempGroupFile();
}

// ---- The end ----------------------------------------------------------------------

void ZamborSession::Close()
{
    if (closed_)
        return;
    // Set first, so that a nested call or the destructor does not start the shutdown again.
    closed_ = true;
    try {
        debugger_.NotifyDebuggerClose(TDebuggerLink::CloseTimeoutMs);
        // The debugger has been told to go: closing the channel must not
        // send it the lost device (which would also overwrite the close's
        // text before a late debugger has read it).
        devices_.SetDebugger(nullptr);
        TSendData &channel = devices_.Channel();
        // Keeps the current device and communication types and changes only the last argument,
        // which closes the channel.
        channel.SetChannel(channel.DeviceType(), channel.CommType(), false);
        devices_.COM_PeriodQuery.Tag = 1;
        devices_.COM_PeriodQuery.Stop();
        if (group_)
            emit ProjectGroupAboutToChange();
        // Listeners were told above that the group goes; unlike FreeProjectGroup, no
        // ProjectGroupChanged follows at the end of the program.
        group_.reset();
    } catch (...) {
        // Nothing stops the end of the program.
    }
}

} // namespace zambor
