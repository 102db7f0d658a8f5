/*
 * Builds one tool window per module type: the constructor switches on the type and fills Lamps,
 * Labels or Edits, so the lists the type does not use stay empty, and an unknown type gets an
 * empty window. The window does not interpret module data; it turns lamp clicks and focused edits
 * into signals carrying the channel index. Showing and hiding also emit signals, with the window
 * itself as the argument.
 */
#include "manager/ui/service/vonta3/SpiModuleWindow.h"

#include "manager/core/vonta3service/Vonta3TestView.h"
#include "manager/ui/service/common/ServiceControls.h"
#include "shared/widgets/Led.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QShortcut>

TSpiModuleWindow::TSpiModuleWindow(quint8 type, QWidget *parent) : QWidget(parent, Qt::Tool), type_(type)
{
    const QString name = ModuleTypeName(type);
    setObjectName(QStringLiteral("WIN_SPI_") + name);
    setWindowTitle(name);
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    switch (type) {
    case ModuleVONBI:
    case ModuleVONBO:
        for (int i = 0; i < 16; ++i) {
            const bool outputs = type == ModuleVONBO;
            auto *lamp = new TLed(outputs ? QColor(230, 20, 20) : QColor(40, 220, 40), this);
            // Output names are padded to two digits and input names are not: index 3 gives
            // LED_VONBO03 but LED_VONBI3.
            lamp->setObjectName(outputs ? QStringLiteral("LED_VONBO%1").arg(i, 2, 10, QLatin1Char('0'))
                                        : QStringLiteral("LED_VONBI%1").arg(i));
            if (outputs) {
                lamp->setCursor(Qt::PointingHandCursor);
                connect(lamp, &TLed::clicked, this, [this, i] { emit LampClicked(i); });
            }
            auto *caption = new QLabel(QString::number(i), this);
            caption->setAlignment(Qt::AlignCenter);
            // Two blocks of eight, each a caption row above a lamp row: index 11 gives column 3
            // and row 2, so its lamp sits in row 3.
            const int column = i % 8, row = (i / 8) * 2;
            grid->addWidget(caption, row, column, Qt::AlignCenter);
            grid->addWidget(lamp, row + 1, column, Qt::AlignCenter);
            Lamps.append(lamp);
        }
        break;
    case ModuleVONAI:
        for (int k = 0; k < 8; ++k) {
            auto *label = new QLabel(QStringLiteral("AI%1: 0,00 mA").arg(k), this);
            label->setObjectName(QStringLiteral("LAB_VONAI%1").arg(k));
            label->setMinimumWidth(110);
            label->setTextFormat(Qt::PlainText);
            grid->addWidget(label, k % 4, k / 4);
            Labels.append(label);
        }
        break;
    case ModuleVONAO:
        for (int k = 0; k < 4; ++k) {
            auto *spin = new QDoubleSpinBox(this);
            spin->setObjectName(QStringLiteral("EDIT_VONAO%1").arg(k));
            service::SetupMilliampSpin(spin);
            spin->setSuffix(QStringLiteral(" mA"));
            connect(spin, &QDoubleSpinBox::valueChanged, this, [this, spin, k] {
                // valueChanged also fires when code sets the value, so the focus test keeps a
                // displayed value from going out as a user edit. A field emptied during typing is
                // ignored too.
                if (spin->hasFocus() && !spin->cleanText().isEmpty())
                    emit EditChanged(k);
            });
            grid->addWidget(new QLabel(QStringLiteral("AO%1:").arg(k), this), k, 0);
            grid->addWidget(spin, k, 1);
            Edits.append(spin);
        }
        break;
    default:
        break;
    }
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::hide);
    adjustSize();
    // Must follow the switch, because the size hint comes from the controls the layout holds by
    // then.
    setFixedSize(sizeHint());
}

void TSpiModuleWindow::showEvent(QShowEvent *event)
{
    // The first time over the test window's top right corner; later where
    // the last one was (the test window moves them together).
    if (!Placed && parentWidget()) {
        const QRect p = parentWidget()->frameGeometry();
        move(p.right() - frameGeometry().width() - 20, p.top() + 40);
        Placed = true;
    }
    QWidget::showEvent(event);
    emit Shown(this);
}

void TSpiModuleWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit Hidden(this);
}
