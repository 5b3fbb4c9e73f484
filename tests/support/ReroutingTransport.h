#pragma once

#include "core/HttpTransport.h"

#include <QHash>

// Sends requests for chosen public origins ("https://rdap.example") to servers on 127.0.0.1 and shows the
// answers' addresses under those origins again, so the product's HTTPS rules run unchanged in tests.
class ReroutingTransport : public HttpTransport {
public:
    void route(const QString& origin, quint16 localPort);

    QNetworkReply* get(const QNetworkRequest& request) override;
    QNetworkReply* getWith(QNetworkAccessManager& manager, const QNetworkRequest& request) override;
    QUrl publicUrl(const QUrl& wireUrl) const override;

private:
    QHash<QString, quint16> m_ports;
    QHash<quint16, QUrl> m_origins;
};
