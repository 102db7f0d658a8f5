// The to-do take-over over arbitrary project-file bytes: opening the
// project's database takes every [TODO_LIST] entry over in one step or none
// of them. When all entries read, the database holds one row for each and
// the section is gone (an empty one too); when one does not, or there is no
// section, no row is inserted and the project file stays exactly as it was. Each entry value is also read on its own.
#include "fuzz/FuzzSupport.h"
#include "manager/core/db/ProjectDB.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using fuzzsupport::require;
using fuzzsupport::app;
using fuzzsupport::readFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    app();
    if (size > 65536)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)ParseLegacyTodoEntry(QString::fromLatin1(bytes));

    // The database lives in memory-backed storage where there is some.
    QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/fuzz_todo-XXXXXX") : QString());
    if (!dir.isValid())
        return 0;
    const QString project = dir.filePath(QStringLiteral("Stanice.PR3"));
    {
        QFile f(project);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(bytes);
    }
    // What the take-over is to find: every entry must read.
    const TIniFile ini(project);
    const bool section = ini.SectionExists(QStringLiteral("TODO_LIST"));
    const QStringList keys = ini.ReadSection(QStringLiteral("TODO_LIST"));
    bool allRead = true;
    for (const QString &key : keys)
        allRead = allRead && ParseLegacyTodoEntry(ini.ReadString(QStringLiteral("TODO_LIST"), key)).has_value();
    try {
        TProjectDB db(project);
        if (!db.Available())
            return 0;
        QSqlQuery q(db.Connection());
        require(q.exec(QStringLiteral("SELECT COUNT(*) FROM TB_TODOs")) && q.next());
        const int rows = q.value(0).toInt();
        if (!section || !allRead) {
            require(rows == 0);
            require(readFile(project) == bytes);
        } else {
            require(rows == keys.size());
            require(!TIniFile(project).SectionExists(QStringLiteral("TODO_LIST")));
        }
    } catch (const EDbError &) {
    }
    return 0;
}
