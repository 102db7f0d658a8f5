#pragma once
// The QOX01 configuration record (data area 4): the GSM settings of the
// device in 50 bytes. Byte 0 is the configuration data version, taken over
// unchanged; then five texts, each NUL-padded to its field and followed by
// one NUL: SMS service centre (13), recipient (13), PIN (4), PUK (8),
// operator's number (6).
#include <QByteArray>
#include <QString>
#include <optional>

// The text padded with NUL bytes to the length; a longer text is cut to it.
QByteArray PadWithNul(const QByteArray &text, int length);

struct TQox01CfgGSM {
    static constexpr int Size = 50;
    static constexpr int ServiceCentreLength = 13;
    static constexpr int PhoneLength = 13;
    static constexpr int PinLength = 4;
    static constexpr int PukLength = 8;
    static constexpr int OperatorLength = 6;

    quint8 DataVersion = 0;
    QString ServiceCentre; // Edit_GSM_CSCANr
    QString Phone;         // Edit_GSM_PhoneNr
    QString Pin;           // Edit_GSM_PinNr
    QString Puk;           // Edit_GSM_PukNr
    QString OperatorNr;    // Edit_GSM_OperatorNr

    // The record of the data; each text up to its first NUL, missing bytes
    // of a short record read as NUL. None for empty data, which holds no
    // record to take apart.
    static std::optional<TQox01CfgGSM> FromData(const QByteArray &data);
    // Exactly Size bytes.
    QByteArray ToData() const;

    bool operator==(const TQox01CfgGSM &) const = default;
};
