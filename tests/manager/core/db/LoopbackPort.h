#pragma once
// A port of 127.0.0.1 that nothing listens on (it was free a moment ago).
#include <QHostAddress>
#include <QTcpServer>

namespace kavor::test {

inline int ClosedLoopbackPort()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

} // namespace kavor::test
