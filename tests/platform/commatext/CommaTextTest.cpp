// The comma text codec: how texts are read, how lists are written, and that
// every list comes back as it went, also inside a quoted settings value.
#include "platform/commatext/CommaText.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::JoinCommaText;
using platform::SplitCommaText;

namespace {

std::string show(const QString &s) { return s.toStdString(); }

TEST(CommaText, ReadsTextsAsTheListsDo)
{
    const QString nul(QChar(0));
    const struct {
        QString text;
        QStringList items;
    } cases[] = {
        // empty and blank texts
        {"", {}},
        {"   ", {}},
        {"\t\r\n", {}},
        // plain items and separators
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a,b,c", {"a", "b", "c"}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        // a comma as the very last character gives an empty last item, one
        // followed by blanks does not
        {"a,", {"a", ""}},
        {"a,b,", {"a", "b", ""}},
        {",", {"", ""}},
        {"a, ", {"a"}},
        {"a , ", {"a"}},
        // blanks around items; a blank ends an unquoted item
        {"  a , b", {"a", "b"}},
        {"  a , b  ", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"a b,c", {"a", "b", "c"}},
        {"a\tb\r\nc", {"a", "b", "c"}},
        // every character up to the blank is one, NUL included
        {nul + "a" + nul + "b", {"a", "b"}},
        // a no-break space (the to-do lists' line break) is no blank
        {QStringLiteral("x\u00A0y,z"), {QStringLiteral("x\u00A0y"), "z"}},
        // a quote inside an unquoted item is an ordinary character
        {"a\"b,c", {"a\"b", "c"}},
        // quoted items
        {"\"a b\",c", {"a b", "c"}},
        {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"\",x", {"", "x"}},
        {"\"\",0", {"", "0"}},
        {"\"\"", {""}},
        {"\"a" + nul + "b\"", {"a" + nul + "b"}},
        {"\"unterminated", {"unterminated"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"2.10,\"Před výměnou, čerpadla\"", {"2.10", "Před výměnou, čerpadla"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCommaText(c.text), c.items) << show(c.text);
}

TEST(CommaText, QuotesOnlyWhatNeedsItAndReadsItBack)
{
    const struct {
        QStringList items;
        QString text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"x y", "-1"}, "\"x y\",-1"},
        {{"", "0", "1", "P"}, ",0,1,P"},
        {{"a", ""}, "a,"},
        {{"", ""}, ","},
        {{"a\"b"}, "\"a\"\"b\""},
        {{"a,b"}, "\"a,b\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"\x01"}, "\"\x01\""},
        {{" lead", "trail "}, "\" lead\",\"trail \""},
        {{"Čerpací_stanice", "Žďár"}, "Čerpací_stanice,Žďár"},
        {{"2.10", "Před výměnou, čerpadla \"P1\""}, "2.10,\"Před výměnou, čerpadla \"\"P1\"\"\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(JoinCommaText(c.items), c.text);
        EXPECT_EQ(SplitCommaText(c.text), c.items);
    }
}

// Every list of up to three items drawn from the characters that matter
// comes back unchanged.
TEST(CommaText, EveryListSurvivesARoundTrip)
{
    const QStringList pieces{"", "a", " ", ",", "\"", QString(QChar(0)), "\"\"", "a b", "x,"};
    QList<QStringList> lists{{}};
    for (int length = 1; length <= 3; ++length) {
        QList<QStringList> longer;
        for (const QStringList &l : lists)
            if (l.size() == length - 1)
                for (const QString &p : pieces)
                    longer.append(l + QStringList{p});
        lists += longer;
    }
    ASSERT_EQ(lists.size(), 1 + 9 + 81 + 729);
    for (const QStringList &l : lists)
        EXPECT_EQ(SplitCommaText(JoinCommaText(l)), l) << show(JoinCommaText(l));
}

// Project files keep a list as a double quote, its comma text and a double
// quote; the settings file strips the outer pair on reading.
TEST(CommaText, RoundTripThroughAQuotedSettingsValue)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.PR3");
    const QList<QStringList> lists = {
        {"2.10", "čerpadlo, ventil"},
        {"2.10", "řekl \"Vonta03\""},
        {"2.10", ""},
        {"", ""},
        {""},
        {},
        {"a b", "Žluťoučký kůň"},
        {"\"Vonta03\"", "x"},
        {"Není", "Není", "konec,"},
    };
    int n = 0;
    for (const QStringList &items : lists) {
        TIniFile ini(file);
        const QString key = QString::number(n++);
        ASSERT_TRUE(ini.WriteString("S", key, u'"' + JoinCommaText(items) + u'"'));
        TIniFile again(file);
        EXPECT_EQ(SplitCommaText(again.ReadString("S", key)), items) << show(items.join('|'));
    }
}

// The tab-delimited form of the compiler's files: the tab is a blank, so a
// run of tabs and blanks is one separator and empty columns vanish.
TEST(TabText, ReadsTheCompilersLinesLeniently)
{
    const struct {
        QString text;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"\t\t", {}},
        {"120\tx\t1\tW\t7\tLD\tM1\t;\tstart", {"120", "x", "1", "W", "7", "LD", "M1", ";", "start"}},
        // a double tab is one separator: the empty column vanishes
        {"a\t\tb", {"a", "b"}},
        {"a \t b", {"a", "b"}},
        // a trailing tab adds no empty item (unlike a trailing comma)
        {"a\t", {"a"}},
        {"\ta", {"a"}},
        // a comma is an ordinary character here
        {"a,b\tc", {"a,b", "c"}},
        // quoted fields keep their blanks and tabs
        {";#MACRO\tBEGIN\t\"@SUMA(A, B)\"", {";#MACRO", "BEGIN", "@SUMA(A, B)"}},
        {"\"a\tb\"\tc", {"a\tb", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},
        {"\"a\"b", {"a", "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::SplitDelimitedText(c.text, u'\t'), c.items) << show(c.text);
}

TEST(TabText, JoinsWithTabsAndQuotesWhatNeedsIt)
{
    const struct {
        QStringList items;
        QString text;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, "a\tb"},
        {{"a,b", "c"}, "a,b\tc"},
        {{"@SUMA(A, B)"}, "\"@SUMA(A, B)\""},
        {{"a\tb"}, "\"a\tb\""},
        {{"q\"x"}, "\"q\"\"x\""},
        {{""}, "\"\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platform::JoinDelimitedText(c.items, u'\t'), c.text) << show(c.items.join('|'));
        if (!c.items.contains(QString())) {
            EXPECT_EQ(platform::SplitDelimitedText(c.text, u'\t'), c.items);
        }
    }
}

} // namespace
