// Compiled into every test program: the environment that the tests rely on,
// set before main() runs unless the caller already chose a value. Sanitizer
// options come from the hooks the runtimes ask for at start-up.
#include <cstdlib>

#ifndef KAVOR_TEST_ROOT_DIR
#error "KAVOR_TEST_ROOT_DIR must be defined"
#endif

extern "C" const char *__asan_default_options() { return "abort_on_error=0"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("KAVOR_TEST_ROOT", KAVOR_TEST_ROOT_DIR, 0);
        setenv("KAVOR_SOURCE_DIR", KAVOR_SOURCE_ROOT_DIR, 0);
        setenv("KAVOR_BIN_DIR", KAVOR_BIN_ROOT_DIR, 0);
        // Leak checks stay on, also in the programs a test starts, with the
        // one leak of a system library suppressed.
        setenv("LSAN_OPTIONS",
               "suppressions=" KAVOR_SOURCE_ROOT_DIR "/tests/support/lsan-suppressions.txt:print_suppressions=0", 0);
    }
};

const TestEnvironment environment;

} // namespace
