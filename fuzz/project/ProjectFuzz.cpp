// The project-file reader over arbitrary bytes: opening a project, its tree,
// its part paths and both kinds of archive lists must never crash, and a
// file that is refused must stay as it was.
#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/Project.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    // The project lies one level down, so that "Ostatní složky" walks only
    // this temporary folder.
    QDir().mkpath(dir.filePath("p/Jadro"));
    const QString file = dir.filePath("p/p.PR3");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(bytes);
    }
    QStandardItemModel tree;
    try {
        TProjectContext context;
        context.OpenDatabase = false;
        TProject project(file, nullptr, &tree, nullptr, true, context);
        QStandardItemModel list;
        for (TProjectNode *node : project.Nodes()) {
            (void)node->GetFileName();
            (void)node->GetRootDir();
            node->RefreshVersion(&list);
            node->FillArchiveList(&list);
            for (const QString &name : node->ArchiveNames())
                node->SelectArchiveByName(name);
            (void)node->GetArchiveDisplayName();
            (void)node->NewestArchiveVersion();
        }
        project.FillArchiveListView(&list);
        project.RefreshArchiveListCurrent(&list);
    } catch (const EProjectError &) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
            std::abort(); // a refused file is never changed
    }
    return 0;
}
