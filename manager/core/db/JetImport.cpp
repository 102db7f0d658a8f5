/*
 * Converts a Jet database file into a new SQLite database and puts it in place under the wanted
 * name. ImportJetDatabase first has ReadJetTables load the tables into memory: a forked child
 * reads the file with libmdb and sends the result through a pipe. WriteSqlite then fills a
 * temporary file beside the target in one transaction, and only a finished file gets the target's
 * name. Between these steps the data are TJetTable lists, each row holding its values in column
 * order. Failures travel as error texts.
 */
#include "manager/core/db/JetImport.h"

#include "manager/core/db/DbCommon.h"
#include "shared/util/JetDatabase.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Present only in a process built with a sanitizer.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

#include <mdbtools.h>

namespace kavor::db {

namespace {

// Room for one value: a memo of 65535 characters in UTF-8, and more.
constexpr size_t kBindSize = 256 * 1024;
// Bounds of the reading process: its time and what it may hand back.
constexpr std::chrono::seconds kReadDeadline{60};
constexpr qsizetype kMaxHandedBack = qsizetype(1) << 30;

QString SystemError(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Table and column names come from the file and cannot be bound as parameters, so they are quoted
// for SQL with inner quotes doubled: a"b becomes "a""b".
QString QuotedName(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// How a Jet column type is kept in SQLite.
enum class TValueKind { Integer, Real, Decimal, Bytes, Text, Other };

// The declared column type and the conversion of values both go by this mapping, so they must be
// changed together here: MDB_MONEY is Decimal, which SqliteType declares as NUMERIC and FieldValue
// passes on as text with a decimal point.
TValueKind KindOf(int type)
{
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return TValueKind::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return TValueKind::Real;
    case MDB_MONEY:
    case MDB_NUMERIC:
        return TValueKind::Decimal;
    case MDB_BINARY:
    case MDB_OLE:
        return TValueKind::Bytes;
    case MDB_TEXT:
    case MDB_MEMO:
        return TValueKind::Text;
    default: // dates in their stored form, replication ids
        return TValueKind::Other;
    }
}

QString SqliteType(int type)
{
    switch (KindOf(type)) {
    case TValueKind::Integer: return QStringLiteral("INTEGER");
    case TValueKind::Real: return QStringLiteral("DOUBLE");
    case TValueKind::Decimal: return QStringLiteral("NUMERIC");
    case TValueKind::Bytes: return QStringLiteral("BLOB");
    default: return QStringLiteral("TEXT");
    }
}

// The value of one bound field, as the table's rows keep it.
QVariant FieldValue(MdbHandle *mdb, MdbColumn *col, const char *text, int length, QString *error)
{
    const int type = col->col_type;
    if (type == MDB_OLE) {
        // An empty OLE field becomes a typed null, which is stored as SQL NULL and not as an empty
        // blob; binary fields below do the same.
        if (col->cur_value_len == 0)
            return QVariant(QMetaType::fromType<QByteArray>());
        size_t size = 0;
        // libmdb gathers the whole object in memory it allocates for the caller, so the bytes are
        // copied and the block is then freed.
        void *data = mdb_ole_read_full(mdb, col, &size);
        if (!data) {
            *error = QStringLiteral("sloupec %1: data OLE nelze přečíst").arg(QString::fromUtf8(col->name));
            return {};
        }
        QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
        free(data);
        return bytes;
    }
    if (type == MDB_BINARY) {
        // The raw bytes of the field, still on the row's page.
        if (col->cur_value_len == 0)
            return QVariant(QMetaType::fromType<QByteArray>());
        // Start and length derive from a file that may be damaged, so the range is checked against
        // the page buffer before it is read. The page changes with later reads, hence the copy
        // into a QByteArray.
        if (col->cur_value_start < 0 || col->cur_value_start + col->cur_value_len > MDB_PGSIZE) {
            *error = QStringLiteral("sloupec %1: binární data mimo stránku").arg(QString::fromUtf8(col->name));
            return {};
        }
        return QByteArray(reinterpret_cast<const char *>(mdb->pg_buf) + col->cur_value_start, col->cur_value_len);
    }
    // A value that fills its buffer may have been cut, so it is an error and not stored short.
    // With 262144 bytes of room, 262142 is the longest length accepted, which is the limit the
    // message names.
    if (size_t(length) >= kBindSize - 1) {
        *error = QStringLiteral("sloupec %1: hodnota je delší než %2 bajtů")
                     .arg(QString::fromUtf8(col->name))
                     .arg(kBindSize - 2);
        return {};
    }
    const QString value = QString::fromUtf8(text, length);
    const TValueKind kind = KindOf(type);
    if (kind == TValueKind::Text)
        return value; // an empty text stays empty: the program reads both alike
    if (value.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    bool ok = true;
    QVariant result = value;
    if (kind == TValueKind::Integer) {
        result = value.toLongLong(&ok);
    } else if (kind == TValueKind::Real || kind == TValueKind::Decimal) {
        QString v = value;
        v.replace(u',', u'.');
        result = kind == TValueKind::Real ? QVariant(v.toDouble(&ok)) : QVariant(v);
    }
    if (!ok) {
        *error = QStringLiteral("sloupec %1: nečitelná hodnota \"%2\"").arg(QString::fromUtf8(col->name), value);
        return {};
    }
    return result;
}

// Texts leave libmdb as UTF-8 whatever the environment says; Jet 3 files
// (from before Unicode) hold the Czech code page 1250.
bool SetTextConversion(MdbHandle *mdb)
{
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    const char *fileCode = jet3 ? "CP1250" : "UCS-2LE";
    // libmdb's names: "in" turns the file's texts into ours, "out" ours into the file's.
    const iconv_t in = iconv_open("UTF-8", fileCode);
    const iconv_t out = iconv_open(fileCode, "UTF-8");
    // Both converters are opened before the handle's own are closed, so a failure leaves the
    // handle as it was. On success the handle owns the new pair.
    if (out == iconv_t(-1) || in == iconv_t(-1)) {
        if (out != iconv_t(-1))
            iconv_close(out);
        if (in != iconv_t(-1))
            iconv_close(in);
        return false;
    }
    mdb_iconv_close(mdb);
    mdb->iconv_out = out;
    mdb->iconv_in = in;
    return true;
}

bool ReadTable(MdbHandle *mdb, MdbCatalogEntry *entry, TJetTable *out, QString *error)
{
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef *)> table(mdb_read_table(entry), &mdb_free_tabledef);
    if (!table || !mdb_read_columns(table.get()) || mdb_rewind_table(table.get()) != 0) {
        *error = QStringLiteral("tabulku %1 nelze přečíst").arg(QString::fromUtf8(entry->object_name));
        return false;
    }
    out->name = QString::fromUtf8(table->name);
    const unsigned count = table->num_cols;
    // Each column gets a full-size buffer for as long as the table is read: 20 columns take 5 MiB.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize));
    std::vector<int> lengths(count, 0);
    for (unsigned c = 0; c < count; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        out->columns.append({QString::fromUtf8(col->name), col->col_type});
        // libmdb counts columns from 1. It keeps these addresses and writes every fetched row to
        // them, so neither vector may be resized once its elements are bound.
        mdb_bind_column(table.get(), int(c) + 1, buffers[c].data(), &lengths[c]);
    }
    while (mdb_fetch_row(table.get())) {
        QVariantList row;
        row.reserve(int(count));
        for (unsigned c = 0; c < count; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            QString why;
            const QVariant v = FieldValue(mdb, col, buffers[c].data(), lengths[c], &why);
            // One unreadable value fails the whole table, and with it the import, so no row is
            // dropped silently.
            if (!why.isEmpty()) {
                *error = QStringLiteral("tabulka %1, %2").arg(out->name, why);
                return false;
            }
            row.append(v);
        }
        out->rows.append(row);
    }
    return true;
}

// The result points into the caller's list and is valid only as long as that list is; null means
// the table is created from the file's own columns.
const TKnownTable *FindKnown(const QList<TKnownTable> &known, const QString &name)
{
    for (const TKnownTable &k : known)
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

void CreateTable(const QSqlDatabase &db, const TJetTable &table, const TKnownTable *own, const QString &action)
{
    // A table without a known definition is declared just as the file describes it. A known one is
    // created by its own statements and then widened by whatever columns the file has in addition,
    // so InsertRows finds a place for every value.
    if (!own) {
        QStringList columns;
        for (const TJetTable::Column &c : table.columns)
            columns << QuotedName(c.name) + u' ' + SqliteType(c.type);
        Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(QuotedName(table.name), columns.join(QStringLiteral(", "))),
             {}, action);
        return;
    }
    for (const QString &statement : own->create)
        Exec(db, statement, {}, action);
    QStringList present;
    {
        // The second result column of table_info is the column name. The block ends the query
        // before the table is altered.
        QSqlQuery q = Exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(QuotedName(own->name)), {}, action);
        while (q.next())
            present << q.value(1).toString();
    }
    for (const TJetTable::Column &c : table.columns) {
        // SQLite ignores the case of column names, so the comparison must too: if the definition
        // has "Name" and the file "name" and "Note", only "Note" is added.
        if (!present.contains(c.name, Qt::CaseInsensitive))
            Exec(db,
                 QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                     .arg(QuotedName(own->name), QuotedName(c.name), SqliteType(c.type)),
                 {}, action);
    }
}

void InsertRows(const QSqlDatabase &db, const TJetTable &table, const TKnownTable *own, const QString &action)
{
    if (table.rows.isEmpty() || table.columns.isEmpty())
        return;
    // A known table may be spelled differently in the file, so its defined name is used. Columns
    // the file lacks are left out of the INSERT and take the defaults of the definition.
    const QString name = own ? own->name : table.name;
    QStringList columns, marks;
    for (const TJetTable::Column &c : table.columns) {
        columns << QuotedName(c.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(QuotedName(name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        throw EDbError(QStringLiteral("%1: %2").arg(action, q.lastError().text()));
    for (const QVariantList &row : table.rows) {
        // Values are bound by position, which relies on ReadTable having filled columns and rows
        // in the same order. The statement is prepared once and bound anew for each row.
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row[i]);
        if (!q.exec())
            throw EDbError(QStringLiteral("%1: %2").arg(action, q.lastError().text()));
    }
}

QString WriteSqlite(const QString &file, const QList<TJetTable> &tables, const QList<TKnownTable> &known)
{
    const QString connection = NewConnectionName(QStringLiteral("JetImport"));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            try {
                // The rollback journal is deleted after the commit, which leaves the database as a
                // single file that can be renamed. The mode is set before the transaction because
                // SQLite cannot switch from or to WAL inside one.
                Exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"), {}, QStringLiteral("Převzetí databáze"));
                if (!db.transaction())
                    throw EDbError(db.lastError().text());
                // All tables share one transaction: a failure in the last one also undoes the
                // first, and ImportJetDatabase then deletes the file.
                for (const TJetTable &t : tables) {
                    const QString action = QStringLiteral("Tabulka %1").arg(t.name);
                    const TKnownTable *own = FindKnown(known, t.name);
                    CreateTable(db, t, own, action);
                    InsertRows(db, t, own, action);
                }
                if (!db.commit())
                    throw EDbError(db.lastError().text());
            } catch (const EDbError &e) {
                db.rollback();
                error = e.message();
            }
            db.close();
        }
    }
    RemoveConnection(connection);
    return error;
}

// A new, empty database beside target, under a name nothing else has.
QString CreateTemporaryDatabase(const QString &target, QString *temp)
{
    for (int n = 0; n < 1000; ++n) {
        *temp = QStringLiteral("%1.import-%2-%3").arg(target).arg(::getpid()).arg(n);
        const QString error = CreateJetDatabase(*temp);
        if (error.isEmpty())
            return {};
        // If no file of that name exists after the failure, the name was not the obstacle and
        // another number would not help. Otherwise the next n is tried.
        if (!QFileInfo::exists(*temp))
            return error;
    }
    return QStringLiteral("Pro převzetí databáze %1 nelze vytvořit dočasný soubor.").arg(target);
}

// Keeps the Jet file under KeptJetName: a second name of the same file where
// the file system has them, a copy elsewhere. The file itself is not written.
QString KeepOriginal(const QString &source, QString *kept)
{
    for (int n = 0; n < 1000; ++n) {
        *kept = KeptJetName(source);
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(*kept).constData()) == 0)
            return {};
        // errno is saved at once, since the file calls that follow may change it before the
        // message is built.
        const int e = errno;
        if (e == EEXIST)
            continue;
        // QFile::copy does not overwrite, so a name taken since KeptJetName looked makes it fail,
        // and the next round picks a new one.
        if (QFile::copy(source, *kept))
            return {};
        if (QFileInfo::exists(*kept))
            continue;
        return QStringLiteral("Původní databázi %1 nelze uschovat jako %2: %3").arg(source, *kept, SystemError(e));
    }
    return QStringLiteral("Původní databázi %1 nelze uschovat.").arg(source);
}

} // namespace

bool IsJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The signature follows the first 4 bytes and is 15 characters long, so 19 bytes decide. A
    // shorter file is not a Jet file.
    const QByteArray head = f.read(4 + 15);
    return head.size() == 19 && head.mid(4) == QByteArrayLiteral("Standard Jet DB");
}

QString KeptJetName(const QString &databaseFile)
{
    QString name = databaseFile + QStringLiteral(".jet");
    // exists() follows symbolic links and is false for a dangling one, so links are tested
    // separately. For "a.db" the names tried are "a.db.jet", "a.db.2.jet", "a.db.3.jet" and so on.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = QStringLiteral("%1.%2.jet").arg(databaseFile).arg(n);
    return name;
}

namespace {

bool ReadInThisProcess(const QString &file, QList<TJetTable> *tables, QString *error)
{
    tables->clear();
    std::unique_ptr<MdbHandle, void (*)(MdbHandle *)> mdb(mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS),
                                                          &mdb_close);
    if (!mdb) {
        *error = QStringLiteral("soubor není čitelná databáze Jet");
        return false;
    }
    if (!SetTextConversion(mdb.get())) {
        *error = QStringLiteral("převod textů do UTF-8 není k dispozici");
        return false;
    }
    // Both formats produce the text form that DateTimeText writes, so imported dates can be read
    // and ordered like those stored later.
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    // Booleans must arrive as digits, because FieldValue reads them with toLongLong and would
    // reject words.
    mdb_set_boolean_fmt_numbers(mdb.get());
    // The catalog is read with libmdb's own buffers; the values with ours.
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        *error = QStringLiteral("seznam tabulek nelze přečíst");
        return false;
    }
    // From here on libmdb may write values up to this size, so it must equal the size of the
    // buffers that ReadTable binds.
    mdb_set_bind_size(mdb.get(), kBindSize);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        TJetTable table;
        if (!ReadTable(mdb.get(), entry, &table, error))
            return false;
        tables->append(table);
    }
    return true;
}

// What the reading process hands back: whether it read the file, the reason
// when not, and the tables.
QByteArray Serialize(bool ok, const QString &error, const QList<TJetTable> &tables)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // Deserialize reads exactly this sequence, so a change here needs the same change there.
    out << ok << error << qint32(tables.size());
    for (const TJetTable &t : tables) {
        out << t.name << qint32(t.columns.size());
        for (const TJetTable::Column &c : t.columns)
            out << c.name << qint32(c.type);
        out << qint64(t.rows.size());
        // Values follow each other without marks: 3 rows of 2 columns are 6 variants, which the
        // reader divides by the column count. A streamed QVariant keeps its type and its null
        // state, so NULL survives the pipe.
        for (const QVariantList &row : t.rows)
            for (const QVariant &v : row)
                out << v;
    }
    return bytes;
}

bool Deserialize(const QByteArray &bytes, QList<TJetTable> *tables, QString *error)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    bool ok = false;
    qint32 count = 0;
    in >> ok >> *error >> count;
    const auto broken = [&] {
        tables->clear();
        *error = QStringLiteral("čtení souboru nedokončeno");
        return false;
    };
    if (in.status() != QDataStream::Ok || count < 0)
        return broken();
    // A failed read ends here with the child's reason already in *error; tables it had read before
    // failing are ignored.
    if (!ok)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        TJetTable t;
        qint32 columns = 0;
        in >> t.name >> columns;
        // The counts steer the loops below, so they are checked before use.
        if (in.status() != QDataStream::Ok || columns < 0 || columns > 4096)
            return broken();
        for (qint32 c = 0; c < columns; ++c) {
            TJetTable::Column column;
            qint32 type = 0;
            in >> column.name >> type;
            column.type = type;
            t.columns.append(column);
        }
        qint64 rows = 0;
        in >> rows;
        if (in.status() != QDataStream::Ok || rows < 0)
            return broken();
        for (qint64 r = 0; r < rows; ++r) {
            QVariantList row;
            row.reserve(columns);
            for (qint32 c = 0; c < columns; ++c) {
                QVariant v;
                in >> v;
                row.append(v);
            }
            // The stream status stays bad after the first failed read, so one test per row catches
            // a fault in any of its values.
            if (in.status() != QDataStream::Ok)
                return broken();
            t.rows.append(row);
        }
        tables->append(t);
    }
    // Bytes left over mean that the two sides disagree about the layout, so the result is refused
    // as if it were cut short.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return broken();
    return true;
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of the data in one call, so writing goes on from where the
        // last call stopped.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Reads the pipe to its end; false when the deadline passes or the data
// grow beyond any Jet file's content.
bool ReadAll(int fd, QByteArray *bytes, std::chrono::steady_clock::time_point deadline)
{
    char buffer[65536];
    for (;;) {
        // The deadline covers the whole transfer, not one read, and the steady clock keeps it free
        // of changes to the system time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        // One wait lasts at most a second: with 59400 ms left it is 1000 ms, with 300 ms left it
        // is 300 ms.
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // End of data comes only when every write end of the pipe is closed, which is why the
        // parent closes its own before reading.
        if (n == 0)
            return true;
        bytes->append(buffer, n);
        if (bytes->size() > kMaxHandedBack)
            return false;
    }
}

} // namespace

// libmdb is not safe against every damaged file: the file is read in a child
// process, so that a fault there ends only that process, and the tables come
// back through a pipe.
bool ReadJetTables(const QString &file, QList<TJetTable> *tables, QString *error)
{
    tables->clear();
    int fds[2];
    // Close-on-exec keeps the pipe out of programs started meanwhile elsewhere in the process; one
    // holding the write end would delay the end of data.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = SystemError(errno);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        *error = SystemError(e);
        return false;
    }
    // The child leaves through _exit, so exit handlers and static destructors copied from the
    // parent do not run in it. Status 3 means that the result could not be written in full.
    if (pid == 0) {
        ::close(fds[0]);
        // A fault ends the child as the system ends it: no crash report, no window.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGPIPE})
            ::signal(sig, SIG_DFL);
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(nullptr); // a fuzzer's report belongs to the parent
        QList<TJetTable> read;
        QString why;
        const bool ok = ReadInThisProcess(file, &read, &why);
        ::_exit(WriteAll(fds[1], Serialize(ok, why, read)) ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray bytes;
    // The pipe is emptied before waitpid: a child with more data than the pipe holds blocks in
    // write, and waiting for it first would never end.
    const bool complete = ReadAll(fds[0], &bytes, std::chrono::steady_clock::now() + kReadDeadline);
    ::close(fds[0]);
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    // The child is waited for even after being killed, so that no zombie process remains.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete) {
        *error = QStringLiteral("čtení souboru nebylo dokončeno v čase");
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = QStringLiteral("čtení souboru skončilo chybou knihovny mdbtools, soubor je nejspíš poškozen");
        return false;
    }
    // Exit status 0 only says that the result was delivered; whether the file could be read is
    // part of that result.
    return Deserialize(bytes, tables, error);
}

// Returns an empty string on success. The tables are read completely before anything is written,
// so an unreadable source leaves no file behind. *keptAs is set only on success and names the
// place where the Jet file can then be found.
QString ImportJetDatabase(const QString &source, const QString &target, const QList<TKnownTable> &known,
                          QString *keptAs)
{
    QList<TJetTable> tables;
    QString why;
    if (!ReadJetTables(source, &tables, &why))
        return QStringLiteral("Databázi Jet %1 nelze přečíst: %2").arg(source, why);
    QString temp;
    if (const QString e = CreateTemporaryDatabase(target, &temp); !e.isEmpty())
        return e;
    if (const QString e = WriteSqlite(temp, tables, known); !e.isEmpty()) {
        QFile::remove(temp);
        return QStringLiteral("Databázi Jet %1 nelze převzít: %2").arg(source, e);
    }
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(target);
    // The paths are compared as absolute text and symbolic links are not resolved. A link that
    // leads to the source therefore counts as another place, where the existing target name makes
    // the import fail.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) {
        // The new file takes over the name, so it is also given the permissions the Jet file had.
        QFile::setPermissions(temp, QFileInfo(source).permissions());
        QString kept;
        if (const QString e = KeepOriginal(source, &kept); !e.isEmpty()) {
            QFile::remove(temp);
            return e;
        }
        // One step: the name is the Jet file until here, the new database after.
        if (::rename(tempName.constData(), targetName.constData()) != 0) {
            const int e = errno;
            QFile::remove(temp);
            // The source still has its own name when the rename fails, so the kept second name is
            // superfluous and is removed.
            QFile::remove(kept);
            return QStringLiteral("Databázi %1 nelze nahradit převzatou: %2").arg(target, SystemError(e));
        }
        if (keptAs)
            *keptAs = kept;
        return {};
    }
    // Another place: the name appears only when nothing has it yet.
    if (::link(tempName.constData(), targetName.constData()) != 0) {
        const int e = errno;
        // link() refuses a name that is taken, while rename() would replace that file. The rename
        // is therefore tried only when the link failed for another reason, such as a file system
        // without hard links, and the target does not exist.
        if (e == EEXIST || QFileInfo::exists(target) || ::rename(tempName.constData(), targetName.constData()) != 0) {
            QFile::remove(temp);
            return QStringLiteral("Převzatou databázi nelze uložit jako %1: %2").arg(target, SystemError(e));
        }
    } else {
        // After a successful link the file has two names and the temporary one goes; a rename has
        // already used it up.
        QFile::remove(temp);
    }
    // Nothing was moved in this case, so the Jet file is kept where it was.
    if (keptAs)
        *keptAs = source;
    return {};
}

} // namespace kavor::db
