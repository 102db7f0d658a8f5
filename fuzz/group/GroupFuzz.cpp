// The project-group reader over arbitrary bytes: loading a group never
// crashes, keeps its projects, tree nodes, list rows and [Projects] keys in
// agreement, answers its question about missing projects either way, and a
// move or removal afterwards keeps them in agreement too. The group's folder
// holds a valid project, one in a sub-folder and one that is no project.
// Entries that would reach outside that folder are cut to their file name,
// so that no run opens or writes files elsewhere.
#include "fuzz/FuzzSupport.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/project/ProjectGroup.h"
#include "platform/ini/IniDocument.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using fuzzsupport::require;
using fuzzsupport::writeFile;

const QByteArray Project = "[General]\r\nProjectName=Stanice\r\nDeviceType=0\r\n[J\xE1" "dro]\r\n"
                           "FileName=Jadro.S19\r\nRootPath=Jadro\\\r\n";

// The group text with every [Projects] entry kept inside folder.
QByteArray Confined(const QByteArray &bytes, const QString &folder)
{
    platform::IniDocument doc(platform::cp1250::decode(bytes));
    bool changed = false;
    for (const QString &section : doc.sections()) {
        if (platform::IniDocument::foldName(section) != platform::IniDocument::foldName(u"Projects"))
            continue;
        for (const auto &[key, value] : doc.entries(section)) {
            const QString path = prjfiles::ResolveStoredPath(folder, value);
            if (!path.isEmpty() && !QDir::cleanPath(path).startsWith(folder + u'/')) {
                QString name = value.section(u'/', -1).section(u'\\', -1);
                if (name == QStringLiteral("..") || name == QStringLiteral("."))
                    name.clear();
                doc.setValue(section, key, name);
                changed = true;
            }
        }
    }
    return changed ? platform::cp1250::encode(doc.toText()) : bytes;
}

void CheckAgreement(const TProjectGroup &group, const QStandardItemModel &list)
{
    require(list.rowCount() == group.ProjectCount());
    require(group.GroupNode() && group.GroupNode()->rowCount() >= group.ProjectCount());
    const QStringList keys = group.GroupFile().ReadSection(QStringLiteral("Projects"));
    require(keys.size() == group.ProjectCount() + group.DormantEntries().size());
    for (int i = 0; i < group.ProjectCount(); ++i)
        require(group.GetProject(i) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir dir;
    if (!dir.isValid() || size > 65536)
        return 0;
    const QString folder = QDir::cleanPath(dir.path());
    writeFile(folder + "/Stanice/Stanice.PR3", Project);
    writeFile(folder + "/Druha.PR3", Project);
    writeFile(folder + "/Spatny.PR3", "[General]\r\nDeviceType=7\r\n");
    const QString file = folder + "/Skupina.GR3";
    writeFile(file, Confined(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), folder));

    // The question about missing projects is answered yes when the input
    // ends in "!".
    const bool drop = size > 0 && data[size - 1] == '!';
    const CzDialogResponder previous = SetCzDialogResponder([drop](const CzDialogRequest &r) {
        if ((r.buttons & CzBtnYes) && (r.buttons & CzBtnNo))
            return CzDialogAnswer{drop ? int(CzMrYes) : int(CzMrNo), QString()};
        const std::pair<quint16, int> buttons[] = {{CzBtnOk, CzMrOk}, {CzBtnYes, CzMrYes}, {CzBtnNo, CzMrNo},
                                                   {CzBtnCancel, CzMrCancel}, {CzBtnAbort, CzMrAbort}};
        for (const auto &[bit, result] : buttons)
            if (r.buttons & bit)
                return CzDialogAnswer{result, QString()};
        return CzDialogAnswer{int(CzMrOk), QString()};
    });
    {
        QStandardItemModel list, tree;
        TProjectContext context;
        context.OpenDatabase = false;
        TProjectGroup group(file, nullptr, &list, &tree, context);
        CheckAgreement(group, list);
        if (group.ProjectCount() > 1) {
            group.MoveProjectDown(0);
            CheckAgreement(group, list);
        }
        if (group.ProjectCount() > 0) {
            group.RemoveProject(group.ProjectCount() - 1);
            CheckAgreement(group, list);
        }
        try {
            group.AddProject(folder + "/Druha.PR3");
        } catch (const EProjectError &) {
        }
        CheckAgreement(group, list);
    }
    SetCzDialogResponder(previous);
    return 0;
}
