/*
 * Gives a test a temporary folder and catches log lines, error boxes and dialogs in memory. SetUp
 * installs a dialog responder that notes each text in asked_ and takes its result from the queue
 * filled by answer; TearDown removes it and fails the test if results are left. The responder is
 * set globally and holds a pointer to the fixture, so a class that overrides SetUp or TearDown
 * must call these as well. The writing helpers take paths relative to the folder and make missing
 * parents themselves.
 */
#include "ProjectFixture.h"

#include "outside/common/ZamborCommon.h"
#include "outside/common/Vonta3CfgLayout.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavor::test {

void ProjectFixture::SetUp()
{
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    ASSERT_TRUE(dir_.isValid());
    log_ = std::make_unique<TLog>(&messages_, &trace_);
    log_->SetTraceFile(QString());
    log_->SetErrorBox([this](const QString &text) { errorBoxes_.append(text); });
    SetCzDialogResponder([this](const CzDialogRequest &request) {
        asked_.append(request.text);
        CzDialogAnswer a;
        // Input boxes are noted but cancelled without using up a queued answer, so a test that
        // renames through a dialog sees the old name kept.
        if (request.kind == CzDialogRequest::Input) {
            a.result = CzMrCancel;
            return a;
        }
        // With no answer left the test is marked as failed, but the code under test still gets a
        // result, "No" where the box offers it, and can run to its end.
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected box: " << request.text.toStdString();
            a.result = (request.buttons & CzBtnNo) ? CzMrNo : CzMrOk;
            return a;
        }
        a.result = answers_.front();
        answers_.pop_front();
        return a;
    });
}

void ProjectFixture::TearDown()
{
    // The responder captures this, so it must be gone before the fixture is. The copy hook is
    // cleared too, in case a test stopped before resetting it.
    SetCzDialogResponder({});
    prjfiles::SetCopyFaultHook({});
    EXPECT_TRUE(answers_.empty()) << "answers left over";
}

QString ProjectFixture::path(const QString &relative) const { return dir_.filePath(relative); }

QString ProjectFixture::copyFixture(const QString &fixture, const QString &relative) const
{
    QFile in(QStringLiteral(PROJECT_FIXTURES_DIR "/") + fixture);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << fixture.toStdString();
    writeFile(relative, in.readAll());
    return path(relative);
}

void ProjectFixture::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void ProjectFixture::writeText(const QString &relative, const QString &text) const
{
    writeFile(relative, platform::cp1250::encode(text));
}

QByteArray ProjectFixture::readFile(const QString &relative) const
{
    QFile f(path(relative));
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void ProjectFixture::writeKernel(const QString &relative, const QString &version, const QString &date)
{
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    // The payload is a fixed filler; version and date are in the header record only.
    MakeS19FileWithHeader(path(relative), QByteArray(64, '\x11'), KernelS19Header(version, date));
}

void ProjectFixture::writeCfg(const QString &relative, bool gsm, quint8 structVersion, quint8 dataVersion)
{
    QByteArray data(32, '\0');
    // The rest stays zero; the three offsets must lie within these 32 bytes.
    data[Vonta3CfgLayout::StructVersion] = char(structVersion);
    data[Vonta3CfgLayout::DataVersion] = char(dataVersion);
    data[Vonta3CfgLayout::Flags] = char(gsm ? Vonta3CfgLayout::FlagGsm : 0);
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    MakeS19FileOfData(path(relative), data);
}

void ProjectFixture::writeDataFolder()
{
    writeFile(QStringLiteral("Data/Vonta3/KrnlVersions.INI"),
              platform::cp1250::encode(u"[Starsi]\r\nGSM_StructVersion=1\r\nGSM_DataVersion=1\r\n"
                                       u"[2.00]\r\nGSM_StructVersion=2\r\nGSM_DataVersion=0\r\n"
                                       u"[2.10]\r\nGSM_StructVersion=3\r\nGSM_DataVersion=4\r\n"));
    QByteArray gsm(16, '\0');
    // The first two bytes repeat the versions 3 and 4 of section 2.10 and of the file name
    // GSM_3_4.S19.
    gsm[0] = 3;
    gsm[1] = 4;
    QDir().mkpath(path(QStringLiteral("Data/Vonta3")));
    MakeS19FileOfData(path(QStringLiteral("Data/Vonta3/GSM_3_4.S19")), gsm);
}

QStringList ProjectFixture::shownParts(const TProject &project)
{
    QStringList out;
    QStandardItem *folder = project.FolderNode();
    if (!folder)
        return out;
    for (int i = 0; i < folder->rowCount(); ++i) {
        QStandardItem *part = folder->child(i);
        out.append(part->text());
        // Only one level below a part is visited, enough for "Konfigurace/GSM".
        for (int k = 0; k < part->rowCount(); ++k)
            out.append(part->text() + u'/' + part->child(k)->text());
    }
    return out;
}

TProjectContext ProjectFixture::context() const
{
    TProjectContext c;
    c.DataDir = path(QStringLiteral("Data"));
    return c;
}

void ProjectFixture::answer(std::initializer_list<int> results)
{
    // Results go behind those still waiting, so several calls add up to one sequence.
    for (int r : results)
        answers_.push_back(r);
}

} // namespace kavor::test
