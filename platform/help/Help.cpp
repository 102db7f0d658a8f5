/*
 * Chooses what the desktop viewer is given for a help request and hands it over. ContentsTarget
 * and TopicTarget only look and return a path, empty when nothing is found; ShowContents and
 * ShowTopic pass that path to open, which turns an empty one into an error instead of calling
 * shellOpen.
 */
#include "platform/help/Help.h"

#include "platform/paths/Paths.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>

namespace platform::help {

namespace {

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The page of the unpacked help, found without case; empty when missing.
QString unpackedPage(const QString &helpFile, const QString &page)
{
    const QFileInfo info(helpFile);
    const QString folder = info.absolutePath();
    // Only the last extension goes, so "Prog.1.chm" gives the folder "Prog.1"; topic "intro" then
    // tries "Prog.1\intro.htm" before "Prog.1\intro.html".
    const QString stem = info.completeBaseName();
    for (const char *extension : {".htm", ".html"}) {
        const QString path =
            ResolveStoredPath(folder, QString(stem + QLatin1Char('\\') + page + QLatin1String(extension)));
        if (isFile(path))
            return path;
    }
    return {};
}

bool open(const QString &target, const QString &helpFile, QString *error)
{
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("Soubor nápovědy \"%1\" nebyl nalezen.").arg(helpFile);
        return false;
    }
    return shellOpen(target, error);
}

} // namespace

QString ContentsTarget(const QString &helpFile)
{
    if (isFile(helpFile))
        return QFileInfo(helpFile).absoluteFilePath();
    return unpackedPage(helpFile, QStringLiteral("index"));
}

QString TopicTarget(const QString &helpFile, const QString &topic)
{
    // A topic is one file name: with a separator it could name a page outside the help's folder,
    // so it goes straight to the help file.
    if (!topic.isEmpty() && !topic.contains(QLatin1Char('/')) && !topic.contains(QLatin1Char('\\'))
        && topic != QLatin1String("..")) {
        const QString page = unpackedPage(helpFile, topic);
        if (!page.isEmpty())
            return page;
    }
    return isFile(helpFile) ? QFileInfo(helpFile).absoluteFilePath() : QString();
}

bool ShowContents(const QString &helpFile, QString *error)
{
    return open(ContentsTarget(helpFile), helpFile, error);
}

bool ShowTopic(const QString &helpFile, const QString &topic, QString *error)
{
    return open(TopicTarget(helpFile, topic), helpFile, error);
}

} // namespace platform::help
