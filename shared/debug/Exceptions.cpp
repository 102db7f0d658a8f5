/*
 * Turns a stored exception of whatever type into plain facts for logging and display.
 * DescribeException rethrows it and lets the catch clauses sort it: the program's own classes
 * answer through the virtual ClassChain, while foreign types get their name from Demangled. A null
 * pointer yields empty facts.
 */
#include "shared/debug/Exceptions.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

// utf8_ is built from message_, not from the parameter, which has already been moved from; this
// relies on message_ being declared first.
Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8())
{
}

QStringList Exception::ClassChain() const
{
    return {QStringLiteral("Exception"), QStringLiteral("std::exception")};
}

void Abort()
{
    throw EAbort(QString());
}

static QString Demangled(const char *name)
{
    int status = 0;
    // The demangled text is allocated with malloc, so it must be released with std::free; if
    // demangling fails, the raw type name is returned.
    std::unique_ptr<char, void (*)(void *)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && d ? d.get() : name);
}

TExceptionFacts DescribeException(const std::exception_ptr &e)
{
    TExceptionFacts f;
    if (!e)
        return f;
    // The clauses must go from derived to base: with Exception ahead of EAbort, an abort would
    // lose its isAbort flag.
    try {
        std::rethrow_exception(e);
    } catch (const EAbort &x) {
        f.classChain = x.ClassChain();
        f.message = x.Message();
        f.isAbort = true;
        f.raiseAddress = RaiseAddressOf(&x);
    } catch (const Exception &x) {
        f.classChain = x.ClassChain();
        f.message = x.Message();
        f.raiseAddress = RaiseAddressOf(&x);
    } catch (const std::exception &x) {
        f.classChain = {Demangled(typeid(x).name()), QStringLiteral("std::exception")};
        // A plain std::exception would otherwise be listed as its own ancestor.
        if (f.classChain.first() == f.classChain.last())
            f.classChain.removeLast();
        f.message = QString::fromUtf8(x.what());
        f.raiseAddress = RaiseAddressOf(&x);
    } catch (...) {
        const std::type_info *t = abi::__cxa_current_exception_type();
        f.classChain = {t ? Demangled(t->name()) : QStringLiteral("<Unknown>")};
    }
    return f;
}
