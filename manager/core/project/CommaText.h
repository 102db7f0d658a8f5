#pragma once
// Comma text: a list of items in one line, as the settings files keep lists.
//
// Reading: items are separated by ","; blanks (and every character up to
// blank) before an item are skipped; an unquoted item ends at "," or at any
// character up to blank; a quoted item ("...") doubles its inner quotes and
// ends at its closing quote; a "," at the end gives an empty last item. An
// empty text gives no items.
//
// Writing: items joined by ","; an item holding a blank, a control
// character, a comma or a quote, and an empty item, is quoted (so that the
// number of items survives a round trip).
#include <QString>
#include <QStringList>

QStringList CommaTextSplit(const QString &text);
QString CommaTextJoin(const QStringList &items);
