#pragma once
// The rules of the numeric edit field, free of widgets: which key a field
// takes, and which values its text gives.
#include <QChar>
#include <QString>
#include <cstdint>

enum class TEditKind { Integer, Float, Hex };

// Stelko's decimal separator (Czech).
inline constexpr QChar kDecimalSeparator = u',';

struct TEditLimits {
    int min = 0;
    int max = 0;
    double minf = 0;
    double maxf = 0;
};

struct TKeyVerdict {
    bool accepted = false;
    QChar ch;          // the character to insert (mapped: "a" -> "A", "." -> ",")
    QString candidate; // the text after the key
};

// Judges a typed character against the text as it will be after the key:
// the selection [selStart, selStart + selLength) is replaced, otherwise the
// character goes in at the caret. Backspace is u'\b'.
TKeyVerdict FilterKey(TEditKind kind, const QString &text, int caret, int selStart, int selLength,
                      int maxLength, const TEditLimits &limits, QChar key);

struct TEditValue {
    bool valid = true;      // the text is a number of the field's kind
    bool inRange = true;    // within the limits (when limits are set: max > min)
    int value = 0;
    float floatValue = 0;
    QString error;          // Czech message when not valid or out of range
    uint8_t ByteValue() const { return uint8_t(value); }
    uint16_t WordValue() const { return uint16_t(value); }
};

// The values a text gives; an empty text is 0.
TEditValue ParseEditText(TEditKind kind, const QString &text, const TEditLimits &limits);

// Hex digits of either case, at most eight; ok is false for any other text.
int HexToInt(const QString &text, bool *ok);
// Whole number with an optional sign, within 32 bits.
bool ParseWholeNumber(const QString &text, int *value);
// Number with the decimal comma, optional sign and exponent.
bool ParseFloatNumber(const QString &text, double *value);

QString FloatErrorText();   // "Vložená hodnota není typu float!"
QString IntegerErrorText(); // "Vložená hodnota není celočíselného typu !"
QString HexErrorText();     // "Vložená hodnota není typu Hex!"
QString RangeErrorText(const TEditLimits &limits, TEditKind kind);
QString EditErrorTitle();   // "Chyba!"
