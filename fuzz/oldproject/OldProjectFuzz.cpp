// The import of an old project over arbitrary ".CFG" bytes: reading it never
// crashes, the checks answer every box, and an import that runs either ends
// with the project, its group and its parts in place or reports its failure.
// The old file's folder holds a kernel, a configuration and a PLC folder;
// named files outside that folder are taken from inside it instead, so that
// no run reads or copies files elsewhere.
#include "fuzz/FuzzSupport.h"
#include "manager/core/import/OldProjectImport.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectGroup.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using fuzzsupport::require;
using fuzzsupport::writeFile;

class THost : public IOldProjectImportHost {
public:
    explicit THost(const QString &temp) : temp_(temp) {}
    TProjectGroup *ReplaceByDefaultGroup() override
    {
        group_.reset();
        const QString file = temp_ + QStringLiteral("/$NewProjectGroup.GR3");
        QFile::remove(file);
        TProjectContext context;
        context.OpenDatabase = false;
        group_ = std::make_unique<TProjectGroup>(file, nullptr, &list_, &tree_, context);
        return group_.get();
    }
    void StoreLastProjectGroupFile(const QString &) override {}
    void ShowProject(TProject &) override {}
    void AddRecentProject(const QString &) override {}
    TProjectGroup *Group() const { return group_.get(); }

private:
    QString temp_;
    QStandardItemModel list_, tree_;
    std::unique_ptr<TProjectGroup> group_;
};

// A file the old project names, kept inside folder.
void Confine(QString &path, const QString &folder)
{
    if (!path.isEmpty() && !QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(folder + u'/'))
        path = folder + u'/' + QFileInfo(path).fileName();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir dir;
    if (!dir.isValid() || size > 65536)
        return 0;
    const QString folder = QDir::cleanPath(dir.path()) + QStringLiteral("/Stare");
    writeFile(folder + "/Jadro.S19", "S00600004844521B\r\nS1070000010203046E\r\nS9030000FC\r\n");
    writeFile(folder + "/Konfigurace/Cfg.S19", "S0030000FC\r\nS107000004010000F3\r\nS9030000FC\r\n");
    writeFile(folder + "/PLC/Stanice.HEX", ":00000001FF\r\n");
    writeFile(folder + "/PLC/Stanice.LST", "listing\r\n");
    QDir().mkpath(dir.path() + "/Temp");
    const QString oldFile = folder + QStringLiteral("/Stanice.CFG");
    writeFile(oldFile, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    TOldProject old = ReadOldProject(oldFile);
    require(old.OldFile == oldFile && old.Name == QStringLiteral("Stanice"));
    Confine(old.KernelFile, folder);
    Confine(old.CfgFile, folder);
    Confine(old.PlcFile, folder);

    // Every question is answered yes when the input ends in "!".
    const bool yes = size > 0 && data[size - 1] == '!';
    const CzDialogResponder previous = SetCzDialogResponder([yes](const CzDialogRequest &r) {
        if ((r.buttons & CzBtnYes) && (r.buttons & CzBtnNo))
            return CzDialogAnswer{yes ? int(CzMrYes) : int(CzMrNo), QString()};
        return CzDialogAnswer{r.buttons & CzBtnOk ? int(CzMrOk) : int(CzMrCancel), QString()};
    });
    {
        THost host(dir.path() + QStringLiteral("/Temp"));
        TOldProjectImport import(host, nullptr);
        import.SetClock([] { return QDateTime(QDate(2004, 5, 10), QTime(11, 3)); });
        if (import.Check(old) && import.Run(old)) {
            TProject *p = import.Project();
            require(p && host.Group() && host.Group()->ProjectCount() == 1);
            require(QFileInfo(p->FileName()).isFile());
            require(QFileInfo(folder + "/Jadro/Jadro.S19").isFile());
            require(QFileInfo(folder + "/Konfigurace/Konfigurace.S19").isFile());
        }
    }
    SetCzDialogResponder(previous);
    return 0;
}
