#pragma once
// Writing an S-record file into one memory area of a Vonta3: line by line
// as S-records ('k'), or in raw chunks ('{') where the kernel or bootloader
// can transfer raw areas; the facade picks one for each write. Each write
// shows the progress window modally and is driven by the reply records that
// the model hands it. A write reports success only when the device's
// closing check matched the file's data.
#include "manager/core/vonta3transfer/Vonta3ServiceCommands.h"
#include "manager/core/vonta3transfer/Vonta3TransferTask.h"

class TClearArea;

// The common frame of both writers.
class TVonta3AreaWriter : public TVonta3Transfer {
public:
    TVonta3AreaWriter(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait, TLog *log);

    // True only when the window closed with OK.
    bool Write(const QString &fileName, const QString &shownName, bool kernelRunning, int area,
               const QString &itemText);
    // The task's own jumper check sees the record first.
    void HandleReply(const QByteArray &record) override;
    void Cancel() override;

    TWaitForJumperJ1IsOn &JumperTask() { return jumper_; }

protected:
    virtual qint64 maximum() const = 0;
    virtual QString unit() const = 0;
    virtual void prepare(bool kernelRunning) = 0;
    // Before the open (the kernel area's erase); false gives the cancel result.
    virtual bool beforeOpen() { return true; }
    virtual QByteArray openPayload() = 0;
    virtual void handle(const QByteArray &record) = 0;

    void areaOpened(const QByteArray &record);
    void closingCheckOpened();
    void closingCheckAnswered(const QByteArray &record);
    QByteArray check() const { return Vonta3CheckCommand(area_, crc_); }
    QByteArray closeOpen() const { return Vonta3OpenCommand(area_, quint8(Vonta3OpenCloseCheck + mode_)); }

    TS19Lines file_;
    quint8 mode_ = 0;
    quint16 crc_ = 0;

private:
    TWaitForJumperJ1IsOn jumper_;
};

class TWriteS19ToVonta : public TVonta3AreaWriter {
public:
    static constexpr int BatchLinesKernel = 9;
    static constexpr int BatchLinesBootloader = 4;

    using TVonta3AreaWriter::TVonta3AreaWriter;
    int LastAcknowledged() const { return last_; }

protected:
    qint64 maximum() const override { return file_.lines.size() - 1; }
    QString unit() const override { return QStringLiteral(" řádků"); }
    void prepare(bool kernelRunning) override;
    QByteArray openPayload() override;
    void handle(const QByteArray &record) override;

private:
    void sendBatch();

    int batchLines_ = BatchLinesKernel;
    int last_ = -1;
};

class TWriteAreaToVonta : public TVonta3AreaWriter {
public:
    static constexpr int ChunkKernel = 240;
    static constexpr int ChunkBootloader = 112;
    static constexpr int ChunkPelvak = 960;

    TWriteAreaToVonta(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait,
                      TClearArea &clear, TLog *log);

protected:
    qint64 maximum() const override { return file_.data.size(); }
    QString unit() const override { return QStringLiteral(" bytů"); }
    void prepare(bool kernelRunning) override;
    bool beforeOpen() override;
    QByteArray openPayload() override;
    void handle(const QByteArray &record) override;

private:
    bool buildPending();

    TClearArea &clear_;
    int limit_ = ChunkKernel;
    int next_ = 0;           // the next chunk number
    qint64 sent_ = 0;        // data bytes acknowledged
    TChunkPosition position_; // where the pending chunk starts
    TAreaChunk pending_;
};

class TWriteDataToVonta : public IVonta3Writer {
public:
    TWriteDataToVonta(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait,
                      TClearArea &clear, TLog *log);

    bool Write(const QString &fileName, const QString &shownName, bool areaTransfer, bool kernelRunning, int area,
               const QString &itemText) override;
    bool IsBusy() const override { return s19_.IsBusy() || area_.IsBusy(); }
    void HandleReply(const QByteArray &record) override;
    void Cancel() override;

    TWriteS19ToVonta &S19Writer() { return s19_; }
    TWriteAreaToVonta &AreaWriter() { return area_; }
    void SetOnWindow(const std::function<void(IProgressWindow *)> &hook);

private:
    TWriteS19ToVonta s19_;
    TWriteAreaToVonta area_;
};
