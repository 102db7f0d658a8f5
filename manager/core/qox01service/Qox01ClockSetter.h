#pragma once
// Setting the QOX01's clock from the six date and time edits of the test
// window (SetDateTimeTim): a change of the edit being typed in waits one
// second for the next change, so that quick changes go out as one command
// a second after the last; leaving an edit with a change waiting sends it
// at once. The edits are read when the command goes out.
#include "manager/core/qox01service/Qox01Commands.h"

#include <QObject>
#include <QTimer>
#include <functional>

class TQox01ClockSetter : public QObject {
    Q_OBJECT
public:
    static constexpr int PauseMs = 1000;

    using TSend = std::function<void(const QByteArray &payload)>;
    using TTexts = std::function<TQox01ClockTexts()>;
    TQox01ClockSetter(TTexts texts, TSend send, QObject *parent = nullptr);

    // A focused edit changed.
    void EditChanged();
    // An edit lost the focus.
    void EditLeft();
    // Stops the pause and sends the clock of the edits (nothing when they
    // hold no valid clock). True when a command went out.
    bool SendNow();
    bool Pending() const { return timer_.isActive(); }
    // Drops a waiting change (the window was hidden).
    void Cancel() { timer_.stop(); }

private:
    TTexts texts_;
    TSend send_;
    QTimer timer_;
};
