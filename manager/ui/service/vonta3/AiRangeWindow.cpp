/*
 * Lets the user edit one analog input range: Fill loads the values into the fields, Range reads
 * them back, and Apply announces that they are to be taken. The window stores no range of its own,
 * so the fields are the only state and whoever handles Apply reads Range. Closing only hides the
 * window.
 */
#include "manager/ui/service/vonta3/AiRangeWindow.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TAiRangeWindow::TAiRangeWindow(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("AI_Range_Win"));
    setWindowTitle(QStringLiteral("Nastavení mezí pro AI"));
    auto spin = [this](const char *name) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // The Czech locale makes the decimal separator a comma whatever the system setting.
        s->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        s->setDecimals(2);
        // Values outside are clamped, so Fill with 70000 shows 65535, and two decimals turn 1.234
        // into 1.23; Range returns the changed value.
        s->setRange(-65535, 65535);
        return s;
    };
    AI_Range_Min = spin("AI_Range_Min");
    AI_Range_Max = spin("AI_Range_Max");
    AI_Range_Unit = new QLineEdit(this);
    AI_Range_Unit->setObjectName(QStringLiteral("AI_Range_Unit"));
    AI_Range_4_20 = new QCheckBox(QStringLiteral("4..20 mA"), this);
    AI_Range_4_20->setObjectName(QStringLiteral("AI_Range_4_20"));
    AI_Range_Show = new QCheckBox(QStringLiteral("Zobrazit"), this);
    AI_Range_Show->setObjectName(QStringLiteral("AI_Range_Show"));
    Butt_OK = new QPushButton(QStringLiteral("OK"), this);
    Butt_Apply = new QPushButton(QStringLiteral("Použít"), this);
    Butt_Cancel = new QPushButton(QStringLiteral("Storno"), this);
    for (QPushButton *b : {Butt_OK, Butt_Apply, Butt_Cancel})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Dolní mez hodnoty:"), AI_Range_Min);
    form->addRow(QStringLiteral("Horní mez hodnoty:"), AI_Range_Max);
    form->addRow(QStringLiteral("Jednotky (nepovinné):"), AI_Range_Unit);
    auto *flags = new QHBoxLayout;
    flags->addWidget(AI_Range_4_20);
    flags->addWidget(AI_Range_Show);
    flags->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Butt_OK);
    buttons->addWidget(Butt_Apply);
    buttons->addWidget(Butt_Cancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(flags);
    box->addLayout(buttons);

    connect(Butt_Apply, &QPushButton::clicked, this, &TAiRangeWindow::Apply);
    connect(Butt_OK, &QPushButton::clicked, this, [this] {
        // The signal goes out before hiding, so directly connected receivers run while the window
        // is still open. The Apply button sends the same signal and leaves it open.
        emit Apply();
        hide();
    });
    // Nothing is restored here: edited values stay in the fields until the next Fill.
    connect(Butt_Cancel, &QPushButton::clicked, this, &QWidget::hide);
    // A plain QWidget does not close on Escape as a QDialog does, so it needs its own shortcut.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::hide);
    adjustSize();
    setFixedSize(sizeHint());
}

void TAiRangeWindow::Fill(const TAiRange &r)
{
    AI_Range_Min->setValue(r.lower);
    AI_Range_Max->setValue(r.upper);
    AI_Range_Unit->setText(r.unit);
    AI_Range_4_20->setChecked(r.from4mA);
    AI_Range_Show->setChecked(r.shown);
}

TAiRange TAiRangeWindow::Range() const
{
    // The order of the values must follow the order of the fields in TAiRange.
    return {AI_Range_Min->value(), AI_Range_Max->value(), AI_Range_Unit->text(), AI_Range_4_20->isChecked(),
            AI_Range_Show->isChecked()};
}

void TAiRangeWindow::showEvent(QShowEvent *event)
{
    // Centred over the test window the first time; afterwards it stays
    // where the user moves it.
    if (!placed_ && parentWidget()) {
        const QRect p = parentWidget()->frameGeometry();
        move(p.center() - rect().center());
        // Set only after a real placement, so without a parent the window is never marked as
        // placed.
        placed_ = true;
    }
    QWidget::showEvent(event);
}
