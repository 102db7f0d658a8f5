#pragma once
// A simulated Mobr3 on the device side of the service link (the framing of
// the MobrPlc ServiceComm object in outside/FORMATS.md, decoded here by the
// simulator's own code): 0x02, station, command, length (2, big-endian),
// payload, CRC-16/CCITT-FALSE of station .. payload (2, big-endian). The host
// opens SlavePath() as its serial port.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>

namespace sim {

class Mobr3Peer : public QObject {
    Q_OBJECT
public:
    struct Faults {
        bool silent = false;     // answers nothing
        int replyDelayMs = 0;    // every answer goes out this late
        int plcDelayMs = 0;      // PLC start and stop answers go out this late
        bool refusePlc = false;  // PLC start and stop are refused
        int stallAtBlock = -1;   // load data blocks from this one on are not answered until an abort
        int failAtBlock = -1;    // this load data block is refused (a device-side failure)
    };

    explicit Mobr3Peer(quint8 station = 1, QObject *parent = nullptr);
    ~Mobr3Peer() override;

    bool IsValid() const { return master_ >= 0; }
    QString SlavePath() const { return slavePath_; }

    // The reply bytes of a Mobr3 request; by default the status request
    // A0 03 gets A0 03 00 and anything else comes back as it is.
    void SetAnswer(std::function<QByteArray(const QByteArray &)> answer) { answer_ = std::move(answer); }
    // Zero or more replies to a request (none: the request goes unanswered);
    // when set, it takes the place of SetAnswer's answer.
    void SetAnswers(std::function<QList<QByteArray>(const QByteArray &)> answers) { answers_ = std::move(answers); }
    Faults &faults() { return faults_; }

    static quint16 Crc16(const QByteArray &bytes);
    static QByteArray Frame(quint8 station, quint8 command, const QByteArray &payload);

    // What the device saw.
    QList<QByteArray> queries;
    int plcStarts = 0;
    int plcStops = 0;
    int loadBlocks = 0;
    int aborts = 0;
    QString loadedPart;
    QByteArray loadedImage; // complete images only, after a good CRC
    bool loadRunning = false;

signals:
    void CommandReceived(quint8 command);

private:
    void onReadable();
    void handle(quint8 command, const QByteArray &payload);
    void reply(quint8 command, const QByteArray &payload, int delayMs);
    void write(const QByteArray &bytes);

    quint8 station_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray buffer_;
    std::function<QByteArray(const QByteArray &)> answer_;
    std::function<QList<QByteArray>(const QByteArray &)> answers_;
    Faults faults_;
    QByteArray image_;
    quint32 total_ = 0;
};

} // namespace sim
