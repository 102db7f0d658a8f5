#pragma once
// Bytes written as numbers, for golden payloads and records.
#include <QByteArray>
#include <initializer_list>

namespace kavor::test {

inline QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

} // namespace kavor::test
