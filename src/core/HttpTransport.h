#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <array>
#include <functional>

class QNetworkAccessManager;

// Where GET requests go. The product sends them through the one shared QNetworkAccessManager; tests
// replace it to reach a server on 127.0.0.1 while the program still reasons about the public addresses.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Starts the request; the caller owns the reply.
    virtual QNetworkReply* get(const QNetworkRequest& request) = 0;
    // Starts the request on a manager of the caller's own (a session with its own cookies and limits).
    virtual QNetworkReply* getWith(QNetworkAccessManager& manager, const QNetworkRequest& request);
    // The public address behind an address seen on the wire (the same address in the product).
    virtual QUrl publicUrl(const QUrl& wireUrl) const { return wireUrl; }

    // The product's transport over the shared manager of the main thread.
    static HttpTransport& network();
    static QNetworkAccessManager& sharedManager();
};

// What one GET gave.
struct HttpAnswer {
    enum class Kind {
        answered,       // an HTTP status arrived (any status); finalUrl is the public address it came from
        transportFailed // no HTTP answer: refused, reset, timed out, TLS failure…
    };
    Kind kind = Kind::transportFailed;
    int status = 0;
    QUrl finalUrl;
    QUrl wireUrl; // where the answer really came from (finalUrl in the product)
    QByteArray body;
    bool bodyTooLarge = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError; // why no HTTP answer came
};

// One GET with a per-request timeout, a body limit and redirects followed only when they keep HTTPS.
// The callback runs once on the main thread, unless the fetch is aborted or destroyed first.
class HttpFetch {
public:
    struct Options {
        int timeoutMs = 15000;
        qint64 maxBodyBytes = 8 * 1024 * 1024;
        bool followRedirects = true; // false: a redirect answer is the answer
        // A session of the caller's own; the shared one when null. It must outlive the fetch.
        QNetworkAccessManager* manager = nullptr;
    };

    HttpFetch(HttpTransport& transport, QNetworkRequest request, Options options,
              std::function<void(const HttpAnswer&)> done);
    ~HttpFetch();
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // Stops the request; nothing is reported.
    void abort();

private:
    void finish(HttpAnswer answer);
    void onFinished();
    void onRedirected(const QUrl& target);
    void onProgress(qint64 received, qint64 total);

    HttpTransport& m_transport;
    Options m_options;
    std::function<void(const HttpAnswer&)> m_done;
    QPointer<QNetworkReply> m_reply;
    std::array<QMetaObject::Connection, 3> m_connections;
    QUrl m_wireUrl; // where the request now goes: Qt moves the reply's address before asking to follow
};
