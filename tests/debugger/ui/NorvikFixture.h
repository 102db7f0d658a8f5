#pragma once
// Norvik's forms offscreen against a Zambor in a process of its own (the
// debugger link's test peer, with the simulated PLC behind it), over the
// real blocks and messages.
#include "debugger/plc/NorvikSession.h"
#include "debugger/ui/Hlavni.h"
#include "debugger/ui/Log.h"
#include "debugger/ui/NorvikForms.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempProgramDir.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace norvik {

using kavor::test::Eventually;
using kavor::test::PeerProcess;

class NorvikFixture : public ::testing::Test {
protected:
    NorvikFixture()
    {
        previous = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes.append(r.text);
            return CzDialogAnswer{CzMrOk, {}};
        });
    }
    ~NorvikFixture() override
    {
        forms.reset();
        session.reset();
        SetCzDialogResponder(previous);
    }

    void StartZambor()
    {
        ASSERT_TRUE(zambor.start(DEBUGGER_PEER, {"manager"}));
        ASSERT_NE(zambor.expect("window="), "<timeout>");
        zambor.send("plc 0 1");
        ASSERT_EQ(zambor.expect("plc="), "ready");
    }
    bool StartNorvik()
    {
        session = std::make_unique<TNorvikSession>();
        forms = std::make_unique<TNorvikForms>();
        if (!forms->Create(*session))
            return false;
        session->Debug().ApplicationActive = [] { return true; };
        W().show();
        ended = std::make_unique<QSignalSpy>(&W(), &THlavni::Ended);
        EXPECT_NE(zambor.expect("recv=2:" + QByteArray::number(session->Link().WindowHandle())), "<timeout>");
        return true;
    }
    THlavni &W() { return *forms->Hlavni(); }
    QAction *A(const char *name) { return W().Action(QString::fromLatin1(name)); }
    void Send(const QByteArray &line)
    {
        zambor.send(line);
        EXPECT_EQ(zambor.expect("sent="), "Sent") << line.constData();
    }
    // The next request Norvik sent (registrations skipped).
    QByteArray NextRequest() { return zambor.expect("recv=0:"); }
    // Waits until Zambor has seen the unregistration.
    bool Unregistered() { return zambor.expect("recv=2:0", 5000) != "<timeout>"; }
    QStringList LogTexts() const
    {
        QStringList out;
        for (const QString &l : forms->Hlavni()->Log()->Lines())
            out.append(l.mid(15));
        return out;
    }
    // The fixture listing with its symbol and array tables as <name>.*.
    void CopyListing(const QString &name)
    {
        for (const char *ext : {".LST.DBG", ".MAP", ".MEM"}) {
            QFile f(QStringLiteral(KAVOR_SOURCE_ROOT_DIR "/tests/debugger/listing/fixtures/Kotelna") + ext);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            dir.writeFile(name + ext, f.readAll());
        }
    }
    void InitVonta3(const QByteArray &project = "Kotelna")
    {
        CopyListing("PLC");
        Send("send 2 -1");
        Send("send 0 " + dir.programFile("PLC.LST.DBG").toUtf8() + ",-1,0," + project);
        // A maximised listing window adds its own caption in brackets.
        ASSERT_TRUE(Eventually([&] { return W().windowTitle().startsWith("Ladění PLC - " + project + " - [Ladící okno č. "); }))
            << W().windowTitle().toStdString();
    }

    kavor::test::TempProgramDir dir;
    PeerProcess zambor;
    QStringList boxes;
    CzDialogResponder previous;
    std::unique_ptr<TNorvikSession> session;
    std::unique_ptr<TNorvikForms> forms;
    std::unique_ptr<QSignalSpy> ended;
};

} // namespace norvik
