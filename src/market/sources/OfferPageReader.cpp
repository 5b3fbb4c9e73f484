/*
 * Turns a pasted link and an extension into an offer or a failure. read checks the link and the
 * extension first and reports a bad one through the completion, with no request made. An address
 * that officialTable recognises goes to that catalog's loader. Any other address goes to the page
 * fetch and then to MarketOfferIntelligence::extract. A shared Run holds every read in flight; the
 * callbacks hold it only weakly, and cancelling the task stops all of them.
 */
#include "market/sources/OfferPageReader.h"

#include "core/MarketData.h"
#include "market/sources/GoogleDomainsPrices.h"
#include "market/sources/MarketOfferIntelligence.h"
#include "market/sources/MarketRegistroBR.h"

#include <QRegularExpression>

namespace OfferPageReader {

namespace {

// One read in flight: what it waits on, stopped together when the owner cancels.
struct Run {
    // Delivers results by posting them and tells the page callback whether the task was cancelled.
    ModelTaskCompletion completion;
    // The caller's callback. finish copies it into each posted closure, so the delivery does not
    // need the Run to outlive the post.
    std::function<void(const ReadResult&)> done;
    // Set only on the catalog path; resetting it drops the hold, which stops the catalog read.
    std::unique_ptr<MarketCatalogs::Pending> catalogRead;
    // Set only on the page path; stop cancels it.
    PriceOfferPage::Handle pageRead;
    // Set only after a page has arrived as evidence; it owns the price extraction.
    std::unique_ptr<ModelTask> extraction;

    // Copies both the callback and the result into the posted closure.
    void finish(const ReadResult& result) const
    {
        completion.post([done = done, result] { done(result); });
    }

    // Runs from the completion's cancel handler; at most two of the three reads have been set up,
    // so the others are simply empty.
    void stop()
    {
        catalogRead.reset();
        pageRead.cancel();
        extraction.reset();
    }
};

// Wraps the reader's own sentence in a LibraryIssue and delivers it through post, as every other
// result is delivered.
void failAtOnce(const ModelTaskCompletion& completion, std::function<void(const ReadResult&)> done,
                const QString& sentence)
{
    completion.post([done = std::move(done), issue = LibraryIssue(sentence)] { done(issue); });
}

// Fills the prices from the quote whose tld matches exactly. When no quote matches, only the
// provider is set and the other fields stay as MarketExtractedOffer builds them. A quote that does
// not say whether AI was used counts as false.
MarketExtractedOffer catalogOffer(MarketCatalog catalog, const QList<PriceQuote>& quotes, const QString& tld)
{
    MarketExtractedOffer offer;
    offer.provider = MarketCatalogs::displayName(catalog);
    const auto quote =
        std::find_if(quotes.cbegin(), quotes.cend(), [&](const PriceQuote& q) { return q.tld == tld; });
    if (quote != quotes.cend()) {
        offer.currency = quote->currency;
        offer.registration = quote->registration;
        offer.renewal = quote->renewal;
        offer.usedAI = quote->pageReadWithAI.value_or(false);
    }
    return offer;
}

} // namespace

std::optional<WebAddress> sourceURL(const QString& text)
{
    // Empty text, or text with white space inside it (for example "example .com"), is refused
    // before any parsing.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() ||
        std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const bool ownScheme = scheme.match(trimmed).hasMatch();
    const std::optional<WebAddress> address =
        MarketData::website(WebAddress::parse(ownScheme ? trimmed : QStringLiteral("https://") + trimmed));
    if (!address)
        return std::nullopt;
    // A bare word is more likely a typo than a host.
    if (!ownScheme && !address->url().host().contains(u'.'))
        return std::nullopt;
    return address;
}

std::optional<MarketCatalog> officialTable(const QUrl& address)
{
    if (!address.isValid() || address.scheme().toLower() != u"https" || address.authority().contains(u'@') ||
        (address.port() != -1 && address.port() != 443))
        return std::nullopt;
    static const QRegularExpression edgeSlashes(QStringLiteral("^/+|/+$"));
    // Slashes at both ends are stripped, so "/dominio/valor/" and "dominio/valor" compare the
    // same.
    const QString path = address.path(QUrl::FullyEncoded).remove(edgeSlashes);
    const QString host = address.host(QUrl::FullyEncoded).toLower();

    // The registro.br page is accepted at either of two paths, and only with no query at all.
    if (host == MarketRegistroBR::source().host() && !address.hasQuery() &&
        (path == u"ajuda/pagamento-de-dominio" || path == u"dominio/valor"))
        return MarketCatalog::registroBR;
    // The Google Cloud price page is accepted with no query or with exactly "hl=en"; "?hl=pt" is
    // read as an ordinary page.
    if (host == GoogleDomainsPrices::source().host() && path == u"domains/pricing" &&
        (!address.hasQuery() || address.query(QUrl::FullyEncoded) == u"hl=en"))
        return MarketCatalog::googleCloud;
    return std::nullopt;
}

QString failureDescription(const ReadResult& result)
{
    // Each failure type supplies its own description method. An offer matches none of these
    // branches and gets the empty string.
    if (const auto* issue = std::get_if<LibraryIssue>(&result))
        return issue->message();
    if (const auto* error = std::get_if<MarketCatalogError>(&result))
        return error->description();
    if (const auto* error = std::get_if<CatalogReadError>(&result))
        return error->description();
    if (const auto* error = std::get_if<PriceOfferPageError>(&result))
        return error->errorDescription();
    return {};
}

std::unique_ptr<ModelTask> read(const QString& link, const QString& extension,
                                std::function<void(const ReadResult&)> done, const Seams& seams)
{
    auto [task, completion] = ModelTaskCompletion::make();
    const std::optional<WebAddress> address = sourceURL(link);
    // sourceURL keeps any scheme that the text spells out, so an http link reaches this check and
    // is refused here.
    if (!address || address->url().scheme().toLower() != u"https") {
        failAtOnce(completion, std::move(done), QStringLiteral("Cole um link HTTPS da página da oferta."));
        return std::move(task);
    }
    // The normalised extension is the one used by both the catalog path and the page path.
    const std::optional<QString> tld = MarketData::tld(extension);
    if (!tld) {
        failAtOnce(completion, std::move(done), QStringLiteral("Selecione uma extensão válida."));
        return std::move(task);
    }

    // The run lives while the task can still report; its callbacks only look it up.
    auto run = std::make_shared<Run>(Run{completion, std::move(done), {}, {}, {}});
    // Cancelling stops every read that has been started.
    completion.onCancel([run] { run->stop(); });
    // The read callbacks keep only this weak reference; once the Run is gone, they drop their
    // result.
    const std::weak_ptr<Run> weak = run;
    const QUrl url = address->url();

    // An official price table is never fetched as a page. Its catalog is loaded for this one
    // extension only.
    if (const std::optional<MarketCatalog> catalog = officialTable(url)) {
        // An empty seam falls back to the real catalog loader.
        const CatalogLoad load =
            seams.catalogLoad
                ? seams.catalogLoad
                : [](MarketCatalog source, const QSet<QString>& tlds, Instant at,
                     MarketCatalogs::ReadDone onRead) -> std::unique_ptr<MarketCatalogs::Pending> {
            return MarketCatalogs::load(source, tlds, at, std::move(onRead));
        };
        // Storing the hold in the Run is what keeps the read alive, and what lets stop end it.
        run->catalogRead =
            load(*catalog, {*tld}, Clock::now(),
                 [weak, catalog = *catalog, tld = *tld](const MarketCatalogs::ReadResult& result) {
                     const std::shared_ptr<Run> run = weak.lock();
                     if (!run)
                         return;
                     // A quote list that lacks this extension still finishes as an offer, with
                     // only the provider filled in.
                     if (const auto* quotes = std::get_if<QList<PriceQuote>>(&result))
                         return run->finish(catalogOffer(catalog, *quotes, tld));
                     // Otherwise the result holds a CatalogFailure. Each of its alternatives is
                     // passed on as the matching ReadResult alternative.
                     std::visit([&](const auto& failure) { run->finish(failure); },
                                std::get<CatalogFailure>(result));
                 });
        return std::move(task);
    }

    const PageFetch fetch =
        seams.pageFetch ? seams.pageFetch
                        : [](const QUrl& page, const QString& pageTld, PriceOfferPage::Callback onPage) {
                              return PriceOfferPage::load(page, pageTld, std::move(onPage));
                          };
    // An empty seam falls back to PriceOfferPage::load, as the lambda above shows.
    run->pageRead = fetch(url, *tld, [weak](const PriceOfferPage::Outcome& outcome) {
        const std::shared_ptr<Run> run = weak.lock();
        // Checking for cancellation here keeps a page that arrives after cancelling from starting
        // an extraction.
        if (!run || run->completion.isCancelled())
            return;
        if (const auto* evidence = std::get_if<PricePageEvidence>(&outcome)) {
            // Keeping the extraction task in the Run lets stop end it as well.
            run->extraction =
                MarketOfferIntelligence::extract(*evidence, [weak](const MarketExtractedOffer& offer) {
                    if (const std::shared_ptr<Run> run = weak.lock())
                        run->finish(offer);
                });
            return;
        }
        // Evidence was handled above. The constexpr branch keeps finish from being instantiated
        // with PricePageEvidence, which is not a ReadResult alternative, so only failures reach
        // it.
        std::visit(
            [&](const auto& failure) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(failure)>, PricePageEvidence>)
                    run->finish(failure);
            },
            outcome);
    });
    return std::move(task);
}

} // namespace OfferPageReader
