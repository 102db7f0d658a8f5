#pragma once
// The main window over a real session in a temporary program folder,
// offscreen, connected at its start to the simulated Vonta3 on a
// pseudo-terminal, with the three Vonta3 service windows created as the
// entry creates them and handed to it. Boxes are recorded and answered from
// a list (then OK where the box has it, else "Ne").
#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_Calib.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_CalibModules.h"
#include "manager/ui/service/vonta3/Frm_Vonta3_TST.h"
#include "shared/dialogs/FileDialogs.h"
#include "tests/manager/ui/window/StartedWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/support/Eventually.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace kavor::test {

class ServiceWindows : public ::testing::Test {
protected:
    // The device as it is when the window finds it.
    virtual void BeforeStart() {}

    void SetUp() override
    {
        ASSERT_TRUE(pty.IsValid());
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=0\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8() +
                                        "\r\nCB_OpenCommAfterStartup=1\r\n");
        dir.writeFile("Data/Vonta3/KrnlVersions.INI",
                      "[Starsi]\r\nSPIRefreshSupported=0\r\n[2.00]\r\nSPIRefreshSupported=1\r\n");
        BeforeStart();
        s = std::make_unique<StartedWindow>(dir);
        // The communication settings open the channel at the start.
        commConfig = std::make_unique<TDlg_CommConfig>(s->session->Settings().FileName(), s->session->CommTargets(),
                                                       s->w.get());
        s->w->SetCommConfig(commConfig.get());
        TDevices &devices = s->session->Devices();
        modules = std::make_unique<TFrm_Vonta3_CalibModules>(devices, s->w.get());
        calib = std::make_unique<TFrm_Vonta3_Calib>(devices, s->session->Settings(), &s->session->Log(), s->w.get());
        tst = std::make_unique<TFrm_Vonta3_TST>(devices, s->session->Settings(), s->w.get());
        s->w->SetVonta3ServiceForms(tst.get(), calib.get(), modules.get());
        QObject::connect(&devices, &TDevices::DeviceChangeFinished, [this](bool ok) { identified += ok; });
        previous_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes << r.text;
            if (onBox)
                onBox(r.text);
            if (!answers.isEmpty())
                return CzDialogAnswer{answers.takeFirst(), {}};
            return CzDialogAnswer{(r.buttons & CzBtnOk) || !(r.buttons & CzBtnNo) ? CzMrOk : CzMrNo, {}};
        });
        ASSERT_TRUE(s->start());
        ASSERT_TRUE(Eventually([this] { return identified == 1 && Settled(); }, 20000)) << Log().toStdString();
        vonta.ClearCommands();
        vonta.ClearLog();
    }
    void TearDown() override
    {
        SetCzDialogResponder(previous_);
        SetCzFileDialogResponder({});
        if (s) {
            s->w->SetVonta3ServiceForms(nullptr, nullptr, nullptr);
            s->w->SetCommConfig(nullptr);
        }
        commConfig.reset();
        tst.reset();
        calib.reset();
        modules.reset();
        s.reset();
    }

    TDevices &Devices() { return s->session->Devices(); }
    bool Settled() { return Devices().Vonta3().IsPresent() && !Devices().IdentifyingDevice() && !Devices().Vonta3().IsBusy(); }
    QString Log() const { return s ? s->log().join('\n') : QString(); }
    // The commands the device executed, and the payloads it was sent.
    QList<QByteArray> Commands() const { return vonta.Commands(); }
    QList<QByteArray> Payloads() const
    {
        QList<QByteArray> out;
        for (const sim::Request &r : vonta.Received())
            out.append(r.payload);
        return out;
    }
    bool Executed(const QByteArray &command) const { return vonta.Commands().contains(command); }
    // Waits for n more periodic queries from now and returns the last one.
    QByteArray NextQuery(int n = 1)
    {
        const int from = vonta.RequestCount();
        QByteArray last;
        Eventually([&] {
            int seen = 0;
            for (int i = from; i < vonta.RequestCount(); ++i)
                if (vonta.Received()[i].payload.startsWith("seg")) {
                    ++seen;
                    last = vonta.Received()[i].payload;
                }
            return seen >= n;
        });
        return last;
    }
    // Runs a modal window's test steps once it is shown; the window is
    // closed afterwards if the steps have not closed it.
    // (A timer looks for the window, so that the waits of its opening run on.)
    void WhileShown(QWidget *window, std::function<void()> steps)
    {
        auto *poll = new QTimer(window);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, window, [window, steps, poll] {
            if (!window->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            steps();
            if (auto *d = qobject_cast<QDialog *>(window); d && d->isVisible())
                d->reject();
        });
        poll->start();
    }

    TempProgramDir dir;
    sim::Vonta3Device vonta;
    sim::PtyPort pty{&vonta};
    std::unique_ptr<StartedWindow> s;
    std::unique_ptr<TDlg_CommConfig> commConfig;
    std::unique_ptr<TFrm_Vonta3_CalibModules> modules;
    std::unique_ptr<TFrm_Vonta3_Calib> calib;
    std::unique_ptr<TFrm_Vonta3_TST> tst;
    int identified = 0;
    QStringList boxes;
    QList<int> answers;
    std::function<void(const QString &)> onBox;

private:
    CzDialogResponder previous_;
};

} // namespace kavor::test
