// shm_peer NAME SIZE: opens the block and prints "existed=0|1 size=N"; then
// reads commands from standard input, one a line:
//   read           -> "text=<the block's text>"
//   write TEXT     -> "written=N"
// and ends at the end of its input.
#include "platform/shm/SharedMemory.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    platform::SharedMemory block;
    if (!block.create(QString::fromLocal8Bit(argv[1]), std::stoul(argv[2]))) {
        std::fprintf(stderr, "%s\n", qPrintable(block.errorString()));
        return 3;
    }
    std::printf("existed=%d size=%zu\n", block.alreadyExisted() ? 1 : 0, block.size());
    std::fflush(stdout);
    std::string cmd;
    while (std::cin >> cmd) {
        if (cmd == "read") {
            std::printf("text=%s\n", block.readText().constData());
        } else if (cmd == "write") {
            std::string text;
            std::cin >> text;
            std::printf("written=%zu\n", block.writeText(QByteArray::fromStdString(text)));
        }
        std::fflush(stdout);
    }
    return 0;
}
