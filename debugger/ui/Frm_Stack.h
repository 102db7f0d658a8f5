#pragma once
// TFrm_Stack, the stack window: the eight bits of the PLC's stack byte as
// green LEDs, the top of the stack (bit 7) first.
#include <QWidget>
#include <array>

class TLed;

namespace norvik {

class TFrm_Stack : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Stack(QWidget *parent = nullptr);
    // Bits 0 .. 7 light PLC_Stack0 .. PLC_Stack7.
    void ShowStack(quint8 stack);
    TLed *Led(int bit) const { return leds_[size_t(bit)]; }

signals:
    void VisibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::array<TLed *, 8> leds_{};
};

} // namespace norvik
