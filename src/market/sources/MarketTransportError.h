#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A request to an outside price source that got no usable HTTP answer: the platform's failure, told in
// Portuguese (the network libraries' own texts are English).
class MarketTransportError : public std::exception {
public:
    enum class Kind {
        timedOut,         // the request or the whole read ran out of time
        cannotConnect,    // the host could not be reached
        secureConnection, // the TLS handshake or the server's certificate failed
        connectionLost,   // the connection broke during the exchange
    };

    explicit MarketTransportError(Kind kind);

    Kind kind() const { return m_kind; }
    QString errorDescription() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const MarketTransportError& a, const MarketTransportError& b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
    QByteArray m_utf8;
};

size_t qHash(const MarketTransportError& e, size_t seed = 0);
