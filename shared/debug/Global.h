#pragma once
// Utility routines of the debug library: the fatal box, freeing objects
// safely, indenting text, argument texts, and describing objects.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <typeinfo>
#include <variant>

// Shows a box: type 1 is the error box of the fatal box, type 4 the plain
// message box (application title, no icon). The dialog library installs the
// Czech message box here; without it the text goes to stderr.
using TJUXBoxHandler = std::function<void(const QString &text, int type)>;
TJUXBoxHandler SetJUXBoxHandler(TJUXBoxHandler handler);
void ShowJUXBox(const QString &text, int type);

// Writes the text into the day log at level 2 (CHYBA), shows it in the error
// box and raises a silent abort. With stop, how 0 first ends the event loop
// (QCoreApplication::exit), how 1 closes the day log and ends the process at
// once with exit code 1.
[[noreturn]] void FatalBox(const QString &text, bool stop, int how);

// Frees the object and clears the reference; the reference is cleared
// before the object is freed, so nothing reaches a half-freed object.
// Destructors do not throw, so the freeing itself cannot fail.
template <typename T>
void FreeObjectSafely(T *&object) noexcept
{
    T *o = object;
    object = nullptr;
    delete o;
}

// Inserts furtherIndent fill characters after every CR LF and firstIndent in front.
QString IndentText(const QString &text, int firstIndent, int furtherIndent, QChar fill);

// One element of an argument list for the procedure trace.
struct TJUXClassRef {
    const QMetaObject *meta;
};
using TVarRec = std::variant<std::monostate, qint64, bool, QChar, double, QString, const void *, QObject *, TJUXClassRef, QVariant>;
// Integer decimal, "True"/"False", characters and strings in single quotes
// (inner quotes doubled), a pointer as "0x" and 16 hex digits, an object by
// ObjectSummary, a class as "CLASS of <name>", a variant "VARIANT".
QString VarRecToText(const TVarRec &value);

// Creates the file empty or empties it; raises EInOutError.
void CreateEmptyFile(const QString &path);

// The absolute, cleaned form of a path, with each existing component in the
// letter case the file system stores.
QString LongPathName(const QString &path);

class TJUXObjectInfos {
public:
    // Describes a Qt object: its name, class chain and owner (parent) chain.
    void Fill(const QObject *object);
    // Describes a class chain (own class first) of a thing without a name.
    void FillChain(const QStringList &classChain);

    QString Name() const { return name_; }
    QString ClassName() const { return className_; }
    QString ParentClassName() const { return parentClass_; }
    QString Summary() const { return summary_; }
    QString Ancestry() const { return ancestry_; }
    QString OwnerChain() const { return ownerChain_; }

    static QString SummaryOf(const QString &name, const QString &cls, const QString &parent);

private:
    void Reset();
    QString name_, className_, parentClass_, summary_, ancestry_, ownerChain_;
};

// "<name>: <class> ( <parent class> )".
QString ObjectSummary(const QObject *object);
