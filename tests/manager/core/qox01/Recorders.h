/*
 * Gives tests a channel without a line and displays without windows, both of which note what the
 * code under test does to them. Settings and last values stay in plain fields that a test can
 * preset or read, while the calls lists keep the order of events. The two helpers build kernel
 * file lines and flatten display rows into text for comparison.
 */
#pragma once
// A recording QOX01 channel and recording sinks of the QOX01 decoder's
// display interfaces: each call becomes one text line.
#include "manager/core/qox01/Qox01Channel.h"
#include "manager/core/qox01/Qox01Displays.h"
#include "manager/core/vonta3/Vonta3Displays.h"

#include <QStringList>

namespace kavor::test {

// Nothing is transmitted and no reply ever comes from here. The channel always counts as idle with
// nothing waiting, so code that polls for the end of a request goes on at once.
struct RecordingQox01Channel : IQox01Channel {
    QStringList calls;
    QList<QByteArray> sent;
    bool open = true;
    bool held = false;
    quint8 tries = 4;
    int timeout = 50;
    bool Enqueue(quint8, const QByteArray &payload) override
    {
        // The payload is recorded even when the channel is closed; only the result tells the
        // caller that it was not accepted.
        sent.append(payload);
        return open;
    }
    void Clear() override { calls.append(QStringLiteral("Clear")); }
    void DropHead() override {}
    bool IsOpen() const override { return open; }
    bool IsIdle() const override { return true; }
    TCommType CommType() const override { return TCommType::Serial; }
    quint8 MaxTries() const override { return tries; }
    void SetMaxTries(quint8 t) override { tries = t; }
    int ReplyTimeout() const override { return timeout; }
    void SetReplyTimeout(int ms) override { timeout = ms; }
    bool IsHeld() const override { return held; }
    void SetHeld(bool h) override
    {
        held = h;
        calls.append(QStringLiteral("Held(%1)").arg(h));
    }
    // The number of payloads so far serves as the number of the last one: 0 before the first, then
    // rising by one with each Enqueue.
    quint64 LastQueued() const override { return quint64(sent.size()); }
    bool IsWaiting(quint64) const override { return false; }
};

// An S1 line of a kernel file: count, address, data, checksum.
inline QByteArray S1Line(quint16 address, const QByteArray &data)
{
    QByteArray body;
    body += char(data.size() + 3);
    body += char(address >> 8);
    body += char(address & 0xFF);
    body += data;
    quint8 sum = 0;
    for (char c : body)
        sum = quint8(sum + quint8(c));
    body += char(~sum);
    return "S1" + body.toHex().toUpper();
}

// Two rows come out as caption|value|time;caption|value|time, and an empty list as an empty
// string.
inline QString rowsText(const QList<TQox01Row> &rows)
{
    QStringList out;
    for (const TQox01Row &r : rows)
        out.append(r.caption + "|" + r.value + "|" + r.time);
    return out.join(';');
}

// One object serves all the interfaces, so calls shows the order across them, while the maps keep
// only the latest value for each name.
struct RecordingQox01Displays : IQox01StatusDisplay, IQox01TestDisplay, IQox01ActDataDisplay, IQox01CalibDisplay,
                                IDeviceStatus {
    QStringList calls;
    QMap<QString, QList<TQox01Row>> lists;
    QMap<QString, QString> labels;
    QMap<QString, bool> leds;
    TQox01GsmStatus gsm;
    bool calibHeld = false;
    void add(const QString &s) { calls.append(s); }
    // status
    void SetLed(const QString &n, bool on) override
    {
        leds[n] = on;
        // A bool is formatted as a number, so a lit LED reads Led(name,1).
        add(QStringLiteral("Led(%1,%2)").arg(n).arg(on));
    }
    void ShowGsmStatus(const TQox01GsmStatus &s) override
    {
        gsm = s;
        add("Gsm");
    }
    // test
    void SetPowerStat(const QString &n, bool on) override { add(QStringLiteral("Power(%1,%2)").arg(n).arg(on)); }
    void SetLastOutputByte(quint8 v) override { add(QStringLiteral("LastOutput(%1)").arg(v)); }
    void SetLabel(const QString &n, const QString &t) override
    {
        labels[n] = t;
        add(n + "=" + t);
    }
    void ShowDeviceClock(const QByteArray &b) override { add("Clock(" + QString::fromLatin1(b.toHex()) + ")"); }
    void SetCounterLists(const QList<TQox01Row> &a, const QList<TQox01Row> &b) override
    {
        // The rows are found only in lists, under these two names; the recorded line says merely
        // that they arrived.
        lists["List_CI02"] = a;
        lists["List_CI35"] = b;
        add("Counters");
    }
    // actual data
    void SetList(const QString &n, const QList<TQox01Row> &rows) override
    {
        lists[n] = rows;
        add(QStringLiteral("List(%1,%2)").arg(n).arg(rows.size()));
    }
    // calibration
    void SetChannelRaw(int c, quint16 raw) override { add(QStringLiteral("Raw(%1,%2)").arg(c).arg(raw)); }
    // Answers with what the test has put in calibHeld and leaves no line in calls. SetCalibStat
    // does not change it.
    bool CalibStatHeld() const override { return calibHeld; }
    void SetCalibStat(bool on) override { add(QStringLiteral("CalibStat(%1)").arg(on)); }
    // main window
    void UpdateDeviceStatus() override { add("UpdateDeviceStatus"); }
    void SetIdentificationReceived(bool on) override { add(QStringLiteral("IdentReceived(%1)").arg(on)); }
};

} // namespace kavor::test
