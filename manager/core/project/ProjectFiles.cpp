#include "manager/core/project/ProjectFiles.h"

#include "platform/ini/IniDocument.h"
#include "platform/ini/StoredDocument.h"
#include "platform/text/Cp1250.h"
#include "platform/text/UpperCaseCz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace prjfiles {

namespace {

CopyFaultHook &copyFaultHook()
{
    static CopyFaultHook hook;
    return hook;
}

void sortCz(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return platform::UpperCaseCzText(a) < platform::UpperCaseCzText(b);
    });
}

QString setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return text;
}

} // namespace

bool IsWindowsAbsolutePath(QStringView stored)
{
    if (stored.size() >= 2 && stored[1] == u':' && stored[0].isLetter())
        return true;
    return stored.startsWith(u"\\\\") || stored.startsWith(u"//");
}

QString FullPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString ResolveStoredPath(const QString &baseFolder, QStringView stored)
{
    if (stored.isEmpty() || IsWindowsAbsolutePath(stored))
        return {};
    QString normal = stored.toString();
    normal.replace(u'\\', u'/');
    QString path = normal.startsWith(u'/') ? QStringLiteral("/") : FullPath(baseFolder);
    bool searching = true;
    for (const QString &part : normal.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            path = QDir::cleanPath(path + QStringLiteral("/.."));
            searching = QFileInfo(path).isDir();
            continue;
        }
        const QString exact = path == QLatin1String("/") ? u'/' + part : path + u'/' + part;
        if (!searching || QFileInfo::exists(exact)) {
            path = exact;
            continue;
        }
        QString found;
        const QStringList entries =
            QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &e : entries)
            if (platform::EqualsCz(e, part)) {
                found = e;
                break;
            }
        if (found.isEmpty()) {
            searching = false;
            path = exact;
        } else {
            path = path == QLatin1String("/") ? u'/' + found : path + u'/' + found;
        }
    }
    return path;
}

QString ExtractRelativePath(const QString &baseFolder, const QString &target)
{
    QString rel = QDir(FullPath(baseFolder)).relativeFilePath(FullPath(target));
    if (rel == QLatin1String("."))
        rel.clear();
    rel.replace(u'/', u'\\');
    return rel;
}

QStringList SubFolders(const QString &folder)
{
    QStringList out;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &e : entries)
        if (!e.fileName().startsWith(u'.') && !e.isSymLink())
            out.append(e.fileName());
    sortCz(out);
    return out;
}

QStringList FilesIn(const QString &folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &e : entries)
        if (e.isFile())
            out.append(e.fileName());
    sortCz(out);
    return out;
}

CopyFaultHook SetCopyFaultHook(CopyFaultHook hook)
{
    CopyFaultHook previous = std::move(copyFaultHook());
    copyFaultHook() = std::move(hook);
    return previous;
}

bool CopyFileAtomic(const QString &source, const QString &target, QString *error)
{
    const QFileInfo src(source);
    if (!src.isFile()) {
        setError(error, QStringLiteral("Soubor \"%1\" neexistuje.").arg(source));
        return false;
    }
    const QFileInfo dst(target);
    if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(source, in.errorString()));
        return false;
    }
    QTemporaryFile out(dst.absolutePath() + QStringLiteral("/.") + dst.fileName() + QStringLiteral(".XXXXXX.tmp"));
    out.setAutoRemove(true);
    if (!out.open()) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(target, out.errorString()));
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(target, out.errorString()));
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(source, in.errorString()));
        return false;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(target, out.errorString()));
        return false;
    }
    out.setPermissions(src.permissions());
    if (copyFaultHook() && !copyFaultHook()(target)) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: přerušeno").arg(target));
        return false;
    }
    const QByteArray from = QFile::encodeName(out.fileName());
    const QByteArray to = QFile::encodeName(dst.absoluteFilePath());
    if (::rename(from.constData(), to.constData()) != 0) {
        setError(error, QStringLiteral("Soubor \"%1\" nelze zapsat: %2")
                            .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

bool RewriteIniSection(const QString &iniFile, const QString &section, const QList<QPair<QString, QString>> &entries,
                       QString *error)
{
    for (const auto &[key, value] : entries) {
        QString why = platform::IniDocument::checkWrite(section, key, value);
        if (why.isEmpty() && !platform::cp1250::representable(section + key + value))
            why = QStringLiteral("\"%1\" nelze zapsat v kódové stránce 1250").arg(value);
        if (!why.isEmpty()) {
            setError(error, QStringLiteral("Do souboru \"%1\" nelze zapsat: %2").arg(iniFile, why));
            return false;
        }
    }
    platform::StoredDocument<platform::IniDocument> doc(
        iniFile, QStringLiteral("settings file"),
        [](const QByteArray &bytes, QString *why) -> std::optional<platform::IniDocument> {
            if (bytes.contains('\0')) {
                *why = QStringLiteral("it contains NUL bytes");
                return std::nullopt;
            }
            return platform::IniDocument(platform::cp1250::decode(bytes));
        },
        [](const platform::IniDocument &d) { return platform::cp1250::encode(d.toText()); });
    const bool ok = doc.modify([&](platform::IniDocument &d) {
        bool changed = false;
        QStringList wanted;
        for (const auto &[key, value] : entries) {
            wanted.append(platform::IniDocument::foldName(key));
            changed |= d.setValue(section, key, value);
        }
        for (const QString &key : d.keys(section))
            if (!wanted.contains(platform::IniDocument::foldName(key)))
                changed |= d.removeKey(section, key);
        return changed;
    });
    if (!ok)
        setError(error, doc.error());
    return ok;
}

QString VersionDateText(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return QString::asprintf("%02d.%02d.%02d - %02d:%02d:%02d", d.day(), d.month(), d.year() % 100, t.hour(),
                             t.minute(), t.second());
}

QString DefaultDateTimeText(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString text = QString::asprintf("%02d.%02d.%04d", d.day(), d.month(), d.year());
    if (t != QTime(0, 0))
        text += QString::asprintf(" %02d:%02d:%02d", t.hour(), t.minute(), t.second());
    return text;
}

std::optional<QDateTime> ParseVersionDateText(QStringView text, int pivotYear)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})(?:\\s*-?\\s+|\\s+-?\\s*)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.capturedLength(3) == 2) {
        if (pivotYear <= 0)
            pivotYear = QDate::currentDate().year();
        const int low = pivotYear - 50;
        year += low / 100 * 100;
        if (year < low)
            year += 100;
    }
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace prjfiles
