#pragma once
// The Vonta3 reply decoder: a service reply payload is split into its
// records first (by a bounded reader: bytes missing at the end of the
// payload read as 0), then each record is handed, strictly in order, to the
// model, its running task, the channel and the display interfaces. Records
// stay local while they are dispatched, since a record may open a nested
// modal loop in which the model changes.
#include "manager/core/vonta3/Vonta3Displays.h"

#include <QByteArray>
#include <QString>
#include <vector>

class IVonta3Channel;
class TLog;
class TVonta3;
class TVonta3VersionLists;

struct TVonta3Record {
    quint8 code = 0;
    QByteArray bytes; // from the code byte; fixed-length records padded with 0
    bool cut = false; // the payload ended inside the record
    bool operator==(const TVonta3Record &) const = default;
};

// The records of a service reply payload, up to the first code that no
// record has. 'j', 'k', 'z' and '{' take the rest of the payload.
std::vector<TVonta3Record> parseVonta3Reply(const QByteArray &payload);

// The GSM status record ('\' first).
TVonta3GsmStatus DecodeVonta3GsmRecord(const QByteArray &record);

// The log line of an error code of record 'n' (empty: none).
QString Vonta3ErrorText(int code);
// Codes whose request is dropped from the head of the channel's list.
bool Vonta3ErrorDropsRequest(int code);

struct TVonta3DecoderTargets {
    IVonta3TestDisplay *test = nullptr;
    IVonta3CalibDisplay *calib = nullptr;
    IVonta3ModuleCalibDisplay *moduleCalib = nullptr;
    IVonta3StatusDisplay *status = nullptr;
    IDeviceStatus *device = nullptr;
    IDebuggerNotify *debugger = nullptr;
    const TVonta3VersionLists *versions = nullptr;
};

class TVonta3ReplyDecoder {
public:
    TVonta3ReplyDecoder(TVonta3 &model, IVonta3Channel &channel, TLog *log);

    // One accepted reply: kind 'E' a service reply, 0xCD a datagram reply
    // (a service reply behind 0xA8, else the debugger's).
    void DecodeVonta3Reply(const QByteArray &payload, quint8 kind);
    void HandleRecord(const TVonta3Record &record);

    TVonta3DecoderTargets Targets;

private:
    void identification(const TVonta3Record &record);
    void status(const TVonta3Record &record);
    void kernelState(const TVonta3Record &record);
    void errorRecord(const TVonta3Record &record);
    void trace(const QString &text);

    TVonta3 &model_;
    IVonta3Channel &channel_;
    TLog *log_;
};
