/*
 * Brings the main window up in a fixed order and takes it down so that nothing outlives what it
 * points to. SetUp writes the INI, builds the session, creates the forms on the session's devices,
 * hands them to the window as raw pointers and then starts it, going on when the device has been
 * identified once and is idle. Tests drive the forms and compare them with the requests the
 * simulated device has logged. TearDown withdraws the pointers, destroys the forms and ends with
 * the session they refer to.
 */
#pragma once
// The main window over a real session in a temporary program folder,
// offscreen, connected at its start to a simulated device on a
// pseudo-terminal, with the QOX01 service windows and the custom area
// dialogs created as the entry creates them and handed to it. Boxes and
// file dialogs are answered by a script.
#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "manager/ui/dialogs/customwriteread/Dlg_CustomWriteRead.h"
#include "manager/ui/service/qox01/Frm_QOX01_ActData.h"
#include "manager/ui/service/qox01/Frm_QOX01_Calib.h"
#include "manager/ui/service/qox01/Frm_QOX01_Status.h"
#include "manager/ui/service/qox01/Frm_QOX01_TST.h"
#include "tests/manager/ui/window/StartedWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Qox01Device.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/support/DialogScript.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>
#include <optional>

namespace kavor::test {

// Sim selects the device type written to the INI and the device Settled() looks at; a type other
// than sim::Qox01Device is handled as a Vonta3.
template <class Sim>
class WindowsOnSim : public ::testing::Test {
protected:
    static constexpr bool IsQox01 = std::is_same_v<Sim, sim::Qox01Device>;

    // The device and the settings as they are when the window finds it.
    virtual void BeforeStart() {}

    // BeforeStart() runs ahead of the INI being written, so an override can still change
    // enableCalib or the device's contents. A failed ASSERT here skips the test body, but TearDown
    // still runs.
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsValid());
        BeforeStart();
        dir.writeFile("Zambor.INI", "[General]\r\nEnableCalib=" + QByteArray(enableCalib ? "1" : "0") +
                                        "\r\n[Comm]\r\nTypZarizeni=" + QByteArray(IsQox01 ? "2" : "0") +
                                        "\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8() +
                                        "\r\nCB_OpenCommAfterStartup=1\r\n");
        // Built but not yet started: start() comes after the forms have been handed over and the
        // signal is connected.
        s = std::make_unique<StartedWindow>(dir);
        commConfig = std::make_unique<TDlg_CommConfig>(s->session->Settings().FileName(), s->session->CommTargets(),
                                                       s->w.get());
        s->w->SetCommConfig(commConfig.get());
        TDevices &devices = Devices();
        // The gate looks the settings up through s on each call, so the dialogs holding it must be
        // gone before s is reset.
        const TEnableCalib gate = [this] { return CalibrationEnabled(s->session->Settings()); };
        qoxCustom = std::make_unique<TDlg_QOX01_CustomWriteRead>(devices.Qox01(), gate, s->w.get());
        tst = std::make_unique<TFrm_QOX01_TST>(devices, s->w.get());
        actData = std::make_unique<TFrm_QOX01_ActData>(s->w.get());
        calib = std::make_unique<TFrm_QOX01_Calib>(devices, s->w.get());
        status = std::make_unique<TFrm_QOX01_Status>(s->w.get());
        vonta3Custom = std::make_unique<TDlg_Vonta3_CustomWriteRead>(devices.Vonta3(), gate, s->w.get());
        // The window gets plain pointers; the unique_ptr members keep the ownership.
        s->w->SetQox01ServiceForms(status.get(), tst.get(), actData.get(), calib.get());
        s->w->SetCustomAreaDialogs(vonta3Custom.get(), qoxCustom.get());
        // Connected before start(), so that the first identification is counted. Adding the bool
        // counts successes and leaves the number alone after a failure.
        QObject::connect(&devices, &TDevices::DeviceChangeFinished, [this](bool ok) { identified += ok; });
        // The script must exist before start(), as boxes may already come up during it.
        script.emplace();
        ASSERT_TRUE(s->start());
        ASSERT_TRUE(Eventually([this] { return identified == 1 && Settled(); }, 20000)) << Log().toStdString();
        // The traffic of the start is dropped, so Payloads() and IndexOf() begin with what the
        // test itself causes.
        device.ClearLog();
    }
    // Also runs after a SetUp that stopped early, hence the check of s; resetting an empty pointer
    // does nothing.
    void TearDown() override
    {
        script.reset();
        if (s) {
            s->w->SetQox01ServiceForms(nullptr, nullptr, nullptr, nullptr);
            s->w->SetCustomAreaDialogs(nullptr, nullptr);
            s->w->SetCommConfig(nullptr);
        }
        // The forms were created with the window as parent, and a Qt parent deletes its remaining
        // children. They go first, so that s.reset() does not delete them a second time.
        commConfig.reset();
        vonta3Custom.reset();
        status.reset();
        calib.reset();
        actData.reset();
        tst.reset();
        qoxCustom.reset();
        s.reset();
    }

    TDevices &Devices() { return s->session->Devices(); }
    // True when the device is present, its identification is over and no operation is running;
    // needs s, as Devices() does.
    bool Settled()
    {
        TDevices &d = Devices();
        if constexpr (IsQox01)
            return d.Qox01().IsPresent() && !d.IdentifyingDevice() && !d.Qox01().IsBusy();
        else
            return d.Vonta3().IsPresent() && !d.IdentifyingDevice() && !d.Vonta3().IsBusy();
    }
    QString Log() const { return s ? s->log().join('\n') : QString(); }
    QString File(const QString &name) const { return dir.root() + QStringLiteral("/") + name; }
    // The payloads the device received since its log was last cleared.
    QList<QByteArray> Payloads() const
    {
        QList<QByteArray> out;
        for (const sim::Request &r : device.Received())
            out.append(r.payload);
        return out;
    }
    bool Received(const QByteArray &payload) const { return Payloads().contains(payload); }
    // Gives -1 for a payload not received, so a test of order must also check that the first index
    // is not negative.
    int IndexOf(const QByteArray &payload) const { return int(Payloads().indexOf(payload)); }
    // Waits for n more periodic queries from now and returns the last one.
    QByteArray NextQuery(int n = 1)
    {
        // An index into the device's log: the log must not be cleared while this waits.
        const int from = device.RequestCount();
        QByteArray last;
        // The count restarts from the same index at each poll, so the result is the newest match
        // and may be later than the nth. A timeout is not reported: the last match so far comes
        // back, or an empty array.
        Eventually([&] {
            int seen = 0;
            for (int i = from; i < device.RequestCount(); ++i)
                if (device.Received()[i].payload.startsWith(QByteArray("\x80\x60\xFF", 3))) {
                    ++seen;
                    last = device.Received()[i].payload;
                }
            return seen >= n;
        });
        return last;
    }

    // Takes effect when changed in BeforeStart(); after that the INI is already written.
    bool enableCalib = true;
    TempProgramDir dir;
    Sim device;
    // Holds a pointer to device and is therefore declared after it: members are destroyed in
    // reverse order, the port first.
    sim::PtyPort pty{&device};
    std::unique_ptr<StartedWindow> s;
    std::unique_ptr<TDlg_CommConfig> commConfig;
    std::unique_ptr<TDlg_QOX01_CustomWriteRead> qoxCustom;
    std::unique_ptr<TFrm_QOX01_TST> tst;
    std::unique_ptr<TFrm_QOX01_ActData> actData;
    std::unique_ptr<TFrm_QOX01_Calib> calib;
    std::unique_ptr<TFrm_QOX01_Status> status;
    std::unique_ptr<TDlg_Vonta3_CustomWriteRead> vonta3Custom;
    std::optional<DialogScript> script;
    int identified = 0;
};

// Bytes from hex digits; fromHex skips other characters, so H("80 60 FF") gives three bytes.
inline QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace kavor::test
