/*
 * Gives each failure kind of an offer-page read its finished Portuguese sentence, and hashes an
 * error by its kind alone, in line with the equality that compares only kinds.
 */
#include "market/sources/PriceOfferPageError.h"

#include <QHash>

// The sentence is encoded once here, so what() can hand out a pointer into a member that lives as
// long as the exception.
PriceOfferPageError::PriceOfferPageError(Kind kind) : m_kind(kind), m_utf8(errorDescription().toUtf8()) {}

QString PriceOfferPageError::errorDescription() const
{
    switch (m_kind) {
    case Kind::address:
        return QStringLiteral("Use o endereço HTTPS público da oferta.");
    case Kind::unavailable:
        return QStringLiteral("Não foi possível acessar a página de oferta.");
    case Kind::unsupported:
        return QStringLiteral("Este endereço precisa abrir uma página HTML pública.");
    case Kind::oversized:
        return QStringLiteral("Esta página excede o limite de leitura.");
    case Kind::noOffer:
        return QStringLiteral("A página não apresentou preços identificáveis para esta extensão. Você pode "
                              "preencher a cotação manualmente.");
    }
    // Reached only for a value outside the listed kinds, such as one made by a cast; the sentence
    // is then empty.
    return {};
}

size_t qHash(const PriceOfferPageError& e, size_t seed)
{
    return qHash(static_cast<int>(e.kind()), seed);
}
