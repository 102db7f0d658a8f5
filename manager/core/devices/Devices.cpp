/*
 * Turns channel events into device state. A reply marks the current family's model as present and
 * goes through OnReply to that family's decoder, after which the query timer is started; a change
 * of presence comes back as OnDeviceChange and runs the found or the lost sequence. The found
 * sequences of Vonta3 and QOX01 send requests and wait while events are pumped, so replies, timer
 * ticks and even a loss are handled inside them. What those nested calls learn reaches the waiting
 * code through flags_ and the models.
 */
#include "manager/core/devices/Devices.h"

#include "manager/core/comm/ServiceComm.h"
#include "manager/core/devices/DeviceTreeProject.h"
#include "manager/core/tasks/PumpWait.h"
#include "manager/core/log/Log.h"
#include "manager/core/project/ProjectTree.h"
#include "manager/core/vonta3/Vonta3TreeProject.h"
#include "outside/editors/Vonta3Editors.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QStandardItemModel>
#include <QFileInfo>

namespace {

// Switches the period query off for the life of the scope and on again
// afterwards, unless its tag says the program is closing.
class TQueryPause {
public:
    explicit TQueryPause(TTimer &timer) : timer_(timer) { timer_.Stop(); }
    ~TQueryPause()
    {
        if (timer_.Tag != 1)
            timer_.Start();
    }
    TQueryPause(const TQueryPause &) = delete;
    TQueryPause &operator=(const TQueryPause &) = delete;

private:
    TTimer &timer_;
};

const QString kWaitText = QStringLiteral("Čeká se na identifikaci zařízení ...");

// "$CFG$.TMP" in the temporary folder, the file of the configuration node of
// a connected device's temporary project; the folder is made when missing.
QString configTempFile()
{
    const QString file = platform::writableProgramPath(u"Zambor", u"Temp\\$CFG$.TMP");
    QDir().mkpath(QFileInfo(file).absolutePath());
    return file;
}

} // namespace

TDevices::TDevices(TSendData::TTransports transports, TLog *log, TReplyGatherer *gatherer,
                   IChannelIndicator *indicator, QObject *parent)
    : QObject(parent), log_(log), channel_(transports, log, gatherer, indicator), vonta3Channel_(&channel_),
      qoxChannel_(&channel_)
{
    COM_PeriodQuery.setParent(this);
    connect(&channel_, &TSendData::OnReply, this, &TDevices::ChannelReply);
    connect(&channel_, &TSendData::OnConnectionLost, this, &TDevices::ChannelLost);
    // The models in the order Vonta3, Mobr3, QOX01.
    vonta3_ = std::make_unique<TVonta3>(vonta3Channel_, log);
    decoder_ = std::make_unique<TVonta3ReplyDecoder>(*vonta3_, vonta3Channel_, log);
    decoder_->Targets.device = &flags_;
    decoder_->Targets.versions = &ownVersions_;
    versions_ = &ownVersions_;
    mobr3_ = std::make_unique<TMobr3>(vonta3Channel_, log);
    // The cast gives null when the service transport is of another class, and the model is then
    // set up with a null service.
    mobr3_->SetService(qobject_cast<TMyServiceComm *>(transports.service));
    // Set only after mobr3_ exists, because the lambda dereferences it at each call.
    channel_.SetMobr3Busy([this] { return mobr3_->IsBusy(); });
    qox01_ = std::make_unique<TQOX01>(qoxChannel_, log);
    qoxDecoder_ = std::make_unique<TQox01ReplyDecoder>(*qox01_, log);
    qoxDecoder_->Targets.device = &flags_;
    // The leading :: picks the free function; without it the name would mean this member, which
    // would call itself without end. debugger_ is read at each call, so a later SetDebugger takes
    // effect here too.
    DecodeMobr3Reply = [this](const QByteArray &payload) { ::DecodeMobr3Reply(payload, debugger_); };
    DecodeQox01Reply = [this](const QByteArray &payload) { qoxDecoder_->DecodeQox01Reply(payload); };
    Qox01Busy = [this] { return qox01_->IsBusy(); };
    connect(vonta3_.get(), &TVonta3::OnPresentChanged, this,
            [this](TVonta3 *m, bool present) { DevicePresenceChanged(m, present); });
    connect(mobr3_.get(), &TMobr3::OnPresentChanged, this,
            [this](TMobr3 *m, bool present) { DevicePresenceChanged(m, present); });
    connect(qox01_.get(), &TQOX01::OnPresentChanged, this,
            [this](TQOX01 *m, bool present) { DevicePresenceChanged(m, present); });
    // The class listens to its own signals. Being connected in the constructor, these handlers
    // come before any listener that connects later, which therefore finds the reply already
    // decoded.
    connect(this, &TDevices::OnReply, this, [this](TDevices *, quint8 k, const QByteArray &p) { DeviceReply(k, p); });
    connect(this, &TDevices::OnDeviceChange, this, [this](TDevices *, bool present) { DeviceChange(present); });
    connect(&COM_PeriodQuery, &TTimer::Timeout, this, &TDevices::COM_PeriodQueryTimer);
}

TDevices::~TDevices()
{
    COM_PeriodQuery.Tag = 1;
    COM_PeriodQuery.Stop();
    COM_PeriodQuery.setParent(nullptr);
    // The members are destroyed after this body, the channel later than the models because it is
    // declared before them. A signal from the channel in that time would otherwise reach handlers
    // that use models already gone.
    disconnect(&channel_, nullptr, this, nullptr);
}

// Without a tree this returns null and leaves the models' factories as they are. The tree takes
// ownership of the inserted node; deviceNode_ and the three factories only borrow it.
QStandardItem *TDevices::AttachTree(QStandardItemModel *tree)
{
    if (!tree)
        return nullptr;
    deviceNode_ = new QStandardItem(QStringLiteral("Připojené zařízení"));
    deviceNode_->setEditable(false);
    deviceNode_->setData(13, ImageIndexRole);
    deviceNode_->setData(13, SelectedImageRole);
    tree->invisibleRootItem()->insertRow(0, deviceNode_);
    vonta3_->SetTempProjectFactory(Vonta3TreeProjectFactory(log_, tree, deviceNode_));
    mobr3_->SetTempProjectFactory(DeviceTreeProjectFactory<TMobr3Tree>(log_, tree, deviceNode_));
    qox01_->SetTempProjectFactory(DeviceTreeProjectFactory<TQOX01Tree>(log_, tree, deviceNode_));
    return deviceNode_;
}

// The pointer is kept in two places: Vonta3 decoding reads the decoder's target, while Mobr3
// decoding and the device change read debugger_. Both must change together.
void TDevices::SetDebugger(IDebuggerNotify *debugger)
{
    debugger_ = debugger;
    decoder_->Targets.debugger = debugger;
}

void TDevices::SetVersionLists(const TVonta3VersionLists *lists)
{
    // Null brings back the built-in lists, so versions_ is never null and the periodic query can
    // use it unchecked. Lists passed in are borrowed and must outlive their use here.
    versions_ = lists ? lists : &ownVersions_;
    decoder_->Targets.versions = versions_;
}

void TDevices::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TDevices::error(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

void TDevices::trace(const QString &text)
{
    if (log_)
        log_->AddCommText(text);
}

// Only the model of the family that the channel is set to counts; another model still marked
// present does not make this true.
bool TDevices::IsDevicePresent() const
{
    switch (channel_.DeviceType()) {
    case TDeviceType::Vonta3:
        return vonta3_->IsPresent();
    case TDeviceType::Mobr3:
        return mobr3_->IsPresent();
    case TDeviceType::QOX01:
        return qox01_->IsPresent();
    }
    return false;
}

QString TDevices::GetDeviceName() const
{
    switch (channel_.DeviceType()) {
    case TDeviceType::Vonta3:
        return vonta3_->Identification().DeviceName;
    case TDeviceType::Mobr3:
        return QStringLiteral("Mobr03");
    case TDeviceType::QOX01:
        return QStringLiteral("QOX01");
    }
    return {};
}

// --- channel events ------------------------------------------------------------

void TDevices::ChannelReply(quint8 kind, const QByteArray &payload)
{
    // An empty payload neither proves a device present nor reaches the decoders.
    if (payload.isEmpty())
        return;
    // Presence comes before OnReply. If SetPresent emits OnPresentChanged, the connected slots run
    // at once, so the whole found sequence with its waits is over before this first reply is
    // decoded.
    switch (channel_.DeviceType()) {
    case TDeviceType::Vonta3:
        vonta3_->SetPresent(true);
        break;
    case TDeviceType::Mobr3:
        mobr3_->SetPresent(true);
        break;
    case TDeviceType::QOX01:
        // A QOX01 reply with 'F' or 'E' as its second byte leaves the presence as it was, yet is
        // still passed on below. A reply of a single byte has no second one to test and counts as
        // present.
        if (payload.size() < 2 || (payload[1] != 'F' && payload[1] != 'E'))
            qox01_->SetPresent(true);
        break;
    }
    emit OnReply(this, kind, payload);
}

void TDevices::ChannelLost()
{
    // All three are cleared, whatever the current family, so that no model stays present after the
    // channel has changed family.
    vonta3_->SetPresent(false);
    mobr3_->SetPresent(false);
    qox01_->SetPresent(false);
}

void TDevices::DevicePresenceChanged(QObject *, bool present)
{
    // Besides starting DeviceChange, this signal wakes waitFor, so a loss ends a running wait
    // without delay.
    emit OnDeviceChange(this, present);
}

// --- reply dispatch ------------------------------------------------------------

void TDevices::DeviceReply(quint8 kind, const QByteArray &payload)
{
    // view_ is never null, since SetView replaces null by the default view.
    view_->ReplyArrived();
    {
        // The inner block ends the decoding scope before the timer is started, because
        // COM_PeriodQueryTimer sends nothing while Decoding() is true.
        TDeviceFlags::TDecodingScope decoding(flags_);
        try {
            switch (channel_.DeviceType()) {
            case TDeviceType::Vonta3:
                decoder_->DecodeVonta3Reply(payload, kind);
                break;
            case TDeviceType::Mobr3:
                if (DecodeMobr3Reply)
                    DecodeMobr3Reply(payload);
                break;
            case TDeviceType::QOX01:
                if (DecodeQox01Reply)
                    DecodeQox01Reply(payload);
                break;
            }
        } catch (...) {
            // Never through the event loop: the program's exception hook.
            if (OnDecoderException)
                OnDecoderException(std::current_exception());
        }
    }
    // Reached after a decoder exception as well, so one reply that cannot be decoded does not end
    // the periodic query.
    COM_PeriodQuery.Start();
}

// --- periodic query ------------------------------------------------------------

void TDevices::COM_PeriodQueryTimer()
{
    // One failed condition is enough to skip the query. The timer is not stopped on this path,
    // only set to 1000 ms, so the conditions are tested again at a later tick.
    if (!(PeriodQuerySwitch() && channel_.IsOpen() && !flags_.Decoding())) {
        COM_PeriodQuery.SetInterval(IdlePeriodMs);
        return;
    }
    // From here each way out, the return for a busy Vonta3 included, starts the timer again with
    // the interval set by then, unless the tag is 1.
    TQueryPause pause(COM_PeriodQuery);
    TStatusQueryInput in;
    in.family = channel_.DeviceType();
    in.comm = channel_.CommType();
    in.pelvakPeriodMs = PelvakPeriodMs();
    switch (in.family) {
    case TDeviceType::Vonta3: {
        if (vonta3_->IsBusy())
            return;
        in.kernelRunning = vonta3_->KernelRunning();
        in.testOrCalibOpen = view_->Vonta3TestOrCalibOpen();
        in.testQueryCodes = view_->Vonta3TestQueryCodes();
        in.moduleCalibOpen = view_->Vonta3ModuleCalibOpen();
        in.moduleQueryCodes = view_->Vonta3ModuleQueryCodes();
        const QString version = vonta3_->CurrentKernelVersion;
        in.gsmInfoSupported = versions_->KernelFlag(version, QStringLiteral("GSMInfoSupported"));
        // A model without a temporary project counts as having no GSM node.
        in.hasGsmNode = vonta3_->TempProject() && vonta3_->TempProject()->HasGsmNode();
        const TStatusQuery q = ComposeStatusQuery(in);
        // The SPI button is updated only when there are query codes; otherwise it keeps its state
        // and the panel is shown instead.
        if (q.hasQueryCodes) {
            view_->SetNoKernelPanelVisible(false);
            view_->SetRefreshSpiVisible(versions_->KernelFlag(version, QStringLiteral("SPIRefreshSupported")));
        } else {
            view_->SetNoKernelPanelVisible(true);
        }
        COM_PeriodQuery.SetInterval(q.periodMs);
        view_->SetGsmPageVisible(!q.gsmRequest.isEmpty());
        // The period and the GSM page follow the windows even when the channel is busy; only
        // sending needs an idle channel. Idleness is tested once for both requests, as the first
        // one queued would make a second test fail.
        if (channel_.IsIdle()) {
            trace(QStringLiteral("Periodický dotaz ..."));
            channel_.Enqueue(q.kind, q.request);
            if (!q.gsmRequest.isEmpty())
                channel_.Enqueue(q.kind, q.gsmRequest);
        }
        break;
    }
    case TDeviceType::Mobr3: {
        const TStatusQuery q = ComposeStatusQuery(in);
        COM_PeriodQuery.SetInterval(q.periodMs);
        if (channel_.IsIdle()) {
            trace(QStringLiteral("Periodický dotaz ..."));
            channel_.Enqueue(q.kind, q.request);
        }
        break;
    }
    case TDeviceType::QOX01:
        if (channel_.IsIdle()) {
            // A default for the case that the model is busy and no query is composed; otherwise
            // the composed period replaces it, for example 300 ms with a running kernel and the
            // test window open.
            COM_PeriodQuery.SetInterval(1200);
            if (!(Qox01Busy && Qox01Busy())) {
                trace(QStringLiteral("Periodický dotaz ..."));
                in.kernelRunning = qox01_->KernelRunning();
                in.qoxTestOpen = view_->Qox01TestOpen();
                in.qoxCalibOpen = view_->Qox01CalibOpen();
                in.qoxActDataOpen = view_->Qox01ActDataOpen();
                in.qoxStatusOpen = view_->Qox01StatusOpen();
                const TStatusQuery q = ComposeStatusQuery(in);
                COM_PeriodQuery.SetInterval(q.periodMs);
                channel_.Enqueue(q.kind, q.request);
            }
        }
        break;
    }
}

// --- device change -------------------------------------------------------------

QString TDevices::portText() const
{
    switch (channel_.CommType()) {
    case TCommType::Pelvak:
        return QStringLiteral("Na portu \"Pelvak\"");
    case TCommType::Serial:
    case TCommType::ServiceCom: {
        ITransport *t = channel_.CurrentTransport();
        // Without a current transport the text simply ends without a name.
        const QString name = t ? t->Name() : QString();
        return QStringLiteral("Na portu ") + name;
    }
    }
    return {};
}

bool TDevices::waitFor(const std::function<bool()> &done)
{
    // The family is fixed at the start of the wait, so a Vonta3 wait keeps asking the Vonta3 model
    // even if the channel changes family meanwhile.
    const TDeviceType family = channel_.DeviceType();
    auto lost = [this, family] {
        return family == TDeviceType::Vonta3 ? !vonta3_->IsPresent() : !IsDevicePresent();
    };
    TPumpWait wait([&] { return done() || lost(); }, DeviceChangeWaitMs());
    // These signals cause the condition to be tested again. Mobr3 is not among them because its
    // found sequence never waits.
    wait.WakeOn(vonta3_.get(), &TVonta3::Changed);
    wait.WakeOn(qox01_.get(), &TQOX01::Changed);
    wait.WakeOn(&flags_, &TDeviceFlags::Changed);
    wait.WakeOn(this, &TDevices::OnDeviceChange);
    wait.Run();
    // Tested again because the wait may have ended at the deadline. Loss outweighs success: if the
    // answer came but the device is gone, the result is false.
    return done() && !lost();
}

void TDevices::DeviceChange(bool present)
{
    // While the query timer is stopped, a change of presence starts no sequence, and
    // DeviceChangeFinished is not emitted.
    if (!COM_PeriodQuery.Enabled())
        return;
    // Handled before the identifying_ test, so a loss gets through while a found sequence waits.
    // The lost sequence then runs nested, and the outer wait sees the missing device and returns
    // false.
    if (!present) {
        deviceLost();
        return;
    }
    if (identifying_)
        return; // a nested "found" while the sequence waits
    // Holds until this method returns, so slots of DeviceChangeFinished still see
    // IdentifyingDevice() as true.
    TFlagScope identifying(identifying_);
    info(portText() + QStringLiteral(" bylo detekováno nové zařízení ..."));
    view_->SetProjectDeviceSwitchEnabled(true);
    const TDeviceType family = channel_.DeviceType();
    // The found methods may return false at several points with the window disabled and the dialog
    // shown. Both are undone here for every outcome, so a new early return needs no tidying of its
    // own.
    if (family == TDeviceType::Vonta3) {
        const bool identified = vonta3Found();
        view_->SetMainWindowEnabled(true);
        view_->HideWaitDialog();
        emit DeviceChangeFinished(identified);
    } else if (family == TDeviceType::Mobr3) {
        mobr3Found();
        emit DeviceChangeFinished(true);
    } else {
        const bool identified = qox01Found();
        view_->SetMainWindowEnabled(true);
        view_->HideWaitDialog();
        emit DeviceChangeFinished(identified);
    }
}

void TDevices::deviceLost()
{
    view_->CloseDeviceForms();
    flags_.RememberedKernelState = -1;
    // A flag left true would end the next device's identification wait at once, before that device
    // has answered.
    flags_.SetIdentificationReceived(false);
    // The loss may come in the middle of an identification, with the dialog open and the main
    // window disabled.
    view_->SetMainWindowEnabled(true);
    view_->HideWaitDialog();
    vonta3_->SetKernelRunning(false);
    QString line = portText() + QStringLiteral(" bylo ztraceno spojení se zařízením.");
    if (channel_.CommType() != TCommType::ServiceCom)
        line += QStringLiteral(" ") + vonta3_->Identification().DeviceName;
    info(line);
    view_->SetProjectDeviceSwitchEnabled(false);
    if (view_->HasCurrentProject())
        view_->RerunNodeSelectionHandlers();
    vonta3_->Informations().Reset();
    if (debugger_)
        debugger_->NotifyDebuggerEnabled(false);
    view_->CloseLostDeviceWindows();
    flags_.UpdateDeviceStatus();
}

// Sends no request and waits for nothing, which is why DeviceChange shows no dialog for Mobr3 and
// reports it as identified in every case.
void TDevices::mobr3Found()
{
    view_->HideWindowsForFoundDevice(TDeviceType::Mobr3);
    if (debugger_)
        debugger_->NotifyDebuggerEnabled(true);
    if (view_->HasCurrentProject() && !view_->DeviceNodeSelected(TDeviceType::Mobr3))
        view_->RerunNodeSelectionHandlers();
    flags_.UpdateDeviceStatus();
}

bool TDevices::qox01Found()
{
    TQOX01 &q = *qox01_;
    view_->HideWindowsForFoundDevice(TDeviceType::QOX01);
    if (debugger_)
        debugger_->NotifyDebuggerEnabled(false);
    const QString cfgFile = configTempFile();
    if (q.TempProject())
        q.TempProject()->SetConfigFile(cfgFile);
    view_->SetConfigViewRead(TDeviceType::QOX01, false);
    // Called directly so that a request can go out now instead of at the next tick. The second
    // call below adds another only if the channel is idle by then.
    COM_PeriodQueryTimer();

    // The identification, with the main window disabled.
    view_->ShowWaitDialog(kWaitText);
    view_->SetMainWindowEnabled(false);
    COM_PeriodQueryTimer();
    // Closing the dialog also makes the condition true, so the sequence then goes on without the
    // identification.
    if (!waitFor([this] { return flags_.IdentificationReceived() || !view_->WaitDialogVisible(); })) {
        // No answer is reported only for a device still present; for a lost one deviceLost has
        // already written its own line.
        if (q.IsPresent())
            error(QStringLiteral("Zařízení neodpovědělo na žádost o identifikaci."));
        return false;
    }
    if (q.KernelRunning())
        q.Informations().Load();
    // For a device lost by now deviceLost has tidied up already, and the steps below would fill
    // the window again for it.
    if (!q.IsPresent())
        return false;
    view_->SetMainWindowEnabled(true);
    view_->HideWaitDialog();
    view_->ShowDeviceInformations(TDeviceType::QOX01);
    if (view_->HasCurrentProject() && !view_->DeviceNodeSelected(TDeviceType::QOX01))
        view_->RerunNodeSelectionHandlers();
    view_->RefreshBackupAreaList(TDeviceType::QOX01);
    flags_.UpdateDeviceStatus();
    return true;
}

bool TDevices::vonta3Found()
{
    TVonta3 &v = *vonta3_;
    const bool pelvak = channel_.CommType() == TCommType::Pelvak;
    const QString cfgFile = configTempFile();

    // 1. The windows of other families away; the configuration node on its
    // temporary file; one status request at once.
    view_->HideWindowsForFoundDevice(TDeviceType::Vonta3);
    if (v.TempProject())
        v.TempProject()->SetConfigFile(cfgFile);
    view_->SetConfigViewRead(TDeviceType::Vonta3, false);
    COM_PeriodQueryTimer();

    // 2. The identification, with the main window disabled.
    view_->ShowWaitDialog(kWaitText);
    view_->SetMainWindowEnabled(false);
    if (!waitFor([this] { return flags_.IdentificationReceived() || !view_->WaitDialogVisible(); })) {
        if (v.IsPresent())
            error(QStringLiteral("Zařízení neodpovědělo na žádost o identifikaci."));
        return false;
    }

    // 3. Is the information block supported?
    if (pelvak) {
        // Over Pelvak the support is taken for granted and no request is sent.
        v.Informations().Supported = true;
    } else {
        v.RequestInformations();
        if (!waitFor([&v] { return !v.InformationRequestPending(); })) {
            // The request was given up, so its pending mark is taken back by hand; otherwise it
            // would still look open later.
            v.SetInformationRequestPending(false);
            if (v.IsPresent())
                error(QStringLiteral("Zařízení neodpovědělo na žádost o informace."));
            return false;
        }
    }

    // 4. Kernel state and identification once more, now with the window enabled.
    view_->SetMainWindowEnabled(true);
    view_->HideWaitDialog();
    // Both marks must be cleared before the request is queued. The identification of step 2 is
    // still set and would satisfy its half of the next wait without a new answer.
    v.SetKernelStatusAnswered(false);
    flags_.SetIdentificationReceived(false);
    channel_.Enqueue('E', QByteArrayLiteral("se"));

    // 5.
    if (!waitFor([this, &v] { return v.KernelStatusAnswered() && flags_.IdentificationReceived(); })) {
        if (v.IsPresent())
            error(QStringLiteral("Zařízení neodpovědělo na žádost o identifikaci."));
        return false;
    }

    // 6.
    v.Informations().Load();
    if (!v.IsPresent())
        return false;

    // 7. The configuration of a running kernel.
    if (pelvak) {
        view_->SetConfigViewRead(TDeviceType::Vonta3, false);
    } else if (v.IsPresent() && v.KernelRunning() && v.HasAreaReader()) {
        QByteArray data;
        // A failed read ends the whole sequence, whereas a stopped kernel or a missing area reader
        // only marks the configuration as not read and goes on.
        if (!v.ReadArea(cfgFile, QStringLiteral("Paměť"), data, 10, QString()))
            return false;
        view_->SetConfigViewRead(TDeviceType::Vonta3, true);
    } else {
        view_->SetConfigViewRead(TDeviceType::Vonta3, false);
    }
    view_->SetGsmViewRead(TDeviceType::Vonta3, false);

    // 8.
    if (!v.IsPresent())
        return false;
    // The periodic query reads this back through HasGsmNode() when it decides on the GSM request,
    // so the node must match the configuration file.
    if (v.TempProject())
        v.TempProject()->SetGsmNode(Vonta3_GSM_In_CFG(cfgFile));
    view_->ShowDeviceInformations(TDeviceType::Vonta3);
    if (view_->HasCurrentProject() && !view_->DeviceNodeSelected(TDeviceType::Vonta3))
        view_->RerunNodeSelectionHandlers();
    view_->RefreshBackupAreaList(TDeviceType::Vonta3);
    if (v.KernelRunning())
        channel_.Enqueue('E', QByteArrayLiteral("X"));
    flags_.UpdateDeviceStatus();
    return true;
}
