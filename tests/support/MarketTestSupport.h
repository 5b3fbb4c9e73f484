#pragma once

#include "EntryTestSupport.h"
#include "core/Decimal.h"
#include "core/LibraryStore.h"
#include "market/sources/MarketExtractedOffer.h"

#include <QStringList>
#include <memory>

// What the market tests start from: the entry tests' fixed clock in São Paulo's calendar and empty library
// in a temporary folder.
struct MarketTestFixture : EntryTestFixture {
    using EntryTestFixture::EntryTestFixture;

    // A library whose file does not read: empty and read-only, with the load failure as its issue.
    std::unique_ptr<LibraryStore> readOnlyStore();
};

namespace MarketTest {

// A library file in `folder` that does not read: a store opened on it is empty and read-only.
inline QString unreadableLibrary(const QString& folder)
{
    return writeUnreadableLibrary(folder + QStringLiteral("/Quebrada.json"));
}

inline PriceQuote quote(const QString& provider, const QString& tld, const char* registration,
                        const char* renewal, Instant at, QuoteOrigin origin = QuoteOrigin::manual,
                        const QString& currency = QStringLiteral("BRL"))
{
    PriceQuote q;
    q.provider = provider;
    q.tld = tld;
    q.currency = currency;
    q.registration = *Decimal::parse(QString::fromLatin1(registration));
    q.renewal = *Decimal::parse(QString::fromLatin1(renewal));
    q.observedAt = at;
    q.origin = origin;
    return q;
}

// An offer as a page reading gives it; null texts are absent values.
inline MarketExtractedOffer offer(const char* provider, const char* currency, const char* registration,
                                  const char* renewal, bool usedAI = false)
{
    MarketExtractedOffer o;
    if (provider)
        o.provider = QString::fromUtf8(provider);
    if (currency)
        o.currency = QString::fromLatin1(currency);
    if (registration)
        o.registration = Decimal::parse(QString::fromLatin1(registration));
    if (renewal)
        o.renewal = Decimal::parse(QString::fromLatin1(renewal));
    o.usedAI = usedAI;
    return o;
}

// A model answer of the naming schema: each idea as "nome|inspiracao|raiz|raiz".
inline QByteArray namingAnswer(const QStringList& ideas)
{
    QStringList items;
    for (const QString& idea : ideas) {
        const QStringList f = idea.split(u'|');
        items << QStringLiteral(R"({"inspiracao":"%2","raizes":["%3","%4"],"nome":"%1"})")
                     .arg(f[0], f[1], f[2], f[3]);
    }
    return (QStringLiteral(R"({"ideias":[)") + items.join(u',') + QStringLiteral("]}")).toUtf8();
}

} // namespace MarketTest

inline std::unique_ptr<LibraryStore> MarketTestFixture::readOnlyStore()
{
    return std::make_unique<LibraryStore>(MarketTest::unreadableLibrary(dir.path()), LibraryData());
}
