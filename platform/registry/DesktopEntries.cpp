/*
 * Builds .desktop files and MIME package XML in memory, writes them under the user's data and
 * config folders, and refreshes the caches that depend on them. The register functions share one
 * path: check the input, build the text through ExecLine and desktopEntry, hand it to
 * writeIfChanged, and run a cache tool only when that reports a write; autostart needs no tool.
 * One Result passes by pointer through the helpers and gathers the outcome. Nothing is kept
 * between calls, so an entry is found again by the file name that idFor makes from its id.
 */
#include "platform/registry/DesktopEntries.h"

#include "platform/ini/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace platform::desktop {

namespace {

QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

// A name usable in file names and MIME types.
QString idFor(const QString &name)
{
    // Works on single UTF-16 units after lowering the case, so "Šablona 3" gives "-ablona-3".
    // Names that differ only in case or in replaced characters share one id, and so one file.
    QString out;
    for (QChar c : name.toLower()) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' ||
                          u == u'+' || u == u'-';
        out += keep ? c : QChar(u'-');
    }
    return out.isEmpty() ? QStringLiteral("unnamed") : out;
}

// Escapes of the Desktop Entry "string" type.
QString escapeString(const QString &s)
{
    // One pass over the source, so a backslash that was just added is never doubled again.
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    // Readers of the format skip blanks after "=", so a leading space would be lost if written
    // plainly. This is done after the loop, which would otherwise double the backslash of "\s".
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// First of two escaping layers: this one is for the Exec parser, and desktopEntry then applies
// escapeString to the whole line. The argument a$b becomes "a\$b" here and "a\\$b" in the file.
QString quoteArgument(const QString &arg, bool always)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString a = arg;
    // A single "%" would start a field code. "%" is not in the reserved set, so 50% becomes 50%%
    // without quotes.
    a.replace(u'%', QStringLiteral("%%"));
    // An empty argument must be written as "" or it would vanish between the separating spaces.
    bool need = always || a.isEmpty();
    for (QChar c : a)
        need = need || reserved.contains(c);
    if (!need)
        return a;
    QString out = QStringLiteral("\"");
    for (QChar c : a) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// Writes the file only when its content differs; the folder is created.
bool writeIfChanged(const QString &path, const QByteArray &bytes, Result *r)
{
    // Returns true only after a write. False means either that nothing had to be done or that it
    // failed, so callers look at r->ok to tell the two apart.
    StoredFile f(path);
    f.refresh(true);
    if (f.state() == StoredFile::State::Ok && f.bytes() == bytes)
        return false;
    if (!QDir().mkpath(QFileInfo(path).path())) {
        r->ok = false;
        r->error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QString error;
    if (!f.replace(bytes, &error)) {
        r->ok = false;
        r->error = error;
        return false;
    }
    r->changed = true;
    return true;
}

// Runs a cache tool when it is installed; a missing tool is no error.
void runTool(const QString &tool, const QString &folder, Result *r)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return;
    QProcess p;
    p.setProgram(exe);
    p.setArguments({folder});
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    // waitForFinished also returns false when the process could not start, so that case, a run
    // over 60 seconds, a crash and a nonzero exit code all end here.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // After a timeout the tool is still running; it is killed and waited for, so that p is not
        // destroyed with a live process and its output so far can be read.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        r->ok = false;
        r->error = QStringLiteral("%1 %2 failed: %3").arg(tool, folder, QString::fromLocal8Bit(p.readAll()).trimmed());
    }
}

QByteArray desktopEntry(const QString &name, const QString &exec, const QStringList &extra)
{
    // Both values go in through one arg call. With chained calls a "%2" inside the name would be
    // taken as the place of the Exec value.
    QString s = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nExec=%2\nTerminal=false\n")
                    .arg(escapeString(name), escapeString(exec));
    // Extra lines are written as they come, without escaping, so the caller passes finished
    // "Key=value" text.
    for (const QString &line : extra)
        s += line + u'\n';
    return s.toUtf8();
}

} // namespace

QString ExecLine(const QString &program, const QStringList &arguments, const QString &fieldCode)
{
    QStringList parts{quoteArgument(program, true)};
    for (const QString &a : arguments)
        parts.append(quoteArgument(a, false));
    // The field code is added raw; quoteArgument would turn %f into the literal text %%f.
    if (!fieldCode.isEmpty())
        parts.append(fieldCode);
    return parts.join(u' ');
}

QString MimeTypeFor(const QString &typeName) { return QStringLiteral("application/x-") + idFor(typeName); }

QString DesktopFilePath(const QString &id)
{
    return dataHome() + QStringLiteral("/applications/kavor-") + idFor(id) + QStringLiteral(".desktop");
}

QString MimePackagePath(const QString &typeName)
{
    return dataHome() + QStringLiteral("/mime/packages/kavor-") + idFor(typeName) + QStringLiteral(".xml");
}

QString AutostartFilePath(const QString &id)
{
    return configHome() + QStringLiteral("/autostart/kavor-") + idFor(id) + QStringLiteral(".desktop");
}

Result RegisterFileType(const QString &extension, const QString &typeName, const QString &description,
                        const QString &program, const QStringList &arguments)
{
    Result r;
    QString ext = extension;
    // Every dot goes, not just the first: ".PR3" becomes "PR3" here and the pattern "*.pr3" below.
    ext.remove(u'.');
    if (ext.isEmpty() || program.isEmpty() || typeName.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("a file type needs an extension, a type name and a program");
        return r;
    }
    const QString mime = MimeTypeFor(typeName);
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    w.writeStartElement(QStringLiteral("mime-type"));
    w.writeAttribute(QStringLiteral("type"), mime);
    w.writeTextElement(QStringLiteral("comment"), description);
    // An empty element closes itself, so the two end calls below belong to mime-type and
    // mime-info. Its attribute has to be written before anything else.
    w.writeEmptyElement(QStringLiteral("glob"));
    w.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + ext.toLower());
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();

    if (writeIfChanged(MimePackagePath(typeName), xml, &r))
        runTool(QStringLiteral("update-mime-database"), dataHome() + QStringLiteral("/mime"), &r);
    // Stops here on failure, so that no handler is written for a type whose definition is not in
    // place.
    if (!r.ok)
        return r;
    const QByteArray entry = desktopEntry(description.isEmpty() ? typeName : description,
                                          ExecLine(program, arguments, QStringLiteral("%f")),
                                          {QStringLiteral("MimeType=") + mime + u';', QStringLiteral("NoDisplay=true")});
    if (writeIfChanged(DesktopFilePath(typeName), entry, &r))
        runTool(QStringLiteral("update-desktop-database"), dataHome() + QStringLiteral("/applications"), &r);
    return r;
}

// The entry goes to the same folder and name pattern as those of file types, so an id equal to a
// type name would replace that type's handler.
Result RegisterFolderCommand(const QString &id, const QString &name, const QString &program,
                             const QStringList &arguments)
{
    Result r;
    if (id.isEmpty() || program.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("a folder command needs an id and a program");
        return r;
    }
    const QByteArray entry = desktopEntry(name.isEmpty() ? id : name, ExecLine(program, arguments, QStringLiteral("%f")),
                                          {QStringLiteral("MimeType=inode/directory;"), QStringLiteral("NoDisplay=true")});
    if (writeIfChanged(DesktopFilePath(id), entry, &r))
        runTool(QStringLiteral("update-desktop-database"), dataHome() + QStringLiteral("/applications"), &r);
    return r;
}

Result RegisterAutostart(const QString &id, const QString &name, const QString &program, const QStringList &arguments)
{
    Result r;
    if (id.isEmpty() || program.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("an autostart entry needs an id and a program");
        return r;
    }
    // No field code is given, since a login passes no file. The return value is not needed, as r
    // already holds both the change and the error.
    writeIfChanged(AutostartFilePath(id), desktopEntry(name.isEmpty() ? id : name, ExecLine(program, arguments), {}), &r);
    return r;
}

Result RemoveAutostart(const QString &id)
{
    Result r;
    const QString path = AutostartFilePath(id);
    // A missing entry is a success with changed left false, so removing twice is harmless.
    if (QFileInfo::exists(path)) {
        if (QFile::remove(path)) {
            r.changed = true;
        } else {
            r.ok = false;
            r.error = QStringLiteral("cannot remove %1").arg(path);
        }
    }
    return r;
}

} // namespace platform::desktop
