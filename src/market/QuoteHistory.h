#pragma once

#include "core/LibraryData.h"

#include <QList>
#include <QString>
#include <optional>

class LibraryStore;

// The history of one price series (provider, extension, currency) behind its sheet: the rows, read from
// the published library on every call, and the deletion of a price noted by hand.
class QuoteHistory {
public:
    QuoteHistory(LibraryStore& store, const PriceQuote& quote);

    // The built-in references, then the stored quotes, of the series of `quote`, newest observation
    // first; equal times keep that order.
    static QList<PriceQuote> records(const PriceQuote& quote, const QList<PriceQuote>& references,
                                     const QList<PriceQuote>& stored);
    QList<PriceQuote> records() const;

    const PriceQuote& quote() const { return m_quote; }
    // "Porkbun · .com · USD": always the quote the sheet was opened with.
    QString header() const;

    // Only prices noted by hand are deleted here.
    static bool canDelete(const PriceQuote& record) { return record.origin == QuoteOrigin::manual; }
    // The address of "Fonte", when the record's source may be opened as a web page.
    static std::optional<WebAddress> source(const PriceQuote& record);
    // "Registro R$ 39,90 · Renovação R$ 59,90".
    static QString prices(const PriceQuote& record);

    // Removes the record from the library ("remoção de cotação"); a failure keeps its sentence as the
    // error, which stays until the sheet goes. A record changed since it was shown stays, and says so.
    bool remove(const PriceQuote& record);
    const QString& error() const { return m_error; }

private:
    LibraryStore& m_store;
    PriceQuote m_quote;
    QString m_error;
};
