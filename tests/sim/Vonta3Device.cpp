#include "tests/sim/Vonta3Device.h"

namespace sim {

namespace {

QByteArray lines(const QList<QByteArray> &texts)
{
    QByteArray record("e");
    for (const QByteArray &line : texts)
        record += line + '\n';
    return record;
}

quint8 at(const QByteArray &b, int i)
{
    return i < b.size() ? static_cast<quint8>(b[i]) : 0;
}

} // namespace

Vonta3Device::Vonta3Device(QObject *parent) : Device(parent)
{
    records_['X'] = QByteArray("X") + QByteArray(15, '\0');
    records_['Y'] = QByteArray("Y");
    SetIdentification({"VONTA3", "SIM", "0001", "Verze 2.10", "01.01.2026"});
    SetBootIdentification({"VONTA3", "SIM", "0001", "Verze 1.05", "01.06.2024"});
    datagram_ = [](const QByteArray &payload) { return payload; };
    areas[14] = QByteArray(256, '\0');
    SetInfoText(0, 4, "1.05");
    SetInfoText(4, 10, "01.06.2024");
    SetInfoText(50, 32, "Stanice SIM");
}

void Vonta3Device::SetIdentification(const QList<QByteArray> &texts)
{
    kernelIdn_ = lines(texts);
}

void Vonta3Device::SetBootIdentification(const QList<QByteArray> &texts)
{
    bootIdn_ = lines(texts);
}

void Vonta3Device::SetInfoText(int offset, int width, const QByteArray &text)
{
    QByteArray &block = InfoBlock();
    if (block.size() < 256)
        block.append(QByteArray(256 - block.size(), '\0'));
    QByteArray field = text.left(width);
    field.append(QByteArray(width - field.size(), '\0'));
    block.replace(offset, width, field);
}

void Vonta3Device::SetRestartRecord(int index, quint8 reason, const QList<int> &dateTime)
{
    QByteArray record(1, char(reason));
    for (int i = 0; i < 6; ++i)
        record += char(i < dateTime.size() ? dateTime[i] : 0);
    QByteArray &block = InfoBlock();
    block.replace(14 + index * 7, 7, record);
}

int Vonta3Device::commandLength(const QByteArray &request, int pos) const
{
    switch (request[pos]) {
    case 'V': case 'm': case 'o': case 0x19: case 0x1A:
        return 3;
    case 'y': case 'j': case 'z':
        return 4;
    case 'k':
    case '{':
        return -1;
    default:
        return 1;
    }
}

QByteArray Vonta3Device::execute(const QByteArray &c)
{
    commands_.append(c);
    const char code = c[0];
    const int area = at(c, 1);
    switch (code) {
    case 'i':
        if (!refuseKernelStart)
            kernelRunning = true;
        return QByteArray("i1");
    case 'r':
        if (!refuseKernelStop) {
            kernelRunning = false;
            plcRunning = false;
        }
        return QByteArray("r1");
    case 'f':
        ++restarts;
        kernelRunning = true;
        return QByteArray("f1");
    case 's':
        if (records_.contains('s'))
            return records_['s'];
        return QByteArray(1, 's') + char(kernelRunning ? 2 : 1);
    case 'e':
        if (withholdIdentification)
            return {};
        if (records_.contains('e'))
            return records_['e'];
        return kernelRunning ? kernelIdn_ : bootIdn_;
    case 'g': {
        if (records_.contains('g'))
            return records_['g'];
        quint8 st1 = 0;
        if (busyReplies > 0) {
            --busyReplies;
            st1 = 0x01;
        }
        const quint8 st4 = quint8(st4Extra | (plcRunning ? 0x20 : 0) | (plcLoaded ? 0x04 : 0));
        return QByteArray(1, 'g') + char(st1) + char(st2) + char(st3) + char(st4);
    }
    case 'V':
        if (at(c, 2) == 0x20)
            plcRunning = plcLoaded && kernelRunning && !refusePlcStart;
        else
            plcRunning = false;
        return QByteArray("V1");
    case 'p':
        return QByteArray(1, 'p') + (jumperJ1 ? '1' : '0');
    case 'm':
        if (eraseFails)
            return QByteArray("m0");
        areas[area] = QByteArray();
        return QByteArray("m1");
    case 'o': {
        if (area == 14 && !informationSupported)
            return QByteArray("n\x28", 2); // 40: no such area
        const int size = int(areas.value(area).size());
        return QByteArray(1, 'o') + char(size >> 8) + char(size & 0xFF);
    }
    case 'y':
        return QByteArray("y1");
    case 'z': {
        const int block = at(c, 2) * 256 + at(c, 3);
        const QByteArray data = areas.value(area).mid(qsizetype(block) * rawBlockSize, rawBlockSize);
        QByteArray r = c.left(4) + QByteArray(3, '\0');
        r += char(data.size() >> 8);
        r += char(data.size() & 0xFF);
        return r + data;
    }
    case ']':
        return QByteArray("]1");
    default:
        return records_.value(code);
    }
}

QByteArray Vonta3Device::ServicePayload(const QByteArray &request)
{
    QByteArray reply;
    int pos = 0;
    while (pos < request.size()) {
        int length = commandLength(request, pos);
        if (length < 0)
            length = int(request.size()) - pos; // writes are not simulated here: the rest
        const QByteArray record = execute(request.mid(pos, length));
        if (record.isEmpty())
            break;
        reply += record;
        pos += length;
    }
    if (reply.isEmpty())
        reply = QByteArray("n\x15", 2); // unknown command
    return reply;
}

QList<QByteArray> Vonta3Device::Answer(const Request &request)
{
    switch (request.kind) {
    case Request::Kind::Service:
        return {ServiceReply(ServicePayload(request.payload))};
    case Request::Kind::Datagram:
        if (!request.payload.isEmpty() && static_cast<quint8>(request.payload[0]) == 0xA8)
            return {DatagramReply(request.address, request.sequence,
                                  QByteArray(1, '\xA8') + ServicePayload(request.payload.mid(1)))};
        return {DatagramReply(request.address, request.sequence, datagram_(request.payload))};
    case Request::Kind::Qox01:
        return {};
    }
    return {};
}

} // namespace sim
