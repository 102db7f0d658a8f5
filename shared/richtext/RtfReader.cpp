/*
 * Turns RTF bytes into the contents of a QTextDocument in one pass from left to right. Run walks
 * the input and deals with the braces, control() splits off backslash sequences, word_() changes
 * the state, and plain bytes pass through byte() to text(), which files them by the current
 * destination. Body text gathers in pending_ and goes into the document in runs of one character
 * format; paragraph() then formats the finished block and opens the next. Character state is saved
 * and restored with the groups, while the paragraph state and the tables belong to the Reader as a
 * whole.
 */
#include "shared/richtext/RtfReader.h"

#include "platform/text/Cp1250.h"

#include <cctype>

#include <QColor>
#include <QFile>
#include <QList>
#include <QMap>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>
#include <QTextDocument>

namespace {

constexpr int MaxDepth = 64;

// Where text() sends characters. A group inherits its parent's value, so the inner groups of a
// font table go on filling the table, and text nested in a skipped group stays out of the
// document.
enum class Destination { Text, Skip, FontTable, ColorTable };

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;     // index into the colour table; 0 is the automatic colour
    int halfPoints = 24;
    int font = -1;
};

// Decides in text() whether pending_ must be flushed. A field added to CharState has to be
// compared here too, or two runs that differ only in it would merge and both take the later run's
// format.
bool operator!=(const CharState &a, const CharState &b)
{
    return a.bold != b.bold || a.italic != b.italic || a.underline != b.underline || a.strike != b.strike
        || a.color != b.color || a.halfPoints != b.halfPoints || a.font != b.font;
}

struct Group {
    CharState ch;
    Destination dest = Destination::Text;
    int uc = 1;
    bool first = true; // nothing read in the group yet (a destination word comes first)
};

// Held once by the Reader and not in Group, so a closing brace leaves it as it is; it carries over
// from paragraph to paragraph until \pard resets it.
struct Paragraph {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, fi = 0, sb = 0, sa = 0; // twips
};

bool isDestinationToSkip(const QByteArray &word)
{
    // Asked about a group's first word only; the same word further in is ignored like an unknown
    // one.
    static const QList<QByteArray> words = {
        "stylesheet", "info",     "pict",       "header",  "footer",  "headerl",   "headerr", "headerf",
        "footerl",    "footerr",  "footerf",    "fldinst", "object",  "themedata", "listtable",
        "listoverridetable",      "revtbl",     "rsidtbl", "generator", "xmlnstbl", "latentstyles",
        "datastore",  "colorschememapping",     "filetbl", "pgdsctbl", "author",   "operator", "title",
        "subject",    "comment",  "keywords",   "doccomm", "nonshppict", "bkmkstart", "bkmkend",
    };
    return words.contains(word);
}

class Reader {
public:
    Reader(const QByteArray &in, QTextDocument *doc) : in_(in), doc_(doc), cursor_(doc) {}

    bool Run(QString *error)
    {
        qsizetype start = 0;
        while (start < in_.size() && std::isspace(static_cast<unsigned char>(in_[start])))
            ++start;
        if (!in_.mid(start).startsWith("{\\rtf"))
            return fail(error, QStringLiteral("Soubor není ve formátu RTF."));
        pos_ = start;
        bool closedTop = false;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (closedTop) {
                if (c == '}')
                    return fail(error, QStringLiteral("Dokument RTF má nadbytečnou uzavírací závorku."));
                if (!std::isspace(static_cast<unsigned char>(c)) && c != 0)
                    return fail(error, QStringLiteral("Za koncem dokumentu RTF následuje další text."));
                ++pos_;
                continue;
            }
            if (c == '{') {
                flush();
                if (stack_.size() >= MaxDepth)
                    return fail(error, QStringLiteral("Dokument RTF je vnořen příliš hluboko."));
                // The state before the outermost brace is saved as well, so an empty stack after a
                // '}' means that the document's own group has closed.
                stack_.append(group_);
                group_.first = true;
                ++pos_;
            } else if (c == '}') {
                flush();
                // A font name not ended by ';' is dropped, so that it cannot run into the name of
                // the next entry.
                if (group_.dest == Destination::FontTable && !fontName_.isEmpty())
                    fontName_.clear();
                if (stack_.isEmpty())
                    return fail(error, QStringLiteral("Dokument RTF má nadbytečnou uzavírací závorku."));
                group_ = stack_.takeLast();
                ++pos_;
                if (stack_.isEmpty())
                    closedTop = true;
            } else if (c == '\\') {
                control();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks are only layout. They leave group_.first alone, so a destination
                // word on the next line still counts as the group's first.
                ++pos_;
            } else {
                group_.first = false;
                byte(static_cast<unsigned char>(c));
                ++pos_;
            }
        }
        if (!closedTop)
            return fail(error, QStringLiteral("Dokument RTF je neúplný (chybí uzavírací závorka)."));
        // The last paragraph has no \par after it, so its text and block format are applied here:
        // two \par words in the body make three blocks.
        flush();
        cursor_.setBlockFormat(blockFormat());
        return true;
    }

private:
    bool fail(QString *error, const QString &why)
    {
        doc_->clear();
        if (error)
            *error = why;
        return false;
    }

    // A byte of text in the document's code page.
    void byte(unsigned char b)
    {
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        const QChar ch = codePage_ == 1250 ? platform::cp1250::decodeByte(b) : QChar(b);
        text(QString(ch));
    }

    void text(const QString &t)
    {
        switch (group_.dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            for (QChar c : t) {
                if (c == QLatin1Char(';')) {
                    fonts_[tableFont_] = fontName_.trimmed();
                    fontName_.clear();
                } else {
                    fontName_ += c;
                }
            }
            return;
        case Destination::ColorTable:
            for (QChar c : t)
                if (c == QLatin1Char(';')) {
                    // An entry without component words is kept as an invalid colour, which holds
                    // the place of index 0: ";\red255\green0\blue0;" gives an invalid colors_[0]
                    // and a red colors_[1], so \cf1 is red.
                    colors_.append(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                    red_ = green_ = blue_ = 0;
                    colorSet_ = false;
                }
            return;
        case Destination::Text:
            if (pendingFormat_ != group_.ch)
                flush();
            pendingFormat_ = group_.ch;
            pending_ += t;
            return;
        }
    }

    // Has to run before the cursor moves to a new block, since pending_ belongs to the present
    // one. Colour and font numbers are looked up at this moment, so the tables must be read before
    // the text that uses them.
    void flush()
    {
        if (pending_.isEmpty())
            return;
        cursor_.insertText(pending_, charFormat(pendingFormat_));
        pending_.clear();
    }

    QTextCharFormat charFormat(const CharState &s) const
    {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        f.setFontPointSize(qMax(1, s.halfPoints) / 2.0);
        if (s.color > 0 && s.color < colors_.size() && colors_[s.color].isValid())
            f.setForeground(colors_[s.color]);
        if (fonts_.contains(s.font) && !fonts_[s.font].isEmpty())
            f.setFontFamilies({fonts_[s.font]});
        return f;
    }

    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat f;
        f.setAlignment(para_.align);
        // A twip is 1/1440 inch, so at 96 pixels to the inch 15 of them make one pixel: \li720
        // gives a margin of 48.
        f.setLeftMargin(para_.li / 15.0);
        f.setTextIndent(para_.fi / 15.0);
        f.setTopMargin(para_.sb / 15.0);
        f.setBottomMargin(para_.sa / 15.0);
        // A hanging first line tabs to the paragraph's indent, as the format's
        // implicit tab stop there asks (bullet, tab, text).
        if (para_.fi < 0 && para_.li > 0)
            f.setTabPositions({QTextOption::Tab(-para_.fi / 15.0, QTextOption::LeftTab)});
        return f;
    }

    // The block format is set when the paragraph ends, so alignment and indents named anywhere
    // before \par apply to the whole of it. The new block gets its own format when it ends in
    // turn.
    void paragraph()
    {
        if (group_.dest != Destination::Text)
            return;
        flush();
        cursor_.setBlockFormat(blockFormat());
        cursor_.insertBlock();
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads one control symbol or word, starting at the backslash, and leaves pos_ on the first
    // byte after it, so Run must not step on by itself.
    void control()
    {
        ++pos_; // the backslash
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            const bool first = group_.first;
            group_.first = false;
            switch (c) {
            case '\\':
            case '{':
            case '}':
                byte(static_cast<unsigned char>(c));
                break;
            case '~':
                text(QString(QChar(0x00A0)));
                break;
            case '_':
                text(QString(QChar(0x2011)));
                break;
            case '-':
                break;
            case '\'': {
                // Both digits are needed: \'e1 gives 14 * 16 + 1 = 225. If one is missing or is no
                // hex digit, pos_ stays and what follows the quote is read as ordinary text.
                const int hi = pos_ < in_.size() ? hexDigit(in_[pos_]) : -1;
                const int lo = pos_ + 1 < in_.size() ? hexDigit(in_[pos_ + 1]) : -1;
                if (hi >= 0 && lo >= 0) {
                    pos_ += 2;
                    byte(static_cast<unsigned char>(hi * 16 + lo));
                }
                break;
            }
            case '*':
                if (first)
                    group_.dest = Destination::Skip;
                break;
            // A backslash before a line end counts as \par. Of a CR LF the CR is taken here and
            // the LF dropped by Run, so it makes one paragraph and not two.
            case '\r':
            case '\n':
                paragraph();
                break;
            default:
                break;
            }
            return;
        }
        const qsizetype wordStart = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            ++pos_;
        const QByteArray word = in_.mid(wordStart, pos_ - wordStart);
        bool hasParam = false;
        long param = 0;
        const qsizetype numberStart = pos_;
        if (pos_ < in_.size() && in_[pos_] == '-')
            ++pos_;
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_])) && pos_ - numberStart < 10)
            ++pos_;
        // A number has at most ten characters, its sign included. A lone '-' is no number: pos_
        // goes back and the hyphen is read as text.
        if (pos_ > numberStart && !(pos_ == numberStart + 1 && in_[numberStart] == '-')) {
            hasParam = true;
            param = in_.mid(numberStart, pos_ - numberStart).toLong();
        } else {
            pos_ = numberStart;
        }
        // One space ends the word and is swallowed with it; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        const bool first = group_.first;
        group_.first = false;
        word_(word, hasParam, param, first);
    }

    // The order of the tests matters: destination words come first, then the tables take the words
    // inside them, so that \f in a font table names an entry and does not change the current font.
    void word_(const QByteArray &w, bool hasParam, long p, bool first)
    {
        CharState &ch = group_.ch;
        const bool on = !hasParam || p != 0;
        if (w == "fonttbl") {
            group_.dest = Destination::FontTable;
        } else if (w == "colortbl") {
            group_.dest = Destination::ColorTable;
        } else if (first && isDestinationToSkip(w)) {
            group_.dest = Destination::Skip;
        } else if (group_.dest == Destination::FontTable) {
            if (w == "f" && hasParam)
                tableFont_ = int(p);
        } else if (group_.dest == Destination::ColorTable) {
            const int v = int(qBound(0L, p, 255L));
            int *component = w == "red" ? &red_ : w == "green" ? &green_ : w == "blue" ? &blue_ : nullptr;
            if (component) {
                *component = v;
                colorSet_ = true;
            }
        } else if (w == "ansicpg" && hasParam) {
            codePage_ = int(p);
        } else if (w == "par") {
            paragraph();
        } else if (w == "line") {
            text(QString(QChar::LineSeparator));
        } else if (w == "tab") {
            text(QStringLiteral("\t"));
        } else if (w == "pard") {
            para_ = Paragraph();
        } else if (w == "plain") {
            ch = CharState();
        } else if (w == "b") {
            ch.bold = on;
        } else if (w == "i") {
            ch.italic = on;
        } else if (w == "ul") {
            ch.underline = on;
        } else if (w == "ulnone") {
            ch.underline = false;
        } else if (w == "strike") {
            ch.strike = on;
        } else if (w == "cf") {
            ch.color = hasParam ? int(p) : 0;
        } else if (w == "fs" && hasParam) {
            ch.halfPoints = int(qBound(2L, p, 3276L));
        } else if (w == "f" && hasParam) {
            ch.font = int(p);
        } else if (w == "ql") {
            para_.align = Qt::AlignLeft;
        } else if (w == "qc") {
            para_.align = Qt::AlignHCenter;
        } else if (w == "qr") {
            para_.align = Qt::AlignRight;
        } else if (w == "qj") {
            para_.align = Qt::AlignJustify;
        } else if (w == "li" && hasParam) {
            para_.li = int(qBound(-32767L, p, 32767L));
        } else if (w == "fi" && hasParam) {
            para_.fi = int(qBound(-32767L, p, 32767L));
        } else if (w == "sb" && hasParam) {
            para_.sb = int(qBound(0L, p, 32767L));
        } else if (w == "sa" && hasParam) {
            para_.sa = int(qBound(0L, p, 32767L));
        } else if (w == "uc" && hasParam) {
            group_.uc = int(qBound(0L, p, 10L));
        } else if (w == "u" && hasParam) {
            long v = p;
            if (v < 0)
                v += 65536;
            if (v > 0 && v < 65536)
                text(QString(QChar(char16_t(v))));
            skipChars_ = group_.uc;
        }
    }

    // Only a reference, so the bytes must outlive the Reader; in ReadRtf the caller's argument
    // lasts for the whole of Run.
    const QByteArray &in_;
    QTextDocument *doc_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;
    Group group_;
    QList<Group> stack_;
    Paragraph para_;
    QString pending_;
    CharState pendingFormat_;
    QList<QColor> colors_;
    QMap<int, QString> fonts_;
    int tableFont_ = 0;
    QString fontName_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    int codePage_ = 1250;
    int skipChars_ = 0;
};

} // namespace

bool ReadRtf(const QByteArray &rtf, QTextDocument *document, QString *error)
{
    document->clear();
    Reader reader(rtf, document);
    return reader.Run(error);
}

bool LoadRtfFile(const QString &path, QTextDocument *document, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened empties the document just as refused text does, so old
        // contents never stay beside an error.
        document->clear();
        if (error)
            *error = QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString());
        return false;
    }
    return ReadRtf(file.readAll(), document, error);
}
