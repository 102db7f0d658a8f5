#pragma once
// The memory image: the last known value of every PLC word that the listing
// uses, indexed from 0. Its size is set by the listing's loader; a word
// outside the image can be neither read nor written, and no index wraps
// onto another word.
#include <QtGlobal>
#include <optional>
#include <vector>

namespace norvik {

class TMemoryImage {
public:
    // At most one word per index of 0 .. 65535.
    static constexpr qsizetype MaxWords = 65536;

    qsizetype Size() const { return qsizetype(words_.size()); }
    // New words are 0; a size beyond MaxWords is cut to it.
    void Resize(qsizetype words);
    // Grows to at least that many words (never shrinks).
    void Grow(qsizetype words);
    void Clear() { words_.clear(); }

    bool Contains(qint64 index) const { return index >= 0 && index < qint64(words_.size()); }
    std::optional<quint16> Word(qint64 index) const;
    // False (and nothing written) outside the image.
    bool SetWord(qint64 index, quint16 value);

private:
    std::vector<quint16> words_;
};

} // namespace norvik
