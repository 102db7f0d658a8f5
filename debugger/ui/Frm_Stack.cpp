/*
 * Builds a column of eight LEDs once in the constructor and relights them from each byte given to
 * ShowStack. The show and hide events only pass the window's visibility on as a signal.
 */
#include "debugger/ui/Frm_Stack.h"

#include "shared/widgets/Led.h"

#include <QGridLayout>
#include <QLabel>

namespace norvik {

TFrm_Stack::TFrm_Stack(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_Stack"));
    setWindowTitle(QStringLiteral("Stack"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    for (int row = 0; row < 8; ++row) {
        // Row 0 holds bit 7 under the label Top and row 7 holds bit 0 under -7, while leds_ itself
        // stays indexed by bit.
        const int bit = 7 - row;
        auto *led = new TLed(QColor(0, 220, 0), this);
        led->setObjectName(QStringLiteral("PLC_Stack%1").arg(bit));
        leds_[size_t(bit)] = led;
        auto *label = new QLabel(row == 0 ? QStringLiteral("Top") : QString::number(-row), this);
        grid->addWidget(led, row, 0);
        grid->addWidget(label, row, 1);
    }
    setFixedWidth(59);
}

void TFrm_Stack::ShowStack(quint8 stack)
{
    for (int bit = 0; bit < 8; ++bit)
        leds_[size_t(bit)]->SetOn((stack >> bit) & 1);
}

void TFrm_Stack::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit VisibilityChanged(true);
}

void TFrm_Stack::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit VisibilityChanged(false);
}

} // namespace norvik
