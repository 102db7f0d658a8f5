/*
 * Builds and runs a private PostgreSQL cluster for the tests. The constructor is a chain of steps:
 * find the tools, check the Qt driver, make a folder, choose an account, run initdb, start the
 * server. The first step that fails puts its reason in problem_ and leaves running_ false; nothing
 * is thrown. run() starts each tool in dir_ under runAs_, so both must be settled before its first
 * call. SharedPgServer() creates the single shared instance on demand, and a GoogleTest
 * environment destroys it after the tests.
 */
#include "tests/manager/core/db/PgServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace kavor::test {

namespace {

// Tries the version folders in reverse name order, so 16 comes before 15, and takes the first that
// has both tools. Otherwise it looks for initdb on the PATH and follows links to its real folder,
// for example /opt/pg/bin/initdb to /opt/pg/bin.
QString findBin()
{
    QDir base(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &v : versions) {
        const QString bin = base.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()
            && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty())
        return QFileInfo(initdb).canonicalFilePath().section(u'/', 0, -2);
    return {};
}

// Listening on port 0 lets the system choose a free port. The socket closes on return, so another
// process may take the port before PostgreSQL does. Returns 0 on failure.
int freePort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

} // namespace

PgServer::PgServer()
{
    bin_ = findBin();
    if (bin_.isEmpty()) {
        problem_ = QStringLiteral("no PostgreSQL server binaries (initdb, pg_ctl) installed");
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        problem_ = QStringLiteral("the Qt driver QPSQL (libqt6sql6-psql) is not installed");
        return;
    }
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kavor-pg-XXXXXX"));
    if (!dir_->isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    if (::geteuid() == 0) {
        for (const char *name : {"postgres", "nobody"}) {
            if (const passwd *pw = ::getpwnam(name)) {
                runAs_ = QString::fromLatin1(name);
                // The temporary folder is open to its owner alone, so the chosen account must own
                // it before initdb can write there.
                if (::chown(QFile::encodeName(dir_->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                    problem_ = QStringLiteral("cannot hand the folder to %1").arg(runAs_);
                    return;
                }
                break;
            }
        }
        if (runAs_.isEmpty()) {
            problem_ = QStringLiteral("running as root without a postgres or nobody user");
            return;
        }
    }
    const QString data = dir_->filePath(QStringLiteral("data"));
    QString out;
    // "trust" lets createDatabase() connect without a password. The C locale makes sorting
    // independent of the machine's language settings, and -N skips flushing to disk, which a
    // throw-away cluster does not need.
    if (!run(bin_ + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), user(), QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")},
             &out)) {
        problem_ = QStringLiteral("initdb failed: ") + out;
        return;
    }
    // A port can be lost between freePort() and the start, so each attempt asks for a new one.
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
        port_ = freePort();
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                    .arg(port_)
                                    .arg(dir_->path());
        running_ = run(bin_ + QStringLiteral("/pg_ctl"),
                       {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                        dir_->filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                        QStringLiteral("60"), QStringLiteral("start")},
                       &out);
    }
    if (!running_)
        problem_ = QStringLiteral("pg_ctl start failed: ") + out;
}

// The immediate mode skips an orderly shutdown, as the data is discarded anyway. -w waits for the
// server to end, because dir_ deletes the folder right after this body.
PgServer::~PgServer()
{
    if (running_)
        run(bin_ + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), dir_->filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PgServer::run(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(dir_->path());
    // The "--" ends runuser's own options, so those in args reach the program.
    if (runAs_.isEmpty())
        p.start(program, args);
    else
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), runAs_, QStringLiteral("--"), program} + args);
    if (!p.waitForStarted(10000))
        return false;
    p.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PgServer::createDatabase(const QString &name)
{
    if (!running_)
        return false;
    const QString conn = QStringLiteral("PgServer-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port_);
        db.setUserName(user());
        // CREATE DATABASE needs a connection to an existing database, and initdb always makes this
        // one.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            QString quoted = name;
            // A quote inside a quoted name is doubled: a"b becomes "a""b".
            quoted.replace(u'"', QStringLiteral("\"\""));
            ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(quoted));
            if (!ok)
                problem_ = q.lastError().text();
            db.close();
        } else {
            problem_ = db.lastError().text();
        }
    }
    // Must follow the block above, whose end releases the handle and query.
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

namespace {
std::unique_ptr<PgServer> g_server;

// Stops the server while the application still runs.
class PgEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_server.reset(); }
};
// Registered during static initialization, before the tests run. GoogleTest owns the object and
// deletes it.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new PgEnvironment);
} // namespace

PgServer &SharedPgServer()
{
    // A server that failed to start is kept too, so later calls return its problem() without
    // trying again.
    if (!g_server)
        g_server = std::make_unique<PgServer>();
    return *g_server;
}

} // namespace kavor::test
