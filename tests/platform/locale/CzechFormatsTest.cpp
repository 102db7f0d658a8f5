/*
 * Checks the Czech text forms of dates, times and numbers in both directions: the formatters
 * through tables of expected strings, and the parsers through accepted and refused input. Several
 * tests feed a formatter's output to the matching parser, so the two sides must change together.
 * All tests run under a US English default locale, so a function that consulted it would give
 * other separators.
 */
#include "platform/locale/CzechFormats.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>

namespace {

using namespace platform;

// The thousands separator is a no-break space, which looks like a plain space in source, so
// expected strings are joined with this constant.
const QString nbsp = QString(QChar(0x00A0));

// The formats must not follow the Linux locale: run every test under a
// locale with other separators as the default.
class CzechFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is a copy of the current default, which TearDown puts
        // back.
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Functions of the C library follow this setting and not QLocale, so both are fixed.
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    void TearDown() override { QLocale::setDefault(saved_); }
    QLocale saved_;
};

TEST_F(CzechFormatsTest, DatesAndTimes)
{
    // Single-digit parts and 42 milliseconds make padding visible: "d.m" gives 7.3 and "dd.mm"
    // 07.03, while "zzz" gives 042.
    const QDateTime dt(QDate(2026, 3, 7), QTime(8, 5, 9, 42));
    struct Case {
        const char16_t *format;
        QString expected;
    } cases[] = {
        {u"dd.mm.yyyy", "07.03.2026"},        {u"d.m.yy", "7.3.26"},
        {u"hh:nn:ss", "08:05:09"},            {u"h:n:s", "8:5:9"},
        {u"dd.mm.yy - hh:nn:ss", "07.03.26 - 08:05:09"},
        {u"yyyy_mm_dd-hh_nn", "2026_03_07-08_05"},
        {u"hh:mm", "08:05"},                  // m after h is minutes
        {u"c", "07.03.2026 08:05:09"},        {u"ddddd", "07.03.2026"},
        {u"t", "08:05"},                      {u"tt", "08:05:09"},
        {u"zzz", "042"},                      {u"d/m/yyyy", "7.3.2026"},
        {u"'d' \"m\" x", "d m x"},            {u"YYYY-MM-DD", "2026-03-07"},
    };
    // "m" means month except after an hour, where it means minutes; "nn" is always minutes. "/" is
    // replaced by the Czech date separator, letters work in either case, and text in single or
    // double quotes is copied as it is.
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(c.format, dt), c.expected) << QString::fromUtf16(c.format).toStdString();
    EXPECT_EQ(DateToStr(QDate(2026, 12, 21)), "21.12.2026");
    EXPECT_EQ(TimeToStr(QTime(23, 59, 1)), "23:59:01");
    // A time of exactly midnight is left out, while one second later the time is shown.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2026, 12, 21), QTime(0, 0))), "21.12.2026");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2026, 12, 21), QTime(0, 0, 1))), "21.12.2026 00:00:01");
}

// Rounding comes before grouping and before the sign is chosen: -999.5 becomes -1 000 with a
// separator, and -0.001 becomes 0,00 without a minus. Ties go away from zero, as 4.25 to 4,3. With
// three pattern sections, 0.01 rounds to zero and so takes the third, "nula".
TEST_F(CzechFormatsTest, Numbers)
{
    EXPECT_EQ(FormatNumber(2048, 0) + " MB", "2" + nbsp + "048 MB");
    struct Case {
        QString got, expected;
    } cases[] = {
        {FormatNumber(1234567.891, 2), "1" + nbsp + "234" + nbsp + "567,89"},
        {FormatNumber(-999.5, 0), "-1" + nbsp + "000"},
        {FormatNumber(-0.001, 2), "0,00"},
        {FormatNumber(12, 0), "12"},
        {FormatFixed(3.14159, 2), "3,14"},
        {FormatFixed(-2.5, 3), "-2,500"},
        {FormatFixed(7, 0), "7"},
        {FloatToStr(1.5), "1,5"},
        {FloatToStr(0.1), "0,1"},
        {FloatToStr(-20), "-20"},
        {FloatToStr(1e20), "1E20"},
        {FloatToStr(1e-5), "1E-5"},
        {FloatToStr(0.0001), "0,0001"},
        {FloatToStr(1.0 / 3.0), "0,333333333333333"},
        {FormatFloat(u"0.00", 3.14159), "3,14"},
        {FormatFloat(u"0.##", 2.5), "2,5"},
        {FormatFloat(u"0.##", 2), "2"},
        {FormatFloat(u"#.##", 0.5), ",5"},
        {FormatFloat(u"#,##0.0", 1234567.25), "1" + nbsp + "234" + nbsp + "567,3"},
        {FormatFloat(u"000", 7), "007"},
        {FormatFloat(u"0.0 \"mA\"", 4.25), "4,3 mA"},
        {FormatFloat(u"0.0;(0.0)", -4.25), "(4,3)"},
        {FormatFloat(u"0.0;(0.0);nula", 0.01), "nula"},
        {FormatFloat(u"0.0", -0.01), "0,0"},
        {FormatFloat(u"0", -3.6), "-4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// Comma and point both serve as the decimal sign, but grouping is not accepted, so "1.234,5" and
// "1 234" are refused. So are "inf", "nan" and hexadecimal, which the C library's strtod would
// take.
TEST_F(CzechFormatsTest, NumberReadersAcceptCommaAndPoint)
{
    struct Case {
        const char16_t *text;
        // An empty optional means that the text must be refused.
        std::optional<double> value;
    } cases[] = {
        {u"1,5", 1.5},    {u"1.5", 1.5},     {u" -20,25 ", -20.25}, {u"+3", 3.0},   {u"1E3", 1000.0},
        {u"2,5e-1", 0.25}, {u",5", 0.5},     {u"1.234,5", {}},      {u"1 234", {}}, {u"", {}},
        {u"abc", {}},     {u"inf", {}},      {u"nan", {}},          {u"1,5x", {}},  {u"0x10", {}},
    };
    for (const Case &c : cases) {
        const auto got = ParseFloat(c.text);
        EXPECT_EQ(got.has_value(), c.value.has_value()) << QString::fromUtf16(c.text).toStdString();
        // Reads the values only when both exist; a mismatch has already been reported above.
        if (got && c.value) {
            EXPECT_DOUBLE_EQ(*got, *c.value);
        }
    }
    EXPECT_EQ(StrToFloatDef(u"bad", 4.5), 4.5);
    // What FormatFixed and FloatToStr write is read back.
    for (double v : {0.0, -1.25, 1234.5678, 1e-7, 6.02e23}) {
        EXPECT_DOUBLE_EQ(*ParseFloat(FloatToStr(v)), v);
        // Three decimals leave an error of at most half a thousandth: 1e-7 is written as 0,000 and
        // read back as 0.
        EXPECT_NEAR(*ParseFloat(FormatFixed(v, 3)), v, 0.0005);
    }
}

TEST_F(CzechFormatsTest, DateReadersUseTheFixedForm)
{
    EXPECT_EQ(ParseDate(u"21.12.2026"), QDate(2026, 12, 21));
    EXPECT_EQ(ParseDate(u"1.2.2026"), QDate(2026, 2, 1));
    EXPECT_EQ(ParseDate(u" 07.03.26 "), QDate(2026, 3, 7));
    // Integer division drops the last two digits, so 2026 gives 2000. A two-digit year is placed
    // in the current century.
    const int century = QDate::currentDate().year() / 100 * 100;
    EXPECT_EQ(ParseDate(u"01.01.00")->year(), century);
    // Besides wrong separators and order, this covers a day that the month lacks, a three-digit
    // year and a missing year.
    for (const char16_t *bad : {u"31.02.2026", u"12/21/2026", u"2026-12-21", u"1.1.202", u"a.b.c", u"1.1", u"", u"32.1.2026"})
        EXPECT_FALSE(ParseDate(bad).has_value()) << QString::fromUtf16(bad).toStdString();

    EXPECT_EQ(ParseTime(u"08:05:09"), QTime(8, 5, 9));
    EXPECT_EQ(ParseTime(u"8:5"), QTime(8, 5));
    // The digits after the seconds are a decimal fraction and not a count of milliseconds: "5" is
    // 500 ms and "042" is 42 ms.
    EXPECT_EQ(ParseTime(u"23:59:59.5"), QTime(23, 59, 59, 500));
    EXPECT_EQ(ParseTime(u"23:59:59,042"), QTime(23, 59, 59, 42));
    for (const char16_t *bad : {u"24:00", u"12:60", u"1:2:3:4", u"12", u"ab:cd", u"12:00 PM"})
        EXPECT_FALSE(ParseTime(bad).has_value()) << QString::fromUtf16(bad).toStdString();

    // The device record dates: "dd.mm.yy - hh:nn:ss" read after removing " -".
    const QString shown = FormatDateTime(u"dd.mm.yy - hh:nn:ss", QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9)));
    // remove() changes the string it is called on, so it works on a copy. The text becomes
    // "07.03.26 08:05:09".
    EXPECT_EQ(ParseDateTime(QString(shown).remove(" -")), QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9)));
    // A date alone is read as midnight, which matches DateTimeToStr leaving midnight out.
    EXPECT_EQ(ParseDateTime(u"21.12.2026"), QDateTime(QDate(2026, 12, 21), QTime(0, 0)));
    EXPECT_EQ(ParseDateTime(DateTimeToStr(QDateTime(QDate(2026, 12, 21), QTime(14, 0, 1)))),
              QDateTime(QDate(2026, 12, 21), QTime(14, 0, 1)));
    // A valid date does not rescue a bad time; the whole text is refused.
    EXPECT_FALSE(ParseDateTime(u"21.12.2026 25:00").has_value());
    EXPECT_FALSE(ParseDateTime(u"??.??.???? - ??:??:??").has_value());
}

} // namespace
