/*
 * Reads the symbol table into parallel name and key lists. All lines are split before any is
 * interpreted, because a name starting with "-" needs the fields of the line after it. Bad
 * addresses do not stop the reading.
 */
#include "debugger/listing/SymbolFile.h"

#include "debugger/listing/TextLines.h"
#include "debugger/listing/VariableKey.h"
#include "platform/commatext/CommaText.h"

namespace norvik {

namespace {

// The key of a symbol line's fields; empty with *error set when a number is out of bounds.
QString symbolKey(const QStringList &t, QString *error)
{
    if (t.size() < 3)
        return {};
    QString key;
    if (t[1] == QLatin1String("T"))
        key = u'T' + t[2];
    else if (t.size() > 3)
        key = u'B' + t[2] + u'.' + t[3];
    else
        key = u'W' + t[2];
    // Parsing the assembled text checks the bounds, and writing it back gives one spelling: W007
    // becomes W7.
    if (const auto parsed = ParseVariableKey(key))
        return VariableKeyText(*parsed);
    *error = QStringLiteral("proměnná \"%1\" nemá platnou adresu").arg(t[0]);
    return {};
}

} // namespace

TSymbols ReadSymbols(const QList<QStringView> &lines)
{
    TSymbols symbols;
    QList<QStringList> fields;
    for (qsizetype i = 1; i < lines.size(); ++i)
        fields.append(platform::SplitDelimitedText(lines[i], u'\t'));
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const QStringList &t = fields[k];
        QString name = t.value(0);
        const QStringList *keyFields = &t;
        qsizetype keyLine = k;
        if (name.startsWith(u'-')) {
            if (k + 1 < fields.size()) {
                name += fields[k + 1].value(1);
                keyFields = &fields[k + 1];
                keyLine = k + 1;
            } else {
                keyFields = nullptr;
            }
        }
        QString error;
        symbols.names.append(name);
        symbols.keys.append(keyFields ? symbolKey(*keyFields, &error) : QString());
        if (!error.isEmpty() && symbols.errorLine == 0) {
            symbols.errorLine = int(keyLine) + 2;
            symbols.errorText = error;
        }
    }
    return symbols;
}

} // namespace norvik
