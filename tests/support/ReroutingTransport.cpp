#include "ReroutingTransport.h"

#include <QNetworkAccessManager>

void ReroutingTransport::route(const QString& origin, quint16 localPort)
{
    const QUrl url(origin);
    // The key ignores port and path, so every request to that scheme and host is rerouted; a
    // second origin on the same port replaces the reverse entry.
    m_ports.insert(url.scheme() + QStringLiteral("://") + url.host(), localPort);
    m_origins.insert(localPort, url);
}

QNetworkReply* ReroutingTransport::get(const QNetworkRequest& request)
{
    return getWith(sharedManager(), request);
}

QNetworkReply* ReroutingTransport::getWith(QNetworkAccessManager& manager, const QNetworkRequest& request)
{
    // The copy keeps the request's headers and attributes; only scheme, host and port change, so
    // path and query pass through.
    QNetworkRequest wire = request;
    const QUrl url = request.url();
    const auto port = m_ports.constFind(url.scheme() + QStringLiteral("://") + url.host());
    if (port != m_ports.constEnd()) {
        QUrl local = url;
        local.setScheme(QStringLiteral("http"));
        local.setHost(QStringLiteral("127.0.0.1"));
        local.setPort(*port);
        wire.setUrl(local);
    }
    return manager.get(wire);
}

QUrl ReroutingTransport::publicUrl(const QUrl& wireUrl) const
{
    // Addresses on another host or an unrouted port come back unchanged.
    if (wireUrl.host() != QLatin1String("127.0.0.1") || !m_origins.contains(quint16(wireUrl.port())))
        return wireUrl;
    const QUrl origin = m_origins.value(quint16(wireUrl.port()));
    QUrl url = wireUrl;
    url.setScheme(origin.scheme());
    url.setHost(origin.host());
    url.setPort(origin.port());
    return url;
}
