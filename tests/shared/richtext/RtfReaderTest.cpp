// The RTF reader: text, character and paragraph formats, the code page,
// skipped destinations, and the texts it refuses.
#include "shared/richtext/RtfReader.h"

#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

QString Text(const QByteArray &rtf)
{
    QTextDocument doc;
    QString error;
    EXPECT_TRUE(ReadRtf(rtf, &doc, &error)) << error.toStdString();
    // The characters as stored (toPlainText would turn line separators and
    // no-break spaces into plain ones).
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

TEST(RtfReader, TextOfTheSubset)
{
    struct Case {
        const char *rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 Hello}", "Hello"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'e8erpadlo \\'8e\\'e1r}", "čerpadlo Žár"},
        // Raw bytes of the code page too, and escaped braces and backslashes.
        {"{\\rtf1\\ansicpg1250 \xe8\\\\\\{x\\}}", "č\\{x}"},
        {"{\\rtf1 a\\par b\\line c\\tab d}", QString("a\nb") + QChar::LineSeparator + "c\td"},
        // Font table, colour table, information and {\* } are no text.
        {"{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
         "{\\info{\\title Nic}{\\author Jan}}{\\*\\generator Writer;}{\\stylesheet{\\s0 Normal;}}Text}",
         "Text"},
        // \u with its replacement character; \uc0 has none.
        {"{\\rtf1 \\u269?erven\\u253?}", "červený"},
        {"{\\rtf1\\uc0 \\u8364 x}", "€x"},
        {"{\\rtf1\\uc2 \\u-3913 ab!}", QString(QChar(0xF0B7)) + "!"},
        // A line break in the source is no text; "\<line break>" is a paragraph.
        {"{\\rtf1 a\r\nb\\\nc}", "ab\nc"},
        // Unknown control words are ignored, and a group keeps its formats to itself.
        {"{\\rtf1 \\zzunknown42 a{\\b b}c}", "abc"},
        {"{\\rtf1 \\~\\-x}", QString(QChar(0xA0)) + "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, CharacterAndParagraphFormats)
{
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red0\\green0\\blue128;}"
                        "\\pard\\qc\\f1\\fs28\\b\\cf1 Nadpis\\par"
                        "\\pard\\li360 a{\\i b}\\ul c\\ulnone d\\plain e\\par}",
                        &doc));
    QTextBlock first = doc.begin();
    EXPECT_EQ(first.text(), "Nadpis");
    EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
    const QTextCharFormat title = first.begin().fragment().charFormat();
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), 14);
    EXPECT_EQ(title.foreground().color(), QColor(0, 0, 128));
    EXPECT_EQ(title.fontFamilies().toStringList().value(0), "Courier New");
    QTextBlock second = first.next();
    EXPECT_EQ(second.text(), "abcde");
    EXPECT_EQ(second.blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_EQ(second.blockFormat().leftMargin(), 24);
    QStringList looks;
    for (auto it = second.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat c = f.charFormat();
        looks.append(f.text() + (c.fontItalic() ? "/i" : "") + (c.fontUnderline() ? "/u" : "")
                     + (c.fontWeight() == QFont::Bold ? "/b" : ""));
    }
    EXPECT_EQ(looks, QStringList({"a/b", "b/i/b", "c/u/b", "d/b", "e"}));
}

// A bullet paragraph (hanging first line, bullet, tab, text): the text after
// the tab starts where the wrapped lines start, at the paragraph's indent.
TEST(RtfReader, HangingIndentTabsToTheIndent)
{
    const struct {
        const char *li, *fi;
    } cases[] = {{"360", "-200"}, {"720", "-360"}, {"1000", "-1000"}};
    for (const auto &c : cases) {
        QTextDocument doc;
        doc.setTextWidth(200);
        const QByteArray rtf = QByteArray("{\\rtf1\\ansicpg1250\\pard\\li") + c.li + "\\fi" + c.fi
                               + " \\'95\\tab slovo slovo slovo slovo slovo slovo slovo slovo slovo slovo\\par}";
        ASSERT_TRUE(ReadRtf(rtf, &doc));
        const QTextBlock block = doc.begin();
        doc.documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        ASSERT_GE(layout->lineCount(), 2) << c.li;
        const qreal afterTab = layout->lineAt(0).cursorToX(2);
        EXPECT_NEAR(afterTab, layout->lineAt(1).x(), 1.0) << c.li << c.fi;
        EXPECT_NEAR(layout->lineAt(1).x() - layout->lineAt(0).x(), -QByteArray(c.fi).toDouble() / 15.0, 1.0);
    }
}

TEST(RtfReader, RefusedTextsLeaveTheDocumentEmpty)
{
    QByteArray deep = "{\\rtf1 ";
    for (int i = 0; i < 80; ++i)
        deep += "{";
    for (int i = 0; i < 80; ++i)
        deep += "}";
    deep += "}";
    struct Case {
        QByteArray rtf;
        const char *why;
    } cases[] = {
        {"", "Soubor není ve formátu RTF."},
        {"Hello", "Soubor není ve formátu RTF."},
        {"{\\rtf1 open", "Dokument RTF je neúplný (chybí uzavírací závorka)."},
        {"{\\rtf1 a}}", "Dokument RTF má nadbytečnou uzavírací závorku."},
        {"{\\rtf1 a} more", "Za koncem dokumentu RTF následuje další text."},
        {deep, "Dokument RTF je vnořen příliš hluboko."},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        doc.setPlainText("old");
        QString error;
        EXPECT_FALSE(ReadRtf(c.rtf, &doc, &error)) << c.rtf.constData();
        EXPECT_EQ(error, QString::fromUtf8(c.why));
        EXPECT_TRUE(doc.isEmpty());
    }
    // A document ending in white space after its group is whole.
    EXPECT_EQ(Text("{\\rtf1 a}\r\n"), "a");
    // Cut anywhere, the reader never reads past the end.
    const QByteArray whole = "{\\rtf1\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\b \\'e8\\u269?x\\par}";
    for (qsizetype n = 0; n < whole.size(); ++n) {
        QTextDocument doc;
        ReadRtf(whole.left(n), &doc);
    }
}

TEST(RtfReader, FromAFile)
{
    QTemporaryDir dir;
    QTextDocument doc;
    QString error;
    EXPECT_FALSE(LoadRtfFile(dir.filePath("missing.rtf"), &doc, &error));
    EXPECT_TRUE(error.contains("missing.rtf"));
    QFile f(dir.filePath("Norvik.rtf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 Verze\\par}");
    f.close();
    EXPECT_TRUE(LoadRtfFile(f.fileName(), &doc, &error));
    EXPECT_EQ(doc.toPlainText(), "Verze\n");
    // The change file that ships with Norvik reads whole.
    EXPECT_TRUE(LoadRtfFile(QStringLiteral(KAVOR_SOURCE_ROOT_DIR "/debugger/Norvik.rtf"), &doc, &error))
        << error.toStdString();
    EXPECT_TRUE(doc.toPlainText().contains("Verze 2.1.0.1"));
    EXPECT_TRUE(doc.toPlainText().contains("Ladění PLC"));
}

} // namespace
