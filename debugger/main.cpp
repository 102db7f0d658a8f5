// Norvik's program entry.
#include "debugger/ui/NorvikEntry.h"

int main(int argc, char **argv)
{
    return norvik::NorvikMain(argc, argv);
}
