#pragma once
// The exception classes of the debug library and of the programs. Each one
// knows its class chain (its own name, then its ancestors up to
// std::exception), which the exception log and dialog show.
#include <QString>
#include <QStringList>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }
    // Own class first, root last.
    virtual QStringList ClassChain() const;

private:
    QString message_;
    QByteArray utf8_;
};

#define JUX_DECLARE_EXCEPTION(Name, Parent)                                       \
    class Name : public Parent {                                                  \
    public:                                                                       \
        using Parent::Parent;                                                     \
        QStringList ClassChain() const override                                   \
        {                                                                         \
            QStringList chain = Parent::ClassChain();                             \
            chain.prepend(QStringLiteral(#Name));                                 \
            return chain;                                                         \
        }                                                                         \
    }

// The silent abort: ends an action without any message; the exception hook
// ignores it (and every class derived from it).
JUX_DECLARE_EXCEPTION(EAbort, Exception);
JUX_DECLARE_EXCEPTION(EInOutError, Exception);
JUX_DECLARE_EXCEPTION(EOSError, Exception);
JUX_DECLARE_EXCEPTION(EMapFileException, Exception);

// Raises a silent abort with an empty message.
[[noreturn]] void Abort();

// The address at which the exception object at obj was thrown on this thread
// (the return address of the throw), or 0 when it is not known. Works for every
// exception that code linked into the program throws, ours or foreign.
quintptr RaiseAddressOf(const void *obj);

// Class chain and message of any exception: ours give their own; a standard
// exception gives its demangled type name and "std::exception"; anything else
// its demangled type name only.
struct TExceptionFacts {
    QStringList classChain;
    QString message;
    quintptr raiseAddress = 0;
    bool isAbort = false;
};
TExceptionFacts DescribeException(const std::exception_ptr &e);
