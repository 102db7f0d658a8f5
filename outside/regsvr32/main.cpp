// RegSvr32: registers a server library by calling its DllRegisterServer (or,
// with /u, DllUnregisterServer). /s: no message. Exit code 0 on success.
// "MobrPlc.dll" stands for the file "libMobrPlc.so" when only that exists.
//   RegSvr32 [/u] [/s] library
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    bool unregister = false, silent = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "/u" || a == "/U" || a == "-u")
            unregister = true;
        else if (a == "/s" || a == "/S" || a == "-s")
            silent = true;
        else if (file.empty())
            file = a;
        else {
            std::fprintf(stderr, "RegSvr32: unexpected argument %s\n", a.c_str());
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: RegSvr32 [/u] [/s] library\n");
        return 2;
    }
    // A bare name is looked up as a file, not through the library search path.
    if (file.find('/') == std::string::npos)
        file = "./" + file;
    // "X.dll" names the shared library "libX.so" in the same folder.
    if (access(file.c_str(), F_OK) != 0 && file.size() > 4
        && strcasecmp(file.c_str() + file.size() - 4, ".dll") == 0) {
        const size_t slash = file.rfind('/');
        file = file.substr(0, slash + 1) + "lib" + file.substr(slash + 1, file.size() - slash - 5) + ".so";
    }
    void *lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "RegSvr32: %s cannot be loaded: %s\n", file.c_str(), dlerror());
        return 3;
    }
    const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<int (*)()>(dlsym(lib, entry));
    if (!fn) {
        std::fprintf(stderr, "RegSvr32: %s has no %s\n", file.c_str(), entry);
        return 4;
    }
    const int rc = fn();
    if (rc != 0)
        std::fprintf(stderr, "RegSvr32: %s in %s failed (%d)\n", entry, file.c_str(), rc);
    else if (!silent)
        std::printf("%s in %s succeeded.\n", entry, file.c_str());
    // The library stays loaded until the program ends: unloading a Qt library
    // before exit only races with its static destructors.
    return rc == 0 ? 0 : 5;
}
