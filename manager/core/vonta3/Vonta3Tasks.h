#pragma once
// The small tasks of the Vonta3 model that guard other operations: waiting
// until the device is idle, erasing one area, and making sure that jumper J1
// is inserted. Each shows a modal wait window and is driven by the reply
// records that the model hands it; Cancel() closes the window with abort.
// The area readers and writers plug into the model through IVonta3Transfer.
#include "manager/core/tasks/TaskWindows.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class IVonta3Channel;

// A record-driven task of the model.
class IVonta3Task {
public:
    virtual ~IVonta3Task() = default;
    virtual void HandleReply(const QByteArray &record) = 0;
    virtual void Cancel() = 0;
    virtual bool IsBusy() const = 0;
};

// The area reader facade (raw or S-record lines by the area-transfer flag).
class IVonta3Reader : public IVonta3Task {
public:
    // True when the read succeeded; the data bytes come back empty
    // otherwise (an empty area read successfully is empty too).
    virtual bool Read(const QString &fileName, const QString &shownName, QByteArray &data, bool areaTransfer,
                      bool kernelRunning, int area, const QString &itemText) = 0;
};

// The area writer facade.
class IVonta3Writer : public IVonta3Task {
public:
    virtual bool Write(const QString &fileName, const QString &shownName, bool areaTransfer, bool kernelRunning,
                       int area, const QString &itemText) = 0;
};

class TWaitUntilTaskBusy : public IVonta3Task {
public:
    // Pause between two polls of a busy device.
    static constexpr int PollPauseMs = 400;
    // Idle replies that end a wait of kind 1 (kind 0 ends at the first).
    static constexpr int IdleRepliesNeeded = 3;
    // The longest a wait lasts before it fails (0: no limit).
    int DeadlineMs = 120000;

    TWaitUntilTaskBusy(IVonta3Channel &channel, TTaskWindowHost &host);
    ~TWaitUntilTaskBusy() override;

    // Polls "gs" until the device reports itself idle. False when the
    // channel is closed or the wait was cancelled.
    bool Wait(const QString &text, int kind);
    void HandleReply(const QByteArray &record) override;
    void Cancel() override;
    bool IsBusy() const override { return waiting_; }

private:
    void poll();

    IVonta3Channel &channel_;
    TTaskWindowHost &host_;
    ITaskWaitWindow *window_ = nullptr;
    bool waiting_ = false;
    bool polling_ = false;
    quint8 idle_ = 0;
    quint64 generation_ = 0;
    quint64 polls_ = 0;
};

class TClearArea : public IVonta3Task {
public:
    TClearArea(IVonta3Channel &channel, TTaskWindowHost &host);
    ~TClearArea() override;
    bool Clear(int area);
    void HandleReply(const QByteArray &record) override;
    void Cancel() override;
    bool IsBusy() const override { return busy_; }

private:
    IVonta3Channel &channel_;
    TTaskWindowHost &host_;
    ITaskWaitWindow *window_ = nullptr;
    bool busy_ = false;
};

class TWaitForJumperJ1IsOn : public IVonta3Task {
public:
    TWaitForJumperJ1IsOn(IVonta3Channel &channel, TTaskWindowHost &host);
    ~TWaitForJumperJ1IsOn() override;
    bool Check();
    void HandleReply(const QByteArray &record) override;
    void Cancel() override;
    bool IsBusy() const override { return busy_; }

private:
    IVonta3Channel &channel_;
    TTaskWindowHost &host_;
    ITaskWaitWindow *window_ = nullptr;
    bool busy_ = false;
};
