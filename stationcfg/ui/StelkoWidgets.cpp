/*
 * Builds the number fields and the I/O group that forms share, so their size and order are set in
 * one place.
 */
#include "stationcfg/ui/StelkoWidgets.h"

#include "stationcfg/ui/TMyEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

TMyEdit *NumberField(QWidget *parent, const QString &name, int max, int length)
{
    auto *e = new TMyEdit(parent);
    e->setObjectName(name);
    e->SetIntegerField(0, max, length);
    // The default length 3 gives the narrow field, 4 or more the wide one.
    e->setFixedWidth(length > 3 ? 60 : 42);
    e->setText(QStringLiteral("0"));
    return e;
}

QGroupBox *IoGroup(QWidget *parent, TMyEdit *const fields[16])
{
    static const char *const rows[] = {"AI:", "BI:", "CI:", "VAI:", "VBI:", "VCI:", "VAO:", "VBO:"};
    auto *g = new QGroupBox(QStringLiteral("Indexy a počty V/V"), parent);
    auto *grid = new QGridLayout(g);
    grid->addWidget(new QLabel(QStringLiteral("Index"), g), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Počet"), g), 0, 2);
    for (int r = 0; r < 8; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(rows[r]), g), r + 1, 0);
        // The layout moves each field into the group box, whatever parent it was created with.
        grid->addWidget(fields[2 * r], r + 1, 1);
        grid->addWidget(fields[2 * r + 1], r + 1, 2);
    }
    // Row 9 lies below the heading and eight data rows and absorbs spare height.
    grid->setRowStretch(9, 1);
    return g;
}
