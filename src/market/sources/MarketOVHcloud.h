#pragma once

#include "core/Decimal.h"
#include "core/Instant.h"
#include "core/LibraryData.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

// The OVHcloud domain catalog: a JSON feed of every extension with its display prices.
namespace MarketOVHcloud {

// The catalog API (subsidiary WE, 2000 entries).
const QUrl& source();
// The public price page: the source of every OVHcloud quote.
const QUrl& pricingPage();

// The amount of a display price such as "$1,234.56"; nothing for any other text.
std::optional<Decimal> usd(const QString& formatted);

// The USD quotes of the requested extensions, in the catalog's order. Throws MarketCatalogError or
// CatalogReadError(decoding).
QList<PriceQuote> decode(const QByteArray& body, const QSet<QString>& tlds, Instant at);

} // namespace MarketOVHcloud
