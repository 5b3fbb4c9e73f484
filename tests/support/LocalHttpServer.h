#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <memory>

class QSslConfiguration;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: canned answers by path, every request recorded. Given a
// TLS configuration it speaks HTTPS. A "Content-Length" among an answer's headers replaces the real one; an
// empty one leaves it out.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        enum class Mode {
            answer, // send the answer at once
            hold,   // keep the request open until release()
            drop,   // close the connection without answering
            trickle // send the head, then the body a few bytes at a time
        } mode = Mode::answer;
        int trickleBytes = 1;
        int trickleIntervalMs = 50;
        // Trickle: once this many body bytes went out, fall silent and keep the connection open.
        int trickleStallAfter = -1;
    };

    struct Request {
        QByteArray method;
        QByteArray path;                       // with the query, as sent
        QHash<QByteArray, QByteArray> headers; // names lower-cased
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    explicit LocalHttpServer(const QSslConfiguration& tls, QObject* parent = nullptr);
    ~LocalHttpServer() override;

    quint16 port() const { return m_server->serverPort(); }
    QUrl url(const QString& path = QStringLiteral("/")) const;

    // Paths without an answer get 404 with an empty body.
    void setResponse(const QByteArray& path, const Response& response) { m_responses[path] = response; }
    void answer(const QByteArray& path, int status, const QByteArray& body = {},
                const QList<QPair<QByteArray, QByteArray>>& headers = {});

    // Sends the held answers.
    void release();

    const QList<Request>& requests() const { return m_requests; }
    int requestCount(const QByteArray& path) const;
    int heldCount() const { return int(m_held.size()); }

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void send(QTcpSocket* socket, const Response& response);
    void trickle(QTcpSocket* socket, const QByteArray& body, const Response& response);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QByteArray, Response> m_responses;
    QList<Request> m_requests;
    QList<QPair<QPointer<QTcpSocket>, Response>> m_held;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
