#pragma once

#include "TestSupport.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace TestSupport {

// The TLS set-up of a local server standing in for a public offer page: the test certificate, made for
// the name its tests resolve, signed by the test authority that the reads are given.
inline QSslConfiguration offerPageServerTls()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(
        QSslCertificate::fromPath(ownFixture(QStringLiteral("offer-pages/server.pem"))).value(0));
    QFile keyFile(ownFixture(QStringLiteral("offer-pages/server.key")));
    if (keyFile.open(QIODevice::ReadOnly))
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

} // namespace TestSupport
