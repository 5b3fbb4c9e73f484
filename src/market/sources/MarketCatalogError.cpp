/*
 * Supplies the Portuguese sentences shown for catalog failures. MarketCatalogError gives the same
 * sentence as a QString and as a static C string for what(); CatalogReadError keeps its UTF-8
 * bytes so what() can point into them.
 */
#include "market/sources/MarketCatalogError.h"

QString MarketCatalogError::description() const
{
    switch (m_kind) {
    case Kind::response:
        return QStringLiteral("O provedor não respondeu com um catálogo válido.");
    case Kind::format:
        return QStringLiteral("O formato do catálogo mudou. Consulte a fonte de preços.");
    }
    // Reached only with a value outside the enumeration, giving an empty text.
    return {};
}

const char* MarketCatalogError::what() const noexcept
{
    switch (m_kind) {
    case Kind::response:
        return "O provedor não respondeu com um catálogo válido.";
    case Kind::format:
        return "O formato do catálogo mudou. Consulte a fonte de preços.";
    }
    return "";
}

QString CatalogReadError::description() const
{
    switch (m_kind) {
    case Kind::timedOut:
        return QStringLiteral("A fonte de preços demorou demais para responder.");
    case Kind::offline:
        return QStringLiteral(
            "Não foi possível conectar à fonte de preços. Verifique a conexão com a internet.");
    case Kind::certificate:
        return QStringLiteral("Não foi possível estabelecer uma conexão segura com a fonte de preços.");
    case Kind::network:
        return QStringLiteral("A conexão com a fonte de preços falhou.");
    case Kind::decoding:
        return QStringLiteral("A resposta da fonte de preços não está no formato esperado.");
    case Kind::other:
        // The only kind whose text is not fixed; it is whatever other() stored.
        return m_sentence;
    }
    return {};
}

CatalogReadError CatalogReadError::other(const QString& sentence)
{
    CatalogReadError error(Kind::other);
    error.m_sentence = sentence;
    // The constructor built the bytes while the sentence was still empty, so they are rebuilt here
    // for what() to return the sentence.
    error.m_utf8 = sentence.toUtf8();
    return error;
}

QString failureDescription(const CatalogFailure& failure)
{
    // Each alternative has its own description, so the visit needs no per-type case.
    return std::visit([](const auto& error) { return error.description(); }, failure);
}
