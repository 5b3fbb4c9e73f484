/*
 * Gathers the rows of one price series and formats them for the history sheet. `records` scans the
 * built-in references first and then the stored quotes, keeping those whose series key matches the
 * sheet's quote. `header` and `prices` build the display lines. `remove` passes a deletion to the
 * store and turns a failure into the sentence kept in `m_error`.
 */
#include "market/QuoteHistory.h"

#include "core/FinanceFormat.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/MarketData.h"
#include "core/MarketOffers.h"
#include "core/MarketReference.h"

#include <algorithm>

QuoteHistory::QuoteHistory(LibraryStore& store, const PriceQuote& quote) : m_store(store), m_quote(quote) {}

QList<PriceQuote> QuoteHistory::records(const PriceQuote& quote, const QList<PriceQuote>& references,
                                        const QList<PriceQuote>& stored)
{
    const QString key = MarketData::seriesKey(quote);
    QList<PriceQuote> rows;
    for (const QList<PriceQuote>* list : {&references, &stored}) {
        for (const PriceQuote& candidate : *list) {
            if (MarketData::seriesKey(candidate) == key)
                rows.append(candidate);
        }
    }
    // Newest first by `observedAt`. A reference and a stored quote both observed at 5 stay in scan
    // order, reference first, while a stored quote at 9 comes ahead of both.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PriceQuote& a, const PriceQuote& b) { return a.observedAt > b.observedAt; });
    return rows;
}

QList<PriceQuote> QuoteHistory::records() const
{
    return records(m_quote, MarketData::references(), m_store.data().quotes);
}

QString QuoteHistory::header() const
{
    // Built from the quote the sheet opened with, not from the rows, so it still reads right when
    // every row is gone.
    return m_quote.provider + QStringLiteral(" · .") + m_quote.tld + QStringLiteral(" · ") + m_quote.currency;
}

std::optional<WebAddress> QuoteHistory::source(const PriceQuote& record)
{
    return MarketData::website(record.sourceURL);
}

QString QuoteHistory::prices(const PriceQuote& record)
{
    return QStringLiteral("Registro ") + FinanceFormat::money(record.registration, record.currency) +
           QStringLiteral(" · Renovação ") + FinanceFormat::money(record.renewal, record.currency);
}

bool QuoteHistory::remove(const PriceQuote& record)
{
    try {
        m_store.removeQuote(record);
        return true;
    } catch (const StaleCopy&) {
        m_error = QStringLiteral("Esta anotação de preço mudou em outra janela e não foi excluída.");
    } catch (const LibraryIssue& issue) {
        m_error = issue.message();
    }
    return false;
}
