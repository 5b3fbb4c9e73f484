#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"
#include "core/MarketCatalog.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>

// Turning a catalog's body into quotes. Everything here is synchronous and keeps no state, so it runs on
// any thread; readers throw MarketCatalogError, or CatalogReadError(decoding) for JSON of another shape.
namespace MarketCatalogs {

// Where the catalog is read and what its request accepts ("" for the .br registry, which asks on its own).
QUrl requestURL(MarketCatalog source);
QByteArray acceptValue(MarketCatalog source);

// A quote of origin catalog with a fresh id, stamped with the source's display name and address.
PriceQuote catalogQuote(const QString& provider, const QString& tld, const QString& currency,
                        const Decimal& registration, const Decimal& renewal, Instant at, const QUrl& source);

// The pieces of a text between white-space characters, empty pieces dropped.
QStringList whitespaceTokens(const QString& text);

QList<PriceQuote> decodePorkbun(const QByteArray& body, const QSet<QString>& tlds, Instant at);

// The text of the Route 53 price list: one line per table row, cells apart by white space.
QList<PriceQuote> decodeRoute53(const QString& text, const QSet<QString>& tlds, Instant at);
// The text of every page of a PDF in physical layout, joined by "\n"; `format` when it cannot be read, the
// read error when the reader module cannot be opened.
QString pdfText(const QByteArray& body);

// Whether two headings of the Google table mean the extension and the yearly price in US dollars.
using HeaderConfirmation = std::function<bool(const QString& extensionHeading, const QString& priceHeading)>;

// The body read by the source's reader; the Google page asks `confirm` (none: not confirmed).
QList<PriceQuote> decode(MarketCatalog source, const QByteArray& body, const QSet<QString>& tlds, Instant at,
                         const HeaderConfirmation& confirm = {});

} // namespace MarketCatalogs
