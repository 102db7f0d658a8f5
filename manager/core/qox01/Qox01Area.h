#pragma once
// Reading, writing and erasing one numbered data area of a QOX01, page by
// page, the data guarded by a trailing check byte. Each transfer shows a
// modal wait window and is driven by the answers that the reply decoder
// hands to HandleReply; Cancel() ends it with the cancel result. A transfer
// ends at once on a device that is absent, when the device is lost, and at
// its deadline: the channel's give-up time without an answer that takes it
// further (the hold for the hybrid heads does not count).
#include "manager/core/tasks/TaskWindows.h"

#include <QByteArray>
#include <optional>
#include <QString>
#include <QTimer>
#include <functional>

class IQox01Channel;
class TLog;

// (sum of the bytes + 0x55) modulo 256.
quint8 Qox01CheckByte(const QByteArray &data);
// 0x80 'p' area page 0xFF.
QByteArray BuildQox01ReadRequest(int area, int page);
// 0x80 'q' area page total(2) pageSize L data 0xFF for the page of the data
// (with its check byte) that starts at (page - 1) x pageSize; empty for a
// page beyond the data.
QByteArray BuildQox01WriteChunk(int area, int page, int pageSize, const QByteArray &data);
// The bytes after the code that an area answer takes: 'p' 3, 's' 2,
// 'q' L + 6 (L at offset 5 after the code; the rest when it is cut short);
// another code the whole rest.
int Qox01AreaAnswerLength(quint8 code, const QByteArray &rest);

class TQox01Area {
public:
    static constexpr int DefaultPageSize = 150;
    // Pages are numbered by one byte, the total by two.
    static constexpr int MaxPages = 255;
    static constexpr int MaxTotal = 65535;
    // Answers for a page other than the asked one before the read gives up.
    static constexpr int MaxStrayPages = 8;

    TQox01Area(IQox01Channel &channel, TTaskWindowHost &host, TLog *log);
    ~TQox01Area();

    // The data bytes (empty for an empty area); nothing on failure.
    std::optional<QByteArray> ReadArea(int area);
    bool WriteArea(int area, const QByteArray &data);
    bool ClearArea(int area);
    // Erases areas 2, 3, 4 and 5 in this order; stops at the first failure.
    bool ClearAll();

    int HandleReply(quint8 code, const QByteArray &rest);
    void Cancel();
    // Tells whether the device is present (the model's presence); no
    // transfer starts on an absent device.
    void SetPresenceSource(std::function<bool()> present) { present_ = std::move(present); }
    bool IsBusy() const { return busy_; }
    int PageSize() const { return pageSize_; }

private:
    enum class Mode { Idle, Read, Write, Clear };
    int run(Mode mode, int area, const QString &text, const QByteArray &first);
    void finish(int result);
    bool send(const QByteArray &payload);
    void alive();
    void info(const QString &text);
    void error(const QString &text);

    IQox01Channel &channel_;
    TTaskWindowHost &host_;
    TLog *log_;
    ITaskWaitWindow *window_ = nullptr;
    bool busy_ = false;
    Mode mode_ = Mode::Idle;
    int area_ = 0;
    QByteArray data_;
    int page_ = 1;
    int pageSize_ = DefaultPageSize;
    int stray_ = 0;
    bool finished_ = false;
    int earlyResult_ = 0;
    std::function<bool()> present_;
    QTimer watchdog_;
};
