#pragma once
// The one owner of Zambor's core for the life of the program: the settings
// files, the log, the three transports with the receive buffer, the
// connected devices (channel, family models, decoders) with the Vonta3
// transfers, the debugger link, the application database and the open
// project group with the one project tree. The objects are created in the
// order the program's start names them; the steps that have effects outside
// (shared memory, the device node, opening the channel) are run by the main
// window at their place in the start. The wiring between the objects lives
// here, so that the main window only frames them and tests run the same core
// without a screen.
#include "manager/core/comm/CommSettings.h"
#include "manager/core/comm/QueueExt.h"
#include "manager/core/comm/ServiceComm.h"
#include "manager/core/db/ZamborDB.h"
#include "manager/core/debuglink/DebuggerLink.h"
#include "manager/core/devices/DebuggerNotify.h"
#include "manager/core/devices/Devices.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "manager/core/project/ProjectGroup.h"
#include "manager/core/startup/ProgramFolders.h"
#include "manager/core/vonta3/Vonta3VersionLists.h"
#include "manager/core/vonta3transfer/Vonta3Transfers.h"
#include "platform/ini/IniFile.h"

#include <QObject>
#include <QStandardItemModel>
#include <memory>

namespace zambor {

class ZamborSession : public QObject {
    Q_OBJECT
public:
    // The temporary group that holds projects opened one by one, and where
    // it is set aside while a project is created on request.
    static inline const QString TempGroupName = QStringLiteral("$NewProjectGroup.GR3");
    static inline const QString SetAsideGroupName = QStringLiteral("$NewProjectGroupWux.GR3");
    static inline const QString TempGroupTitle = QStringLiteral("Nová skupina projektů");

    explicit ZamborSession(const TProgramFolders &folders, QObject *parent = nullptr);
    ~ZamborSession() override;
    ZamborSession(const ZamborSession &) = delete;
    ZamborSession &operator=(const ZamborSession &) = delete;

    // ---- The objects, one accessor each ---------------------------------
    const TProgramFolders &Folders() const { return folders_; }
    TIniFile &Settings() { return settings_; }
    TIniFile &Vonta3KrnlVersions() { return vonta3Krnl_; }
    TIniFile &Vonta3BootVersions() { return vonta3Boot_; }
    TIniFile &QOX01KrnlVersions() { return qox01Krnl_; }
    TLog &Log() { return log_; }
    TSerialLink &SerialPort() { return serial_; }
    TMyQueueExt &PelvakTransport() { return pelvak_; }
    TMyServiceComm &ServiceTransport() { return service_; }
    TReplyGatherer &Gatherer() { return gatherer_; }
    TDevices &Devices() { return devices_; }
    TSendData &Channel() { return devices_.Channel(); }
    TVonta3Transfers &Vonta3Transfers() { return transfers_; }
    TDebuggerLink &Debugger() { return debugger_; }
    TDM_ZamborDB *Database() const { return database_.get(); }
    // The project tree of the main window: the connected device's node (once
    // the devices are started) and the group's node.
    QStandardItemModel &ProjectTree() { return tree_; }
    // The rows of the group view's project list.
    QStandardItemModel &ProjectList() { return list_; }
    // The open project group; none only before the first one is opened.
    TProjectGroup *ProjectGroup() const { return group_.get(); }
    // The targets the communication settings are applied to.
    TCommTargets CommTargets();

    // ---- What the main window gives the core ------------------------------
    // The window's log panes; the lines logged before are carried over.
    void AttachLogPanes(ILogPane *messages, ILogPane *trace);
    void SetChannelIndicator(IChannelIndicator *indicator);
    void SetDeviceView(IDeviceView *view) { devices_.SetView(view); }
    void SetDebuggerPlcView(IDebuggerPlcView *view) { debugger_.SetPlcView(view); }
    // The status display the decoders refresh (THlavni.UpdateDeviceStatus).
    void SetStatusUpdate(std::function<void()> update);

    // ---- Steps of the start -----------------------------------------------
    // The debugger link's blocks and window, with its handle in "Zambor_Handle".
    bool CreateSharedMemory() { return debugger_.CreateSharedMemory(); }
    // The data module: the application database beside the program.
    void OpenDatabase();
    // The first handling of the parameters: the connected device's node at
    // the top of the tree, the debugger's notifications, the status query.
    // Runs once; the channel is opened by applying the settings afterwards.
    void StartDevices();
    bool DevicesStarted() const { return devicesStarted_; }

    // ---- The project group --------------------------------------------------
    QString TempGroupFile() const;
    QString SetAsideGroupFile() const;
    // Opens the file as the group in place of the open one ([General]
    // "LastProjectGroupFile" then names it). A file that cannot be read as a
    // group leaves the open group as it was and gives false, with the error
    // logged; a missing file is a new, empty group.
    bool OpenProjectGroup(const QString &file);
    // The project alone in a fresh temporary group. A missing or unreadable
    // project file changes nothing and gives none, with the error logged.
    TProject *OpenProject(const QString &file);
    // The group of [General] "LastProjectGroupFile" when that file exists,
    // else the temporary group.
    QString LastProjectGroupFile();
    bool OpenLastProjectGroup() { return OpenProjectGroup(LastProjectGroupFile()); }
    void FreeProjectGroup();

    // ---- The end --------------------------------------------------------------
    // Tells a running debugger to close and closes the channel, each within a
    // few seconds; the status query stops for good; the group is freed.
    void Close();
    bool Closed() const { return closed_; }

signals:
    // The open group is about to be freed (nothing may keep it after this).
    void ProjectGroupAboutToChange();
    // The open group was replaced or freed.
    void ProjectGroupChanged();

private:
    void logInfo(const QString &text);
    void logError(const QString &text);

    TProgramFolders folders_;
    TIniFile settings_;
    TIniFile vonta3Krnl_, vonta3Boot_, qox01Krnl_;
    // Panes of the lines logged before the window gives its own.
    TMemoryLogPane earlyMessages_, earlyTrace_;
    TLog log_;
    TSerialLink serial_;
    TMyQueueExt pelvak_;
    TMyServiceComm service_;
    TReplyGatherer gatherer_;
    TVonta3VersionLists versions_;
    TDevices devices_;
    TVonta3Transfers transfers_;
    TDebuggerLink debugger_;
    TDebuggerLinkNotify debuggerNotify_;
    std::unique_ptr<TDM_ZamborDB> database_;
    QStandardItemModel tree_;
    QStandardItemModel list_;
    std::unique_ptr<TProjectGroup> group_;
    bool devicesStarted_ = false;
    bool closed_ = false;
};

} // namespace zambor
