#pragma once
// Fixture files of the station configurator's suites (tests/stationcfg/data).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace kavor::test {

// The folders come from the build (STELKO_TEST_DATA_DIR, STELKO_BIN_DIR).
inline QString StelkoDataFile(const QString &name)
{
    return QStringLiteral(STELKO_TEST_DATA_DIR "/") + name;
}

inline QString StelkoProgram()
{
    return QStringLiteral(STELKO_BIN_DIR "/Stelko");
}

inline QByteArray ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace kavor::test
