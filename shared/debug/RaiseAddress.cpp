// Remembers where each exception was thrown. Every throw in code linked into
// the program goes through __cxa_throw; ours notes the return address (which
// lies in the throwing function) against the exception object and hands on to
// the runtime's own. The note lives in a small ring per thread, which is
// enough because the hook asks while the exception is being handled.
#include <dlfcn.h>
#include <typeinfo>
#include <QtGlobal>

namespace {
struct ThrowNote {
    const void *object;
    quintptr address;
};
constexpr int RingSize = 32;
thread_local ThrowNote ring[RingSize];
thread_local unsigned ringNext = 0;

using ThrowFn = void (*)(void *, void *, void (*)(void *));
} // namespace

extern "C" [[noreturn]] void __cxa_throw(void *obj, void *tinfo, void (*dest)(void *))
{
    static const ThrowFn next = reinterpret_cast<ThrowFn>(dlsym(RTLD_NEXT, "__cxa_throw"));
    ring[ringNext % RingSize] = {obj, reinterpret_cast<quintptr>(__builtin_return_address(0))};
    ++ringNext;
    next(obj, tinfo, dest);
    __builtin_unreachable();
}

quintptr RaiseAddressOf(const void *obj)
{
    for (int i = 1; i <= RingSize; ++i) {
        const ThrowNote &n = ring[(ringNext - i) % RingSize];
        if (n.object == obj && n.address)
            return n.address;
    }
    return 0;
}
