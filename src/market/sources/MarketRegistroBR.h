#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"
#include "core/MarketCatalog.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QUrl>

// The .br registry's price of a new com.br registration, applied to every standard .br category.
namespace MarketRegistroBR {

// The registry's help page on paying for a domain: the quotes' source and the policy request's Referer.
const QUrl& source();
// The payment-policy endpoint of com.br.
const QUrl& policyURL();

// One BRL quote per requested standard category, in ascending order. Throws MarketCatalogError or
// CatalogReadError(decoding).
QList<PriceQuote> decode(const QByteArray& body, const QSet<QString>& tlds, Instant at);

// Whether a 400 body is the registry's complaint about the missing session header.
bool needsSessionHeader(const QByteArray& body);

// Answers at or above this size are refused.
inline constexpr qint64 bodyLimit = 32768;

} // namespace MarketRegistroBR
