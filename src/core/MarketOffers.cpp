/*
 * For each price series (provider key, extension and currency), picks the newest quote that is not
 * stale. Those offers are ordered by currency rank, registration price, provider rank and series
 * key. A series whose newest quotes disagree on registration or renewal price goes to the
 * conflicts list instead, sorted by series key. The public overloads all go through
 * latestOffersInPlace to latestOfferPositions, which works with positions into a vector of
 * pointers. providerRanks gives the Brazilian Portuguese collation ranks used for provider ties.
 */
#include "core/MarketOffers.h"

#include "core/MarketReference.h"
#include "core/TextKit.h"

#include <QCollator>
#include <QLocale>
#include <QMap>
#include <QStringBuilder>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The series key around a provider key already made; built in one allocation.
QString seriesKeyWith(const QString& provider, const PriceQuote& quote)
{
    const auto ascii = [](const QString& text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    // Non-ASCII fields fall back to Qt's full case mapping. In both paths the key is the provider
    // key, the lower-cased extension and the upper-cased currency, joined by "|". For example, key
    // "pk", extension "COM.br" and currency "brl" give "pk|com.br|BRL".
    if (!ascii(quote.tld) || !ascii(quote.currency))
        return provider % u'|' % quote.tld.toLower() % u'|' % quote.currency.toUpper();
    // Extensions and codes are ASCII: their cases change letter by letter, in the key's own buffer.
    QString key(provider.size() + quote.tld.size() + quote.currency.size() + 2, Qt::Uninitialized);
    // The buffer is sized for exactly the three parts and two separators, so the writes below fill
    // every character and leave none uninitialised.
    QChar* out = std::copy(provider.cbegin(), provider.cend(), key.data());
    *out++ = u'|';
    for (const QChar c : quote.tld)
        *out++ = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    *out++ = u'|';
    for (const QChar c : quote.currency)
        *out++ = c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
    return key;
}

// `source` holds the last checks of the quote's provider, if any.
bool isStale(const PriceQuote& quote, const QMap<QString, Instant>* source)
{
    // A manual quote is never stale, and neither is a quote whose provider has no recorded checks.
    if (quote.origin == QuoteOrigin::manual || !source)
        return false;
    const auto check = source->constFind(quote.tld);
    // A quote is stale only when its provider checked its extension after the quote was observed.
    // A quote observed at the very instant of the check is kept.
    return check != source->cend() && quote.observedAt < *check;
}

// Whether the upper-case text of one id comes before the other's: hexadecimal digits order as their
// values, so the fields compare as numbers in the order the text writes them.
bool idTextPrecedes(const QUuid& a, const QUuid& b)
{
    // data1 to data3 compare as unsigned numbers. The eight data4 bytes then compare in order,
    // which matches comparing the upper-case hexadecimal text.
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
}

// The smallest by provider, origin and identity, whatever the input order.
bool precedes(const PriceQuote& c, const PriceQuote& chosen)
{
    // The fallback chain (provider text, then origin text, then id) makes the pick the same
    // whatever order the quotes arrive in.
    if (!sameText(c.provider, chosen.provider))
        return TextKit::compareScalars(c.provider, chosen.provider) < 0;
    if (c.origin != chosen.origin)
        return quoteOriginText(c.origin) < quoteOriginText(chosen.origin);
    return idTextPrecedes(c.id, chosen.id);
}

} // namespace

QString MarketData::seriesKey(const PriceQuote& quote)
{
    // This overload computes the provider key itself. The other one lets a caller reuse a key it
    // already has.
    return seriesKeyWith(providerKey(quote.provider), quote);
}

QString MarketData::seriesKey(const PriceQuote& quote, const QString& providerKey)
{
    return seriesKeyWith(providerKey, quote);
}

QString MarketData::sourceLabel(const PriceQuote& quote)
{
    // Reference quotes never get the local-model suffix. Manual and catalog quotes fall through to
    // build their label below.
    switch (quote.origin) {
    case QuoteOrigin::reference:
        return QStringLiteral("Referência");
    case QuoteOrigin::manual:
    case QuoteOrigin::catalog:
        break;
    }
    QString label =
        quote.origin == QuoteOrigin::manual ? QStringLiteral("Anotação") : QStringLiteral("Consulta");
    // An absent flag counts as false. For example, a catalog quote whose page was read by the
    // model gives "Consulta · modelo local".
    if (quote.pageReadWithAI.value_or(false))
        label += QStringLiteral(" · modelo local");
    return label;
}

// Returns one rank per input, in input order. Names the collator finds equal share a rank, and
// ranks have no gaps. For example, ["b", "A", "a", "c"] gives [1, 0, 0, 2].
QList<int> MarketData::providerRanks(const QStringList& providers, const QLocale& locale)
{
    // The collator runs once per distinct name rather than once per comparison.
    QStringList distinct;
    QList<qsizetype> slot(providers.size());
    std::unordered_map<QString, qsizetype, MarketData::TextHash> seen;
    for (qsizetype i = 0; i < providers.size(); ++i) {
        // Exact texts map to one distinct index each. "A" and "a" stay separate here and become
        // equal only in the collation below.
        const auto [found, added] = seen.try_emplace(providers[i], distinct.size());
        if (added)
            distinct.append(providers[i]);
        slot[i] = found->second;
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Folded first: a collator backend that ignores the case setting still compares without case.
    QStringList folded;
    folded.reserve(distinct.size());
    for (const QString& p : std::as_const(distinct))
        folded.append(p.toCaseFolded());
    QList<qsizetype> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps equal names in the order they first appeared. This does not change the
    // ranks, since equal names get the same rank anyway.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return collator.compare(folded[a], folded[b]) < 0; });
    QList<int> rankOf(distinct.size());
    int rank = 0;
    for (qsizetype k = 0; k < order.size(); ++k) {
        // The rank goes up only when a name collates strictly after the one before it.
        if (k > 0 && collator.compare(folded[order[k - 1]], folded[order[k]]) < 0)
            ++rank;
        rankOf[order[k]] = rank;
    }
    QList<int> ranks(providers.size());
    for (qsizetype i = 0; i < providers.size(); ++i)
        ranks[i] = rankOf[slot[i]];
    return ranks;
}

// Returns positions into `quotes`, not copies. The Provider entries hold pointers into `checks`,
// which are used only while this call runs.
MarketData::LatestPositions MarketData::latestOfferPositions(const std::vector<const PriceQuote*>& quotes,
                                                             const PriceCatalogChecks& checks)
{
    // The price tables recompute this on every change of a library that may hold tens of thousands of
    // quotes: quotes are referred to by position, and each provider text is keyed and looked up among the
    // checks once.
    struct Provider {
        QString key;
        const QMap<QString, Instant>* checks;
    };
    // Qt 6.4 hashes texts with a seeded SipHash that costs ~0.3 µs a lookup here. Nothing is ever
    // iterated from these tables.
    std::unordered_map<QString, Provider, MarketData::TextHash> providers; // a few across many quotes
    std::unordered_map<QString, qsizetype, MarketData::TextHash> index;
    // Series keys, composed: canonically equivalent keys are one series, as they are equal texts.
    std::vector<QString> keys;
    std::vector<qsizetype> seriesOf(quotes.size(), -1);
    std::vector<qsizetype> starts;
    for (size_t i = 0; i < quotes.size(); ++i) {
        const PriceQuote& quote = *quotes[i];
        // The key and the checks are looked up once for each exact provider text, not once for
        // each quote.
        auto provider = providers.find(quote.provider);
        if (provider == providers.end()) {
            const auto source = checks.constFind(quote.provider);
            provider =
                providers
                    .emplace(quote.provider, Provider{providerKey(quote.provider),
                                                      source == checks.cend() ? nullptr : &source.value()})
                    .first;
        }
        // A stale quote joins no series, so its seriesOf entry stays -1.
        if (isStale(quote, provider->second.checks))
            continue;
        // Composing the key merges texts that are canonically equivalent but written with
        // different code points into one series.
        QString key = TextKit::composed(seriesKeyWith(provider->second.key, quote));
        const auto [found, added] = index.try_emplace(key, qsizetype(keys.size()));
        if (added) {
            keys.push_back(std::move(key));
            starts.push_back(0);
        }
        seriesOf[i] = found->second;
        // On this pass starts holds the member count of each series. The loop below turns the
        // counts into offsets.
        ++starts[size_t(found->second)];
    }
    // The members of series s, in input order, are members[starts[s]] up to members[starts[s + 1]].
    const size_t seriesCount = keys.size();
    qsizetype total = 0;
    // This is a running prefix sum. Counts [2, 3, 1] become starts [0, 2, 5], and the total, 6, is
    // pushed after them as the end marker.
    for (size_t s = 0; s < seriesCount; ++s)
        total += std::exchange(starts[s], total);
    starts.push_back(total);
    std::vector<qsizetype> members(static_cast<size_t>(total));
    {
        // Each series gets a write cursor starting at its offset, so members are placed in input
        // order with no sorting.
        std::vector<qsizetype> next(starts.cbegin(), starts.cend() - 1);
        for (size_t i = 0; i < quotes.size(); ++i) {
            if (seriesOf[i] >= 0)
                members[size_t(next[size_t(seriesOf[i])]++)] = qsizetype(i);
        }
    }

    struct Current {
        qsizetype quote;
        const QString* key;
        int currency = 0;        // rank of the composed code
        int provider = 0;        // rank of the provider
        qint64 registration = 0; // order key, when every registration has one
    };
    std::vector<Current> current;
    current.reserve(seriesCount);
    // Only the conflicts keep the order of their series keys; the offers' order below settles every tie by
    // the key, whatever order they come in.
    std::vector<std::pair<const QString*, qsizetype>> conflicting;
    for (size_t s = 0; s < seriesCount; ++s) {
        const auto first = members.cbegin() + qsizetype(starts[s]);
        const auto last = members.cbegin() + qsizetype(starts[s + 1]);
        // Every series has at least one member, so its first quote is a valid seed for the newest
        // time.
        Instant newest = quotes[size_t(*first)]->observedAt;
        for (auto i = first; i != last; ++i)
            newest = std::max(newest, quotes[size_t(*i)]->observedAt);
        qsizetype chosen = -1;
        for (auto i = first; i != last; ++i) {
            const PriceQuote& c = *quotes[size_t(*i)];
            // Only quotes at the newest instant are candidates. Ties between them are settled by
            // precedes.
            if (c.observedAt == newest && (chosen < 0 || precedes(c, *quotes[size_t(chosen)])))
                chosen = *i;
        }
        const PriceQuote& picked = *quotes[size_t(chosen)];
        // Older quotes do not count here. For example, two newest quotes with registration 10 and
        // 12 make a conflict, and the chosen quote is reported as a conflict instead of an offer.
        const bool agree = std::all_of(first, last, [&](qsizetype i) {
            const PriceQuote& c = *quotes[size_t(i)];
            return c.observedAt != newest ||
                   (c.registration == picked.registration && c.renewal == picked.renewal);
        });
        if (agree)
            current.push_back({chosen, &keys[s]});
        else
            conflicting.emplace_back(&keys[s], chosen);
    }
    // Conflicts are sorted by composed series key, so their order does not depend on the order of
    // the input.
    std::sort(conflicting.begin(), conflicting.end(), [](const auto& a, const auto& b) {
        return TextKit::compareComposedScalars(*a.first, *b.first) < 0;
    });
    LatestPositions result;
    result.conflicts.reserve(conflicting.size());
    for (const auto& [key, quote] : conflicting)
        result.conflicts.push_back(quote);

    QStringList providerNames;
    QStringList currencies; // distinct, composed
    providerNames.reserve(qsizetype(current.size()));
    std::vector<Decimal> registrations;
    registrations.reserve(current.size());
    for (Current& c : current) {
        const PriceQuote& quote = *quotes[size_t(c.quote)];
        providerNames.append(quote.provider);
        registrations.push_back(quote.registration);
        // Each currency is composed before it gets a distinct slot. The slot is replaced by a rank
        // below.
        const QString code = TextKit::composed(quote.currency);
        c.currency = int(currencies.indexOf(code));
        if (c.currency < 0) {
            c.currency = int(currencies.size());
            currencies.append(code);
        }
    }
    // A currency's rank is the number of distinct codes that come before it by scalar order. For
    // example, ["USD", "BRL"] gives [1, 0].
    QList<int> currencyRank(currencies.size());
    for (qsizetype i = 0; i < currencies.size(); ++i)
        currencyRank[i] =
            int(std::count_if(currencies.cbegin(), currencies.cend(), [&](const QString& other) {
                return TextKit::compareScalars(other, currencies[i]) < 0;
            }));
    const QList<int> ranks = providerRanks(providerNames, QLocale(QLocale::Portuguese, QLocale::Brazil));
    // orderKeys may give no keys. Then the second sort compares the Decimals directly. Both sorts
    // use the same order, and renewal plays no part in it.
    const std::optional<std::vector<qint64>> registrationKeys = Decimal::orderKeys(registrations);
    for (size_t i = 0; i < current.size(); ++i) {
        current[i].currency = currencyRank[current[i].currency];
        current[i].provider = ranks[qsizetype(i)];
        if (registrationKeys)
            current[i].registration = (*registrationKeys)[i];
    }
    const auto byKey = [](const Current& a, const Current& b) {
        return TextKit::compareComposedScalars(*a.key, *b.key) < 0;
    };
    if (registrationKeys) {
        std::stable_sort(current.begin(), current.end(), [&](const Current& a, const Current& b) {
            if (a.currency != b.currency)
                return a.currency < b.currency;
            if (a.registration != b.registration)
                return a.registration < b.registration;
            if (a.provider != b.provider)
                return a.provider < b.provider;
            return byKey(a, b);
        });
    } else {
        std::stable_sort(current.begin(), current.end(), [&](const Current& a, const Current& b) {
            if (a.currency != b.currency)
                return a.currency < b.currency;
            const Decimal& x = quotes[size_t(a.quote)]->registration;
            const Decimal& y = quotes[size_t(b.quote)]->registration;
            if (x != y)
                return x < y;
            if (a.provider != b.provider)
                return a.provider < b.provider;
            return byKey(a, b);
        });
    }
    result.offers.reserve(current.size());
    for (const Current& c : current)
        result.offers.push_back(c.quote);
    return result;
}

MarketData::LatestOffers MarketData::latestOffers(const QList<PriceQuote>& quotes,
                                                  const PriceCatalogChecks& checks)
{
    // The pointers point into `quotes`, which stays alive for the whole call, and every result is
    // copied before the function returns.
    std::vector<const PriceQuote*> pointers;
    pointers.reserve(size_t(quotes.size()));
    for (const PriceQuote& q : quotes)
        pointers.push_back(&q);
    return latestOffersInPlace(pointers, checks);
}

MarketData::LatestOffers MarketData::latestOffersInPlace(const std::vector<const PriceQuote*>& quotes,
                                                         const PriceCatalogChecks& checks)
{
    const LatestPositions positions = latestOfferPositions(quotes, checks);
    LatestOffers result;
    result.offers.reserve(qsizetype(positions.offers.size()));
    for (const qsizetype i : positions.offers)
        result.offers.append(*quotes[size_t(i)]);
    result.conflicts.reserve(qsizetype(positions.conflicts.size()));
    for (const qsizetype i : positions.conflicts)
        result.conflicts.append(*quotes[size_t(i)]);
    return result;
}

MarketData::LatestOffers MarketData::latestOffers(const QString& tld, const QList<PriceQuote>& references,
                                                  const QList<PriceQuote>& stored,
                                                  const PriceCatalogChecks& checks)
{
    QList<PriceQuote> quotes;
    // Reference quotes come before stored ones. The extension must match `tld` exactly, with no
    // change of case.
    for (const QList<PriceQuote>* list : {&references, &stored}) {
        for (const PriceQuote& q : *list) {
            if (q.tld == tld)
                quotes.append(q);
        }
    }
    return latestOffers(quotes, checks);
}

MarketData::LatestOffers MarketData::latestOffers(const QString& tld, const QList<PriceQuote>& stored,
                                                  const PriceCatalogChecks& checks)
{
    // Uses the built-in reference quotes as the first list.
    return latestOffers(tld, references(), stored, checks);
}
