/*
 * Runs one refresh across every catalog that prices an asked extension. refresh() creates a
 * RefreshRun that deletes itself, and the Refresh handle keeps only a QPointer to it. start issues
 * all reads at once. Each read's callback counts down m_outstanding, and the last one schedules
 * finish on a later event-loop turn. finish saves the filtered quotes and the check times of the
 * catalogs that answered, then reports the update or the store's LibraryIssue. Cancelling clears
 * m_done and drops the reads, so nothing is reported afterwards.
 */
#include "market/sources/MarketCatalogRefresh.h"

#include "core/IdHash.h"
#include "core/LibraryStore.h"
#include "core/MarketOffers.h"
#include "core/MarketReference.h"

#include <QHash>
#include <QTimer>

namespace MarketCatalogs {

namespace {

// Only the two prices are compared, not currency or time; this decides what counts as a repeated
// observation.
bool samePrices(const PriceQuote& a, const PriceQuote& b)
{
    return a.registration == b.registration && a.renewal == b.renewal;
}

class RefreshRun : public QObject {
public:
    RefreshRun(const QSet<QString>& tlds, LibraryStore& store, Instant at,
               std::function<void(const RefreshResult&)> done, CatalogReader reader)
        : m_tlds(tlds), m_store(&store), m_at(at), m_done(std::move(done)), m_reader(std::move(reader))
    {
    }

    void start()
    {
        QList<std::pair<MarketCatalog, QSet<QString>>> asked;
        for (MarketCatalog source : allCases()) {
            const QSet<QString> tlds = requestedExtensions(source, m_tlds);
            if (!tlds.isEmpty())
                asked.append({source, tlds});
        }
        // Set to the full count before any read starts, so a reader that answers synchronously
        // cannot bring the count to zero early. With nothing asked, finish still runs on a later
        // turn, never inside refresh().
        m_outstanding = int(asked.size());
        if (asked.isEmpty()) {
            QTimer::singleShot(0, this, [this] { finish(); });
            return;
        }
        // Each callback checks self, so a read that ends after the run is deleted does nothing,
        // and checks m_done, so it does nothing after cancel.
        const QPointer<RefreshRun> self(this);
        for (const auto& entry : asked) {
            // Not a structured binding: the lambda captures it (clang before 16 cannot).
            const auto& source = entry.first;
            const auto& tlds = entry.second;
            // The reads are kept here to stay alive; clearing the list drops them, which stops
            // them without a report.
            m_reads.append(m_reader(source, tlds, m_at, [self, source, tlds](const ReadResult& result) {
                if (self && self->m_done)
                    self->onRead(source, tlds, result);
            }));
        }
    }

    void cancel()
    {
        // m_done is cleared first, so no callback or pending finish reports after this.
        m_done = nullptr;
        m_reads.clear();
        deleteLater();
    }

private:
    void onRead(MarketCatalog source, const QSet<QString>& tlds, const ReadResult& result)
    {
        // A catalog that answers with no quotes still counts as checked for all its asked
        // extensions. A failure adds only its name to failedCatalogs.
        if (const auto* quotes = std::get_if<QList<PriceQuote>>(&result)) {
            m_quotes.append(*quotes);
            m_checked.insert(displayName(source), tlds);
        } else {
            m_update.failedCatalogs.append(displayName(source));
        }
        if (--m_outstanding == 0)
            QTimer::singleShot(0, this, [this] { finish(); }); // not from inside a read's own callback
    }

    void finish()
    {
        m_reads.clear();
        deleteLater();
        if (!m_done)
            return;
        // quotedExtensions comes from every fresh quote, including those observationsToSave then
        // drops as already stored.
        for (const PriceQuote& quote : m_quotes)
            m_update.quotedExtensions.insert(quote.tld);
        RefreshResult result = m_update;
        // Nothing is saved when every catalog failed. The result is then just the update listing
        // the failures.
        if (!m_checked.isEmpty()) {
            if (!m_store)
                return;
            try {
                m_store->saveQuotes(observationsToSave(m_quotes, m_store->data().quotes), m_checked, m_at);
            } catch (const LibraryIssue& issue) {
                // A failed save replaces the update with the store's issue.
                result = issue;
            }
        }
        // The save publishes the library at once, and an observer may cancel this refresh from there
        // (and start another): the callback is taken only now, so a cancelled refresh reports nothing.
        if (auto done = std::exchange(m_done, nullptr))
            done(result);
    }

    QSet<QString> m_tlds;
    // QPointer so that a store destroyed during the reads is seen as null rather than used.
    QPointer<LibraryStore> m_store;
    Instant m_at;
    std::function<void(const RefreshResult&)> m_done;
    CatalogReader m_reader;
    QList<std::shared_ptr<Pending>> m_reads;
    int m_outstanding = 0;
    QList<PriceQuote> m_quotes;
    // Display name of each catalog that answered, mapped to the extensions it was asked for.
    QMap<QString, QSet<QString>> m_checked;
    MarketCatalogUpdate m_update;
};

} // namespace

CatalogReader networkReader(const ReadSeams& seams)
{
    // seams is captured by value, so every read of this reader uses the same transport, heading
    // check and limits.
    return [seams](MarketCatalog source, const QSet<QString>& tlds, Instant at, ReadDone done) {
        return std::unique_ptr<Pending>(load(source, tlds, at, std::move(done), seams));
    };
}

QList<PriceQuote> observationsToSave(const QList<PriceQuote>& fresh, const QList<PriceQuote>& stored,
                                     const Calendar& calendar)
{
    // Only stored catalog observations, grouped by series, decide which fresh quotes are new.
    QHash<QString, QList<PriceQuote>> storedSeries;
    for (const PriceQuote& quote : stored) {
        if (quote.origin == QuoteOrigin::catalog)
            storedSeries[MarketData::seriesKey(quote)].append(quote);
    }
    QHash<QString, PriceQuote> offers;
    for (const PriceQuote& offer : MarketData::latestOffers(MarketData::references() + stored, {}).offers)
        offers.insert(MarketData::seriesKey(offer), offer);

    QList<PriceQuote> kept;
    IdSet reusedIds;
    // Worked case: the newest stored observation of a series is at 10:00 with prices 5/6. A fresh
    // 09:00 quote is dropped as older, and a fresh 10:00 quote at 5/6 is dropped as equal. A fresh
    // 14:00 quote at 5/6 is kept, and it takes the offer's id when that offer is this catalog
    // observation of the same day. A fresh quote at 5/7 is kept with its own id.
    for (PriceQuote quote : fresh) {
        const QString series = MarketData::seriesKey(quote);
        // A repeated row of one read adds no observation of its own.
        if (std::any_of(kept.cbegin(), kept.cend(), [&](const PriceQuote& k) {
                return MarketData::seriesKey(k) == series && samePrices(k, quote);
            }))
            continue;
        const auto found = storedSeries.constFind(series);
        if (found != storedSeries.cend()) {
            // found is never empty: a series enters storedSeries only by appending a quote.
            Instant newest = found->first().observedAt;
            for (const PriceQuote& s : *found)
                newest = std::max(newest, s.observedAt);
            if (quote.observedAt < newest)
                continue;
            if (quote.observedAt == newest &&
                std::any_of(found->cbegin(), found->cend(), [&](const PriceQuote& s) {
                    return s.observedAt == newest && samePrices(s, quote);
                }))
                continue;
            const auto offer = offers.constFind(series);
            // Each stored offer is replaced by at most one quote of the batch: ids stay unique.
            if (offer != offers.cend() && offer->origin == QuoteOrigin::catalog &&
                calendar.isSameDay(offer->observedAt, quote.observedAt) && samePrices(*offer, quote) &&
                !reusedIds.contains(offer->id)) {
                quote.id = offer->id;
                reusedIds.insert(offer->id);
            }
        }
        kept.append(quote);
    }
    return kept;
}

Refresh::~Refresh()
{
    cancel();
}

void Refresh::cancel()
{
    // m_run is cleared before the run is told to cancel, so a second cancel, or one from the
    // destructor, does nothing. The cast holds because refresh() only ever stores a RefreshRun
    // here.
    if (QObject* run = m_run) {
        m_run = nullptr;
        static_cast<RefreshRun*>(run)->cancel();
    }
}

bool Refresh::isRunning() const
{
    // Stays true after finish until the run's deleteLater takes effect; after cancel it is false
    // at once.
    return !m_run.isNull();
}

std::unique_ptr<Refresh> refresh(const QSet<QString>& tlds, LibraryStore& store, Instant at,
                                 std::function<void(const RefreshResult&)> done, CatalogReader reader)
{
    std::unique_ptr<Refresh> handle(new Refresh);
    auto* run =
        new RefreshRun(tlds, store, at, std::move(done), reader ? std::move(reader) : networkReader());
    handle->m_run = run;
    run->start();
    return handle;
}

} // namespace MarketCatalogs
