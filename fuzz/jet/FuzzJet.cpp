// Reads arbitrary bytes as a Jet database file: the reader answers with
// tables or an error, and never with a table whose rows do not match its
// columns.
#include "manager/core/db/JetImport.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.flush();
    QList<kavor::db::TJetTable> tables;
    QString error;
    if (kavor::db::ReadJetTables(file.fileName(), &tables, &error)) {
        for (const kavor::db::TJetTable &t : tables)
            for (const QVariantList &row : t.rows)
                if (row.size() != t.columns.size())
                    std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
