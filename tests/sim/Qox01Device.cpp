/*
 * Plays the device side of the QOX01 protocol. Answer unwraps a request, lets Handle build the
 * reply and frames it with the request's own sequence number. Handle walks the top-level codes and
 * passes each 0x80 to block, which walks the sub-requests up to 0xFF. Both append to one reply and
 * change state that lasts into later requests, such as the clock, the power flags, the data areas
 * and the kernel image.
 */
#include "tests/sim/Qox01Device.h"

#include <utility>

namespace sim {

namespace {
// Reads past the end give 0, so a request that is cut short is parsed as if zeros followed.
quint8 at(const QByteArray &b, int i)
{
    return i >= 0 && i < b.size() ? quint8(b[i]) : 0;
}
} // namespace

Qox01Device::Qox01Device(QObject *parent) : Device(parent)
{
    // The lengths are given because the data holds zero bytes, at which a plain C string would
    // end.
    gsmRecord = QByteArray("\x55\x0F\x0F\x04\x01\x05\x0A\x00\x3C\x02\x00\x07", 12)
        + QByteArray("\x14\x07\x02\x05\x03\x09", 6) + QByteArray("\x99\x99\x99\x99\x99\x99", 6) + "O2-CZ"
        + QByteArray(1, '\0');
}

void Qox01Device::SendUnasked(const QByteArray &payload, int delayMs)
{
    WriteRaw(Qox01Frame(0, payload), delayMs);
}

quint8 Qox01Device::CheckByte(const QByteArray &data)
{
    // The cast keeps the low byte: a sum of 0xF0 gives 0x145 and so 0x45.
    return quint8(Sum(data) + 0x55);
}

QByteArray Qox01Device::identification() const
{
    QByteArray a;
    a += 'a';
    a += char(kernelRunning ? 1 : 0);
    // Each text is closed by a NUL, so an empty one still takes a byte and the later ones keep
    // their place.
    for (const QByteArray &t : {name, secondText, serial, version, kernelDate})
        a += t + QByteArray(1, '\0');
    return a;
}

QList<QByteArray> Qox01Device::Answer(const Request &request)
{
    if (request.kind != Request::Kind::Qox01)
        return {};
    // A handler replaces the whole engine: the state is not touched and no delay applies.
    if (handler_)
        return {Qox01Frame(request.sequence, handler_(request.payload))};
    int delay = 0;
    const QByteArray reply = Handle(request.payload, &delay);
    // Receive looks at this flag only when the next request comes, so the present reply is not
    // held back.
    if (lowPower)
        faults().lost = true; // the answer still goes out
    // A delayed reply is queued directly and does not pass sendReply, so it neither shows nor uses
    // up the reply faults.
    if (delay > 0) {
        WriteRaw(Qox01Frame(request.sequence, reply), delay);
        return {};
    }
    return {Qox01Frame(request.sequence, reply)};
}

QByteArray Qox01Device::Handle(const QByteArray &request, int *delayMs)
{
    // Nothing is parsed while this is set, so the request changes no state either.
    if (!overrideReply.isEmpty())
        return overrideReply;
    QByteArray reply;
    int pos = 0;
    while (pos < request.size()) {
        const quint8 code = at(request, pos);
        switch (code) {
        case 0x80:
            ++pos;
            reply += block(request, pos, delayMs);
            break;
        case 0x36: // the clock
            reply += char(0x20) + clock;
            ++pos;
            break;
        case 0x37: // the status
            reply += char(0x10);
            reply += char(st1);
            reply += char(st2);
            reply += QByteArray(4, '\0');
            ++pos;
            break;
        case 0x30: // the actual data
            reply += actualData;
            ++pos;
            break;
        case 0x20: // clock setting
            // The code and seven bytes make up the eight that are skipped: at pos 0 the clock is
            // bytes 1 to 7.
            clock = request.mid(pos + 1, 7);
            reply += char(0xFD);
            pos += 8;
            break;
        default:
            // Drops what was gathered for earlier codes, though the state they changed stays
            // changed.
            return request; // not a QOX01 request: echoed
        }
    }
    // Done when the reply is complete, so an identification in the same request still reports the
    // old state and the next request the new one.
    if (std::exchange(toggleDue_, false))
        kernelRunning = !kernelRunning;
    return reply;
}

// Starts behind the 0x80 and leaves pos behind the closing 0xFF. If that byte is missing, pos ends
// one past the request, which also ends the loop in Handle.
QByteArray Qox01Device::block(const QByteArray &r, int &pos, int *delayMs)
{
    QByteArray out(1, char(0x80));
    bool kernelAnswer = false;
    quint8 kernelCode = 0xE0;
    bool batch = false;
    // Records are only gathered in the loop; they are stored once the code for the whole batch is
    // known.
    QList<QPair<quint16, QByteArray>> records;
    while (pos < r.size() && at(r, pos) != 0xFF) {
        const quint8 code = at(r, pos);
        switch (code) {
        case 0x60:
            out += identification();
            ++pos;
            break;
        case 0xB4:
            // Counts refused toggles as well. Of two delayed toggles in one request the second
            // takes back the first.
            ++toggles;
            if (!refuseToggle && toggleAfterReply)
                toggleDue_ = !toggleDue_;
            else if (!refuseToggle)
                kernelRunning = !kernelRunning;
            out += char(0xB4);
            ++pos;
            break;
        case 0x54:
            out += gsmRecord;
            ++pos;
            break;
        case 0x56:
            out += QByteArray("\x57\x05\x0F\x00\x00\x00\x00\x00", 8);
            ++pos;
            break;
        // A query is answered with the code that would set the present state, here 0x11 for on and
        // 0x10 for off; 0x22 and 0x42 work alike.
        case 0x12:
            out += char(biPower ? 0x11 : 0x10);
            ++pos;
            break;
        case 0x22:
            out += char(aiPower ? 0x21 : 0x20);
            ++pos;
            break;
        case 0x42:
            out += char(hhPower ? 0x41 : 0x40);
            ++pos;
            break;
        case 0x10: case 0x11:
            biPower = code == 0x11;
            out += char(code);
            ++pos;
            break;
        case 0x20: case 0x21:
            aiPower = code == 0x21;
            out += char(code);
            ++pos;
            break;
        case 0x40: case 0x41:
            hhPower = code == 0x41;
            out += char(code);
            ++pos;
            break;
        case 0x14:
            out += char(0x15);
            out += char(binaryInputs);
            ++pos;
            break;
        case 0x16:
            out += char(0x17);
            out += char(outputs);
            ++pos;
            break;
        case 0x17:
            outputs = at(r, pos + 1);
            out += char(0x17);
            out += char(outputs);
            pos += 2;
            break;
        case 0x24: {
            out += char(0x25);
            // High byte first: 0x0123 goes out as 01 23.
            for (quint16 raw : analogRaw) {
                out += char(raw >> 8);
                out += char(raw & 0xFF);
            }
            if (reportCalibState)
                out += calibrated ? 'Q' : 'R';
            ++pos;
            break;
        }
        case 0x34:
            // Padded with zeros or cut to 84 bytes, so the answer has a fixed length of 85.
            out += char(0x35) + counters.leftJustified(84, '\0', true);
            ++pos;
            break;
        case 'P':
            // Answer sees this flag once the reply is built and silences the device from the next
            // request on.
            lowPower = true;
            out += char(0xFD);
            ++pos;
            break;
        case 'Q': case 'R':
            calibrated = code == 'Q';
            out += char(code);
            ++pos;
            break;
        case 'S':
            ++calibrationsApplied;
            out += char(0xFD);
            ++pos;
            break;
        case 0xB6: {
            ++erases;
            kernelAnswer = true;
            // eraseNeverEnds comes first and leaves the prepared answers unused. With neither set
            // the code stays 0xE0, the only one that clears the image.
            if (eraseNeverEnds)
                kernelCode = 0xE1;
            else if (!eraseAnswers.isEmpty())
                kernelCode = eraseAnswers.takeFirst();
            if (kernelCode == 0xE0)
                kernelImage.clear();
            // The delay holds for the whole reply, not just for this part of it.
            if (delayMs)
                *delayMs = eraseDelayMs;
            ++pos;
            break;
        }
        case 0xA8: {
            const quint16 address = quint16((at(r, pos + 1) << 8) | at(r, pos + 2));
            // The length byte is one less than the length, so 0 means 1 byte and 0xFF means 256.
            // A8 80 10 03 and four data bytes are a record for address 0x8010, eight bytes in all.
            const int length = at(r, pos + 3) + 1;
            records.append({address, r.mid(pos + 4, length)});
            batch = kernelAnswer = true;
            pos += 4 + length;
            break;
        }
        case 'p': { // read one page
            const int area = at(r, pos + 1);
            const int page = at(r, pos + 2);
            pagesRead.append(page);
            // The check byte counts as the last byte of the area and is paged with it. An unknown
            // area gives the check byte alone.
            QByteArray data = areas.value(area);
            data += char(CheckByte(data));
            if (corruptNextRead) {
                corruptNextRead = false;
                data.back() = char(quint8(data.back()) ^ 0x01);
            }
            // Pages count from 1: with a pageSize of 64, page 2 starts at byte 64. A page behind
            // the end comes back with length 0.
            const QByteArray chunk = data.mid(qsizetype(page - 1) * pageSize, pageSize);
            out += 'q';
            // While the counter lasts, the answer names the next area although the data belongs to
            // the one asked for.
            out += char(otherAreaAnswers > 0 ? area + 1 : area);
            otherAreaAnswers = qMax(0, otherAreaAnswers - 1);
            out += char(page);
            out += char(data.size() >> 8);
            out += char(data.size() & 0xFF);
            out += char(pageSize);
            out += char(chunk.size());
            out += chunk;
            pos += 3;
            break;
        }
        case 'q': { // write one page
            const int area = at(r, pos + 1);
            const int page = at(r, pos + 2);
            const int total = (at(r, pos + 3) << 8) | at(r, pos + 4);
            const int length = at(r, pos + 6);
            const QByteArray chunk = r.mid(pos + 7, length);
            // Page 1 starts a new transfer and drops an unfinished one. Pages are appended as they
            // come, without a look at their number.
            if (page == 1) {
                writeArea_ = area;
                writeTotal_ = total;
                writeData_.clear();
            }
            if (area == writeArea_)
                writeData_ += chunk;
            // The total includes the check byte: of 101 bytes, 100 are data. The area is replaced
            // only if the check holds; otherwise the old content stays.
            if (area == writeArea_ && writeData_.size() >= writeTotal_ && writeTotal_ > 0) {
                const QByteArray body = writeData_.left(writeTotal_ - 1);
                if (quint8(writeData_.at(writeTotal_ - 1)) == CheckByte(body))
                    areas[area] = body;
                else
                    ++badWrites;
                // Matches no area, so further pages are ignored until the next page 1.
                writeArea_ = -1;
            }
            // The page is confirmed whether or not the check held; a bad write shows only in
            // badWrites.
            out += 'p';
            out += char(otherAreaAnswers > 0 ? area + 1 : area);
            otherAreaAnswers = qMax(0, otherAreaAnswers - 1);
            out += char(page);
            out += char(0);
            pos += 7 + length;
            break;
        }
        case 'r': { // erase an area
            const int area = at(r, pos + 1);
            const bool refused = refusedErases.contains(area);
            if (!refused)
                areas.remove(area);
            out += 's';
            out += char(otherAreaAnswers > 0 ? area + 1 : area);
            otherAreaAnswers = qMax(0, otherAreaAnswers - 1);
            // An area that was already empty is reported as erased too.
            out += char(refused ? 0 : 1);
            pos += 2;
            break;
        }
        default:
            // Only the code is skipped, so bytes that follow it are read as codes of their own.
            ++pos; // unknown sub-request: no answer
            break;
        }
    }
    ++pos; // the closing 0xFF
    if (batch) {
        ++batches;
        // The batch is judged last, so its code replaces that of an erase in the same block. With
        // nothing prepared, the code set so far stands.
        if (batchesAlwaysRefused)
            kernelCode = 0xE2;
        else if (!batchAnswers.isEmpty())
            kernelCode = batchAnswers.takeFirst();
        // A refused batch leaves the image as it was. If an address comes twice, the later record
        // wins.
        if (kernelCode == 0xE0)
            for (const auto &rec : records)
                kernelImage[rec.first] = rec.second;
    }
    if (kernelAnswer) {
        out += char(kernelCode);
        return out; // a kernel answer ends the reply
    }
    out += char(0xFF);
    return out;
}

} // namespace sim
