#pragma once
// What the fuzz targets share: a property that fails ends the run as a
// crash, the one application object of a target, and whole-file reads and
// writes.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace fuzzsupport {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The target's application object, made on first use. With its own program
// folder, what the code under test writes "beside the program" goes into a
// temporary folder of the run.
inline QCoreApplication &app(bool ownProgramDir = false)
{
    static QTemporaryDir programDir;
    static const bool set = ownProgramDir && qputenv("KAVOR_PROGRAM_DIR", QFile::encodeName(programDir.path()));
    (void)set;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the whole file, making its folder; false when it cannot.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace fuzzsupport
