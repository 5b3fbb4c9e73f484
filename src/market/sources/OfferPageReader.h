#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"
#include "core/LibraryIssue.h"
#include "core/MarketCatalog.h"
#include "market/sources/MarketCatalogLoad.h"
#include "market/sources/MarketExtractedOffer.h"
#include "market/sources/PriceOfferPage.h"
#include "platform/LanguageModel.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// A pasted offer link read into an offer: the two official price tables through their catalogs, any other
// public HTTPS page through the safe page reader and the price extraction.
namespace OfferPageReader {

// The address a typed or pasted text stands for: http or https, a host, no user or password; without a
// scheme "https://" is assumed and the host needs a ".".
std::optional<WebAddress> sourceURL(const QString& text);

// The catalog whose official price table the address is, if any.
std::optional<MarketCatalog> officialTable(const QUrl& address);

// The offer, or why there is none: the reader's own sentence (LibraryIssue), the catalog's failure or the
// page's. Every failure has a finished sentence: failureDescription.
using ReadResult = std::variant<MarketExtractedOffer, LibraryIssue, MarketCatalogError, CatalogReadError,
                                PriceOfferPageError>;
// The sentence of a failed read; empty for an offer.
QString failureDescription(const ReadResult& result);

// Reads one catalog for a set of extensions; dropping the hold stops it (the real one: MarketCatalogs::load).
using CatalogLoad = std::function<std::unique_ptr<MarketCatalogs::Pending>(
    MarketCatalog source, const QSet<QString>& tlds, Instant at, MarketCatalogs::ReadDone done)>;
// Fetches one page as evidence for the extension (the real one: PriceOfferPage::load).
using PageFetch =
    std::function<PriceOfferPage::Handle(const QUrl& url, const QString& tld, PriceOfferPage::Callback done)>;

struct Seams {
    CatalogLoad catalogLoad; // the real catalogs when empty
    PageFetch pageFetch;     // the real page reader when empty
};

// Reads the link for the extension (with or without its leading dot). `done` runs once on the main thread;
// a cancelled or destroyed task reports nothing. A link that is no HTTPS address, or an invalid extension,
// fails before any request.
std::unique_ptr<ModelTask> read(const QString& link, const QString& extension,
                                std::function<void(const ReadResult&)> done, const Seams& seams = {});

} // namespace OfferPageReader
