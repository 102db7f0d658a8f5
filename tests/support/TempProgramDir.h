#pragma once
// A temporary program folder for one test: KAVOR_PROGRAM_DIR, the registry
// folder, the runtime folder and the XDG user folders all point inside it, and
// the previous values come back when the fixture ends.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace kavor::test {

class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir &) = delete;
    TempProgramDir &operator=(const TempProgramDir &) = delete;

    QString root() const;        // the temporary folder itself
    QString programDir() const;  // root/program
    QString registryDir() const; // root/registry
    QString runtimeDir() const;  // root/run (mode 0700)
    QString homeDir() const;     // root/home
    // A path below the program folder; '/' separated.
    QString programFile(const QString &relative) const;

    // Writes bytes to a file below the program folder, creating folders.
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;

private:
    void setEnv(const char *name, const QString &value);
    std::unique_ptr<QTemporaryDir> dir_;
    std::map<QByteArray, std::pair<bool, QByteArray>> saved_;
};

} // namespace kavor::test
