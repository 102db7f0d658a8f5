#pragma once
// A throw-away PostgreSQL server for one test program: a cluster made with
// initdb in a temporary folder, started on a free port of 127.0.0.1 with its
// socket in that folder, stopped and removed at the end. Under root the
// server runs as the "postgres" user (or "nobody"), since PostgreSQL refuses
// to run as root.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kavor::test {

class PgServer {
public:
    PgServer();
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // False when no server binaries exist or the server did not start;
    // problem() says why.
    bool running() const { return running_; }
    const QString &problem() const { return problem_; }
    int port() const { return port_; }
    QString user() const { return QStringLiteral("kavor"); }

    // Creates a database (its name is used quoted, as given).
    bool createDatabase(const QString &name);

private:
    bool run(const QString &program, const QStringList &args, QString *output = nullptr);

    std::unique_ptr<QTemporaryDir> dir_;
    QString bin_;
    QString runAs_;
    int port_ = 0;
    bool running_ = false;
    QString problem_;
};

// The one server of a test program, started on first use.
PgServer &SharedPgServer();

} // namespace kavor::test
