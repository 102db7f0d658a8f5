#pragma once
// Bounded reading of a record's bytes: a byte beyond the end reads as 0.
#include <QByteArray>
#include <QtGlobal>

inline quint8 Vonta3ByteAt(const QByteArray &bytes, int index)
{
    return index >= 0 && index < bytes.size() ? static_cast<quint8>(bytes[index]) : 0;
}
