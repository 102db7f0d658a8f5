/*
 * Decodes the compiler's files, cuts them into lines without copying the text, and reads bounded
 * decimal numbers for the other parsers.
 */
#include "debugger/listing/TextLines.h"

#include "platform/text/Cp1250.h"

#include <QFile>

namespace norvik {

QList<QStringView> SplitTextLines(QStringView text)
{
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype lf = text.indexOf(u'\n', start);
        if (lf < 0)
            lf = n;
        // A lone CR inside the line ends a line too.
        for (qsizetype cr; (cr = text.mid(start, lf - start).indexOf(u'\r')) >= 0 && start + cr < lf - 1;) {
            lines.append(text.mid(start, cr));
            start += cr + 1;
        }
        qsizetype end = lf;
        // A CR right before the LF, or at the very end of the text, was left by the loop above and
        // is dropped here, so "a\rb\r\n" gives "a" and "b".
        if (end > start && text[end - 1] == u'\r')
            --end;
        lines.append(text.mid(start, end - start));
        start = lf + 1;
    }
    return lines;
}

TTextFile TextFromBytes(const QByteArray &bytes)
{
    TTextFile file;
    file.read = true;
    file.text = platform::cp1250::decode(bytes);
    // The lines point into file.text, so they hold only while that text is kept unchanged.
    file.lines = SplitTextLines(file.text);
    return file;
}

TTextFile ReadTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        TTextFile file;
        file.error = f.errorString();
        return file;
    }
    return TextFromBytes(f.readAll());
}

std::optional<int> DecimalUpTo(QStringView text, int max)
{
    // Nine digits at most keep v below the int limit; leading zeros count towards them.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v > max)
        return std::nullopt;
    return v;
}

} // namespace norvik
