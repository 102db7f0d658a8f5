#pragma once
// The compiler's files are code page 1250 text, one entry a line; lines end
// with CR LF, LF or a lone CR, and a last line end adds no empty line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace norvik {

QList<QStringView> SplitTextLines(QStringView text);

// A file's text and its lines (views into the text).
struct TTextFile {
    bool read = false; // false: missing or unreadable
    QString error;     // why, when not read
    QString text;
    QList<QStringView> lines;
};
TTextFile ReadTextFile(const QString &path);
TTextFile TextFromBytes(const QByteArray &bytes);

// Decimal digits only (no sign, no blanks), at most max; nothing otherwise.
std::optional<int> DecimalUpTo(QStringView text, int max);

} // namespace norvik
