#include "debugger/listing/TextLines.h"

#include "platform/text/Cp1250.h"

#include <QFile>

namespace norvik {

QList<QStringView> SplitTextLines(QStringView text)
{
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

TTextFile TextFromBytes(const QByteArray &bytes)
{
    TTextFile file;
    file.read = true;
    file.text = platform::cp1250::decode(bytes);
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
