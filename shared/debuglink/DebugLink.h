#pragma once
// The link between the device manager and the PLC debugger, as both programs
// need it: the message numbers and codes, the texts that travel with them,
// the three named blocks of 10000 bytes and the sending and receiving of one
// message. What each program does with a message stays in that program.
//
// A message carries its code in the first parameter; its text travels in the
// sender's block: code page 1250 bytes ending in a zero, at most 9999 bytes.
// A text that does not fit (or that code page 1250 cannot hold, or that holds
// a zero character) is never cut: nothing is written and the sender is told.
// A block without a zero within its 10000 bytes holds no valid text.
#include "platform/messages/WindowMessages.h"
#include "platform/shm/SharedMemory.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

inline constexpr std::uint32_t WM_MANAGER_TO_DEBUGGER = platform::WM_USER + 100; // 0x464
inline constexpr std::uint32_t WM_DEBUGGER_TO_MANAGER = platform::WM_USER + 101; // 0x465

// Codes of WM_MANAGER_TO_DEBUGGER.
enum TManagerToDebuggerKind : int {
    mkInit = 0,         // DebuggerInitText
    mkReply = 1,        // one device reply as upper-case hex pairs
    mkDeviceState = 2,  // "-1" ready for debugging, "0" not
    mkBringToFront = 3, // empty
    mkClose = 4,        // empty
};

// Codes of WM_DEBUGGER_TO_MANAGER.
enum TDebuggerToManagerKind : int {
    dkRequest = 0,  // one request as hex pairs
    dkWritePLC = 1, // a project name
    dkRegister = 2, // the debugger's window handle in decimal; "0" when it closes
};

// The blocks: the manager's window handle, the manager's texts and the
// debugger's texts.
inline constexpr char ZamborHandleBlock[] = "Zambor_Handle";
inline constexpr char ZamborToNorvikBlock[] = "Zambor_Norvik_RCV";
inline constexpr char NorvikToZamborBlock[] = "Zambor_Norvik_SND";

inline constexpr std::size_t DebugBlockSize = 10000;
inline constexpr std::size_t DebugTextMaxBytes = DebugBlockSize - 1;

// How long a send waits for the other side's answer. Both sides answer at
// once, so only a hung peer reaches it; a 0 result makes the manager forget
// the debugger and the debugger close, so it is generous.
inline constexpr int DebugLinkSendTimeoutMs = 10000;

// Booleans on the link: "-1" and "0".
QString DebuggerBoolText(bool value);
std::optional<bool> DebuggerBoolFromText(const QString &text);

// The text of mkInit: listing path, "-1"/"0" for a direct link (serial port
// or service COM server), the device type in decimal (0 Vonta3, 1 Mobr3) and
// the project name.
QString DebuggerInitText(const QString &listingPath, bool direct, int deviceType, const QString &projectName);

struct TDebuggerInit {
    QString listingPath; // empty: no listing to load
    bool direct = false;
    int deviceType = 0;
    QString projectName;
};
// Reads an mkInit text; nothing when it has fewer than four items, the
// second is not a link Boolean or the third not a decimal number.
std::optional<TDebuggerInit> ParseDebuggerInitText(const QString &text);

// The debugger's copy of a listing: "X.LST" (any case) becomes "X.LST.DBG";
// any other path is returned as it is.
QString DebugListingPath(const QString &listingPath);

// A window handle as the link writes it: decimal digits only, within 32 bits.
QString WindowHandleText(platform::WindowHandle handle);
std::optional<platform::WindowHandle> WindowHandleFromText(const QString &text);

// Why a text cannot go into a block.
enum class TBlockTextError { None, TooLong, NotRepresentable, ZeroCharacter, Closed };
// The block bytes of a text; empty with *error set when it cannot be written.
QByteArray EncodeBlockText(const QString &text, TBlockTextError *error = nullptr);
QString DecodeBlockText(const QByteArray &bytes);
// A line for the log: why the text (of that many characters) was not sent.
QString BlockTextErrorText(TBlockTextError error, const QString &text);

// One of the three blocks, opened or created with 10000 bytes (shared with
// the other program, per user, mode 0600, owner checked by the platform).
class TDebugBlock {
public:
    // Create-or-open; false with ErrorString() when the block cannot be had
    // (one of another user, or the system refuses).
    bool Open(const QString &name);
    void Close() { shm_.close(); }
    bool IsOpen() const { return shm_.isOpen(); }
    QString Name() const { return name_; }
    QString ErrorString() const { return shm_.errorString(); }

    // The text up to the first zero of the first 10000 bytes; nothing when
    // the block is closed or holds no zero there.
    std::optional<QString> ReadText() const;
    // Writes the text and its zero; writes nothing and answers the reason
    // when it does not fit or the block is closed.
    TBlockTextError WriteText(const QString &text);
    // The raw bytes (the whole block) for tests and checks.
    char *Data() const { return static_cast<char *>(shm_.data()); }

private:
    QString name_;
    platform::SharedMemory shm_;
};

// The manager's window handle in "Zambor_Handle"; 0 when the block is closed
// or empty, its text is not a handle, or no window listens behind the handle
// any more (a manager that crashed while the block was held open).
platform::WindowHandle LiveManagerHandle(const TDebugBlock &handleBlock);

// One side of the link: its window, the block it reads (the other side's
// texts) and the block it writes. Receiving follows the link's rules: the
// text is copied, the sender is answered 1 at once, and only then is the
// receiver called, so that the sender never waits for its work.
class TDebugLinkEndpoint : public QObject {
    Q_OBJECT
public:
    // text is nothing when the incoming block is closed or holds no valid text.
    using Receiver = std::function<void(int code, const std::optional<QString> &text)>;

    enum class TSendResult {
        Sent,        // the other side answered (non-zero)
        NoTarget,    // no window handle to send to
        NoBlock,     // the outgoing block is not open
        TextRefused, // the text does not fit the block: nothing sent
        Busy,        // a send of this endpoint is still waiting: nothing sent
        NoAnswer,    // nobody answered, or the answer was 0: the other side is gone
        TimedOut,    // the other side lives but gave no answer before the deadline
    };

    // incomingMessage is the message this side's window handles, outgoing
    // the one it sends.
    TDebugLinkEndpoint(std::uint32_t incomingMessage, std::uint32_t outgoingMessage, QObject *parent = nullptr);
    ~TDebugLinkEndpoint() override;

    // Creates the window and opens both blocks. Every part that could not be
    // had is described in Errors(); false when any failed.
    bool Open(const QString &incomingBlock, const QString &outgoingBlock);
    QStringList Errors() const { return errors_; }
    bool IsWindowValid() const;
    platform::WindowHandle Handle() const;

    void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

    // Writes the text into the outgoing block and sends the message with the
    // code; *textError tells why a text was refused.
    TSendResult Send(platform::WindowHandle target, int code, const QString &text, TBlockTextError *textError = nullptr,
                     int timeoutMs = DebugLinkSendTimeoutMs);

    TDebugBlock &Incoming() { return incoming_; }
    TDebugBlock &Outgoing() { return outgoing_; }

    // The window procedure: for tests that drive it without a socket.
    platform::LRESULT HandleMessage(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);

private:
    std::uint32_t incomingMessage_;
    std::uint32_t outgoingMessage_;
    TDebugBlock incoming_;
    TDebugBlock outgoing_;
    platform::MessageWindow *window_ = nullptr;
    Receiver receiver_;
    QStringList errors_;
    bool sending_ = false;
};
