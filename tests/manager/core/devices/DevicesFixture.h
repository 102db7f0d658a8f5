/*
 * Runs a device change from the first status query to DeviceChangeFinished under the Qt event loop
 * and leaves the outcome in plain fields a test can read. Opening the channel and starting the
 * query timer sets the traffic going, and the finish signal bumps a counter that tests wait on.
 * View calls, error boxes and questions are gathered in lists instead of reaching a user, while
 * flags in the view work the other way and pretend that a window is open. Such flags and the
 * simulator's faults should be set before the step that they are to influence. Teardown stops the
 * timer and closes the channel while the objects they use still exist.
 */
#pragma once
// TDevices on a real serial transport: a pseudo-terminal to the simulated
// Vonta3, a memory log, a recording main-window view, and waits on signals.
#include "manager/core/devices/Devices.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "manager/ui/dialogs/progress/TaskWindowFactory.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <memory>

namespace kavor::test {

// One-off actions are appended to calls with their argument in the text, while lasting states keep
// just their last value. Clearing calls halfway through a test therefore leaves mainEnabled and
// waitVisible as they were.
struct RecordingView : IDeviceView {
    QStringList calls;
    bool mainEnabled = true;
    bool waitVisible = false;
    // Makes the dialog count as closed from the moment it is shown, as if the user had dismissed
    // it immediately.
    bool closeWaitDialogAtOnce = false;
    void CloseDeviceForms() override { calls.append("CloseDeviceForms"); }
    void SetMainWindowEnabled(bool on) override { mainEnabled = on; }
    void ShowWaitDialog(const QString &text) override
    {
        calls.append("ShowWaitDialog(" + text + ")");
        // Visibility is settled before the hook runs, so the hook meets the same state as the
        // waiting code will.
        waitVisible = !closeWaitDialogAtOnce;
        if (onShowWait)
            onShowWait();
    }
    // Runs synchronously inside ShowWaitDialog, which lets a test change the device exactly when
    // the identification wait begins.
    std::function<void()> onShowWait;
    void HideWaitDialog() override { waitVisible = false; }
    bool WaitDialogVisible() const override { return waitVisible; }
    // The flag is written as a number: switching off is recorded as "Switch(0)", the text that the
    // loss test looks for.
    void SetProjectDeviceSwitchEnabled(bool on) override { calls.append(QStringLiteral("Switch(%1)").arg(on)); }
    void CloseLostDeviceWindows() override { calls.append("CloseLostDeviceWindows"); }
    void ShowDeviceInformations(TDeviceType) override { calls.append("ShowInformations"); }
    void RefreshBackupAreaList(TDeviceType) override { calls.append("RefreshBackupAreaList"); }
    void SetGsmPageVisible(bool on) override { gsmPage = on; }
    bool Vonta3TestOrCalibOpen() const override { return testOpen; }
    QByteArray Vonta3TestQueryCodes() const override { return testCodes; }
    void SetNoKernelPanelVisible(bool on) override { noKernelPanel = on; }
    bool Qox01TestOpen() const override { return qoxTestOpen; }
    bool Qox01CalibOpen() const override { return qoxCalibOpen; }
    bool Qox01ActDataOpen() const override { return qoxActDataOpen; }
    bool Qox01StatusOpen() const override { return qoxStatusOpen; }
    bool testOpen = false;
    bool qoxTestOpen = false, qoxCalibOpen = false, qoxActDataOpen = false, qoxStatusOpen = false;
    QByteArray testCodes;
    bool gsmPage = false;
    bool noKernelPanel = false;
};


class DevicesFixture : public ::testing::Test {
protected:
    static constexpr int ReplyTimeoutMs = 400;

    // Wires the objects together but opens nothing, so tests of a closed channel or of hand-fed
    // replies can use the fixture without calling Open.
    DevicesFixture()
    {
        log.SetTraceFile({});
        log.CommOn();
        log.SetErrorBox([this](const QString &t) { errorBoxes.append(t); });
        gatherer.SetIntervalSource([] { return 15; });
        // The responder is installed outside the fixture and captures this, so the previous one is
        // kept and put back by the destructor.
        previousResponder = SetCzDialogResponder([this](const CzDialogRequest &r) {
            questions.append(r.text);
            // Queued answers are used up in order, and an empty queue answers CzMrOk. With two
            // answers queued, a third question gets CzMrOk.
            const int answer = answers.isEmpty() ? CzMrOk : answers.takeFirst();
            return CzDialogAnswer{answer, {}};
        });
        devices.SetView(&view);
        QObject::connect(&devices, &TDevices::DeviceChangeFinished, &devices, [this](bool identified) {
            ++finished;
            lastIdentified = identified;
        });
    }
    // Members die in reverse order, so the view goes before devices. The timer and the channel
    // must be quiet by then, or a late tick or reply could reach a destroyed view.
    ~DevicesFixture() override
    {
        devices.COM_PeriodQuery.Tag = 1;
        devices.COM_PeriodQuery.Stop();
        devices.Channel().SetChannel(TDeviceType::Vonta3, TCommType::Serial, false);
        SetCzDialogResponder(previousResponder);
    }

    // Returns void because gtest's fatal assertions demand it. A failed one leaves only this
    // function, not the test that called it.
    void Open()
    {
        pty = std::make_unique<sim::PtyPort>(&vonta);
        ASSERT_TRUE(pty->IsValid()) << pty->ErrorText().toStdString();
        // The slave path comes from the pseudo-terminal just created, and the port needs it before
        // SetChannel opens the channel.
        port.SetPortName(pty->SlavePath());
        devices.Channel().SetReplyTimeout(ReplyTimeoutMs);
        devices.Channel().SetChannel(TDeviceType::Vonta3, TCommType::Serial, true);
        ASSERT_TRUE(devices.Channel().IsOpen()) << port.ErrorText().toStdString();
        // Brings the first query forward. The period is then chosen by the query itself, for
        // instance 1000 ms on a closed channel.
        devices.COM_PeriodQuery.SetInterval(50);
        devices.COM_PeriodQuery.Start();
    }
    // Open, and wait until the found sequence has ended.
    void OpenAndIdentify()
    {
        Open();
        // Suits the first device change only: once finished is above zero this holds at once, so a
        // later change has to be compared with a saved count.
        ASSERT_TRUE(Eventually([this] { return finished > 0; }, 20000));
        ASSERT_TRUE(lastIdentified);
    }

    QStringList Messages() const
    {
        QStringList out;
        // Cuts the fixed 15-character prefix so that Logged can compare whole messages. If the
        // prefix changed its width, the Logged checks would stop matching.
        for (const QString &l : messagePane.Lines())
            out.append(l.mid(15));
        return out;
    }
    bool Logged(const QString &text) const { return Messages().contains(text); }
    // Builds a copy in order of arrival. Inside Eventually it has to be called again on each try,
    // as a saved list would not grow.
    QList<QByteArray> RequestPayloads() const
    {
        QList<QByteArray> out;
        for (const auto &r : vonta.Received())
            out.append(r.payload);
        return out;
    }

    TempProgramDir dir;
    // The real wait and progress windows, offscreen.
    TTaskWindowFactoryScope windows{UiTaskWindowFactory()};
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    sim::Vonta3Device vonta;
    std::unique_ptr<sim::PtyPort> pty;
    TSerialLink port;
    TReplyGatherer gatherer{&log};
    struct : IChannelIndicator {
        void SetLed(bool) override {}
        void SetLedHint(const QString &, const QString &) override {}
        void ReplyTimedOut(bool) override {}
    } indicator;
    // Declared after the port, log, gatherer and indicator whose addresses it takes, so it is
    // destroyed before them. The first of the three links serves the serial line, the second
    // Pelvak.
    TDevices devices{{&port, nullptr, nullptr}, &log, &gatherer, &indicator};
    RecordingView view;
    QStringList errorBoxes;
    QStringList questions;
    QList<int> answers;
    CzDialogResponder previousResponder;
    int finished = 0;
    bool lastIdentified = false;
};

} // namespace kavor::test
