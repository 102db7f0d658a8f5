/*
 * Builds a throw-away folder tree for one test and points the process environment into it. The
 * constructor makes the folders first, then passes each variable through setEnv, which notes the
 * earlier value in saved_ before changing it; the destructor plays those notes back. The path
 * getters all derive from dir_, so it has to be created before any of them is called. The
 * environment is shared by the whole process, so objects that overlap must end in reverse order of
 * creation.
 */
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kavor::test {

TempProgramDir::TempProgramDir()
{
    QString base = qEnvironmentVariable("KAVOR_TEST_ROOT");
    if (!base.isEmpty())
        QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base.isEmpty() ? QDir::tempPath() + "/kavor-XXXXXX"
                                                          : base + "/t-XXXXXX");
    if (!dir_->isValid())
        ADD_FAILURE() << "cannot create a temporary folder";
    for (const char *sub : {"program", "registry", "run", "home", "home/.config", "home/.local/share",
                            "home/.local/state", "home/.cache"})
        QDir().mkpath(root() + "/" + sub);
    // The XDG rules want a runtime folder that only its owner can enter, while mkpath leaves the
    // mode to the umask.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setEnv("KAVOR_PROGRAM_DIR", programDir());
    setEnv("KAVOR_REGISTRY_DIR", registryDir());
    setEnv("XDG_RUNTIME_DIR", runtimeDir());
    setEnv("HOME", homeDir());
    setEnv("XDG_CONFIG_HOME", homeDir() + "/.config");
    setEnv("XDG_DATA_HOME", homeDir() + "/.local/share");
    setEnv("XDG_STATE_HOME", homeDir() + "/.local/state");
    setEnv("XDG_CACHE_HOME", homeDir() + "/.cache");
}

// This body runs before dir_ is destroyed, so the variables stop pointing into the folder before
// it is removed.
TempProgramDir::~TempProgramDir()
{
    for (const auto &[name, value] : saved_) {
        // A variable that was unset is removed again, since set-but-empty is a different state.
        if (value.first)
            qputenv(name.constData(), value.second);
        else
            qunsetenv(name.constData());
    }
}

void TempProgramDir::setEnv(const char *name, const QString &value)
{
    // Only the first call for a name saves a value; a later one would record the test's own value
    // as the one to restore.
    if (!saved_.count(name))
        saved_[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
    qputenv(name, value.toLocal8Bit());
}

QString TempProgramDir::root() const { return dir_->path(); }
QString TempProgramDir::programDir() const { return root() + "/program"; }
QString TempProgramDir::registryDir() const { return root() + "/registry"; }
QString TempProgramDir::runtimeDir() const { return root() + "/run"; }
QString TempProgramDir::homeDir() const { return root() + "/home"; }
QString TempProgramDir::programFile(const QString &relative) const { return programDir() + "/" + relative; }

// The relative path is not cleaned, so "../app/x" lands in root/app/x, beside the program folder;
// the unpack tests rely on this.
void TempProgramDir::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = programFile(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

QByteArray TempProgramDir::readFile(const QString &relative) const
{
    QFile f(programFile(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace kavor::test
