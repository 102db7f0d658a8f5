/*
 * Runs the device model against a simulator and records what the user would see. Open joins
 * simulator, pseudo-terminal, serial link and channel and starts the periodic query;
 * OpenAndIdentify then waits for the first device change to end. Requests travel from the devices
 * through the channel to the simulator, while windows, error boxes and log lines collect in lists
 * that the tests compare. A test steers the simulator directly or from onWindow, which is called
 * as a window opens.
 */
#pragma once
// TDevices on a real serial transport to the simulated QOX01 over a
// pseudo-terminal, with a memory log, a recording view and recording
// displays bound to the QOX01 decoder.
#include "manager/core/devices/Devices.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "manager/ui/dialogs/progress/TaskWindowFactory.h"
#include "tests/manager/core/devices/DevicesFixture.h"
#include "tests/manager/core/qox01/Recorders.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Qox01Device.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace kavor::test {

class Qox01Fixture : public ::testing::Test {
protected:
    // Short, so that tests with a silent device end soon. Tests also compare the channel with it
    // to see that an operation has put the time-out back.
    static constexpr int ReplyTimeoutMs = 300;

    // Error boxes of the log and of the decoder go to one list, so a test finds them in order of
    // appearance. The window text is recorded before the test's hook runs, and the hook may be
    // empty.
    Qox01Fixture()
    {
        log.SetTraceFile({});
        log.CommOn();
        log.SetErrorBox([this](const QString &t) { errorBoxes.append(t); });
        gatherer.SetIntervalSource([] { return 15; });
        devices.SetView(&view);
        devices.Qox01Decoder().ErrorBox = [this](const QString &t) { errorBoxes.append(t); };
        devices.Qox01Decoder().Targets.status = &displays;
        devices.Qox01Decoder().Targets.test = &displays;
        devices.Qox01Decoder().Targets.actData = &displays;
        devices.Qox01Decoder().Targets.calib = &displays;
        devices.Qox01().WindowHost().OnWindow = [this](ITaskWaitWindow *w) {
            windowTexts.append(w->Text());
            if (onWindow)
                onWindow(w);
        };
        QObject::connect(&devices, &TDevices::DeviceChangeFinished, &devices, [this](bool identified) {
            ++finished;
            lastIdentified = identified;
        });
    }
    // The view and the displays are destroyed before the devices, so the query is stopped and the
    // channel closed here, while all members still exist.
    ~Qox01Fixture() override
    {
        devices.COM_PeriodQuery.Tag = 1;
        devices.COM_PeriodQuery.Stop();
        devices.Channel().SetChannel(TDeviceType::QOX01, TCommType::Serial, false);
    }

    // The pseudo-terminal has to exist before its path can be given to the port, and the query
    // starts last, on a channel known to be open.
    void Open()
    {
        pty = std::make_unique<sim::PtyPort>(&qox);
        ASSERT_TRUE(pty->IsValid()) << pty->ErrorText().toStdString();
        port.SetPortName(pty->SlavePath());
        devices.Channel().SetReplyTimeout(ReplyTimeoutMs);
        devices.Channel().SetChannel(TDeviceType::QOX01, TCommType::Serial, true);
        ASSERT_TRUE(devices.Channel().IsOpen());
        devices.COM_PeriodQuery.SetInterval(50);
        devices.COM_PeriodQuery.Start();
    }
    // The count of finished changes is not reset, so the wait works for the first identification
    // only; a second call would pass at once.
    void OpenAndIdentify()
    {
        Open();
        ASSERT_TRUE(Eventually([this] { return finished > 0; }, 30000));
        ASSERT_TRUE(lastIdentified);
    }

    // Cuts the first 15 characters of each line, so tests compare the bare message text.
    QStringList Messages() const
    {
        QStringList out;
        for (const QString &l : messagePane.Lines())
            out.append(l.mid(15));
        return out;
    }
    bool Logged(const QString &text) const { return Messages().contains(text); }
    // Requests whose payload contains the bytes.
    int Requests(const QByteArray &part) const
    {
        // Counts requests, not occurrences: a payload that holds the bytes twice adds one.
        int n = 0;
        for (const auto &r : qox.Received())
            n += r.payload.contains(part) ? 1 : 0;
        return n;
    }
    TQOX01 &q() { return devices.Qox01(); }

    TempProgramDir dir;
    // The real wait and progress windows, offscreen.
    TTaskWindowFactoryScope windows{UiTaskWindowFactory()};
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    sim::Qox01Device qox;
    // Created in Open. Declared after the simulator it points to, so it is destroyed first.
    std::unique_ptr<sim::PtyPort> pty;
    TSerialLink port;
    TReplyGatherer gatherer{&log};
    struct : IChannelIndicator {
        void SetLed(bool) override {}
        void SetLedHint(const QString &, const QString &) override {}
        void ReplyTimedOut(bool) override {}
    } indicator;
    // Declared after the link, log, gatherer and indicator whose addresses it takes, so they are
    // built earlier and outlive it. Only the serial link is given.
    TDevices devices{{&port, nullptr, nullptr}, &log, &gatherer, &indicator};
    RecordingView view;
    RecordingQox01Displays displays;
    QStringList errorBoxes;
    QStringList windowTexts;
    std::function<void(ITaskWaitWindow *)> onWindow;
    int finished = 0;
    bool lastIdentified = false;
};

} // namespace kavor::test
