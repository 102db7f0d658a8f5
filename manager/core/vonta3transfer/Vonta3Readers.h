#pragma once
// Reading one memory area of a Vonta3 into an S-record file: as the
// device's own S-record lines ('j'), or as raw blocks ('z') from which the
// file is built; the facade picks one by the area-transfer flag. The target
// file is written only after the device's check has matched the data
// received, and then replaced in one step: a failed read leaves it as it was.
#include "manager/core/vonta3transfer/Vonta3ServiceCommands.h"
#include "manager/core/vonta3transfer/Vonta3TransferTask.h"

#include <QStringList>

// The common frame of both readers.
class TVonta3AreaReader : public TVonta3Transfer {
public:
    using TVonta3Transfer::TVonta3Transfer;

    // True when the read ended with OK; the data bytes come back empty otherwise.
    bool Read(const QString &fileName, const QString &shownName, QByteArray &data, bool kernelRunning, int area,
              const QString &itemText);
    void HandleReply(const QByteArray &record) override;

protected:
    virtual QString unit() const = 0;
    virtual void prepare(bool kernelRunning) = 0;
    virtual QByteArray openPayload() = 0;
    virtual void handle(const QByteArray &record) = 0;
    // Writes the target once the check has matched; false (with the error
    // logged) when it cannot be written.
    virtual bool save() = 0;

    void checkAnswered(const QByteArray &record);
    QByteArray check() const { return Vonta3CheckCommand(area_, crc_); }

    QString target_;
    QByteArray received_;
    quint16 crc_ = 0;
};

class TReadS19FromVonta : public TVonta3AreaReader {
public:
    static constexpr int BatchLinesKernel = 9;
    static constexpr int BatchLinesBootloader = 4;

    using TVonta3AreaReader::TVonta3AreaReader;
    int LinesExpected() const { return expected_; }
    const QStringList &Lines() const { return lines_; }

protected:
    QString unit() const override { return QStringLiteral(" řádků"); }
    void prepare(bool kernelRunning) override;
    QByteArray openPayload() override;
    void handle(const QByteArray &record) override;
    bool save() override;

private:
    void requestNext();

    int batchLines_ = BatchLinesKernel;
    int expected_ = 0;
    int last_ = -1;
    bool ended_ = false; // the end record has come
    QStringList lines_;
};

class TReadAreaFromVonta : public TVonta3AreaReader {
public:
    using TVonta3AreaReader::TVonta3AreaReader;

protected:
    QString unit() const override { return QStringLiteral(" bytů"); }
    void prepare(bool kernelRunning) override;
    QByteArray openPayload() override;
    void handle(const QByteArray &record) override;
    bool save() override;

private:
    qint64 size_ = 0;
    int lastBlock_ = -1;
    QByteArray pending_;
};

class TReadDataFromVonta : public IVonta3Reader {
public:
    TReadDataFromVonta(IVonta3Channel &channel, TTaskWindowHost &host, TWaitUntilTaskBusy &busyWait, TLog *log);

    bool Read(const QString &fileName, const QString &shownName, QByteArray &data, bool areaTransfer,
              bool kernelRunning, int area, const QString &itemText) override;
    bool IsBusy() const override { return s19_.IsBusy() || area_.IsBusy(); }
    void HandleReply(const QByteArray &record) override;
    void Cancel() override;

    TReadS19FromVonta &S19Reader() { return s19_; }
    TReadAreaFromVonta &AreaReader() { return area_; }
    void SetOnWindow(const std::function<void(IProgressWindow *)> &hook);

private:
    TReadS19FromVonta s19_;
    TReadAreaFromVonta area_;
};
