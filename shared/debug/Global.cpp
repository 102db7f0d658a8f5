/*
 * Basic services for the debug code: message boxes, the fatal stop, text indentation, and readable
 * descriptions of argument values and objects. Boxes go through one replaceable handler shared by
 * the whole process, with stderr as the fallback. VarRecToText turns a traced value into text and
 * passes objects on to ObjectSummary, which fills a TJUXObjectInfos and returns its summary. The
 * object facts are copied into strings, so they can outlive the object they describe.
 */
#include "shared/debug/Global.h"

#include "shared/debug/Exceptions.h"
#include "shared/debug/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {
TJUXBoxHandler &BoxHandler()
{
    static TJUXBoxHandler h;
    return h;
}
// Fill uses NA where there is nothing to describe, such as a null object or a class without a
// superclass, and Unknown where an object exists but has no name.
const QString NA = QStringLiteral("<N/A>");
const QString Unknown = QStringLiteral("<Unknown>");

QString Quoted(const QString &s)
{
    // Inner quotes are doubled so that the end of the value stays recognisable: it's becomes
    // 'it''s'. The copy is needed because replace changes the string in place.
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}
} // namespace

TJUXBoxHandler SetJUXBoxHandler(TJUXBoxHandler handler)
{
    // The old handler is handed back so that a caller can put it back later; an empty handler
    // restores the stderr output.
    TJUXBoxHandler old = std::move(BoxHandler());
    BoxHandler() = std::move(handler);
    return old;
}

void ShowJUXBox(const QString &text, int type)
{
    if (BoxHandler()) {
        BoxHandler()(text, type);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void FatalBox(const QString &text, bool stop, int how)
{
    // Logged before the box is shown, so the text is recorded even if the box fails or the process
    // ends while it is open.
    if (TJUXApplication *app = TJUXApplication::Instance())
        app->Log().Add(LogError, text);
    try {
        ShowJUXBox(text, 1);
    } catch (...) {
        // A box that cannot be shown does not stop the abort.
    }
    if (stop) {
        // With how equal to 1 the process ends here: the system is shut down explicitly first,
        // because _exit runs neither static destructors nor atexit handlers.
        if (how == 1) {
            DoneJUXSystem();
            ::_exit(1);
        }
        // This only asks the event loop to end; control comes back here and the throw below still
        // has to unwind the current action.
        if (QCoreApplication::instance())
            QCoreApplication::exit(0);
    }
    // Reached in every case but the immediate exit, so code after a FatalBox call does not run.
    // EAbort is used because the text has already been shown and the exception hook ignores that
    // class.
    throw EAbort(text);
}

QString IndentText(const QString &text, int firstIndent, int furtherIndent, QChar fill)
{
    // Negative indents count as 0. With indents 2 and 4 and a blank as fill, "a\r\nb" becomes "
    // a\r\n    b"; a lone "\n" is not treated as a line break.
    QString out = QString(qMax(firstIndent, 0), fill) + text;
    const QString further = QStringLiteral("\r\n") + QString(qMax(furtherIndent, 0), fill);
    out.replace(QStringLiteral("\r\n"), further);
    return out;
}

QString VarRecToText(const TVarRec &value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QString(); }
        QString operator()(qint64 v) const { return QString::number(v); }
        QString operator()(bool v) const { return v ? QStringLiteral("True") : QStringLiteral("False"); }
        QString operator()(QChar v) const { return Quoted(QString(v)); }
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
        QString operator()(double v) const { return QString::number(v, 'g', 15); }
        QString operator()(const QString &v) const { return Quoted(v); }
        QString operator()(const void *v) const
        {
            // The prefix is added after toUpper so that its x stays lower case; 0x1f prints as
            // 0x000000000000001F.
            return QStringLiteral("0x") + QString::number(quint64(quintptr(v)), 16).toUpper().rightJustified(16, u'0');
        }
        QString operator()(QObject *v) const { return ObjectSummary(v); }
        QString operator()(TJUXClassRef v) const
        {
            return QStringLiteral("CLASS of ") + (v.meta ? QString::fromLatin1(v.meta->className()) : Unknown);
        }
        QString operator()(const QVariant &) const { return QStringLiteral("VARIANT"); }
    };
    return std::visit(Visitor{}, value);
}

void CreateEmptyFile(const QString &path)
{
    QFile f(path);
    // Opening is all that is needed to create the file; one that already exists loses its content.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("%1: %2").arg(path, f.errorString()));
}

QString LongPathName(const QString &path)
{
    // The path is made absolute and cleaned first, so the loop meets no "." or ".." parts.
    const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = abs.split(u'/', Qt::SkipEmptyParts);
    QString out;
    for (const QString &p : parts) {
        QString name = p;
        const QDir dir(out.isEmpty() ? QStringLiteral("/") : out);
        // An exact match wins, so names differing only in case are not mixed up. The search runs
        // in the path corrected so far, which lets later parts be found below a corrected one. A
        // part without any match is kept as given, so a path that does not exist still gives a
        // result.
        if (!QFileInfo::exists(dir.filePath(p))) {
            // A component given in another letter case: the stored name.
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &e : entries)
                if (e.compare(p, Qt::CaseInsensitive) == 0) {
                    name = e;
                    break;
                }
        }
        out += u'/' + name;
    }
    return out.isEmpty() ? QStringLiteral("/") : out;
}

QString TJUXObjectInfos::SummaryOf(const QString &name, const QString &cls, const QString &parent)
{
    // The three texts are filled in by one arg call, so a "%2" inside an object name is not taken
    // for a placeholder.
    return QStringLiteral("%1: %2 ( %3 )").arg(name, cls, parent);
}

void TJUXObjectInfos::Reset()
{
    name_ = className_ = parentClass_ = summary_ = ancestry_ = ownerChain_ = NA;
}

void TJUXObjectInfos::Fill(const QObject *object)
{
    // Clears the facts of an earlier object; for a null object they all stay "<N/A>", and the
    // summary is still built from them.
    Reset();
    if (object) {
        const QMetaObject *mo = object->metaObject();
        className_ = QString::fromLatin1(mo->className());
        name_ = object->objectName().isEmpty() ? Unknown : object->objectName();
        QStringList owners;
        // Walks from the nearest owner outwards, so the chain reads from the direct parent to the
        // topmost one.
        for (const QObject *o = object->parent(); o; o = o->parent()) {
            const QMetaObject *m = o->metaObject();
            owners << SummaryOf(o->objectName().isEmpty() ? Unknown : o->objectName(), QString::fromLatin1(m->className()),
                m->superClass() ? QString::fromLatin1(m->superClass()->className()) : NA);
        }
        if (!owners.isEmpty())
            ownerChain_ = owners.join(QStringLiteral(" -> "));
        if (mo->superClass())
            parentClass_ = QString::fromLatin1(mo->superClass()->className());
        QStringList chain;
        for (const QMetaObject *m = mo; m; m = m->superClass())
            chain << QString::fromLatin1(m->className());
        ancestry_ = chain.join(QStringLiteral(" > "));
    }
    // Built last, from the final values: a QTimer named "poll" gives "poll: QTimer ( QObject )".
    summary_ = SummaryOf(name_, className_, parentClass_);
}

// For things known only by their class chain, such as exceptions, own class first. Name and owners
// stay "<N/A>": the chain EAbort, Exception, std::exception gives "<N/A>: EAbort ( Exception )".
void TJUXObjectInfos::FillChain(const QStringList &classChain)
{
    Reset();
    if (!classChain.isEmpty()) {
        className_ = classChain.first();
        if (classChain.size() > 1)
            parentClass_ = classChain[1];
        ancestry_ = classChain.join(QStringLiteral(" > "));
    }
    summary_ = SummaryOf(name_, className_, parentClass_);
}

QString ObjectSummary(const QObject *object)
{
    TJUXObjectInfos infos;
    infos.Fill(object);
    return infos.Summary();
}
