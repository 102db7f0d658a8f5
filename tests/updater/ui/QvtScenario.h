#pragma once
// A whole QVT installation for one test: a temporary program folder and
// registry with QVT and two applications, signed definition and version
// files and ZIP packages on a local HTTP server, scripted answers to the
// message boxes, and the forms of QVT.
#include "shared/dialogs/Msgdlg.h"
#include "tests/support/TempProgramDir.h"
#include "tests/updater/support/TestHttpServer.h"
#include "tests/updater/support/TestSigner.h"
#include "tests/updater/support/TestZip.h"
#include "updater/ui/TQvtForms.h"

#include <QStringList>
#include <memory>

namespace kavor::test {

struct StartedProgram {
    QString program;
    QStringList arguments;
    QString folder;
    int requestsSoFar = 0;
};

class QvtScenario {
public:
    QvtScenario();
    ~QvtScenario();

    TempProgramDir dir;
    TestSigner signer;
    TestHttpServer server;

    QString zamborDir() const { return dir.root() + QStringLiteral("/apps/zambor"); }
    QString pspadDir() const { return dir.root() + QStringLiteral("/apps/pspad"); }
    QString url(const QString &path) const { return server.baseUrl() + path; }

    // Publishes a file with its signature.
    void publishSigned(const QByteArray &path, const QByteArray &body);
    // Publishes a package and answers its digest in hex.
    QByteArray publishPackage(const QByteArray &path, const QList<ZipEntry> &entries);
    // Zambor: Zeta (1, older) and Alfa (2, older, with a program after unpacking).
    void publishZambor(const QByteArray &extraComponents = {});
    // PSPad editor: one component, current unless older is set.
    void publishPspad(bool older, bool brokenPackage = false);
    // QVT's version file with the web version (and an installer).
    void publishVersionFile(const QByteArray &webVersion, const QByteArray &installer = "#!/bin/sh\n");

    // Creates the forms and shows the main window (false: QVT ended in its creation).
    bool start(const QStringList &parameters = {});
    THlavni *hlavni() const { return forms ? forms->Hlavni() : nullptr; }
    // Waits (with a deadline) until no check or run is going on and no check is due.
    bool waitIdle(int timeoutMs = 20000);
    // Selects an application row and waits for its check.
    bool check(int row);

    QStringList messages;   // texts of every message box, in order
    int answerQuestions = CzMrYes;
    QList<StartedProgram> started;
    bool runPrograms = false; // start them for real (after recording)
    bool ended = false;
    bool windowExists = false;
    std::unique_ptr<TQvtForms> forms;

private:
    CzDialogResponder previous_;
};

} // namespace kavor::test
