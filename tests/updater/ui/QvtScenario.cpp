/*
 * Builds a complete setting for tests of the updater's windows: a local server with signed
 * definition files, two registered applications with installed files, and packages to replace
 * them. The constructor prepares all this, tests may publish other versions, and start() then
 * creates the forms. check() and waitIdle() run the event loop until the work has settled. Dialogs
 * are answered by a responder that collects their texts, and started programs are recorded, so
 * tests can examine both afterwards.
 */
#include "tests/updater/ui/QvtScenario.h"

#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"
#include "updater/core/InstalledApps.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace kavor::test {

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

QvtScenario::QvtScenario()
{
    server.listen();
    signer.writeKeyFile(dir.programDir());
    TIniFile ini(dir.programFile("QVT.INI"));
    ini.WriteString("General", "WebServer", server.baseUrl());
    ini.WriteBool("General", "SetupIsComplete", true);
    ini.WriteInteger("General", "TransferTimeout", 2);
    {
        TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
        reg.OpenKey(QString::fromLatin1(kUpdatedApplicationsKey), true);
        // Each value is the folder and the address of the definition file, joined by "|". One
        // folder ends with a backslash and the other doesn't, so both forms are in use.
        reg.WriteString("Zambor", zamborDir() + "\\|" + url("/software/QVTDefFiles/Zambor2.QVT"));
        reg.WriteString("PSPad editor", pspadDir() + "|" + url("/software/QVTDefFiles/PSPad.QVT"));
    }
    QDir().mkpath(zamborDir() + "/zeta");
    QDir().mkpath(zamborDir() + "/alfa");
    QDir().mkpath(pspadDir());
    QFile::copy(QStringLiteral(VERINFO_CZECH), zamborDir() + "/zeta/zeta.bin");
    QFile::copy(QStringLiteral(VERINFO_NEUTRAL), zamborDir() + "/alfa/alfa.bin");
    QFile::copy(QStringLiteral(VERINFO_NEUTRAL), pspadDir() + "/pspad.bin");
    publishVersionFile("3.0.1.57");
    publishZambor();
    publishPspad(false);

    previous_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
        messages.append(r.text);
        CzDialogAnswer a;
        // A dialog that offers Yes gets the answer chosen by the test; any other gets OK, so no
        // dialog waits for a user.
        a.result = (r.buttons & CzBtnYes) ? answerQuestions : CzMrOk;
        return a;
    });
}

QvtScenario::~QvtScenario()
{
    // The forms go first, while the responder can still answer a dialog they may raise. It
    // captures this object, so it must be replaced before the object is gone.
    forms.reset();
    SetCzDialogResponder(previous_);
}

void QvtScenario::publishSigned(const QByteArray &path, const QByteArray &body)
{
    server.setFile(path, body);
    server.setFile(path + ".sig", signer.sign(body));
}

// Returns the hex digest of the archive for the definition file that will name it, so the package
// has to be published first. It gets no ".sig"; the digest inside the signed definition vouches
// for it.
QByteArray QvtScenario::publishPackage(const QByteArray &path, const QList<ZipEntry> &entries)
{
    const QString file = dir.root() + QStringLiteral("/package.tmp");
    WriteZip(file, entries);
    const QByteArray bytes = readFile(file);
    QFile::remove(file);
    server.setFile(path, bytes);
    return Sha256Hex(bytes);
}

void QvtScenario::publishZambor(const QByteArray &extraComponents)
{
    const QByteArray zeta = publishPackage("/packages/zeta.zip", {{"zeta.bin", readFile(QStringLiteral(VERINFO_CZECH_NEW))}});
    const QByteArray alfa = publishPackage(
        "/packages/alfa.zip",
        {{"alfa.bin", readFile(QStringLiteral(VERINFO_NEUTRAL_NEW))},
         {"record.sh", "#!/bin/sh\necho \"ran in $PWD\" > \"$(dirname \"$0\")/ran.txt\"\n", false, 0755}});
    // The text is encoded before it is signed, because the signature must cover the bytes as
    // served. extraComponents is added after the encoding, so it must already be in code page
    // 1250, and its sections continue from number 3.
    publishSigned("/software/QVTDefFiles/Zambor2.QVT",
                  platform::cp1250::encode(QStringLiteral("[UpdatedAppInfo]\r\n"
                                                          "WWWRoot=%1/packages/\r\n"
                                                          "NetUpdateDir=..\\DownloadedNetUpdates\\\r\n"
                                                          "AppTitle=Zambor - správce zařízení\r\n"
                                                          "ExecutableFile=zeta\\zeta.bin\r\n"
                                                          "[Components]\r\n"
                                                          "1_Name=Zeta\r\n1_VerInfo=zeta\\zeta.bin\r\n1_CurrVer=2.1.0.58\r\n"
                                                          "1_Download=zeta.zip\r\n1_Dest=zeta\\\r\n1_SHA256=%2\r\n"
                                                          "2_Name=Alfa\r\n2_VerInfo=alfa\\alfa.bin\r\n2_CurrVer=1.5.0.1\r\n"
                                                          "2_Download=alfa.zip\r\n2_Dest=alfa\\\r\n2_SHA256=%3\r\n"
                                                          "2_RunAfterUnpack=record.sh\r\n")
                                              .arg(server.baseUrl(), QString::fromLatin1(zeta), QString::fromLatin1(alfa)))
                      + extraComponents);
}

void QvtScenario::publishPspad(bool older, bool brokenPackage)
{
    const QByteArray digest = publishPackage("/packages/pspad.zip", {{"pspad.bin", readFile(QStringLiteral(VERINFO_NEUTRAL_NEW))}});
    // The digest was taken before the removal, so the definition file stays valid and signed, and
    // only the download of the package meets a 404.
    if (brokenPackage)
        server.removeRoute("/packages/pspad.zip");
    publishSigned("/software/QVTDefFiles/PSPad.QVT",
                  "[UpdatedAppInfo]\r\nWWWRoot=" + server.baseUrl().toLatin1()
                      + "/packages/\r\nWWWInfoPage=http://www.pspad.invalid/\r\n[Components]\r\n1_Name=Editor\r\n"
                        "1_VerInfo=pspad.bin\r\n1_CurrVer="
                      + (older ? "1.5.0.1" : "1.5.0.0") + "\r\n1_Download=pspad.zip\r\n1_Dest=.\r\n1_SHA256=" + digest
                      + "\r\n");
}

void QvtScenario::publishVersionFile(const QByteArray &webVersion, const QByteArray &installer)
{
    server.setFile("/software/QVTSetup.sh", installer);
    // Four lines: version, installer address, "QVT" and the installer's digest. The installer has
    // no signature of its own and is covered by the digest in this signed file.
    publishSigned("/software/QVTDefFiles/QVT.VER", webVersion + "\r\n" + server.baseUrl().toLatin1()
                                                       + "/software/QVTSetup.sh\r\nQVT\r\n" + Sha256Hex(installer)
                                                       + "\r\n");
}

bool QvtScenario::start(const QStringList &parameters)
{
    // The handlers below capture this object, so the scenario must outlive the forms that call
    // them.
    TQvtEnvironment env;
    env.programFile = QCoreApplication::applicationFilePath();
    env.programDir = dir.programDir();
    env.dataDir = dir.programDir();
    env.windowExists = [this](const QString &) { return windowExists; };
    env.startProgram = [this](const QString &program, const QStringList &arguments, const QString &folder) {
        // The number of requests logged so far is stored too, which shows what had been fetched
        // before the program was started.
        started.append({program, arguments, folder, int(server.log().size())});
        // With runPrograms off, the call reports success without starting anything.
        return !runPrograms || QProcess::startDetached(program, arguments, folder);
    };
    env.endApplication = [this] { ended = true; };
    env.trayAvailable = false; // offscreen has no notification area
    forms = std::make_unique<TQvtForms>(env, parameters);
    if (!forms->Create(nullptr))
        return false;
    forms->Hlavni()->show();
    return true;
}

bool QvtScenario::waitIdle(int timeoutMs)
{
    THlavni *h = hlavni();
    return QTest::qWaitFor(
        [h, this] {
            // The timers count as work, because a check that is only scheduled has not set busy
            // yet. ended is tested first, so a closed application ends the wait whatever the rest
            // says.
            return ended
                   || (!h->RunState().busy && !h->RunState().InRun() && !h->TimCheckSelApp.isActive()
                       && !h->TimCheckAll.isActive() && !h->TimerAfterStart.isActive());
        },
        timeoutMs);
}

bool QvtScenario::check(int row)
{
    // Choosing the row that is already current emits no change signal, so the selection is cleared
    // first to make the same row count as new.
    hlavni()->ListOfApps->setCurrentRow(-1);
    hlavni()->ListOfApps->setCurrentRow(row);
    return waitIdle();
}

} // namespace kavor::test
