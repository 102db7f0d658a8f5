#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests. Every path
// has its body and a fault; every request is logged with its request line
// and headers. As a proxy it takes absolute-form request lines and, when
// asked to, answers 407 until the right Proxy-Authorization comes.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace kavor::test {

struct HttpRoute {
    enum Fault {
        None,        // 200 with Content-Length
        NoLength,    // 200, body, then the connection closes
        Chunked,     // 200 with chunked transfer encoding
        Status,      // the status below with a short body
        Redirect,    // 302 to location
        Stall,       // headers, then nothing
        Drip,        // body one byte per dripMs
        Truncate,    // full Content-Length, closes after truncateAfter bytes
        LongerLength,// Content-Length larger than the body, then close
        ZeroLength,  // Content-Length: 0
    } fault = None;
    QByteArray body;
    int status = 200;
    QByteArray location;
    int truncateAfter = 0;
    int dripMs = 20;
};

struct HttpRequestLog {
    QByteArray requestLine;
    QByteArray path; // path of the request (also for absolute-form lines)
    QMap<QByteArray, QByteArray> headers; // lower-case names
};

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    bool listen(); // on 127.0.0.1, a free port
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    void setRoute(const QByteArray &path, const HttpRoute &route);
    void setFile(const QByteArray &path, const QByteArray &body)
    {
        HttpRoute r;
        r.body = body;
        setRoute(path, r);
    }
    void removeRoute(const QByteArray &path);
    // Proxy authentication: every request without this user and password gets 407.
    void requireProxyAuth(const QByteArray &user, const QByteArray &password);

    const QList<HttpRequestLog> &log() const { return log_; }
    QList<QByteArray> requestedPaths() const;
    void clearLog() { log_.clear(); }

private:
    void onConnection();
    void onReadable(QTcpSocket *s);
    void respond(QTcpSocket *s, const HttpRequestLog &req, bool &keepOpen);

    QTcpServer server_;
    QMap<QByteArray, HttpRoute> routes_;
    QList<HttpRequestLog> log_;
    QByteArray proxyAuth_;
    QMap<QTcpSocket *, QByteArray> buffers_;
};

} // namespace kavor::test
