// The RTF writer: the exact bytes of a small document, and documents read
// back by the reader with their text and formats.
#include "shared/richtext/RtfReader.h"
#include "shared/richtext/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

// Sets only colour and weight. Font and size stay unset, so the writer has to supply its own:
// Arial at \fs20, which is 10 points, as RTF counts in half points.
QTextCharFormat RedBold()
{
    QTextCharFormat f;
    f.setForeground(QColor(255, 0, 0));
    f.setFontWeight(QFont::Bold);
    return f;
}

TEST(RtfWriter, BytesOfEscapesCzechLettersAndARedBoldLine)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a{b}\\c"));
    c.insertBlock();
    c.insertText(QStringLiteral("Příliš žluťoučký kůň"), RedBold());
    c.insertBlock();
    // Outside the code page: \u with a replacement character, signed 16 bits.
    c.insertText(QString(QChar(0x6F22)) + QChar(0x8A9E) + QStringLiteral("\t€"), QTextCharFormat());
    // The colour table opens with an empty entry, so red is \cf1. 0x6F22 is 28450 and fits in
    // signed 16 bits; 0x8A9E is 35486 and is written as 35486 - 65536 = -30050. The euro sign is
    // in the code page and becomes \'80. \par stands between paragraphs and not after the last
    // one, as the reader would turn a final \par into an additional empty paragraph.
    EXPECT_EQ(WriteRtf(doc).toStdString(), std::string("{\\rtf1\\ansi\\ansicpg1250\\deff0\r\n"
                                        "{\\fonttbl{\\f0\\fcharset238 Arial;}}\r\n"
                                        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                                        "\\pard\\plain{\\f0\\fs20 a\\{b\\}\\\\c}\\par\r\n"
                                        "\\pard\\plain{\\f0\\fs20\\cf1\\b P\\'f8\\'edli\\'9a \\'9elu\\'9dou\\'e8k\\'fd "
                                        "k\\'f9\\'f2}\\par\r\n"
                                        "\\pard\\plain{\\f0\\fs20 \\u28450?\\u-30050?\\tab \\'80}\r\n"
                                        "}\r\n"));
}

TEST(RtfWriter, ReadBackGivesTheSameTextAndFormats)
{
    // Each string is one paragraph. The cases cover an empty document, text that looks like RTF
    // itself, accented capitals, empty paragraphs in a row and a leading tab.
    struct Case {
        const char *name;
        QStringList lines;
    } cases[] = {
        {"empty", {""}},
        {"braces and backslashes", {"{", "}", "\\", "\\par {\\b x}"}},
        {"czech", {"Příliš žluťoučký kůň úpěl ďábelské ódy", "ŘŠČŽÝÁÍÉÚŮĎŤŇ"}},
        {"empty lines between", {"a", "", "", "b"}},
        {"log lines", {"12:00:01.123 - Zahájena inicializace aplikace.", "\t01 02 03"}},
    };
    for (const Case &k : cases) {
        QTextDocument doc;
        QTextCursor c(&doc);
        // A new document already has one block, so a block is inserted only from the second line
        // on and the count of blocks equals the count of lines.
        for (int i = 0; i < k.lines.size(); ++i) {
            if (i > 0)
                c.insertBlock();
            // Every other line red and bold.
            c.insertText(k.lines[i], i % 2 ? RedBold() : QTextCharFormat());
        }
        QTextDocument back;
        QString error;
        ASSERT_TRUE(ReadRtf(WriteRtf(doc), &back, &error)) << k.name << ": " << error.toStdString();
        EXPECT_EQ(back.toPlainText(), doc.toPlainText()) << k.name;
        // Fatal, because the loop below pairs blocks with lines by counting and would compare the
        // wrong ones if a paragraph were lost or added.
        ASSERT_EQ(back.blockCount(), doc.blockCount()) << k.name;
        int i = 0;
        // The counter moves once per block, not per fragment, so odd blocks are the red and bold
        // ones. An empty block has no fragments and passes without a format check.
        for (QTextBlock b = back.begin(); b.isValid(); b = b.next(), ++i) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                EXPECT_EQ(f.fontWeight() >= QFont::Bold, i % 2 == 1) << k.name << " line " << i;
                // A format without a foreground returns a default brush, whose colour is black, so
                // plain lines compare equal whether or not a colour was read.
                EXPECT_EQ(f.foreground().color(), i % 2 ? QColor(255, 0, 0) : QColor(Qt::black)) << k.name << " line " << i;
            }
        }
    }
}

TEST(RtfWriter, FontsAndSizesAndStyles)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat courier;
    courier.setFontFamilies({QStringLiteral("Courier New")});
    courier.setFontPointSize(9);
    courier.setFontItalic(true);
    courier.setFontUnderline(true);
    c.insertText(QStringLiteral("kód"), courier);
    QTextCharFormat arial;
    arial.setFontFamilies({QStringLiteral("Arial")});
    arial.setFontPointSize(14);
    arial.setFontStrikeOut(true);
    c.insertText(QStringLiteral(" nadpis"), arial);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    // The alignment belongs to the new block, so the first paragraph keeps its own. Two character
    // formats inside one paragraph and a block format on the next are thus tested together.
    c.insertBlock(centre);
    c.insertText(QStringLiteral("střed"), courier);

    QTextDocument back;
    ASSERT_TRUE(ReadRtf(WriteRtf(doc), &back));
    // Each run is flattened to text, family, size and style letters, for example "kód|Courier
    // New|9|i|u". A run split in two, or a style leaking into the next run, changes the list.
    QStringList looks;
    for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            looks << it.fragment().text() + "|" + f.fontFamilies().toStringList().value(0) + "|"
                         + QString::number(f.fontPointSize()) + (f.fontItalic() ? "|i" : "") + (f.fontUnderline() ? "|u" : "")
                         + (f.fontStrikeOut() ? "|s" : "");
        }
    EXPECT_EQ(looks, (QStringList{"kód|Courier New|9|i|u", " nadpis|Arial|14|s", "střed|Courier New|9|i|u"}));
    EXPECT_EQ(back.lastBlock().blockFormat().alignment(), Qt::AlignHCenter);
}

} // namespace
