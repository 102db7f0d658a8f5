/*
 * Builds one TSendData over a serial link, TMyQueueExt and TMyServiceComm, so a test can switch
 * transports on the same channel. The constructor hooks the log's error box, OnReply and
 * OnConnectionLost, which fill errorBoxes and replies and count up lost. Tests drive the channel,
 * then read those members, the indicator and the texts of the two log panes.
 */
#pragma once
// The real device channel with the communication-server and service
// transports, a memory log and a recording status indicator.
#include "manager/core/comm/QueueExt.h"
#include "manager/core/comm/ServiceComm.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SendData.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "tests/manager/core/link/LinkFixture.h"

#include <gtest/gtest.h>

namespace kavor::test {

class CommFixture : public ::testing::Test {
protected:
    CommFixture()
    {
        log.SetTraceFile({});
        log.CommOn();
        log.SetErrorBox([this](const QString &t) { errorBoxes.append(t); });
        QObject::connect(&channel, &TSendData::OnReply, &channel,
                         [this](quint8 kind, const QByteArray &p) { replies.append({kind, p}); });
        QObject::connect(&channel, &TSendData::OnConnectionLost, &channel, [this] { ++lost; });
        gatherer.SetIntervalSource([] { return 5; });
    }

    QStringList Messages() const
    {
        QStringList out;
        for (const QString &l : messagePane.Lines())
            out.append(l.mid(15)); // after "hh:mm:ss.zzz - "
        return out;
    }
    QStringList TraceTexts() const
    {
        QStringList out;
        for (const QString &l : tracePane.Lines())
            out.append(l.mid(15));
        return out;
    }

    // Declaration order matters: the log takes the panes, the transports and the gatherer take the
    // log, and the channel takes them all, so each is built before its user and destroyed after
    // it.
    TMemoryLogPane messagePane, tracePane;
    TLog log{&messagePane, &tracePane};
    TSerialLink serial;
    TMyQueueExt pelvak{&log};
    TMyServiceComm service{&log};
    TReplyGatherer gatherer{&log};
    RecordingIndicator indicator;
    TSendData channel{{&serial, &pelvak, &service}, &log, &gatherer, &indicator};

    QList<Reply> replies;
    int lost = 0;
    QStringList errorBoxes;
};

} // namespace kavor::test
