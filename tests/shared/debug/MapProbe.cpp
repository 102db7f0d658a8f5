/*
 * Throws an EInOutError when the depth is positive, and otherwise returns.
 */
#include "tests/shared/debug/MapProbe.h"

#include "shared/debug/Exceptions.h"

__attribute__((noinline)) void TProbeThrower::Fire(int depth)
{
    if (depth > 0)
        throw EInOutError(QStringLiteral("probe %1").arg(depth)); // probe: throw line
}
