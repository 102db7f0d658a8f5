// Zambor's program entry.
#include "manager/ui/ZamborEntry.h"

int main(int argc, char **argv)
{
    return ZamborMain(argc, argv);
}
