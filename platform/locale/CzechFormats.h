#pragma once
// The formats a Czech Windows installation uses by default for "the user's
// short date", "long time" and "decimal separator", fixed here so that the
// programs show and write the same texts whatever the Linux locale is:
// short date dd.mm.yyyy, long time hh:nn:ss, decimal comma, and a
// non-breaking space (U+00A0, byte 0xA0 in code page 1250) between
// thousands. Nothing here reads the locale; nothing parses with it.
//
// Readers of stored numbers accept both "," and "." as the decimal point.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace platform {

inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandSeparator = u'\u00A0';
inline constexpr QChar kDateSeparator = u'.';
inline constexpr QChar kTimeSeparator = u':';
inline constexpr const char16_t *kShortDateFormat = u"dd.mm.yyyy";
inline constexpr const char16_t *kLongTimeFormat = u"hh:nn:ss";
inline constexpr const char16_t *kShortTimeFormat = u"hh:nn";

// Date and time patterns of the Windows runtime: d dd, m mm, yy yyyy, h hh,
// n nn (minutes; m right after h/hh is minutes too), s ss, z zzz, c (short
// date and long time; the time left out at midnight), ddddd (short date),
// t (short time), tt (long time), / (date separator), : (time separator),
// text in '...' or "..." as it stands; any other character is copied.
QString FormatDateTime(QStringView format, const QDateTime &value);
QString DateToStr(const QDate &date);          // 21.12.2026
QString TimeToStr(const QTime &time);          // 08:05:09
QString DateTimeToStr(const QDateTime &value); // 21.12.2026 08:05:09, or 21.12.2026 at midnight

// Numbers: FloatToStr gives up to 15 significant digits ("1,5", "1E20",
// "1E-5"); FormatFixed is "%.<decimals>f" and FormatNumber "%.<decimals>n"
// (with thousands separators: FormatNumber(2048, 0) = "2 048" with U+00A0).
QString FloatToStr(double value);
QString FormatFixed(double value, int decimals);
QString FormatNumber(double value, int decimals);
// The picture formats of the Windows runtime: '0' digit, '#' optional digit,
// '.' the decimal point, ',' anywhere before it for thousands separators,
// "pos;neg;zero" sections, text in quotes as it stands.
QString FormatFloat(QStringView format, double value);

// Reads a decimal number written with "," or "." (not both), with optional
// blanks around it, sign and exponent. No thousands separators.
std::optional<double> ParseFloat(QStringView text);
double StrToFloatDef(QStringView text, double defaultValue);

// Reads "d.m.yyyy" (also "d.m.yy"; two-digit years fall within 50 years of
// today), "h:n[:s[.z]]" and both together separated by blanks. Nothing when
// the text is no valid date or time.
std::optional<QDate> ParseDate(QStringView text);
std::optional<QTime> ParseTime(QStringView text);
std::optional<QDateTime> ParseDateTime(QStringView text);

} // namespace platform
