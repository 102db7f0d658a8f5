#pragma once
// Zambor's real main window over a real session in a temporary program
// folder, offscreen. Boxes are recorded and answered (OK when the box has
// it, else "Ne"); the end of the process is recorded instead of done.
#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/ProcessEnd.h"
#include "manager/ui/mainwindow/Hlavni.h"
#include "manager/ui/startup/SplashScreen.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/support/TempProgramDir.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTextEdit>
#include <memory>

namespace kavor::test {

class StartedWindow {
public:
    explicit StartedWindow(TempProgramDir &dir, QStringList parameters = {})
    {
        previous_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes << r.text;
            return CzDialogAnswer{(r.buttons & CzBtnOk) || !(r.buttons & CzBtnNo) ? CzMrOk : CzMrNo, {}};
        });
        previousEnd_ = SetProcessTerminator([this](int code) { ends << code; });
        tick_.start();
        zambor::TStartContext c;
        c.executable = dir.programFile("Zambor");
        c.parameters = std::move(parameters);
        c.splash = splash.get();
        c.startTick = &tick_;
        session = std::make_unique<zambor::ZamborSession>(TProgramFolders::Below(dir.programDir()));
        w = std::make_unique<zambor::THlavni>(*session, c);
        splash->SetMainWindow(w.get());
        // The COM server's registration is recorded ("+file" or "-file" for
        // the removal) and succeeds.
        w->SetServerRegistrar([this](const QString &file, bool unregister, QString *) {
            registrations << (unregister ? "-" : "+") + file;
            return true;
        });
    }
    ~StartedWindow()
    {
        w.reset();
        session.reset();
        SetProcessTerminator(previousEnd_);
        SetCzDialogResponder(previous_);
    }
    // Shows the window and runs the start until its first handling of the
    // parameters has ended.
    bool start()
    {
        QSignalSpy handled(w.get(), &zambor::THlavni::ParametersHandled);
        w->show();
        w->TimerAfterStart->Start();
        return handled.wait(15000);
    }
    // The application log without the time stamps.
    QStringList log() const
    {
        QStringList lines;
        for (const QString &l : w->LOGMemoApp->toPlainText().split('\n'))
            lines << l.mid(15);
        return lines;
    }
    QString groupFile() const { return session->ProjectGroup() ? session->ProjectGroup()->FileName() : QString(); }

    std::unique_ptr<TSplashScreen> splash = std::make_unique<TSplashScreen>("1", "d");
    std::unique_ptr<zambor::ZamborSession> session;
    std::unique_ptr<zambor::THlavni> w;
    QStringList boxes;
    QList<int> ends;
    QStringList registrations;

private:
    QElapsedTimer tick_;
    CzDialogResponder previous_;
    TProcessTerminator previousEnd_;
};

} // namespace kavor::test
