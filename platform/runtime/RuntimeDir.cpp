/*
 * Picks the folder that holds this user's runtime files and turns object names into file names for
 * it. runtimeDir tries the XDG location first and the /tmp location second. Each folder it may
 * return goes through ensurePrivateDir, which makes it if needed and then lets isPrivateDir judge
 * it. Nothing is cached, so each call repeats the checks, and failure texts travel back through
 * optional error pointers.
 */
#include "platform/runtime/RuntimeDir.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Creates the folder (only its last component) with 0700 and checks it.
bool ensurePrivateDir(const QString &path, QString *error)
{
    const QByteArray p = QFile::encodeName(path);
    // EEXIST is no failure here: the folder may be left from an earlier run or made by another
    // process just now, and the check below decides whether it will do.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) {
        setError(error, QStringLiteral("cannot create %1: %2").arg(path, errnoText()));
        return false;
    }
    return isPrivateDir(path, error);
}

} // namespace

bool isPrivateDir(const QString &path, QString *error)
{
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link to a folder fails the S_ISDIR test instead
    // of being followed.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        setError(error, QStringLiteral("%1: %2").arg(path, errnoText()));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        setError(error, QStringLiteral("%1 is not a folder (or is a symbolic link)").arg(path));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        setError(error, QStringLiteral("%1 belongs to another user").arg(path));
        return false;
    }
    // 077 covers the group and other bits: 0700 gives 0 and passes, 0750 gives 050 and is refused.
    if ((st.st_mode & 077) != 0) {
        setError(error, QStringLiteral("%1 is open to other users (mode %2)")
                            .arg(path)
                            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
        return false;
    }
    return true;
}

QString runtimeDir(QString *error)
{
    QString why;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && xdg.startsWith(QLatin1Char('/'))) {
        QString base = xdg;
        while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // The base itself must be ours and private as the XDG rules demand.
        if (isPrivateDir(base, &why)) {
            const QString dir = base + QStringLiteral("/kavor");
            if (ensurePrivateDir(dir, &why))
                return dir;
        }
    }
    const QString fallback = QStringLiteral("/tmp/kavor-%1").arg(::geteuid());
    QString why2;
    if (ensurePrivateDir(fallback, &why2))
        return fallback;
    // When both places fail, the caller gets both reasons, the XDG one first.
    setError(error, why.isEmpty() ? why2 : why + QStringLiteral("; ") + why2);
    return {};
}

QByteArray objectToken(const QString &name)
{
    // A lone "%" cannot clash with an encoded name, where two hex digits follow each "%".
    if (name.isEmpty())
        return QByteArrayLiteral("%");
    const QByteArray utf8 = name.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    static const char hex[] = "0123456789ABCDEF";
    for (char c : utf8) {
        // Unsigned, so that a byte such as 0xC3 gives the table indexes 12 and 3, hence "%C3", and
        // not a negative index.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-') {
            out.append(c);
        } else {
            out.append('%');
            out.append(hex[u >> 4]);
            out.append(hex[u & 15]);
        }
    }
    return out;
}

} // namespace platform
