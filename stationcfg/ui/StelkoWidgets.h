#pragma once
// Building blocks that several of Stelko's forms share.
#include <QString>

class QGroupBox;
class QWidget;
class TMyEdit;

// An integer field 0 .. max with at most length characters, showing "0".
TMyEdit *NumberField(QWidget *parent, const QString &name, int max = 255, int length = 3);
// The group "Indexy a počty V/V": rows AI .. VBO, columns "Index" and "Počet";
// fields[2 * row] is the index, fields[2 * row + 1] the count.
QGroupBox *IoGroup(QWidget *parent, TMyEdit *const fields[16]);
