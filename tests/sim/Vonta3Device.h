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
//
// Area transfers: 'o' opens one area for reading (0x01), writing (0x02,
// 0x0A: the area starts empty), the closing check (0xA0, 0xA8: the device
// computes for a few status polls) or the commit (0x40). Writing takes
// S-record lines ('k', acknowledged line by line, in order) and raw chunks
// ('{', echoed with their number); reading gives S-record lines built from
// memory ('j': S0, 16-byte data lines, end record) and raw blocks ('z').
// 'y' compares the host's CRC with the device's own over the data written
// since the open (line by line or chunk by chunk, each once) or over the
// area's memory when reading. Requests out of order or for an area that is
// not open get their 'n' codes. Each area is a memory image from its lowest
// written address (gaps filled with 0xFF).
//
// Hardware test and calibration: every single-byte query code is answered
// from the state below ("seg" followed by the codes of the test window),
// and the window's commands change it: the outputs (0x12 + mask), the
// lamps and control lines, the supplies, the analog outputs (0x19, 0x1A +
// 16 bits; read back with 'F', 'G'), the clock ("," + hh:mm:ss, "-" +
// dd.mm.yy), the calibrated flag ('L' sets it, 'M' clears it, 'N' tells
// it) and the SPI modules ('X' lists their types; "Z" + slot gives a
// module's data, "[" + slot + 32 bytes writes to it, "Y" + mode switches
// the analog modules between measuring, offsets and scales). The commit of
// an area ('o' area 0x40) copies it to the device's EEPROM.
#include "tests/sim/Device.h"

#include <QElapsedTimer>
#include <QMap>
#include <array>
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
    // The answers to a plain datagram: each payload goes out as a CD reply of
    // its own, delayMs late (frame faults do not apply to delayed ones). When
    // set, it takes the place of the datagram handler.
    struct DatagramAnswer {
        QList<QByteArray> payloads;
        int delayMs = 0;
    };
    void SetDatagramAnswer(std::function<DatagramAnswer(const Request &)> answer) { datagramAnswer_ = std::move(answer); }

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

    // Memory areas by number: the image from its base address; reads of a
    // missing area give an empty area.
    QMap<int, QByteArray> areas;
    QMap<int, quint32> areaBase;
    // The size an open for writing reports (default 0xFFFF).
    QMap<int, int> areaCapacity;
    // The S-record lines written into each area since its last open for
    // writing, as upper-case text ("S1130000...").
    QMap<int, QList<QByteArray>> storedLines;
    // Areas whose open is refused with 'n' 36 (access not allowed).
    QList<int> refusedAreas;
    // Block size of raw reads ('z').
    int rawBlockSize = 240;

    // --- faults of the area transfers -----------------------------------
    // 'k': the acknowledgement of this line is left out once (the line is
    // stored); from this line on nothing more is taken and the reply only
    // repeats the acknowledgement of the line before.
    int skipAckOfLine = -1;
    int stallAtLine = -1;
    // '{': this chunk is echoed once with the previous chunk number (it is
    // stored); from this chunk on nothing more is taken, the reply repeats
    // the previous number.
    int skipReplyOfChunk = -1;
    int stallAtChunk = -1;
    // This line ('k'), chunk ('{') or block ('z') is refused with 'n' 39.
    int refuseLine = -1;
    int refuseChunk = -1;
    int refuseBlock = -1;
    // The next closing or reading check answers '0'.
    bool failNextCheck = false;
    // Status polls during which the closing check keeps the device busy.
    int checkBusyPolls = 2;
    // 'j' for a line past the end record.
    enum class PastEnd { EndAgain, Error41, NoEntry };
    PastEnd pastEnd = PastEnd::EndAgain;
    // The next 'j' reply carries its first entry twice.
    bool duplicateNextEntry = false;
    // Replies go out as late as the request and the reply need on a line of
    // this many baud (10 bits a byte); 0 answers at once.
    int pacedBaud = 0;

    // --- hardware test -------------------------------------------------
    quint16 binaryInputs = 0;                 // BI0 .. BI11
    std::array<quint16, 6> analogInputs{};    // AI0 .. AI4, battery
    quint8 binaryOutputs = 0;                 // BO0 .. BO7
    bool jumperJ2 = false, jumperJ3 = true;
    bool switchSW0 = false, switchSW1 = false;
    QByteArray idkCode = QByteArray(3, '\0');
    bool supplyBI = false, supplyAI = false, supplyIDK = false, lampIDK = false;
    bool lampRun = false, lampPI0 = false, lampPI1 = false;
    bool com0Dtr = false, com0Rts = false, com0Cts = false;
    bool com1Dtr = false, com1Rts = false, com1Cts = false;
    std::array<quint16, 2> analogOutputs{};   // as last set
    int analogReadbackOffset = 0;             // 'F', 'G' answer the set value plus this
    QByteArray clockTime = "12:00:00";        // hh:mm:ss
    QByteArray clockDate = "01.01.26";        // dd.mm.yy
    bool calibrated = false;                  // 'N'
    quint8 flowMeters = 0;                    // '/'
    bool withholdJ3 = false;                  // 'S' gets no record
    // The EEPROM copy of each committed area; commits of these areas are
    // refused with 'n' 36.
    QMap<int, QByteArray> eeprom;
    QList<int> refusedCommits;

    // An SPI module in one of the slots 0 .. 14 (type 0: none).
    struct SpiModule {
        quint8 type = 0;                      // 0x13 VONBI, 0x23 VONBO, 0x33 VONAI, 0x43 VONAO
        quint16 inputs = 0;                   // VONBI
        quint16 outputs = 0;                  // VONBO
        std::array<int, 8> offset{};          // analog modules: 0 .. 255
        std::array<int, 8> scale{};           // 256 .. 4095
        std::array<int, 8> current{};         // 12 bits: VONAI measured, VONAO produced
        int writes = 0;                       // "[" commands taken
    };
    std::array<SpiModule, 15> modules{};
    // The mode of the analog modules: 0x00 measuring, 0x01 scales, 0x03 offsets.
    quint8 moduleMode = 0;
    void SetModule(int slot, quint8 type);

    // Open state: the area and mode of the last open (-1: none).
    int OpenArea() const { return openArea_; }
    quint8 OpenMode() const { return openMode_; }
    // The byte at an address of an area's image (0xFF outside it).
    quint8 ByteAt(int area, quint32 address) const;
    // The device's check over bytes (fewer than 4 bytes are padded with
    // zeros): CRC-16/XMODEM of all but the last four bytes, XORed with the
    // word of the fourth- and third-last bytes.
    static quint16 CheckCrc(const QByteArray &bytes);

    // The information block (area 14) as this device lays it out.
    QByteArray &InfoBlock() { return areas[14]; }
    void SetInfoText(int offset, int width, const QByteArray &text);
    // Restart record 0..3: reason and six plain byte values (day, month,
    // year of the century, hour, minute, second).
    void SetRestartRecord(int index, quint8 reason, const QList<int> &dateTime);

    // The commands executed so far ("i", "V\0 ", "o\x0E\x01", ...).
    QList<QByteArray> Commands() const { return commands_; }
    // When each command arrived, in ms since the device was made.
    QList<qint64> CommandTimes() const { return commandTimes_; }
    void ClearCommands()
    {
        commands_.clear();
        commandTimes_.clear();
    }
    int CommandCount(const QByteArray &command) const { return int(commands_.count(command)); }

protected:
    QList<QByteArray> Answer(const Request &request) override;

private:
    // Length of a command with its arguments (0: unknown); -1 for 'k' and
    // '{', whose length their own bytes tell.
    int commandLength(const QByteArray &request, int pos) const;
    QByteArray execute(const QByteArray &command);
    QByteArray open(int area, quint8 mode);
    QByteArray writeLine(const QByteArray &command);
    QByteArray writeChunk(const QByteArray &command);
    QByteArray readLine(const QByteArray &command);
    QByteArray check(const QByteArray &command);
    // The record of a single-byte query code (none for another byte).
    QByteArray query(char code) const;
    QByteArray moduleData(int slot) const;
    QByteArray moduleWrite(const QByteArray &command);
    QByteArray action(const QByteArray &command);
    QByteArray lineRecord(int area, int line) const;
    void store(int area, quint32 address, const QByteArray &data);
    void closeArea();

    enum class Open { None, Read, Write, Verify };
    int openArea_ = -1;
    quint8 openMode_ = 0;
    Open open_ = Open::None;
    int nextLine_ = 0;
    int nextChunk_ = 0;
    // Data written since the open, by line or chunk number.
    QMap<int, QByteArray> written_;

    QMap<char, QByteArray> records_;
    QByteArray kernelIdn_, bootIdn_;
    std::function<QByteArray(const QByteArray &)> datagram_;
    std::function<DatagramAnswer(const Request &)> datagramAnswer_;
    QList<QByteArray> commands_;
    QList<qint64> commandTimes_;
    QElapsedTimer clock_;
};

} // namespace sim
