#pragma once
// A simulated Vonta3: service requests "E" 01 answered by "E" 02 replies made
// of one record per command of the request, and PLC datagrams AB answered by
// CD datagrams (a datagram whose payload begins with A8 carries a service
// request, as over Pelvak).
//
// The device keeps a kernel/bootloader state, the PLC state, busy bits, the
// jumper J1, its memory areas (area 14 holds the 256-byte information block)
// and the identification texts of its kernel and of its bootloader. Commands
// with arguments are taken with their documented lengths; a command the
// device does not know ends the reply ("n" 0x15 when nothing came before).
#include "tests/sim/Device.h"

#include <QMap>
#include <functional>

namespace sim {

class Vonta3Device : public Device {
    Q_OBJECT
public:
    explicit Vonta3Device(QObject *parent = nullptr);

    // The record that answers a single-byte request (code byte included);
    // used for the query codes, 'X', '\' and any code set here. Setting 's',
    // 'g' or 'e' here overrides the device's own state for that code.
    void SetRecord(char code, const QByteArray &record) { records_[code] = record; }
    void ClearRecord(char code) { records_.remove(code); }
    // Identification of the kernel: five lines (name, company, serial,
    // "Verze x.yy", date).
    void SetIdentification(const QList<QByteArray> &lines);
    // Identification while the bootloader runs.
    void SetBootIdentification(const QList<QByteArray> &lines);
    // The answer to a plain datagram payload; echoes it by default.
    void SetDatagramHandler(std::function<QByteArray(const QByteArray &)> handler) { datagram_ = std::move(handler); }

    // The payload of the service reply to a service payload (the commands
    // take effect on the device's state).
    QByteArray ServicePayload(const QByteArray &request);

    // --- state --------------------------------------------------------
    bool kernelRunning = true;
    bool refuseKernelStart = false; // 'i' is acknowledged, the kernel stays stopped
    bool refuseKernelStop = false;
    bool plcLoaded = true;
    bool plcRunning = true;
    bool refusePlcStart = false;
    bool jumperJ1 = true;
    bool eraseFails = false;
    bool withholdIdentification = false; // 'e' gets no record
    bool informationSupported = true;    // area 14 opens; else 'n' 40
    int busyReplies = 0;                 // the next n 'g' records report St1 bit 0 (busy)
    quint8 st2 = 0, st3 = 0;
    quint8 st4Extra = 0;                 // St4 bits besides 5 (PLC running) and 2 (PLC loaded)
    int restarts = 0;

    // Memory areas by number; reads of a missing area give an empty area.
    QMap<int, QByteArray> areas;
    // Block size of raw reads ('z').
    int rawBlockSize = 240;

    // The information block (area 14) as this device lays it out.
    QByteArray &InfoBlock() { return areas[14]; }
    void SetInfoText(int offset, int width, const QByteArray &text);
    // Restart record 0..3: reason and six plain byte values (day, month,
    // year of the century, hour, minute, second).
    void SetRestartRecord(int index, quint8 reason, const QList<int> &dateTime);

    // The commands executed so far ("i", "V\0 ", "o\x0E\x01", ...).
    QList<QByteArray> Commands() const { return commands_; }
    void ClearCommands() { commands_.clear(); }
    int CommandCount(const QByteArray &command) const { return int(commands_.count(command)); }

protected:
    QList<QByteArray> Answer(const Request &request) override;

private:
    // Length of a command with its arguments (0: unknown); -1 for 'k' and
    // '{', whose length their own bytes tell.
    int commandLength(const QByteArray &request, int pos) const;
    QByteArray execute(const QByteArray &command);

    QMap<char, QByteArray> records_;
    QByteArray kernelIdn_, bootIdn_;
    std::function<QByteArray(const QByteArray &)> datagram_;
    QList<QByteArray> commands_;
};

} // namespace sim
