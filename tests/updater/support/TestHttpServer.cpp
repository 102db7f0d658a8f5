/*
 * Answers HTTP requests on the loopback interface from a table of routes, driven by Qt signals, so
 * a test must run an event loop while it waits for a reply. Bytes from each socket gather in a
 * buffer of its own until a header block is complete; the request is then logged and answered. The
 * answer depends first on the proxy credentials, then on the route, then on the fault of that
 * route. A flag passed back from the answer tells the reading loop whether the connection can take
 * another request.
 */
#include "tests/updater/support/TestHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace kavor::test {

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

TestHttpServer::~TestHttpServer() = default;

// Must succeed before port() or baseUrl() is used, since the system picks the port here and
// serverPort() is 0 until then.
bool TestHttpServer::listen() { return server_.listen(QHostAddress::LocalHost, 0); }
quint16 TestHttpServer::port() const { return server_.serverPort(); }
QString TestHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

// Paths are compared byte for byte, and the table is read when a request comes in, so a change
// applies from the next request on.
void TestHttpServer::setRoute(const QByteArray &path, const HttpRoute &route) { routes_[path] = route; }
void TestHttpServer::removeRoute(const QByteArray &path) { routes_.remove(path); }

void TestHttpServer::requireProxyAuth(const QByteArray &user, const QByteArray &password)
{
    // Kept as the complete header value so that respond() can compare it in one step: user "a"
    // with password "b" gives "Basic YTpi". While it is empty, no credentials are asked for.
    proxyAuth_ = "Basic " + (user + ':' + password).toBase64();
}

QList<QByteArray> TestHttpServer::requestedPaths() const
{
    QList<QByteArray> out;
    for (const HttpRequestLog &r : log_)
        out.append(r.path);
    return out;
}

void TestHttpServer::onConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *s = server_.nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        // The buffer is keyed by the socket's address, so it must go before a new socket can get
        // the same address and inherit old bytes. deleteLater() is needed because the socket is
        // still emitting this signal.
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            buffers_.remove(s);
            s->deleteLater();
        });
    }
}

void TestHttpServer::onReadable(QTcpSocket *s)
{
    // A request may arrive in pieces or together with the next one. An incomplete rest stays in
    // the buffer for the next readyRead, and the loop takes complete ones in order.
    QByteArray &buf = buffers_[s];
    buf += s->readAll();
    for (;;) {
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buf.left(end);
        // The 4 bytes are the blank line that ends the headers. Requests are taken to have no
        // body; one would be read as the start of the next request.
        buf.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        HttpRequestLog req;
        req.requestLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = req.requestLine.split(' ');
        QByteArray target = parts.value(1);
        if (target.startsWith("http://"))
            target = QUrl(QString::fromLatin1(target)).path(QUrl::FullyEncoded).toLatin1();
        req.path = target;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray l = lines[i].trimmed();
            const qsizetype colon = l.indexOf(':');
            // Only the first colon splits, so a port in the Host value survives. Lines without a
            // name are skipped, and a repeated header keeps its last value.
            if (colon > 0)
                req.headers.insert(l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed());
        }
        // Logged before it is answered, so requests that get 407 or 404 count too.
        log_.append(req);
        bool keepOpen = true;
        respond(s, req, keepOpen);
        // The socket may already have disconnected and its buffer be gone, so buf must not be
        // touched again.
        if (!keepOpen)
            return;
    }
}

void TestHttpServer::respond(QTcpSocket *s, const HttpRequestLog &req, bool &keepOpen)
{
    auto send = [s](const QByteArray &status, const QList<QByteArray> &headers, const QByteArray &body) {
        QByteArray out = "HTTP/1.1 " + status + "\r\n";
        for (const QByteArray &h : headers)
            out += h + "\r\n";
        out += "\r\n" + body;
        s->write(out);
    };
    // Comes before the route lookup, so an unknown path also gets 407. The connection stays open
    // for the client to repeat the request with credentials.
    if (!proxyAuth_.isEmpty() && req.headers.value("proxy-authorization") != proxyAuth_) {
        send("407 Proxy Authentication Required",
             {"Proxy-Authenticate: Basic realm=\"test\"", "Content-Length: 0"}, {});
        return;
    }
    const auto it = routes_.constFind(req.path);
    if (it == routes_.constEnd()) {
        send("404 Not Found", {"Content-Length: 9"}, "not found");
        return;
    }
    const HttpRoute &r = *it;
    const QByteArray len = "Content-Length: " + QByteArray::number(r.body.size());
    switch (r.fault) {
    case HttpRoute::None:
        send("200 OK", {len, "Content-Type: application/octet-stream"}, r.body);
        break;
    case HttpRoute::ZeroLength:
        send("200 OK", {"Content-Length: 0"}, {});
        break;
    case HttpRoute::NoLength:
        send("200 OK", {"Connection: close"}, r.body);
        // Closes after the pending bytes are written; that close is the only sign that the body
        // has ended.
        s->disconnectFromHost();
        keepOpen = false;
        break;
    case HttpRoute::Chunked: {
        QByteArray body;
        for (qsizetype i = 0; i < r.body.size(); i += 1000) {
            const QByteArray c = r.body.mid(i, 1000);
            // Each chunk starts with its size in hexadecimal: 200003 bytes give 200 chunks headed
            // "3e8" and one headed "3".
            body += QByteArray::number(c.size(), 16) + "\r\n" + c + "\r\n";
        }
        body += "0\r\n\r\n";
        send("200 OK", {"Transfer-Encoding: chunked"}, body);
        break;
    }
    case HttpRoute::Status:
        send(QByteArray::number(r.status) + " Failure", {"Content-Length: 5"}, "error");
        break;
    case HttpRoute::Redirect:
        send("302 Found", {"Location: " + r.location, "Content-Length: 0"}, {});
        break;
    case HttpRoute::Stall:
        send("200 OK", {len}, {});
        keepOpen = false;
        break;
    case HttpRoute::Truncate:
        send("200 OK", {len}, r.body.left(r.truncateAfter));
        s->disconnectFromHost();
        keepOpen = false;
        break;
    case HttpRoute::LongerLength:
        send("200 OK", {"Content-Length: " + QByteArray::number(r.body.size() + 100)}, r.body);
        s->disconnectFromHost();
        keepOpen = false;
        break;
    case HttpRoute::Drip: {
        send("200 OK", {len}, {});
        keepOpen = false;
        QPointer<QTcpSocket> sock(s);
        // A child of the socket, so it ends with the connection. Body and position are held by the
        // handler itself, because it runs long after respond() has returned and the route may have
        // been replaced by then.
        auto *timer = new QTimer(s);
        auto pos = std::make_shared<qsizetype>(0);
        const QByteArray body = r.body;
        connect(timer, &QTimer::timeout, s, [sock, timer, pos, body] {
            if (!sock || *pos >= body.size()) {
                timer->stop();
                return;
            }
            sock->write(body.mid((*pos)++, 1));
        });
        timer->start(r.dripMs);
        break;
    }
    }
}

} // namespace kavor::test
