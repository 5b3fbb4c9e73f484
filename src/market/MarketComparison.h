#pragma once

#include "core/Decimal.h"
#include "core/LibraryData.h"
#include "market/MarketCostHorizon.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What each of a list of names costs over a horizon with every provider whose current price is known,
// cheapest first, one group per currency. A value computed afresh from the library on every use.
struct MarketComparison {
    struct Offer {
        QString domain; // canonical
        PriceQuote quote;
        Decimal total; // registration + (years − 1) × renewal, exact

        // The domain and the quote's series key: a name has at most one offer per series.
        QString id() const;
        friend bool operator==(const Offer&, const Offer&) = default;
    };

    struct CurrencyGroup {
        QString currency; // as the quotes carry it; also the identity
        QList<Offer> offers;

        // At least two offers, and the first and the last cost exactly the same.
        bool allTied() const;
        friend bool operator==(const CurrencyGroup&, const CurrencyGroup&) = default;
    };

    QList<CurrencyGroup> groups; // by currency code
    QStringList unquoted;        // names whose extension has no price at all, by name
    QList<PriceQuote> conflicts; // one quote per series of the names' extensions that disagrees
    QSet<QString> extensions;    // of every canonical name, priced or not

    // `domains` as the host holds them: typed, pasted, repeated; entries that are no domain name are
    // left out silently. `checks` makes catalog and reference quotes older than their source's last
    // check stale.
    MarketComparison(const QStringList& domains, const QList<PriceQuote>& stored, MarketCostHorizon horizon,
                     const PriceCatalogChecks& checks);
};
