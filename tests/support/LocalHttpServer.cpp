/*
 * Serves canned HTTP answers on a local TCP or TLS listener. Each accepted socket's reads go to
 * onReadyRead, which gathers bytes per socket in m_buffers until a blank line ends the head,
 * parses the request line and headers, records the request, then looks up the answer by exact
 * path, query included, and sends, holds, drops or trickles it. Held sockets wait in m_held until
 * release() answers them. Every answer carries "Connection: close", and the socket closes after
 * the write or after the last trickled byte.
 */
#include "LocalHttpServer.h"

#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Statuses not listed get the generic phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    // Listening without a port lets the system pick any free one; port() reports it.
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("LocalHttpServer: cannot listen on 127.0.0.1");
}

LocalHttpServer::LocalHttpServer(const QSslConfiguration& tls, QObject* parent) : QObject(parent)
{
    // The TLS server is configured first, then kept through the QTcpServer pointer, so every other
    // method serves both kinds alike.
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    // A connection becomes pending only once its handshake succeeded.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::onNewConnection);
    m_server = std::move(server);
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("LocalHttpServer: cannot listen on 127.0.0.1");
}

LocalHttpServer::~LocalHttpServer()
{
    // The sockets go with the server; their signals must not reach this half-destroyed object.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LocalHttpServer::answer(const QByteArray& path, int status, const QByteArray& body,
                             const QList<QPair<QByteArray, QByteArray>>& headers)
{
    // Replaces any earlier response for the same path; the trickle settings keep their defaults
    // and go unused.
    setResponse(path, Response{status, body, headers, Response::Mode::answer});
}

void LocalHttpServer::release()
{
    // Takes the whole list and leaves m_held empty, so each held request is answered once; sockets
    // already deleted after a disconnect read as null and are skipped.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, response] : held) {
        if (socket)
            send(socket, Response{response.status, response.body, response.headers, Response::Mode::answer});
    }
}

int LocalHttpServer::requestCount(const QByteArray& path) const
{
    // Compares the path with its query, so "/a?x=1" does not count for "/a".
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&](const Request& r) { return r.path == path; }));
}

void LocalHttpServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so all of them are taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // Deleted later because this runs inside the socket's own signal.
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    // The first read of a socket creates its empty buffer.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // Nothing is parsed until the whole head has arrived; a request body is not read.
    if (end < 0)
        return;
    // Splitting on '\n' leaves '\r' at each line's end; the trims below remove it.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.remove(0, end + 4);
    Request request;
    // "GET /prices?tld=com HTTP/1.1" gives method "GET" and path "/prices?tld=com".
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines with no colon, or one in first place, are skipped; a repeated header name keeps
        // its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    const Response response = m_responses.value(request.path, Response{404, {}, {}, Response::Mode::answer});
    switch (response.mode) {
    case Response::Mode::answer:
    case Response::Mode::trickle:
        send(socket, response);
        break;
    case Response::Mode::hold:
        m_held.append({socket, response});
        break;
    case Response::Mode::drop:
        socket->abort();
        break;
    }
    // Emitted after the request is recorded and answered, held or dropped, so a listener already
    // finds it in requests().
    emit requestReceived();
}

void LocalHttpServer::send(QTcpSocket* socket, const Response& response)
{
    // For 404 this starts "HTTP/1.1 404 Not Found\r\nConnection: close\r\n".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\nConnection: close\r\n";
    // Matched regardless of case; when the caller gives one, the measured length is not added.
    const bool declared = std::any_of(response.headers.begin(), response.headers.end(),
                                      [](const auto& h) { return h.first.toLower() == "content-length"; });
    if (!declared)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        // Empty values are left out, which is how an empty "Content-Length" removes the header
        // altogether.
        if (!value.isEmpty())
            head += name + ": " + value + "\r\n";
    }
    if (response.mode == Response::Mode::trickle) {
        socket->write(head + "\r\n");
        trickle(socket, response.body, response);
        return;
    }
    socket->write(head + "\r\n" + response.body);
    // Pending bytes are written out before the socket closes.
    socket->disconnectFromHost();
}

void LocalHttpServer::trickle(QTcpSocket* socket, const QByteArray& body, const Response& response)
{
    // Parented to the socket, so the timer goes with it; the socket as context also ends the
    // connection when the socket is gone.
    auto* timer = new QTimer(socket);
    // Shared so the lambda, captured by value and not mutable, can still advance its count.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket,
            [socket, timer, body, sent, step = response.trickleBytes, stall = response.trickleStallAfter] {
                if (stall >= 0 && *sent >= stall) {
                    timer->stop();
                    return;
                }
                if (*sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                // With 3 bytes a step and a stall after 7, the ticks write 3, 3, then min(3, 1) =
                // 1 and stop at 7.
                const qsizetype size = stall >= 0 ? std::min<qsizetype>(step, stall - *sent) : step;
                // mid clips at the body's end: a 5-byte body in steps of 2 sends 2, 2, then 1
                // while sent becomes 6, and the next tick closes.
                socket->write(body.mid(*sent, size));
                *sent += size;
            });
    // The first chunk leaves after one interval, not at once.
    timer->start(response.trickleIntervalMs);
}
