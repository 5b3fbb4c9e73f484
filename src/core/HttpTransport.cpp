#include "core/HttpTransport.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

class NetworkTransport final : public HttpTransport {
public:
    QNetworkReply* get(const QNetworkRequest& request) override { return sharedManager().get(request); }
};

} // namespace

QNetworkReply* HttpTransport::getWith(QNetworkAccessManager& manager, const QNetworkRequest& request)
{
    return manager.get(request);
}

HttpTransport& HttpTransport::network()
{
    static NetworkTransport transport;
    return transport;
}

QNetworkAccessManager& HttpTransport::sharedManager()
{
    // Parented to the application, and deleted while the application still exists: the manager's network
    // thread closes its cached connections on the way out, and that needs the application instance.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        static const bool routine = (qAddPostRoutine([] { delete manager.data(); }), true);
        Q_UNUSED(routine);
    }
    return *manager;
}

HttpFetch::HttpFetch(HttpTransport& transport, QNetworkRequest request, Options options,
                     std::function<void(const HttpAnswer&)> done)
    : m_transport(transport), m_options(options), m_done(std::move(done))
{
    request.setTransferTimeout(m_options.timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_options.followRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                   : QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_options.manager ? m_transport.getWith(*m_options.manager, request) : m_transport.get(request);
    m_wireUrl = m_reply->request().url();
    QNetworkReply* reply = m_reply;
    m_connections = {
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { onFinished(); }),
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [this](const QUrl& url) { onRedirected(url); }),
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [this](qint64 received, qint64 total) { onProgress(received, total); }),
    };
}

HttpFetch::~HttpFetch()
{
    abort();
}

void HttpFetch::abort()
{
    m_done = nullptr;
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        // Only our own connections: the reply's other ones carry the abort to the network thread, which
        // then stops the request and releases it.
        for (const QMetaObject::Connection& connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpFetch::finish(HttpAnswer answer)
{
    auto done = std::move(m_done);
    abort();
    // Last: the callback may destroy this fetch.
    if (done)
        done(answer);
}

void HttpFetch::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    HttpAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int error = reply->error();
    // Qt reports 4xx and 5xx as errors too; only errors below 200 are failures of the connection itself.
    const bool connectionFailed = error > 0 && error < 200;
    if (status.isValid() && !connectionFailed) {
        answer.kind = HttpAnswer::Kind::answered;
        answer.status = status.toInt();
        answer.finalUrl = m_transport.publicUrl(reply->url());
        answer.wireUrl = reply->url();
        answer.body = reply->readAll();
        if (answer.body.size() > m_options.maxBodyBytes) {
            answer.body.clear();
            answer.bodyTooLarge = true;
        }
    } else {
        answer.error = QNetworkReply::NetworkError(error);
    }
    finish(answer);
}

void HttpFetch::onRedirected(const QUrl& target)
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    const QUrl wireTarget = m_wireUrl.resolved(target);
    const QUrl from = m_transport.publicUrl(m_wireUrl);
    const QUrl to = m_transport.publicUrl(wireTarget);
    if (from.scheme() != QLatin1String("https") || to.scheme() == QLatin1String("https")) {
        m_wireUrl = wireTarget;
        emit reply->redirectAllowed();
        return;
    }
    // Never leave HTTPS: stop here and report the refused address as where the answer ended.
    HttpAnswer answer;
    answer.kind = HttpAnswer::Kind::answered;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.finalUrl = to;
    finish(answer);
}

void HttpFetch::onProgress(qint64 received, qint64 total)
{
    if (!m_reply || (received <= m_options.maxBodyBytes && total <= m_options.maxBodyBytes))
        return;
    HttpAnswer answer;
    answer.kind = HttpAnswer::Kind::answered;
    answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.finalUrl = m_transport.publicUrl(m_reply->url());
    answer.wireUrl = m_reply->url();
    answer.bodyTooLarge = true;
    finish(answer);
}
