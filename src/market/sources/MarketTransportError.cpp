/*
 * Gives each transport failure Kind a fixed Portuguese sentence. The constructor stores that
 * sentence as UTF-8, so what() returns a pointer that lives as long as the error. Equality and
 * hashing look only at the kind.
 */
#include "market/sources/MarketTransportError.h"

#include <QHash>

// m_kind is declared before m_utf8, so it is already set when errorDescription runs inside this
// initialiser list.
MarketTransportError::MarketTransportError(Kind kind) : m_kind(kind), m_utf8(errorDescription().toUtf8()) {}

QString MarketTransportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::timedOut:
        return QStringLiteral("O servidor demorou demais para responder. Tente novamente mais tarde.");
    case Kind::cannotConnect:
        return QStringLiteral("Não foi possível conectar ao servidor. Verifique a conexão com a internet.");
    case Kind::secureConnection:
        return QStringLiteral(
            "Não foi possível estabelecer uma conexão segura: o certificado do servidor não "
            "foi aceito.");
    case Kind::connectionLost:
        return QStringLiteral("A conexão com o servidor foi interrompida.");
    }
    return {};
}

size_t qHash(const MarketTransportError& e, size_t seed)
{
    return qHash(static_cast<int>(e.kind()), seed);
}
