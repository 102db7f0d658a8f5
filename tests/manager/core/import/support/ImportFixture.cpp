/*
 * Builds a temporary old project and stands in for the main window and the user while an import
 * runs. SetUp routes dialog boxes to a queue that tests fill through answer() before the import,
 * and records each box's text and each error. The host keeps what the importer reports to it, for
 * the tests to inspect. The dialog responder and the copy hook are global, so TearDown must remove
 * them before the next test.
 */
#include "tests/manager/core/import/support/ImportFixture.h"

#include "manager/core/project/ProjectFiles.h"
#include "outside/common/ZamborCommon.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavor::test {

TImportHost::TImportHost(const QString &groupFile_, TLog *log_, const TProjectContext &context_)
    : groupFile(groupFile_), log(log_), context(context_)
{
}

TProjectGroup *TImportHost::ReplaceByDefaultGroup()
{
    // The old group is destroyed first because both groups use the same list and tree models; a
    // plain assignment would build the new one while the old still lived. The host keeps ownership
    // of the returned pointer.
    group.reset();
    QFile::remove(groupFile);
    group = std::make_unique<TProjectGroup>(groupFile, log, &list, &tree, context);
    return group.get();
}

void ImportFixture::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    log_ = std::make_unique<TLog>(&messages_, &trace_);
    log_->SetTraceFile(QString());
    log_->SetErrorBox([this](const QString &text) { errorBoxes_.append(text); });
    SetCzDialogResponder([this](const CzDialogRequest &request) {
        asked_.append(request.text);
        CzDialogAnswer a;
        if (answers_.empty()) {
            // An unscripted box fails the test but still gets a reply, "No" where offered and
            // otherwise "OK", so the code under test can carry on.
            ADD_FAILURE() << "unexpected box: " << request.text.toStdString();
            a.result = (request.buttons & CzBtnNo) ? CzMrNo : CzMrOk;
            return a;
        }
        a.result = answers_.front();
        answers_.pop_front();
        return a;
    });
    QDir().mkpath(path(QStringLiteral("program/Temp")));
    QDir().mkpath(path(QStringLiteral("program/Data")));
    TProjectContext context;
    context.DataDir = path(QStringLiteral("program/Data"));
    host_ = std::make_unique<TImportHost>(path(QStringLiteral("program/Temp/$NewProjectGroup.GR3")), log_.get(), context);
}

void ImportFixture::TearDown()
{
    // The host goes first, while the log it points to still exists.
    host_.reset();
    SetCzDialogResponder({});
    prjfiles::SetCopyFaultHook({});
    // A leftover answer means that an expected box never appeared.
    EXPECT_TRUE(answers_.empty()) << "answers left over";
}

QString ImportFixture::path(const QString &relative) const { return dir_.filePath(relative); }

void ImportFixture::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ImportFixture::readFile(const QString &relative) const
{
    QFile f(path(relative));
    // The marker keeps a missing file distinct from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString ImportFixture::writeOldProject(const QString &plc)
{
    QDir().mkpath(path(QStringLiteral("Stare/Jadro")));
    MakeS19FileWithHeader(path(QStringLiteral("Stare/Jadro/krnl.s19")), QByteArray(48, '\x22'),
                          KernelS19Header(QStringLiteral("2.10"), QStringLiteral("15.03.2012")));
    QDir().mkpath(path(QStringLiteral("Spolecne")));
    QByteArray cfg(16, '\0');
    cfg[0] = 3;
    cfg[1] = 4;
    MakeS19FileOfData(path(QStringLiteral("Spolecne/Cfg.S19")), cfg);
    writeFile(QStringLiteral("Stare/plc/Program.HEX"), "plc hex\r\n");
    writeFile(QStringLiteral("Stare/plc/Program.AWL"), "plc source\r\n");
    writeFile(QStringLiteral("Stare/plc/Program.SYM"), "plc symbols\r\n");
    // Letter case differs on purpose from the files created above, so lookups must ignore it.
    QString text = QStringLiteral("[Program]\r\nFile=jadro\\KRNL.S19\r\n[Konfigurace]\r\nFile=..\\Spolecne\\cfg.s19\r\n");
    if (!plc.isEmpty())
        text += QStringLiteral("[PLC]\r\nFile=%1\r\n").arg(plc);
    writeFile(QStringLiteral("Stare/Stanice.CFG"), platform::cp1250::encode(text));
    return path(QStringLiteral("Stare/Stanice.CFG"));
}

void ImportFixture::answer(std::initializer_list<int> results)
{
    // Appends, so several calls queue up and are used in order.
    for (int r : results)
        answers_.push_back(r);
}

} // namespace kavor::test
