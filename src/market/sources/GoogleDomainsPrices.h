#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The Google Cloud Domains pricing page: an HTML table of extensions and yearly prices in US dollars,
// trusted only with its billing sentence and two recognised column headings.
namespace GoogleDomainsPrices {

// The English pricing page: the request address and the source of every quote.
const QUrl& source();

// What the page holds before any price is read.
struct Table {
    QString extensionHeading;
    QString priceHeading;
    int priceColumn = 1;            // the other column holds the extension
    bool needsConfirmation = false; // the price heading is not the exact text but only plain price words
    QList<QStringList> rows;        // the texts of each data row's cells, in document order
};

// The billing sentence, the one USD table and its headings. Throws MarketCatalogError::format, or
// CatalogReadError(decoding) when the body is no document at all. Safe on any thread.
Table readTable(const QByteArray& body);

// The quotes of the requested extensions in ascending order; `readWithModel` marks them as read with
// the on-device model. Throws MarketCatalogError::format.
QList<PriceQuote> quotes(const Table& table, const QSet<QString>& tlds, Instant at, bool readWithModel);

// A heading made only of price words that names USD (and both or neither of registration and renewal).
bool unqualifiedUSDHeader(const QString& heading);

// The whole read in one call; `confirm` answers for headings that need it (none: not confirmed).
QList<PriceQuote> decode(const QByteArray& body, const QSet<QString>& tlds, Instant at,
                         const std::function<bool(const QString&, const QString&)>& confirm = {});

} // namespace GoogleDomainsPrices
