#pragma once
// A simulated QOX01: "F" frames answered by "F" frames that carry the
// request's sequence; frames of sequence 0 sent unasked on demand. Its
// engine keeps the device's state and memory from the documented request
// tables: the identification with the kernel state and the 0xB4 toggle,
// the kernel erase 0xB6 with scripted answers and a delay, the kernel image
// written by 0xA8 records, the numbered data areas paged with their check
// byte, and the status, clock, test and actual-data records; the outputs,
// supplies and clock that the hardware test sets, the calibration state
// and the low-power mode. A request it does not know comes back as it is.
#include "tests/sim/Device.h"

#include <QMap>
#include <array>
#include <functional>

namespace sim {

class Qox01Device : public Device {
    Q_OBJECT
public:
    explicit Qox01Device(QObject *parent = nullptr);

    // Replaces the engine: the reply payload to a request payload.
    void SetHandler(std::function<QByteArray(const QByteArray &)> handler) { handler_ = std::move(handler); }
    // Writes a frame of sequence 0 with the payload now.
    void SendUnasked(const QByteArray &payload, int delayMs = 0);

    // --- state ---------------------------------------------------------
    bool kernelRunning = true;
    QByteArray name = "QOX01 sim";
    QByteArray secondText = "KAVOR";
    QByteArray serial = "SN-0001";
    QByteArray version = "1.07";
    QByteArray kernelDate = "01.02.2009";
    // 0xB4 toggles the kernel unless refused. With toggleAfterReply the
    // kernel switches only once the answer is out: an identification in the
    // same request still reports the state from before.
    bool refuseToggle = false;
    bool toggleAfterReply = false;
    int toggles = 0;

    // The kernel memory by address, and what the last erase left.
    QMap<quint16, QByteArray> kernelImage;
    int erases = 0;
    int eraseDelayMs = 0;
    // Answers of the next erase requests (one each), then 0xE0; with
    // eraseNeverEnds every erase is answered 0xE1.
    QList<quint8> eraseAnswers;
    bool eraseNeverEnds = false;
    // Answers of the next 0xA8 batches, then 0xE0 (a refused batch is not stored).
    QList<quint8> batchAnswers;
    bool batchesAlwaysRefused = false;
    int batches = 0;

    // Data areas (their data, without the check byte).
    QMap<int, QByteArray> areas;
    int pageSize = 150;
    // The next n area answers name another area.
    int otherAreaAnswers = 0;
    // Areas whose erase is refused ('s' with result 0).
    QList<int> refusedErases;
    // Area writes whose check byte did not match (the data are not taken).
    int badWrites = 0;
    // The next read answer carries a wrong check byte.
    bool corruptNextRead = false;
    QList<int> pagesRead;

    // Records: status bytes, the clock (BCD seven bytes after 0x20), the
    // actual-data groups (0x50 ... 0xFF) and the GSM record.
    quint8 st1 = 0x11, st2 = 0x90;
    QByteArray clock = QByteArray("\x02\x07\x14\x05\x05\x03\x09", 7); // 14:07:02, Thursday 5.3.2009
    QByteArray actualData = QByteArray("\x50\x01\x01\x23\x01\x00\x00\x05\x02\x00\x00\x0A\xFF", 13);
    QByteArray gsmRecord;
    bool biPower = false, aiPower = false, hhPower = false;
    quint8 binaryInputs = 0xA5, outputs = 0x07;
    // The six raw values of 0x25 (AI0..AI3, the external input, the battery).
    std::array<quint16, 6> analogRaw{100, 200, 300, 400, 500, 1023};
    // The 84 bytes of the counter record 0x35 (six inputs of 14 bytes).
    QByteArray counters = QByteArray(84, '\0');
    // The calibration state that 'Q' and 'R' set and answer; with
    // reportCalibState every 0x25 is followed by it too. 'S' takes the
    // calibration record of area 1 into use (counted).
    bool calibrated = false;
    bool reportCalibState = false;
    int calibrationsApplied = 0;
    // 'P' (low power) is acknowledged, then the device is silent.
    bool lowPower = false;
    // Answered instead of everything else when not empty (unknown codes on demand).
    QByteArray overrideReply;

    // --- the engine, usable without a link --------------------------------
    QByteArray Handle(const QByteArray &request, int *delayMs = nullptr);
    static quint8 CheckByte(const QByteArray &data);

protected:
    QList<QByteArray> Answer(const Request &request) override;

private:
    QByteArray block(const QByteArray &request, int &pos, int *delayMs);
    QByteArray identification() const;

    std::function<QByteArray(const QByteArray &)> handler_;
    // A write in progress: its area, total and collected bytes.
    bool toggleDue_ = false;
    int writeArea_ = -1;
    int writeTotal_ = 0;
    QByteArray writeData_;
};

} // namespace sim
