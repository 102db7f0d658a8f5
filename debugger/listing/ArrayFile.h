#pragma once
// The compiler's array table (".MEM"): three title lines, then one array a
// line: name, first word, length in words. An array must lie inside the
// memory's 65536 words; a line that is not of that form is left out (the
// first such line is named), and empty lines are passed over.
#include <QList>
#include <QString>
#include <QStringView>

namespace norvik {

struct TArrayRecord {
    QString name;
    int start = 0;
    int length = 0;
};

struct TArrays {
    QList<TArrayRecord> records;
    int errorLine = 0; // 1-based line of the file, 0 when none
    QString errorText;
};

TArrays ReadArrays(const QList<QStringView> &lines);

} // namespace norvik
