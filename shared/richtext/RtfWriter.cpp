/*
 * Turns a QTextDocument into RTF bytes. WriteRtf goes through the blocks and their fragments and
 * builds the body first, because fonts and colours get their numbers from Tables as they turn up;
 * only then does it write the header and the two tables, with the body after them. Text and font
 * names pass through appendText, whose output is pure ASCII.
 */
#include "shared/richtext/RtfWriter.h"

#include "platform/text/Cp1250.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace {

// The font and colour tables of the document, in the order first met.
struct Tables {
    QStringList fonts;
    QList<QColor> colors; // index 0 is the automatic colour

    // Returns the number for \fN, which is the position in fonts; WriteRtf numbers the font table
    // by the same positions. A format without a family counts as Arial.
    int font(const QTextCharFormat &f)
    {
        QString family = f.fontFamilies().toStringList().value(0);
        if (family.isEmpty())
            family = QStringLiteral("Arial");
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return int(i);
    }
    int color(const QTextCharFormat &f)
    {
        if (!f.hasProperty(QTextFormat::ForegroundBrush))
            return 0;
        const QColor c = f.foreground().color();
        // The number is one more than the position, as \cf0 is the automatic colour: the first
        // colour met sits at colors[0] and is written as \cf1.
        const qsizetype i = colors.indexOf(c);
        if (i >= 0)
            return int(i) + 1;
        colors << c;
        return int(colors.size());
    }
};

void appendText(QByteArray &out, const QString &text)
{
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            // The space ends the control word; without it a following "x" would make \tabx. A
            // reader swallows it with the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            // control characters have no text form
        } else {
            const int b = platform::cp1250::encodeChar(ch);
            if (b >= 0) {
                out += "\\'";
                out += QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
}

QByteArray fontName(const QString &family)
{
    QByteArray out;
    appendText(out, family);
    return out;
}

} // namespace

QByteArray WriteRtf(const QTextDocument &document)
{
    Tables tables;
    QByteArray body;
    // Paragraphs are separated by \par: the last one has none, so that a
    // reader makes as many paragraphs as the document has.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            body += "\\par\r\n";
        // \pard clears the alignment left by the paragraph before, so a left-aligned one needs no
        // word of its own.
        body += "\\pard";
        switch (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignHCenter: body += "\\qc"; break;
        case Qt::AlignRight: body += "\\qr"; break;
        case Qt::AlignJustify: body += "\\qj"; break;
        default: break;
        }
        body += "\\plain";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // Each fragment is a group, so its formats end at the '}' and nothing has to be
            // switched off.
            body += "{\\f" + QByteArray::number(tables.font(f));
            const double points = f.fontPointSize() > 0 ? f.fontPointSize() : 10.0;
            // Sizes are in half-points: 10.5 points give \fs21.
            body += "\\fs" + QByteArray::number(qMax(1, int(std::lround(points * 2))));
            if (const int c = tables.color(f))
                body += "\\cf" + QByteArray::number(c);
            if (f.fontWeight() >= QFont::DemiBold)
                body += "\\b";
            if (f.fontItalic())
                body += "\\i";
            if (f.fontUnderline())
                body += "\\ul";
            if (f.fontStrikeOut())
                body += "\\strike";
            body += ' ';
            appendText(body, fragment.text());
            body += '}';
        }
    }
    // \deff0 in the header refers to entry 0, so the table gets one even if the document has no
    // text.
    if (tables.fonts.isEmpty())
        tables.fonts << QStringLiteral("Arial");

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\r\n{\\fonttbl";
    for (int i = 0; i < tables.fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fcharset238 " + fontName(tables.fonts[i]) + ";}";
    // The lone ';' is entry 0, the automatic colour.
    out += "}\r\n{\\colortbl ;";
    for (const QColor &c : tables.colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
               + QByteArray::number(c.blue()) + ';';
    out += "}\r\n";
    out += body;
    out += "\r\n}\r\n";
    return out;
}
