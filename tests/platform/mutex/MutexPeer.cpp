// mutex_peer NAME: opens the named mutex and prints "existed=0|1"; then reads
// commands from standard input, one a line, and answers each:
//   trylock        -> "locked=0|1"
//   lock MS        -> "locked=0|1" after waiting at most MS milliseconds
//   unlock         -> "unlocked"
// and ends at the end of its input.
#include "platform/mutex/NamedMutex.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    platform::NamedMutex mutex(QString::fromLocal8Bit(argv[1]));
    if (!mutex.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(mutex.errorString()));
        return 3;
    }
    std::printf("existed=%d\n", mutex.alreadyExisted() ? 1 : 0);
    std::fflush(stdout);
    std::string cmd;
    while (std::cin >> cmd) {
        if (cmd == "trylock") {
            std::printf("locked=%d\n", mutex.tryLock() ? 1 : 0);
        } else if (cmd == "lock") {
            int ms = 0;
            std::cin >> ms;
            std::printf("locked=%d\n", mutex.lock(ms) ? 1 : 0);
        } else if (cmd == "unlock") {
            mutex.unlock();
            std::printf("unlocked\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
