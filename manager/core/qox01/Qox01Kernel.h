#pragma once
// Writing a kernel from an S-record file into a QOX01: the file is checked
// whole before anything is sent, the kernel is erased (a long wait with its
// own window), then the S1 records go out in batches of seven, each batch
// acknowledged by 0xE0. Every repeat is bounded: unanswered requests by the
// channel's tries, error answers by MaxErrorAnswers.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class IQox01Channel;
class IProgressWindow;
class ITaskWaitWindow;
class TLog;
class TTaskWindowHost;

struct TQox01KernelRecord {
    quint16 address = 0;
    QByteArray data;
    bool operator==(const TQox01KernelRecord &) const = default;
};

// The S1 records of a kernel file's lines. S0, S5 and S7..S9 lines are
// skipped, blank lines ignored; a line that is no S-record, bad hex, a count
// below 4 or a wrong checksum refuses the whole file with the error's text.
// S2 and S3 records carry addresses the device cannot take: they are
// counted in `wide`, and a file with S1 records beside them is refused.
std::optional<QList<TQox01KernelRecord>> ParseQox01KernelLines(const QList<QByteArray> &lines, QString *error,
                                                               int *wide = nullptr);

// 0x80, then per record from index `from` (at most `count`): 0xA8, the two
// address bytes, data length - 1, the data bytes; then 0xFF. Empty when no
// record is left. `taken` gets the number of records in the batch.
QByteArray BuildQox01KernelBatch(const QList<TQox01KernelRecord> &records, int from, int count, int *taken = nullptr);

class TWriteKernelQOX01 {
public:
    static constexpr int BatchSize = 7;
    static constexpr int EraseTimeoutMs = 6000;
    // Consecutive answers other than 0xE0 before the write gives up.
    static constexpr int MaxErrorAnswers = 10;
    enum State { Idle = -1, Prepared = 1, Sending = 2, Done = 3 };

    TWriteKernelQOX01(IQox01Channel &channel, TTaskWindowHost &host, TLog *log);
    ~TWriteKernelQOX01();

    bool WriteKernel(const QString &fileName);
    void HandleReply(const QByteArray &fromCode);
    void Cancel();
    bool IsBusy() const { return busy_; }
    int GetState() const { return state_; }

    // Called with the progress window before the erase starts (tests answer it).
    std::function<void(IProgressWindow *)> OnProgressWindow;

private:
    void sendPending();
    void showProgress();
    void info(const QString &text);
    void error(const QString &text);

    IQox01Channel &channel_;
    TTaskWindowHost &host_;
    TLog *log_;
    QList<TQox01KernelRecord> records_;
    int state_ = Idle;
    int sent_ = 0;
    int inFlight_ = 0;
    int lines_ = 0;
    int errorAnswers_ = 0;
    int normalTimeout_ = 1000;
    QByteArray pending_;
    IProgressWindow *progress_ = nullptr;
    ITaskWaitWindow *erase_ = nullptr;
    bool busy_ = false;
    bool eraseDone_ = false;
};
