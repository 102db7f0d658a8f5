/*
 * Asks the system for the host name, the user's name and the processor and turns the answers into
 * display text, keeping nothing between calls. A failed query gives an empty text or, for the
 * user, the next source: full name, login name, then the USER variable. ProcessorText only fetches
 * the text that ProcessorTextFrom parses.
 */
#include "shared/util/Facts.h"

#include <QFile>
#include <QList>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

QString loginName(const passwd *pw)
{
    if (pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString ComputerNameText()
{
    // A name that is cut off may come without its closing zero; the zeroed buffer and the length
    // one short guarantee one.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    QString name = QString::fromLocal8Bit(buf);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // "pc1.example" gives "pc1"; a dot at index 0 is left alone, as cutting there would empty the
    // name.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString CurrentUserName(int nameFormat)
{
    // The texts that pw points to lie in this buffer, so it must outlive the last use of pw. When
    // the lookup fails, pw is null and loginName turns to the environment.
    std::vector<char> buf(16384);
    passwd pwd{};
    passwd *pw = nullptr;
    ::getpwuid_r(::geteuid(), &pwd, buf.data(), buf.size(), &pw);
    if (nameFormat == CzNameDisplay && pw && pw->pw_gecos) {
        // The full name is the first comma-separated field of the GECOS text.
        const QString full = QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!full.isEmpty())
            return full;
    }
    return loginName(pw);
}

QString ProcessorTextFrom(const QByteArray &cpuinfo)
{
    QString model;
    QString mhz;
    for (const QByteArray &line : cpuinfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) {
            if (!model.isEmpty())
                break; // the end of the first processor's block
            continue;
        }
        const QByteArray key = line.left(colon).trimmed();
        const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
        // The first value of each key wins, and the clock rate loses its fraction: "2400.123"
        // becomes "2400".
        if (key == "model name" && model.isEmpty())
            model = value;
        else if (key == "cpu MHz" && mhz.isEmpty())
            mhz = value.section(QLatin1Char('.'), 0, 0);
    }
    if (model.isEmpty())
        return {};
    QString text = model;
    if (!mhz.isEmpty())
        text += QStringLiteral(" (") + mhz + QStringLiteral(" MHz)");
    return text;
}

QString ProcessorText()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ProcessorTextFrom(f.readAll());
}
