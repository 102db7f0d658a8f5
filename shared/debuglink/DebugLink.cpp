/*
 * Carries a numeric code and a text between two windows. The text lies in a shared memory block,
 * and a window message carries the code and tells the other side to read it. An endpoint has one
 * block for reading, one for writing and a message window, all set up by Open before anything can
 * be exchanged. Send writes the text and waits; HandleMessage on the other side copies it,
 * answers, and only then runs its receiver. The functions ahead of the classes convert flags,
 * handles and start parameters to text and back.
 */
#include "shared/debuglink/DebugLink.h"

#include "platform/commatext/CommaText.h"
#include "platform/text/Cp1250.h"

#include <cstring>
#include <limits>

QString DebuggerBoolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// Accepts exactly the two texts that DebuggerBoolText writes; "1", "true" or an empty text gives
// no value.
std::optional<bool> DebuggerBoolFromText(const QString &text)
{
    if (text == QLatin1String("-1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// The order of the four items is the format: ParseDebuggerInitText reads them by position, so both
// must change together. A direct start with device type 3 has "-1" and "3" as its middle items.
QString DebuggerInitText(const QString &listingPath, bool direct, int deviceType, const QString &projectName)
{
    return platform::JoinCommaText({listingPath, DebuggerBoolText(direct), QString::number(deviceType), projectName});
}

std::optional<TDebuggerInit> ParseDebuggerInitText(const QString &text)
{
    const QStringList items = platform::SplitCommaText(text);
    // Fewer than four items are refused, further ones are ignored.
    if (items.size() < 4)
        return std::nullopt;
    const std::optional<bool> direct = DebuggerBoolFromText(items[1]);
    bool ok = false;
    const int deviceType = items[2].toInt(&ok);
    if (!direct || !ok)
        return std::nullopt;
    return TDebuggerInit{items[0], *direct, deviceType, items[3]};
}

// "A.LST" becomes "A.LST.DBG", in whatever case the ending is written. Other paths come back
// unchanged, so a second call on the result adds nothing.
QString DebugListingPath(const QString &listingPath)
{
    if (listingPath.endsWith(QLatin1String(".LST"), Qt::CaseInsensitive))
        return listingPath + QStringLiteral(".DBG");
    return listingPath;
}

QString WindowHandleText(platform::WindowHandle handle) { return QString::number(handle); }

std::optional<platform::WindowHandle> WindowHandleFromText(const QString &text)
{
    // At most ten digits keep the sum below far under the quint64 limit, so it cannot overflow
    // before it is compared with the handle's range. Signs and blanks are refused by the digit
    // check.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + static_cast<quint64>(c.unicode() - '0');
    }
    if (value > std::numeric_limits<platform::WindowHandle>::max())
        return std::nullopt;
    return static_cast<platform::WindowHandle>(value);
}

// Returns an empty array both for a refusal and for an empty text, so a caller that must tell them
// apart has to pass error.
QByteArray EncodeBlockText(const QString &text, TBlockTextError *error)
{
    auto fail = [&](TBlockTextError e) {
        if (error)
            *error = e;
        return QByteArray();
    };
    // The reader takes the first zero byte as the end, so a zero inside the text would cut it
    // short.
    if (text.contains(QChar(0)))
        return fail(TBlockTextError::ZeroCharacter);
    bool ok = true;
    QByteArray bytes = platform::cp1250::encode(text, &ok);
    if (!ok)
        return fail(TBlockTextError::NotRepresentable);
    // The limit counts encoded bytes. DebugTextMaxBytes has to stay below DebugBlockSize, because
    // WriteText puts one more byte, the closing zero, after the text.
    if (static_cast<std::size_t>(bytes.size()) > DebugTextMaxBytes)
        return fail(TBlockTextError::TooLong);
    if (error)
        *error = TBlockTextError::None;
    return bytes;
}

QString DecodeBlockText(const QByteArray &bytes) { return platform::cp1250::decode(bytes); }

QString BlockTextErrorText(TBlockTextError error, const QString &text)
{
    switch (error) {
    case TBlockTextError::None:
        return {};
    case TBlockTextError::TooLong:
        // The text is encoded again just to state its size in bytes.
        return QStringLiteral("Zpráva pro ladění PLC nebyla odeslána, je příliš dlouhá (počet bajtů: %1, nejvýše %2).")
            .arg(platform::cp1250::encode(text).size())
            .arg(DebugTextMaxBytes);
    case TBlockTextError::NotRepresentable:
        return QStringLiteral("Zpráva pro ladění PLC nebyla odeslána, obsahuje znaky mimo kódovou stránku 1250.");
    case TBlockTextError::ZeroCharacter:
        return QStringLiteral("Zpráva pro ladění PLC nebyla odeslána, obsahuje nulový znak.");
    case TBlockTextError::Closed:
        return QStringLiteral("Zpráva pro ladění PLC nebyla odeslána, sdílená paměť není otevřena.");
    }
    return {};
}

bool TDebugBlock::Open(const QString &name)
{
    name_ = name;
    return shm_.create(name, DebugBlockSize);
}

std::optional<QString> TDebugBlock::ReadText() const
{
    // The size is checked because the search below runs over the full DebugBlockSize.
    if (!shm_.isOpen() || shm_.size() < DebugBlockSize)
        return std::nullopt;
    const char *p = Data();
    // The bytes 'A', 'B', 0 give "AB"; anything after the zero is left over from a longer text and
    // is ignored. A zero in the first byte is an empty text, while no zero at all means no value.
    const void *zero = std::memchr(p, 0, DebugBlockSize);
    if (!zero)
        return std::nullopt;
    return DecodeBlockText(QByteArray(p, static_cast<const char *>(zero) - p));
}

TBlockTextError TDebugBlock::WriteText(const QString &text)
{
    if (!shm_.isOpen() || shm_.size() < DebugBlockSize)
        return TBlockTextError::Closed;
    TBlockTextError error = TBlockTextError::None;
    // The text is encoded before the block is touched, so a refused text leaves the former content
    // in place.
    const QByteArray bytes = EncodeBlockText(text, &error);
    if (error != TBlockTextError::None)
        return error;
    char *p = Data();
    std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    p[bytes.size()] = 0;
    return TBlockTextError::None;
}

platform::WindowHandle LiveManagerHandle(const TDebugBlock &handleBlock)
{
    const std::optional<QString> text = handleBlock.ReadText();
    if (!text)
        return 0;
    const std::optional<platform::WindowHandle> handle = WindowHandleFromText(*text);
    // The number may outlive the window it named, so the system is asked whether such a window
    // exists. Every failure ends as 0, which Send reports as NoTarget.
    if (!handle || *handle == 0 || !platform::IsWindow(*handle))
        return 0;
    return *handle;
}

TDebugLinkEndpoint::TDebugLinkEndpoint(std::uint32_t incomingMessage, std::uint32_t outgoingMessage, QObject *parent)
    : QObject(parent), incomingMessage_(incomingMessage), outgoingMessage_(outgoingMessage)
{
}

TDebugLinkEndpoint::~TDebugLinkEndpoint() = default;

bool TDebugLinkEndpoint::Open(const QString &incomingBlock, const QString &outgoingBlock)
{
    // Open can be called again after a failure: blocks already open are kept and only the missing
    // ones are retried. It goes on after an error, so errors_ lists each problem of this attempt.
    errors_.clear();
    if (!window_) {
        window_ = new platform::MessageWindow(
            [this](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) { return HandleMessage(msg, w, l); },
            this);
    }
    if (!window_->isValid())
        errors_.append(window_->errorString());
    if (!incoming_.IsOpen() && !incoming_.Open(incomingBlock))
        errors_.append(incoming_.ErrorString());
    if (!outgoing_.IsOpen() && !outgoing_.Open(outgoingBlock))
        errors_.append(outgoing_.ErrorString());
    return errors_.isEmpty();
}

bool TDebugLinkEndpoint::IsWindowValid() const { return window_ && window_->isValid(); }

platform::WindowHandle TDebugLinkEndpoint::Handle() const { return window_ ? window_->handle() : 0; }

platform::LRESULT TDebugLinkEndpoint::HandleMessage(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM)
{
    // The 0 for a foreign message matters to the sender, whose Send counts it as no answer.
    if (msg != incomingMessage_)
        return 0;
    // Copy the text, release the sender, then act.
    const std::optional<QString> text = incoming_.ReadText();
    // Releases the waiting sender before the receiver runs, however long that takes. The sender
    // may then overwrite the block, so the text must have been copied by now.
    platform::ReplyMessage(1);
    // A code beyond the int range is not handed on, though the sender has its answer. The receiver
    // gets no value as text when the block could not be read.
    if (receiver_ && wParam <= static_cast<platform::WPARAM>(std::numeric_limits<int>::max()))
        receiver_(static_cast<int>(wParam), text);
    return 1;
}

TDebugLinkEndpoint::TSendResult TDebugLinkEndpoint::Send(platform::WindowHandle target, int code, const QString &text,
                                                         TBlockTextError *textError, int timeoutMs)
{
    if (textError)
        *textError = TBlockTextError::None;
    if (target == 0)
        return TSendResult::NoTarget;
    if (!outgoing_.IsOpen())
        return TSendResult::NoBlock;
    // A second send while one waits would overwrite the text the other side
    // has not copied yet.
    if (sending_)
        return TSendResult::Busy;
    // Written before the message goes out, since the other side reads the block as soon as the
    // message arrives. A refused text sends no message, and textError tells why.
    const TBlockTextError error = outgoing_.WriteText(text);
    if (error != TBlockTextError::None) {
        if (textError)
            *textError = error;
        return TSendResult::TextRefused;
    }
    sending_ = true;
    platform::LRESULT result = 0;
    const platform::SendStatus status = platform::SendMessageStatus(
        target, outgoingMessage_, static_cast<platform::WPARAM>(code), 0, timeoutMs, &result);
    sending_ = false;
    if (status == platform::SendStatus::TimedOut)
        return TSendResult::TimedOut;
    // Sent needs both an answer and a nonzero result: the 1 from HandleMessage counts, while a
    // window that answers 0 yields NoAnswer.
    return status == platform::SendStatus::Answered && result != 0 ? TSendResult::Sent : TSendResult::NoAnswer;
}
