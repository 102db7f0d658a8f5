#pragma once
// The one list of the forms that Zambor creates at its start, in the order of
// creation, with the splash position after each group. Each form is created
// once and lives until the process ends.
#include <QList>
#include <QString>

struct TFormStep {
    QString name;               // class name of the form
    int progressAfter = 0;      // splash position after it (0: none)
    bool processEventsAfter = false;
};

const QList<TFormStep> &ZamborFormOrder();
