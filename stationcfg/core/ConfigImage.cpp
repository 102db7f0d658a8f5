/*
 * Copies the configuration block's bytes to and from plain structs, one field at a time, so the
 * image does not depend on how the structs lie in memory. Each Read has a Write with the same
 * offsets, and the two must be changed together. Offsets and indexes are used as given, so callers
 * keep them inside the image.
 */
#include "stationcfg/core/ConfigImage.h"

#include <algorithm>

ChannelBlock ChannelBlock::Read(const ConfigImage &image, int offset)
{
    ChannelBlock c;
    const uint8_t *p = image.data() + offset;
    c.rxStation = p[0];
    c.txStation = p[1];
    c.rxModem = p[2];
    c.txModem = p[3];
    c.protocol = p[4];
    c.packet = p[5];
    c.baud = p[6];
    c.general = p[7];
    c.special = p[8];
    c.transfers = p[9];
    // Bytes 0x01 and 0x2C give 300 seconds.
    c.period = uint16_t(p[10] << 8 | p[11]);
    return c;
}

void ChannelBlock::Write(ConfigImage &image, int offset) const
{
    uint8_t *p = image.data() + offset;
    p[0] = rxStation;
    p[1] = txStation;
    p[2] = rxModem;
    p[3] = txModem;
    p[4] = protocol;
    p[5] = packet;
    p[6] = baud;
    p[7] = general;
    p[8] = special;
    p[9] = transfers;
    p[10] = uint8_t(period >> 8);
    p[11] = uint8_t(period & 0xFF);
    // A Read followed by a Write therefore does not keep what these five bytes held.
    std::fill(p + 12, p + cfg::kChannelSize, uint8_t(0));
}

StationEntry StationEntry::Read(const ConfigImage &image, int index)
{
    // Index runs from 0 to kMaxStations - 1: entry 0 starts at 68, entry 6 at 188.
    const int at = cfg::kEntries + cfg::kEntrySize * index;
    StationEntry e;
    e.address = image[at];
    e.general = image[at + 1];
    e.special = image[at + 2];
    e.transfers = image[at + 3];
    e.io = ReadIoTable(image, at + 4);
    return e;
}

void StationEntry::Write(ConfigImage &image, int index) const
{
    const int at = cfg::kEntries + cfg::kEntrySize * index;
    image[at] = address;
    image[at + 1] = general;
    image[at + 2] = special;
    image[at + 3] = transfers;
    // The 4 bytes above and the 16 of the table fill the whole entry, so nothing old remains in
    // it.
    WriteIoTable(image, at + 4, io);
}

IoTable ReadIoTable(const ConfigImage &image, int offset)
{
    IoTable io;
    std::copy_n(image.begin() + offset, io.size(), io.begin());
    return io;
}

void WriteIoTable(ConfigImage &image, int offset, const IoTable &io)
{
    std::copy(io.begin(), io.end(), image.begin() + offset);
}
