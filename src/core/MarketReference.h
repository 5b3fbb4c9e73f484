#pragma once

#include "core/LibraryData.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Fixed market facts: source addresses, built-in reference prices, featured extensions, purchase links
// and the reduction of typed text to the domain that would be bought.
namespace MarketData {

// A catalog price text: trimmed, a decimal comma read as a point, 1 to 12 digits and up to 4 decimals
// ("12,5" and "12.50" give 12.5). A "," followed by three digits and then the point is a thousands
// separator ("2,060.23" gives 2060.23), as a real price list writes it. Nothing for anything else.
std::optional<Decimal> catalogAmount(const QString& text);

// A quote read from a price source, with a fresh id.
PriceQuote sourcedQuote(QuoteOrigin origin, const QString& provider, const QString& tld,
                        const QString& currency, const Decimal& registration, const Decimal& renewal,
                        Instant observedAt, const QUrl& source);

const QUrl& porkbunURL();
const QUrl& route53URL();
const QUrl& registroURL();

// 23 reference quotes, built once per run with fresh ids, all observed 2026-11-22 12:00 UTC.
const QList<PriceQuote>& references();

// com, com.br, net, org, dev, io, app, ai.
const QStringList& featuredTLDs();

// The .br registry's search for a name ending in ".br"; Porkbun's search for any other.
QUrl purchaseURL(const QString& domain);
QUrl porkbunSearch(const QString& domain);

// Everything after the first label ("b.com.br" for "a.b.com.br"); empty for one label.
QString suffix(const QString& domain);

// The registrable domain behind a typed name or pasted address; throws RegistrationError(invalidName)
// when the text does not normalise. `additionalExtensions` are lower case without a leading point.
QString purchaseDomain(const QString& text, const QSet<QString>& additionalExtensions = {});

} // namespace MarketData
