/*
 * Converts between the fixed GSM record and its five texts, which are held as Windows-1250 bytes.
 * FromData and ToData must agree on the layout: one reads at fixed offsets, the other reaches the
 * same places by appending fields in order.
 */
#include "manager/core/qox01/Qox01CfgGSM.h"

#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "platform/text/Cp1250.h"

namespace {

// Each offset is the previous one plus the field length plus its closing NUL: 1 + 13 + 1 = 15, 15
// + 13 + 1 = 29, up to 43.
constexpr int kServiceCentre = 1, kPhone = 15, kPin = 29, kPuk = 34, kOperator = 43;

QString field(const QByteArray &data, int offset, int length)
{
    return Vonta3InfoBlock::ReadText(data, offset, length);
}

QByteArray bytesOf(const QString &text, int length)
{
    return PadWithNul(platform::cp1250::encode(text), length);
}

} // namespace

QByteArray PadWithNul(const QByteArray &text, int length)
{
    // Cutting first keeps the padding count from going negative when the text is too long.
    QByteArray out = text.left(length);
    out.append(QByteArray(length - out.size(), '\0'));
    return out;
}

std::optional<TQox01CfgGSM> TQox01CfgGSM::FromData(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    TQox01CfgGSM r;
    r.DataVersion = quint8(data[0]);
    r.ServiceCentre = field(data, kServiceCentre, ServiceCentreLength);
    r.Phone = field(data, kPhone, PhoneLength);
    r.Pin = field(data, kPin, PinLength);
    r.Puk = field(data, kPuk, PukLength);
    r.OperatorNr = field(data, kOperator, OperatorLength);
    return r;
}

QByteArray TQox01CfgGSM::ToData() const
{
    QByteArray out;
    out.reserve(Size);
    out.append(char(DataVersion));
    const char nul = '\0';
    out.append(bytesOf(ServiceCentre, ServiceCentreLength)).append(nul);
    out.append(bytesOf(Phone, PhoneLength)).append(nul);
    out.append(bytesOf(Pin, PinLength)).append(nul);
    out.append(bytesOf(Puk, PukLength)).append(nul);
    out.append(bytesOf(OperatorNr, OperatorLength)).append(nul);
    return out;
}
