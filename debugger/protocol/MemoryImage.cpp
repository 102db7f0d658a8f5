/*
 * Holds a bounds-checked array of 16-bit words, where reads and writes by index pass Contains
 * first.
 */
#include "debugger/protocol/MemoryImage.h"

#include <algorithm>

namespace norvik {

// Clamping before the cast to size_t makes a negative count empty the image instead of turning
// into a huge one.
void TMemoryImage::Resize(qsizetype words) { words_.resize(size_t(std::clamp<qsizetype>(words, 0, MaxWords)), 0); }

void TMemoryImage::Grow(qsizetype words)
{
    if (words > Size())
        Resize(words);
}

std::optional<quint16> TMemoryImage::Word(qint64 index) const
{
    if (!Contains(index))
        return std::nullopt;
    return words_[size_t(index)];
}

bool TMemoryImage::SetWord(qint64 index, quint16 value)
{
    if (!Contains(index))
        return false;
    words_[size_t(index)] = value;
    return true;
}

} // namespace norvik
