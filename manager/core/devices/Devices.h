#pragma once
// The connected devices: the one device channel, the three family models,
// the dispatch of every accepted reply to the family's decoder (with the
// decoding flag set around it), the periodic status query, and the device
// change sequence that identifies a found device and tidies up after a lost
// one. Every wait of the sequence ends on its condition, on the loss of the
// device or at a deadline, and leaves the main window enabled.
#include "manager/core/devices/DeviceFlags.h"
#include "manager/core/devices/DeviceView.h"
#include "manager/core/devices/StatusQuery.h"
#include "manager/core/link/SendData.h"
#include "manager/core/mobr3/Mobr3Model.h"
#include "manager/core/qox01/Qox01Channel.h"
#include "manager/core/qox01/Qox01Decoder.h"
#include "manager/core/qox01/Qox01Model.h"
#include "manager/core/link/Timer.h"
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3/Vonta3Decoder.h"
#include "manager/core/vonta3/Vonta3Model.h"
#include "manager/core/vonta3/Vonta3VersionLists.h"

#include <QObject>
#include <exception>
#include <functional>
#include <memory>

class QStandardItem;
class QStandardItemModel;
class TLog;
class TReplyGatherer;

class TDevices : public QObject {
    Q_OBJECT
public:
    // Creates the channel on the transports and the models on the channel.
    TDevices(TSendData::TTransports transports, TLog *log, TReplyGatherer *gatherer, IChannelIndicator *indicator,
             QObject *parent = nullptr);
    ~TDevices() override;

    TSendData &Channel() { return channel_; }
    TVonta3 &Vonta3() { return *vonta3_; }
    TMobr3 &Mobr3() { return *mobr3_; }
    TQOX01 &Qox01() { return *qox01_; }
    TVonta3ReplyDecoder &Vonta3Decoder() { return *decoder_; }
    TQox01ReplyDecoder &Qox01Decoder() { return *qoxDecoder_; }
    IQox01Channel &Qox01Channel() { return qoxChannel_; }
    TDeviceFlags &Flags() { return flags_; }
    IVonta3Channel &Vonta3Channel() { return vonta3Channel_; }

    bool IsDevicePresent() const;
    QString GetDeviceName() const;
    TDeviceType GetDeviceType() const { return channel_.DeviceType(); }

    // Adds the node "Připojené zařízení" at the top of the project tree; the
    // temporary project of the present device hangs under it.
    QStandardItem *AttachTree(QStandardItemModel *tree);
    QStandardItem *DeviceNode() const { return deviceNode_; }

    // --- the main window's side --------------------------------------
    void SetView(IDeviceView *view) { view_ = view ? view : &defaultView_; }
    void SetDebugger(IDebuggerNotify *debugger);
    void SetVersionLists(const TVonta3VersionLists *lists);
    // The period-query switch (PeriodQuery_CB) and [Comm] "PeriodQuery".
    std::function<bool()> PeriodQuerySwitch = [] { return true; };
    std::function<int()> PelvakPeriodMs = [] { return 500; };
    // The decoders of the other families and the QOX01 model's busy state
    // (the models' own by default; tests may replace them).
    std::function<void(const QByteArray &payload)> DecodeMobr3Reply;
    std::function<void(const QByteArray &payload)> DecodeQox01Reply;
    std::function<bool()> Qox01Busy;
    // An exception that a decoder raised (the exception hook of the program).
    std::function<void(std::exception_ptr)> OnDecoderException;

    // --- handlers ----------------------------------------------------
    void ChannelReply(quint8 kind, const QByteArray &payload);
    void ChannelLost();
    void DevicePresenceChanged(QObject *model, bool present);
    // THlavni.DeviceReply, THlavni.COM_PeriodQueryTimer, THlavni.DeviceChange.
    void DeviceReply(quint8 kind, const QByteArray &payload);
    void COM_PeriodQueryTimer();
    void DeviceChange(bool present);

    // The periodic query's timer; its tag 1 stops it for good (closing).
    TTimer COM_PeriodQuery{IdlePeriodMs};
    // Deadline of each wait of the device change: the channel's give-up time.
    int DeviceChangeWaitMs() const { return vonta3Channel_.GiveUpMs(); }
    // True while a found sequence runs (a nested "found" is ignored).
    bool IdentifyingDevice() const { return identifying_; }

signals:
    void OnDeviceChange(TDevices *sender, bool present);
    void OnReply(TDevices *sender, quint8 kind, const QByteArray &payload);
    // The found sequence has ended (identified, or given up).
    void DeviceChangeFinished(bool identified);

private:
    void deviceLost();
    bool vonta3Found();
    void mobr3Found();
    bool qox01Found();
    QString portText() const;
    void info(const QString &text);
    void error(const QString &text);
    void trace(const QString &text);
    // Pumps until done(), the loss of the family's device or the deadline.
    bool waitFor(const std::function<bool()> &done);

    TLog *log_;
    TSendData channel_;
    TSendDataChannel vonta3Channel_;
    std::unique_ptr<TVonta3> vonta3_;
    std::unique_ptr<TVonta3ReplyDecoder> decoder_;
    TQox01SendDataChannel qoxChannel_;
    std::unique_ptr<TMobr3> mobr3_;
    std::unique_ptr<TQOX01> qox01_;
    std::unique_ptr<TQox01ReplyDecoder> qoxDecoder_;
    TDeviceFlags flags_;
    IDeviceView defaultView_;
    IDeviceView *view_ = &defaultView_;
    IDebuggerNotify *debugger_ = nullptr;
    const TVonta3VersionLists *versions_ = nullptr;
    TVonta3VersionLists ownVersions_;
    bool identifying_ = false;
    QStandardItem *deviceNode_ = nullptr;
};
