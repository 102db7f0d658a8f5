#include "manager/core/qox01service/Qox01ClockSetter.h"

TQox01ClockSetter::TQox01ClockSetter(TTexts texts, TSend send, QObject *parent)
    : QObject(parent), texts_(std::move(texts)), send_(std::move(send))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer); // never before the second is up
    timer_.setInterval(PauseMs);
    connect(&timer_, &QTimer::timeout, this, [this] { SendNow(); });
}

void TQox01ClockSetter::EditChanged()
{
    timer_.start();
}

void TQox01ClockSetter::EditLeft()
{
    // Only a change goes out: leaving an edit untouched would set the clock
    // back to what the edits showed when the user entered it.
    if (timer_.isActive())
        SendNow();
}

bool TQox01ClockSetter::SendNow()
{
    timer_.stop();
    const std::optional<QByteArray> payload = Qox01ClockPayload(texts_());
    if (!payload)
        return false;
    send_(*payload);
    return true;
}
