/*
 * Builds the portfolio brief from the library's domains, payments, quotes, catalog checks and
 * saved names: facts, up to four insights, three readings, evidence lines and the upcoming records
 * with estimated costs. The part drawn from payments and the part drawn from the market are kept
 * in a Reuse object across calls. Each is rebuilt only when its inputs are no longer the same
 * shared lists, or when today leaves the Window of instants at which its answer could change. The
 * constructor orders the dated domains by expiry day, splits them into late, soon, ahead and
 * missing, and groups them by provider key. It works on pointers into data.domains and copies only
 * the upcoming records at the end.
 */
#include "brief/PortfolioBrief.h"

#include "core/AnnualDomainCosts.h"
#include "core/FinanceFormat.h"
#include "core/MarketOffers.h"
#include "core/MarketReference.h"
#include "core/TextKit.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Dates = FinanceFormat::ShortDayFormat;
using FinanceFormat::CurrencyAmount;

// Tie-breaker for the sorts and choices below that fall back to plain character order, so the
// outcome does not depend on input order or hash order.
bool plainLess(const QString& a, const QString& b)
{
    return TextKit::compareScalars(a, b) < 0;
}

// The number in digits followed by the singular or the plural ending, as "3 domínios".
QString counted(qsizetype n, QStringView one, QStringView many)
{
    // The endings carry their own leading space and are appended straight after the digits; zero
    // takes the plural, as counted(0, u" nome", u" nomes") gives "0 nomes".
    return QString::number(n).append(n == 1 ? one : many);
}

// Lists of the working sets point at the library's records; their estimated costs stand beside them.
using Domains = QList<const OwnedDomain*>;

// The estimated annual cost of every record of the library, by the record's place in it.
struct Estimates {
    // Address of the library's first record; of() subtracts it from a record pointer to find that
    // record's cost, so every pointer passed to of() must point into that same array (the third
    // record maps to costs[2]).
    const OwnedDomain* first = nullptr;
    // One entry per library record, in library order, empty where the domain has no estimate.
    std::vector<std::optional<CurrencyAmount>> costs;

    const std::optional<CurrencyAmount>& of(const OwnedDomain* d) const { return costs[size_t(d - first)]; }
};

// A stored domain with the start of its expiry day.
struct DatedDomain {
    const OwnedDomain* domain;
    // Computed once with calendar.startOfDay, so comparisons with the expiry day need no further
    // calendar work.
    Instant day;
};

// Domains sharing one non-empty providerKey, in library order; each group receives its first
// domain in the same pass that creates it, so label() can read domains.first().
struct ProviderGroup {
    QString key;
    Domains domains;

    // The smallest of its provider texts in plain character order, trimmed.
    QString label() const
    {
        QString smallest = domains.first()->provider;
        for (const OwnedDomain* d : domains) {
            // Most domains of a group repeat one provider text: equal texts are never smaller.
            if (d->provider != smallest && plainLess(d->provider, smallest))
                smallest = d->provider;
        }
        // Trimmed only after choosing, so leading spaces still take part in the comparison.
        return trimmedText(smallest);
    }
};

// Saved names sharing one extension key from wishKey, with how many there are; kept in first-seen
// order of the library's wishes.
struct WishGroup {
    QString key;
    qsizetype size = 0;
};

QString sample(const QStringList& names)
{
    // Shows at most three names, then the number left over only when there are four or more: five
    // names give "a, b, c e mais 2", while exactly three give just "a, b, c".
    QString text = names.mid(0, 3).join(QStringLiteral(", "));
    if (names.size() >= 4)
        text += QStringLiteral(" e mais ") + QString::number(names.size() - 3);
    return text;
}

// The totals per currency, joined: "R$ 10,00 e US$ 5,00".
QString money(const FinanceFormat::CurrencyTotals& totals)
{
    // An empty totals set gives an empty string; the payment texts below test for it.
    QStringList parts;
    for (const CurrencyAmount& total : totals.result())
        parts.append(FinanceFormat::money(total.amount, total.currency));
    return parts.join(QStringLiteral(" e "));
}

// The summed costs of `withCost` domains, then how many domains had none.
QString budgetText(qsizetype withCost, const QString& summed, qsizetype withoutCost)
{
    // Three shapes: nothing at all gives an empty string; only missing costs give "2 sem valor
    // informado"; both give the sum, " · ", then the missing count.
    if (withCost == 0 && withoutCost == 0)
        return {};
    QString text = summed;
    if (withoutCost > 0) {
        const QString missing = QString::number(withoutCost) + QStringLiteral(" sem valor informado");
        text = withCost == 0 ? missing : text + QStringLiteral(" · ") + missing;
    }
    return text;
}

// The estimated annual cost of the domains, or of those of one renewal mode only.
QString budget(const Domains& domains, const Estimates& estimates,
               std::optional<bool> autoRenew = std::nullopt)
{
    // With autoRenew unset every domain counts; with true or false only domains of that renewal
    // mode are summed or counted as missing. totals.count() is passed on as the number of domains
    // with a cost.
    FinanceFormat::CurrencyTotals totals;
    qsizetype withoutCost = 0;
    for (const OwnedDomain* d : domains) {
        if (autoRenew && d->autoRenew != *autoRenew)
            continue;
        if (const auto& cost = estimates.of(d))
            totals.add(cost->currency, cost->amount);
        else
            ++withoutCost;
    }
    return budgetText(totals.count(), money(totals), withoutCost);
}

// Manual group first, then automatic, each with its own filtered budget: two manual and one
// automatic domain give "Previsão · 2 manuais (...) e 1 automática (...)." The callers below pass
// non-empty lists, so at least one group is present.
QString renewalGroups(const Domains& domains, const Estimates& estimates)
{
    const auto automatic =
        std::count_if(domains.cbegin(), domains.cend(), [](const OwnedDomain* d) { return d->autoRenew; });
    const auto manual = domains.size() - automatic;
    QStringList groups;
    if (manual > 0)
        groups.append(counted(manual, u" manual", u" manuais") + QStringLiteral(" (") +
                      budget(domains, estimates, false) + u')');
    if (automatic > 0)
        groups.append(counted(automatic, u" automática", u" automáticas") + QStringLiteral(" (") +
                      budget(domains, estimates, true) + u')');
    return QStringLiteral("Previsão · ") + groups.join(QStringLiteral(" e ")) + u'.';
}

enum class PriceKey { registration, renewal };

Decimal priceOf(const PriceQuote& q, PriceKey key)
{
    return key == PriceKey::registration ? q.registration : q.renewal;
}

// Picks the first quote with the strictly lowest price, then counts every quote at that price:
// renewals of 40, 35 and 35 give "35 (2 provedores)" instead of one provider's name. The currency
// comes from the first quote, so callers pass one currency group; an empty list gives an empty
// string.
QString minimumOffer(const QList<PriceQuote>& quotes, PriceKey key)
{
    if (quotes.isEmpty())
        return {};
    qsizetype best = 0;
    for (qsizetype i = 1; i < quotes.size(); ++i) {
        if (priceOf(quotes[i], key) < priceOf(quotes[best], key))
            best = i;
    }
    const Decimal lowest = priceOf(quotes[best], key);
    const auto atLowest = std::count_if(quotes.cbegin(), quotes.cend(),
                                        [&](const PriceQuote& q) { return priceOf(q, key) == lowest; });
    const QString who =
        atLowest == 1 ? quotes[best].provider : QString::number(atLowest) + QStringLiteral(" provedores");
    return FinanceFormat::money(lowest, quotes.first().currency) + QStringLiteral(" (") + who + u')';
}

// `costs` holds every payment up to the end of the reference day, by domain and in the library's order: the
// payments made by `today` are those of each domain's list that are not later than it.
// Each domain comes with the start of its expiry day.
std::optional<BriefInsight> annualComparison(const QList<DatedDomain>& domains,
                                             const AnnualDomainCosts& costs, Instant today,
                                             const Calendar& calendar, const Dates& dates)
{
    // Walks the records in the given order and returns the first one whose manual annual estimate
    // can be set against a real one-year renewal; records with no estimate or no expiry are
    // skipped.
    for (const DatedDomain& stored : domains) {
        const OwnedDomain& d = *stored.domain;
        if (!d.annualCost || !d.expiry)
            continue;
        // The domain's payments, narrowed to those paid by today only when some are later, so the
        // common case uses the list as given.
        DomainPayments own = costs.paymentsByDomain.value(d.id);
        const auto paidByToday = [&](const Payment* p) {
            return p->paidAt <= today;
        };
        std::vector<const Payment*> kept;
        if (!std::all_of(own.begin(), own.end(), paidByToday)) {
            std::copy_if(own.begin(), own.end(), std::back_inserter(kept), paidByToday);
            own = DomainPayments(kept.data(), kept.data() + kept.size());
        }
        // A domain with no payment yet by today has nothing to compare.
        if (own.isEmpty())
            continue;
        const Instant expiryDay = stored.day;
        // No day is two days long: a payment whose new expiry is farther away cannot end on that day.
        const auto near = [&](const Payment* p) {
            // Two days in seconds, measured on the exact instants, is a cheap prefilter before the
            // calendar's start-of-day comparison below.
            return std::fabs(p->newExpiry.secondsSince(*d.expiry)) < 2 * 86'400.0;
        };
        const auto comparable = [&](const Payment& p) {
            // A payment is comparable only when its amount differs from the manual estimate, in
            // the same currency, with a known previous expiry, for the same name ignoring case and
            // the same provider key; an equal amount yields no insight.
            return p.amount != *d.annualCost && p.currency == d.currency && p.previousExpiry &&
                   TextKit::equalIgnoringCase(p.domainName, d.name) &&
                   providerKey(p.provider) == providerKey(d.provider);
        };
        const Payment* ending = nullptr;
        qsizetype endingCount = 0;
        const qsizetype nearCount = std::count_if(own.begin(), own.end(), near);
        // The usual case is one payment near the expiry: when it fails the cheap comparisons, whether it
        // ends on the expiry day no longer matters.
        if (nearCount == 0 || (nearCount == 1 && !comparable(**std::find_if(own.begin(), own.end(), near))))
            continue;
        // Counts the payments whose new expiry falls on the record's expiry day; the prefilter
        // limits the calendar work to the near ones.
        for (const Payment* candidate : own) {
            if (near(candidate) && calendar.startOfDay(candidate->newExpiry) == expiryDay) {
                ending = candidate;
                ++endingCount;
            }
        }
        // Zero or several payments ending on that day leave no single payment to compare, so the
        // domain is skipped.
        if (endingCount != 1)
            continue;
        const Payment& p = *ending;
        if (!comparable(p))
            continue;
        // The renewal must span exactly one calendar year: previous expiry plus one year has to
        // land on the same expiry day, so a two-year renewal ends a year off and is skipped; a
        // date the calendar cannot form also skips.
        const auto yearAfter = calendar.addingYears(*p.previousExpiry, 1);
        if (!yearAfter || calendar.startOfDay(*yearAfter) != expiryDay)
            continue;
        // coveredYears must also count exactly one year for this payment among the domain's
        // payments.
        if (coveredYears(p, calendar, own) != 1)
            continue;
        // Only the first qualifying record produces an insight; the records after it are not
        // examined.
        return BriefInsight{
            QStringLiteral("annual-payment"),
            QStringLiteral("Pagamento e previsão de ") + d.name,
            QStringLiteral("O pagamento anual registrado foi ") + FinanceFormat::money(p.amount, p.currency) +
                QStringLiteral(" em ") + dates(p.paidAt) +
                QStringLiteral(". A estimativa manual no cadastro é ") +
                FinanceFormat::money(*d.annualCost, d.currency) + u'.',
            QStringLiteral("creditcard"),
            BriefTarget::of(BriefTarget::Kind::payments),
        };
    }
    return std::nullopt;
}

// The offers of one extension split by currency: the largest group (ties to the smaller code).
QList<PriceQuote> largestCurrencyGroup(const QList<PriceQuote>& offers)
{
    // Currencies in first-seen order. The choice below takes the biggest group and, on equal
    // sizes, the code that sorts first in plain order, so three BRL and three USD quotes give the
    // BRL group. No offers give an empty list.
    QList<QString> currencies;
    QHash<QString, QList<PriceQuote>> groups;
    for (const PriceQuote& q : offers) {
        if (!groups.contains(q.currency))
            currencies.append(q.currency);
        groups[q.currency].append(q);
    }
    QString best;
    for (const QString& c : currencies) {
        if (best.isNull() || groups[c].size() > groups[best].size() ||
            (groups[c].size() == groups[best].size() && plainLess(c, best)))
            best = c;
    }
    return best.isNull() ? QList<PriceQuote>() : groups.value(best);
}

// Finds the first candidate extension with pooled quotes and reports either a same-instant price
// conflict or its latest annual prices in the dominant currency. Candidates come from the wish
// groups when there are any, otherwise from the tracked quotes' extensions.
std::optional<BriefInsight> priceOpportunity(const QList<WishGroup>& wishes, const QList<PriceQuote>& tracked,
                                             const PriceCatalogChecks& checks, Instant today,
                                             const Dates& dates)
{
    if (wishes.isEmpty() && tracked.isEmpty())
        return std::nullopt;

    // The quotes of each extension, read in place: the references observed by then, then the tracked ones.
    std::unordered_map<QString, std::vector<const PriceQuote*>, MarketData::TextHash> pool;
    // Reference quotes count only once observed by today; the tracked ones come from marketPart
    // already filtered. The pool holds pointers into both lists, which must stay alive for this
    // call.
    for (const PriceQuote& q : MarketData::references()) {
        if (q.observedAt <= today)
            pool[q.tld].push_back(&q);
    }
    for (const PriceQuote& q : tracked)
        pool[q.tld].push_back(&q);
    const auto pooled = [&](const QString& tld) {
        return pool.count(tld) != 0;
    };

    QHash<QString, MarketData::LatestOffers> latest;
    // Computes and caches the latest offers of an extension on first use; it is only called after
    // pooled() confirmed the key, since pool.at throws on a missing one.
    const auto latestOf = [&](const QString& tld) -> const MarketData::LatestOffers& {
        auto it = latest.find(tld);
        if (it == latest.end())
            it = latest.insert(tld, MarketData::latestOffersInPlace(pool.at(tld), checks));
        return *it;
    };

    QStringList candidates;
    QHash<QString, qsizetype> wishCount;
    if (!wishes.isEmpty()) {
        struct Candidate {
            QString key;
            qsizetype wishes;
            qsizetype offers;
        };
        QList<Candidate> ordered;
        for (const WishGroup& g : wishes) {
            wishCount.insert(g.key, g.size);
            // An extension with no pooled quotes ranks as having zero offers.
            const qsizetype offers = pooled(g.key) ? largestCurrencyGroup(latestOf(g.key).offers).size() : 0;
            ordered.append({g.key, g.size, offers});
        }
        // Wishes rank by how many saved names share the extension, then by how many offers its
        // largest currency group holds, then by plain key order: two names on one extension beat
        // one name on another whatever the offers.
        std::stable_sort(ordered.begin(), ordered.end(), [](const Candidate& a, const Candidate& b) {
            if (a.wishes != b.wishes)
                return a.wishes > b.wishes;
            if (a.offers != b.offers)
                return a.offers > b.offers;
            return plainLess(a.key, b.key);
        });
        for (const Candidate& c : ordered)
            candidates.append(c.key);
    } else {
        QHash<QString, Instant> newest;
        for (const PriceQuote& q : tracked) {
            const auto it = newest.find(q.tld);
            if (it == newest.end())
                newest.insert(q.tld, q.observedAt);
            else if (q.observedAt > *it)
                *it = q.observedAt;
        }
        // Without wishes, each tracked extension is ranked by its most recent observation, newest
        // first; the sort's total order removes the hash's key order.
        candidates = newest.keys();
        std::stable_sort(candidates.begin(), candidates.end(), [&](const QString& a, const QString& b) {
            if (newest[a] != newest[b])
                return newest[a] > newest[b];
            return plainLess(a, b);
        });
    }

    for (const QString& extension : candidates) {
        if (!pooled(extension))
            continue;
        const MarketData::LatestOffers& offers = latestOf(extension);
        // A conflict for the extension takes precedence over its prices, and the first conflict
        // listed is the one reported.
        if (!offers.conflicts.isEmpty()) {
            const PriceQuote& q = offers.conflicts.first();
            return BriefInsight{
                QStringLiteral("quote-conflict"),
                QStringLiteral("Cotações divergentes para .") + extension,
                q.provider + QStringLiteral(" tem tarifas anuais diferentes em ") + q.currency +
                    QStringLiteral(" com a mesma data e hora de observação em ") + dates(q.observedAt) + u'.',
                QStringLiteral("clock.arrow.circlepath"),
                BriefTarget::prices(extension),
            };
        }
        const QList<PriceQuote> group = largestCurrencyGroup(offers.offers);
        // An extension whose latest offers are empty is passed over for the next candidate.
        if (group.isEmpty())
            continue;
        QList<Instant> observed;
        for (const PriceQuote& q : group)
            observed.append(q.observedAt);
        // The observation dates of the chosen group, oldest to newest; when the first and last
        // format to the same day, a single date is shown instead of a range.
        std::sort(observed.begin(), observed.end());
        const QString first = dates(observed.first());
        const QString last = dates(observed.last());
        const QString span = first == last ? first : first + QStringLiteral(" a ") + last;

        QString detail;
        // One quote names its provider and both prices; several quotes give the lowest
        // registration and the lowest renewal through minimumOffer, which may come from different
        // providers.
        if (group.size() == 1) {
            const PriceQuote& q = group.first();
            detail = QStringLiteral("Na tarifa anual de ") + q.provider + QStringLiteral(" em ") + span +
                     QStringLiteral(", registrar .") + extension + QStringLiteral(" custa ") +
                     FinanceFormat::money(q.registration, q.currency) + QStringLiteral(" e renovar custa ") +
                     FinanceFormat::money(q.renewal, q.currency) + u'.';
        } else {
            detail = QStringLiteral("Nas tarifas anuais de ") + QString::number(group.size()) +
                     QStringLiteral(" provedores em ") + group.first().currency + QStringLiteral(" em ") +
                     span + QStringLiteral(", o registro de .") + extension + QStringLiteral(" parte de ") +
                     minimumOffer(group, PriceKey::registration) + QStringLiteral(" e a renovação de ") +
                     minimumOffer(group, PriceKey::renewal) + u'.';
        }
        const auto k = wishCount.constFind(extension);
        // Extensions that came from wishes count their saved names in the title, as "Tarifas para
        // 2 nomes .com"; extensions known only from tracked quotes get the plain title.
        const QString title = k != wishCount.cend()
                                  ? QStringLiteral("Tarifas para ") + counted(*k, u" nome", u" nomes") +
                                        QStringLiteral(" .") + extension
                                  : QStringLiteral("Tarifas de .") + extension;
        return BriefInsight{QStringLiteral("wish-prices"), title, detail, QStringLiteral("tag"),
                            BriefTarget::prices(extension)};
    }
    return std::nullopt;
}

std::optional<BriefInsight> concentration(const QList<ProviderGroup>& groups, qint64 total,
                                          const Estimates& estimates)
{
    // Fewer than three domains in all never yield this insight. total counts every domain,
    // including those outside any provider group.
    if (total < 3 || groups.isEmpty())
        return std::nullopt;
    // The first group of the largest size wins the scan; the second pass counts how many groups
    // share that size.
    const ProviderGroup* largest = &groups.first();
    qsizetype ofThatSize = 0;
    for (const ProviderGroup& g : groups) {
        if (g.domains.size() > largest->domains.size())
            largest = &g;
    }
    for (const ProviderGroup& g : groups) {
        if (g.domains.size() == largest->domains.size())
            ++ofThatSize;
    }
    const qsizetype size = largest->domains.size();
    // The largest group must hold at least two domains and at least half of all domains, and be
    // the only group of its size. Sizes 3, 1, 1 of 5 qualify; 2, 2 of 4 tie and give nothing; 2,
    // 1, 1 of 4 qualify, since 2·2 equals 4.
    if (size < 2 || 2 * size < total || ofThatSize != 1)
        return std::nullopt;
    return BriefInsight{
        QStringLiteral("provider-share"),
        QString::number(size) + QStringLiteral(" de ") + QString::number(total) +
            QStringLiteral(" domínios em ") + largest->label(),
        QStringLiteral("Custo anual estimado nesse provedor · ") + budget(largest->domains, estimates) + u'.',
        QStringLiteral("server.rack"),
        BriefTarget::of(BriefTarget::Kind::providers),
    };
}

// `withCost` domains have a cost, `summed` is their total.
QString costNarrative(qsizetype domains, qsizetype withCost, const QString& summed, int year,
                      const QString& paid)
{
    // The payment sentence ends every result; with no paid text it says the year has no payments
    // yet.
    const QString paymentSentence =
        paid.isEmpty()
            ? QStringLiteral("O histórico ainda não tem pagamentos em ") + QString::number(year) + u'.'
            : QStringLiteral("Os pagamentos registrados em ") + QString::number(year) +
                  QStringLiteral(" somam ") + paid + u'.';
    // No domains leave only the payment sentence, and no costs at all report the domains missing
    // one. Otherwise either every domain or a share such as "3 de 5 domínios" is named with the
    // summed estimate.
    if (domains == 0)
        return paymentSentence;
    if (withCost == 0)
        return QStringLiteral("Falta o custo anual de ") + counted(domains, u" domínio", u" domínios") +
               QStringLiteral(". ") + paymentSentence;
    const QString which = withCost == domains ? counted(domains, u" domínio", u" domínios")
                                              : QString::number(withCost) + QStringLiteral(" de ") +
                                                    QString::number(domains) + QStringLiteral(" domínios");
    return QStringLiteral("As estimativas de ") + which + QStringLiteral(" somam ") + summed +
           QStringLiteral(" por ano. ") + paymentSentence;
}

// `wishes` are the saved names in order.
QString interestNarrative(const QStringList& wishes, const std::optional<BriefInsight>& prices)
{
    // With no saved names, the price detail from tracked quotes stands alone, or the empty-list
    // sentence does. Otherwise one or two names are given in full, three or more as a count with
    // the first, followed by the price detail when present.
    if (wishes.isEmpty())
        return prices ? prices->detail : QStringLiteral("A lista de interesse está vazia.");
    QString text;
    if (wishes.size() == 1)
        text = wishes[0] + QStringLiteral(" está na lista de interesse.");
    else if (wishes.size() == 2)
        text =
            wishes[0] + QStringLiteral(" e ") + wishes[1] + QStringLiteral(" estão na lista de interesse.");
    else
        text = QStringLiteral("A lista tem ") + QString::number(wishes.size()) +
               QStringLiteral(" nomes de interesse, incluindo ") + wishes[0] + u'.';
    if (prices)
        text += u' ' + prices->detail;
    return text;
}

QString renewalKind(const OwnedDomain& d)
{
    // Ends in a period because it closes the sentences of priorityNarrative.
    return d.autoRenew ? QStringLiteral("automática.") : QStringLiteral("manual.");
}

// `next` is the first upcoming domain, if any.
std::optional<QString> priorityNarrative(const Domains& late, const Domains& soon, const Domains& missing,
                                         const OwnedDomain* next, const Dates& dates)
{
    // Precedence is late, then soon, then missing, then next: only the first non-empty situation
    // is described. Late and soon are in expiry order, so their first is the oldest overdue or the
    // nearest renewal; missing is in name order.
    if (!late.isEmpty()) {
        const OwnedDomain& d = *late.first();
        if (late.size() == 1)
            return QStringLiteral("O vencimento cadastrado de ") + d.name + QStringLiteral(" passou em ") +
                   dates(*d.expiry) + QStringLiteral(". A renovação consta como ") + renewalKind(d);
        return QStringLiteral("Há ") + QString::number(late.size()) +
               QStringLiteral(" domínios com vencimento em atraso. O mais antigo é ") + d.name +
               QStringLiteral(", com data de ") + dates(*d.expiry) + u'.';
    }
    if (!soon.isEmpty()) {
        const OwnedDomain& d = *soon.first();
        if (soon.size() == 1)
            return d.name + QStringLiteral(" vence em ") + dates(*d.expiry) +
                   QStringLiteral(" e tem renovação ") + renewalKind(d);
        const auto manual =
            std::count_if(soon.cbegin(), soon.cend(), [](const OwnedDomain* x) { return !x->autoRenew; });
        const auto automatic = soon.size() - manual;
        // Describes the renewal mix of the soon domains: all manual, all automatic, or both
        // counts, as "2 manuais e 1 automática".
        const QString mix = manual == 0 ? QStringLiteral("todas automáticas")
                            : automatic == 0
                                ? QStringLiteral("todas manuais")
                                : counted(manual, u" manual", u" manuais") + QStringLiteral(" e ") +
                                      counted(automatic, u" automática", u" automáticas");
        return QStringLiteral("Há ") + QString::number(soon.size()) +
               QStringLiteral(" renovações nos próximos 30 dias, ") + mix +
               QStringLiteral(". A primeira é a de ") + d.name + QStringLiteral(", em ") + dates(*d.expiry) +
               u'.';
    }
    if (!missing.isEmpty()) {
        const OwnedDomain& d = *missing.first();
        if (missing.size() == 1)
            return QStringLiteral("Falta a data de vencimento de ") + d.name + QStringLiteral(" na agenda.");
        return QStringLiteral("Há ") + QString::number(missing.size()) +
               QStringLiteral(" domínios sem data de vencimento, incluindo ") + d.name + u'.';
    }
    if (next) {
        const OwnedDomain& d = *next;
        return QStringLiteral("O próximo vencimento cadastrado é o de ") + d.name + QStringLiteral(", em ") +
               dates(*d.expiry) + u'.';
    }
    // Nothing late, soon, missing or upcoming: the caller falls back to another reading.
    return std::nullopt;
}

// The extension part of a saved name: every label after the first ("com.br" for "loja.com.br").
QString wishKey(const QString& name)
{
    return MarketData::suffix(name);
}

// The instants at which a part's answer can change around `today`: it holds from the latest of them not
// after `today` up to, not including, the first after it.
struct Window {
    // Latest change point not after the today the window was built for; absent when there is none.
    std::optional<Instant> from;
    // Earliest change point after that today; absent when nothing later is known.
    std::optional<Instant> until;

    // Each instant narrows one side: points up to today raise from, later ones lower until.
    void add(Instant t, Instant today)
    {
        if (t <= today) {
            if (!from || t > *from)
                from = t;
        } else if (!until || t < *until) {
            until = t;
        }
    }
    // Checks a new today against the window: built with change points at 10 and 20 around a today
    // of 15, it holds from 10 through 19 and fails at 20, when the part must be rebuilt; an absent
    // side never fails.
    bool holds(Instant today) const { return (!from || *from <= today) && (!until || today < *until); }
};

// What the brief draws from the payments alone.
struct PaymentsPart {
    // Built from the payments with today and the calendar; the constructor keeps it while
    // costs.isFor accepts the same inputs.
    AnnualDomainCosts costs;
    // True once any payment is not later than today; it makes the cost reading the last fallback
    // for the priority reading.
    bool anyPaid = false;
    // The count reported by the reference year's CurrencyTotals, shown in the evidence as the
    // number of entries.
    qsizetype paidThisYear = 0;
    QString paidText;
    // Calendar year of the reference day.
    int year = 0;
    Window window;
};

PaymentsPart paymentsPart(const QList<Payment>& payments, Instant today, const Calendar& calendar)
{
    // The costs are built first from all payments with today and the calendar; the other fields
    // are filled below.
    PaymentsPart part{AnnualDomainCosts(payments, today, calendar), false, 0, {}, 0, {}};
    const Instant referenceDay = calendar.startOfDay(today);
    part.year = calendar.components(referenceDay).year;
    // Year bounds the calendar may fail to form; when either is missing, no payment counts for the
    // year.
    const auto yearStart = calendar.instant({part.year, 1, 1, 0, 0, 0});
    const auto nextYearStart = calendar.instant({part.year + 1, 1, 1, 0, 0, 0});
    FinanceFormat::CurrencyTotals paidThisYear;
    for (const Payment& p : payments) {
        // Every payment instant enters the window before the today filter, so a future payment
        // ends the window at its instant and the part is rebuilt once that payment is due.
        part.window.add(p.paidAt, today);
        if (p.paidAt > today)
            continue;
        part.anyPaid = true;
        // Half-open year: a payment at the first instant of the next year belongs to the next
        // year.
        if (yearStart && nextYearStart && p.paidAt >= *yearStart && p.paidAt < *nextYearStart)
            paidThisYear.add(p.currency, p.amount);
    }
    part.paidThisYear = paidThisYear.count();
    part.paidText = money(paidThisYear);
    return part;
}

// What the brief draws from the quotes, the catalog checks and the wishes.
struct MarketPart {
    QList<PriceQuote> tracked;
    qsizetype trackedSeries = 0;
    std::optional<BriefInsight> prices;
    QStringList wishNames; // in order
    QList<WishGroup> wishGroups;
    Window window;
};

// Builds everything the brief takes from quotes, catalog checks and saved names, and records in
// the window every instant at which a check or quote becomes observed.
MarketPart marketPart(const LibraryData& data, Instant today, const Dates& dates)
{
    MarketPart part;
    {
        // Names composed once for the sort.
        std::vector<std::pair<QString, const WishItem*>> keyed;
        keyed.reserve(size_t(data.wishes.size()));
        for (const WishItem& w : data.wishes)
            keyed.emplace_back(TextKit::composed(w.name), &w);
        // Stable, so names that compose equal keep the library's order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return TextKit::compareComposedScalars(a.first, b.first) < 0;
        });
        part.wishNames.reserve(data.wishes.size());
        for (const auto& [key, wish] : keyed)
            part.wishNames.append(wish->name);
    }
    {
        QHash<QString, qsizetype> index;
        // Groups saved names by extension in first-seen order; "loja.com.br" and "site.com.br"
        // make one group of two.
        for (const WishItem& w : data.wishes) {
            const QString key = wishKey(w.name);
            const auto found = index.constFind(key);
            if (found == index.cend()) {
                index.insert(key, part.wishGroups.size());
                part.wishGroups.append({key, 1});
            } else {
                ++part.wishGroups[*found].size;
            }
        }
    }

    // Usually every quote is already observed: then the library's list is shared, not copied (and, being
    // const, never detached).
    const auto observed = [&](const PriceQuote& q) {
        return q.observedAt <= today;
    };
    if (std::all_of(data.quotes.cbegin(), data.quotes.cend(), observed)) {
        part.tracked = data.quotes;
    } else {
        // Otherwise only the quotes observed by today are copied, in library order.
        for (const PriceQuote& q : data.quotes) {
            if (observed(q))
                part.tracked.append(q);
        }
    }
    PriceCatalogChecks checks;
    if (data.priceCatalogChecks) {
        for (auto source = data.priceCatalogChecks->cbegin(); source != data.priceCatalogChecks->cend();
             ++source) {
            // operator[] creates a map for each source even when all its checks are later than
            // today, leaving that map empty.
            QMap<QString, Instant>& kept = checks[source.key()];
            for (auto check = source->cbegin(); check != source->cend(); ++check) {
                // Every check instant, past or future, bounds the window, so a check that becomes
                // due rebuilds the part.
                part.window.add(check.value(), today);
                if (check.value() <= today)
                    kept.insert(check.key(), check.value());
            }
        }
    }
    for (const PriceQuote& q : data.quotes)
        part.window.add(q.observedAt, today);
    // Reference quotes enter the window too, because priceOpportunity admits them once observed.
    for (const PriceQuote& q : MarketData::references())
        part.window.add(q.observedAt, today);
    {
        // A few providers across many quotes: each provider text is keyed once.
        std::unordered_map<QString, QString, MarketData::TextHash> providerKeys;
        // Distinct series of the tracked quotes, by seriesKey over each quote and its provider
        // key; their number is reported as tarifas acompanhadas.
        std::unordered_set<QString, MarketData::TextHash> series;
        for (const PriceQuote& q : std::as_const(part.tracked)) {
            auto key = providerKeys.find(q.provider);
            if (key == providerKeys.end())
                key = providerKeys.emplace(q.provider, providerKey(q.provider)).first;
            series.insert(MarketData::seriesKey(q, key->second));
        }
        part.trackedSeries = qsizetype(series.size());
    }
    // Computed last, from the filtered quotes and checks, so the insight reflects only what was
    // observed by today.
    part.prices = priceOpportunity(part.wishGroups, part.tracked, checks, today, dates);
    return part;
}

} // namespace

// Cached parts of a brief, owned by Reuse; each is replaced whole when its inputs change.
struct PortfolioBrief::Reuse::Parts {
    // Each part with the arguments it was made from; holding the lists keeps them shared (the costs hold
    // the payments).
    struct Market {
        QList<PriceQuote> quotes;
        QList<WishItem> wishes;
        std::optional<PriceCatalogChecks> checks;
        // Calendar zone id the part was built in; a different zone rebuilds it, since the dates in
        // its insight text depend on the calendar.
        QByteArray zone;
        MarketPart part;
    };
    std::optional<PaymentsPart> payments;
    std::optional<Market> market;
};

// A Reuse starts with both slots empty, so the first brief built with it computes both parts.
PortfolioBrief::Reuse::Reuse() : m_parts(std::make_unique<Parts>()) {}

// Defaulted here, where Parts is a complete type, as unique_ptr needs to destroy it.
PortfolioBrief::Reuse::~Reuse() = default;

namespace {

bool sameChecks(const std::optional<PriceCatalogChecks>& a, const std::optional<PriceCatalogChecks>& b)
{
    // Equal when both are absent, or both are present and share the same data; equal contents in
    // separately built maps still count as changed.
    return a.has_value() == b.has_value() && (!a || a->isSharedWith(*b));
}

} // namespace

PortfolioBrief::PortfolioBrief(const LibraryData& data, Instant today, const Calendar& calendar, Reuse* reuse)
{
    // Start of today's day in the calendar; the day comparisons below use such day starts.
    const Instant referenceDay = calendar.startOfDay(today);
    // The due-soon window ends at the start of the 30th day ahead; if the calendar cannot add the
    // days, the window shrinks to today.
    const Instant windowEnd = calendar.addingDays(referenceDay, 30).value_or(referenceDay);
    const Dates dates(calendar);

    // The parts drawn from the payments and from the market, taken over when their inputs are unchanged.
    std::optional<PaymentsPart> ownPayments;
    std::optional<Reuse::Parts::Market> ownMarket;
    // Without a Reuse the slots are local and start empty, so both parts are always computed.
    std::optional<PaymentsPart>& paymentsSlot = reuse ? reuse->m_parts->payments : ownPayments;
    std::optional<Reuse::Parts::Market>& marketSlot = reuse ? reuse->m_parts->market : ownMarket;
    // The payments part is kept only while its costs accept the same payments, today and calendar,
    // and today stays inside its window.
    if (!(paymentsSlot && paymentsSlot->costs.isFor(data.payments, today, calendar) &&
          paymentsSlot->window.holds(today)))
        paymentsSlot.emplace(paymentsPart(data.payments, today, calendar));
    // The market part is kept only when quotes, wishes and checks are the very lists it was made
    // from, the zone is unchanged and today stays inside its window.
    if (!(marketSlot && marketSlot->quotes.isSharedWith(data.quotes) &&
          marketSlot->wishes.isSharedWith(data.wishes) &&
          sameChecks(marketSlot->checks, data.priceCatalogChecks) && marketSlot->zone == calendar.zoneId() &&
          marketSlot->part.window.holds(today)))
        marketSlot.emplace(Reuse::Parts::Market{data.quotes, data.wishes, data.priceCatalogChecks,
                                                calendar.zoneId(), marketPart(data, today, dates)});
    const PaymentsPart& paid = *paymentsSlot;
    const MarketPart& market = marketSlot->part;

    // Working sets.
    const AnnualDomainCosts& costs = paid.costs;
    const QList<OwnedDomain>& library = data.domains;
    const qsizetype n = library.size();

    // The library's order by expiry day, then name; the domains without a date follow in the library's order.
    struct Placed {
        Instant day;
        QString sortName; // composed once for the sort
        qsizetype index;
    };
    std::vector<Placed> placed;
    placed.reserve(size_t(n));
    std::vector<qsizetype> undated;
    // Dated records carry their expiry day and composed name into the sort; the undated keep their
    // library indexes.
    for (qsizetype i = 0; i < n; ++i) {
        const OwnedDomain& d = library[i];
        if (d.expiry)
            placed.push_back({calendar.startOfDay(*d.expiry), TextKit::composed(d.name), i});
        else
            undated.push_back(i);
    }
    // Stable, so records with the same day and name keep library order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.day != b.day)
            return a.day < b.day;
        return TextKit::compareComposedScalars(a.sortName, b.sortName) < 0;
    });

    // The estimated cost of every record, by its place; the working sets point at the library's records,
    // and only the upcoming ones are copied, with their estimates, at the end.
    Estimates estimates{library.constData(), {}};
    estimates.costs.reserve(size_t(n));
    for (const OwnedDomain& d : library)
        estimates.costs.push_back(costs.estimate(d));
    // The k-th record of the order by expiry day.
    const auto dated = [&](qsizetype k) {
        // Maps a position in expiry order to its library record.
        return &library[placed[size_t(k)].index];
    };

    // The whole library's estimate, summed once for the facts and the cost reading.
    FinanceFormat::CurrencyTotals estimatedTotals;
    for (const auto& cost : estimates.costs) {
        if (cost)
            estimatedTotals.add(cost->currency, cost->amount);
    }
    // Taken as the number of domains with an estimate; n - withCost of them have none.
    const qsizetype withCost = estimatedTotals.count();
    const QString estimatedSum = money(estimatedTotals);

    // The reference day is a day start and no day start is after its instant: the late domains are the
    // first of the order, the upcoming ones the rest of the dated stretch.
    const qsizetype datedCount = qsizetype(placed.size());
    qsizetype lateCount = 0;
    // Compares the exact expiry instant with today's day start: an expiry at any time yesterday is
    // late, one at the very start of today is not. The order by expiry day keeps every late record
    // at the front, so counting stops at the first one that is not late.
    while (lateCount < datedCount && *dated(lateCount)->expiry < referenceDay)
        ++lateCount;
    Domains late;
    Domains ahead;
    Domains soon;
    for (qsizetype k = 0; k < datedCount; ++k) {
        const OwnedDomain* d = dated(k);
        if (k < lateCount) {
            late.append(d);
        } else {
            ahead.append(d);
            // Soon includes the window's last day start; ahead holds every record that is not
            // late, whether soon or not.
            if (placed[size_t(k)].day <= windowEnd)
                soon.append(d);
        }
    }
    // The nearest upcoming record, or null when nothing is ahead.
    const OwnedDomain* next = ahead.isEmpty() ? nullptr : ahead.first();

    Domains missing;
    for (const qsizetype i : undated)
        missing.append(&library[i]);
    // Undated records are listed in plain name order, stable for equal names.
    std::stable_sort(missing.begin(), missing.end(),
                     [](const OwnedDomain* a, const OwnedDomain* b) { return plainLess(a->name, b->name); });
    QStringList missingNames;
    for (const OwnedDomain* d : std::as_const(missing))
        missingNames.append(d->name);

    QList<ProviderGroup> providerGroups;
    {
        QHash<QString, qsizetype> index;
        // A few providers across many domains: each provider text is keyed and placed once (-1: no group).
        std::unordered_map<QString, qsizetype> groupOf;
        for (const OwnedDomain& record : library) {
            const OwnedDomain* d = &record;
            auto known = groupOf.find(d->provider);
            if (known == groupOf.end()) {
                const QString key = providerKey(d->provider);
                qsizetype group = -1;
                if (!key.isEmpty()) {
                    const auto found = index.constFind(key);
                    if (found == index.cend()) {
                        // Groups are numbered in order of first appearance in the library.
                        group = providerGroups.size();
                        index.insert(key, group);
                        providerGroups.append({key, {}});
                    } else {
                        group = *found;
                    }
                }
                known = groupOf.emplace(d->provider, group).first;
            }
            if (known->second >= 0)
                providerGroups[known->second].domains.append(d);
        }
    }
    domainCount = data.domains.size();
    providerCount = providerGroups.size();

    const QList<PriceQuote>& tracked = market.tracked;
    const QStringList& wishNames = market.wishNames;
    const QList<WishGroup>& wishGroups = market.wishGroups;

    // Facts.
    facts.append(QStringLiteral("Referência em ") + dates(referenceDay));
    facts.append(counted(domainCount, u" domínio", u" domínios") + QStringLiteral(" · ") +
                 counted(providerCount, u" provedor", u" provedores"));
    // The cost line needs domains; an empty library with saved names or tracked quotes reports
    // their counts instead, and with neither there is no third fact.
    if (!data.domains.isEmpty())
        facts.append(QStringLiteral("Custo anual estimado · ") +
                     budgetText(withCost, estimatedSum, n - withCost));
    else if (!data.wishes.isEmpty() || !tracked.isEmpty())
        facts.append(counted(data.wishes.size(), u" nome salvo", u" nomes salvos") + QStringLiteral(" · ") +
                     counted(market.trackedSeries, u" tarifa acompanhada", u" tarifas acompanhadas"));

    // Insights, every candidate in the fixed order; the first four are shown.
    QList<BriefInsight> made;
    if (!late.isEmpty())
        made.append({QStringLiteral("overdue"),
                     counted(late.size(), u" vencimento em atraso", u" vencimentos em atraso"),
                     QStringLiteral("Desde ") + dates(*late.first()->expiry) + QStringLiteral(". ") +
                         renewalGroups(late, estimates),
                     QStringLiteral("exclamationmark.circle"), BriefTarget::of(BriefTarget::Kind::overdue)});
    if (!soon.isEmpty()) {
        const auto manual =
            std::count_if(soon.cbegin(), soon.cend(), [](const OwnedDomain* d) { return !d->autoRenew; });
        QString title;
        QString second = QStringLiteral("Estimativa · ") + budget(soon, estimates) + u'.';
        // All manual or all automatic names the mode in the title with one total; a mix uses a
        // neutral title and splits the estimate by mode.
        if (manual == soon.size()) {
            title = counted(soon.size(), u" renovação manual", u" renovações manuais");
        } else if (manual == 0) {
            title = counted(soon.size(), u" renovação automática", u" renovações automáticas");
        } else {
            title = counted(soon.size(), u" renovação", u" renovações");
            second = renewalGroups(soon, estimates);
        }
        made.append({QStringLiteral("due-soon"), title + QStringLiteral(" em até 30 dias"),
                     QStringLiteral("Até ") + dates(windowEnd) + QStringLiteral(". ") + second,
                     QStringLiteral("calendar"), BriefTarget::of(BriefTarget::Kind::upcoming)});
    }
    if (!missing.isEmpty())
        made.append({QStringLiteral("missing-dates"),
                     counted(missing.size(), u" domínio sem vencimento", u" domínios sem vencimento"),
                     QStringLiteral("Cadastros sem data · ") + sample(missingNames) + u'.',
                     QStringLiteral("calendar.badge.exclamationmark"),
                     missing.size() == 1 ? BriefTarget::domain(missing.first()->id)
                                         : BriefTarget::of(BriefTarget::Kind::domains)});
    {
        // The comparison reads the stored records; with a repeated id, the last record of that id.
        // The ids as plain numbers: equal exactly when the ids are, and cheap to sort.
        struct IdKey {
            // data1, data2 and data3 packed into one 64-bit number of 32, 16 and 16 bits.
            quint64 high;
            // The eight data4 bytes read as they lie in memory; the order only has to be
            // consistent within the sort, since it serves grouping.
            quint64 low;
            qsizetype index;
            bool operator<(const IdKey& o) const { return high != o.high ? high < o.high : low < o.low; }
            bool sameId(const IdKey& o) const { return high == o.high && low == o.low; }
        };
        std::vector<IdKey> byId;
        byId.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            const QUuid& id = library[i].id;
            quint64 low;
            std::memcpy(&low, id.data4, sizeof low);
            byId.push_back({quint64(id.data1) << 32 | quint64(id.data2) << 16 | id.data3, low, i});
        }
        std::sort(byId.begin(), byId.end());
        // For each library index, the largest index holding the same id: equal ids at indexes 1
        // and 4 give 4 for both, and a unique id maps to itself.
        std::vector<qsizetype> lastOfId(static_cast<size_t>(n));
        for (size_t from = 0; from < byId.size();) {
            size_t to = from + 1;
            qsizetype last = byId[from].index;
            while (to < byId.size() && byId[to].sameId(byId[from]))
                last = std::max(last, byId[to++].index);
            for (size_t k = from; k < to; ++k)
                lastOfId[size_t(byId[k].index)] = last;
            from = to;
        }
        QList<DatedDomain> upcomingStored;
        upcomingStored.reserve(ahead.size());
        // Upcoming domains in expiry order, each represented by the last record of its id.
        for (qsizetype k = lateCount; k < datedCount; ++k) {
            const qsizetype index = placed[size_t(k)].index;
            const OwnedDomain* record = &library[lastOfId[size_t(index)]];
            // The record at the domain's own place has its expiry day worked out already.
            const bool own = record == &library[index] || !record->expiry;
            // A last record without an expiry also takes the placed day; annualComparison skips it
            // anyway because it has no expiry.
            upcomingStored.append(
                {record, own ? placed[size_t(k)].day : calendar.startOfDay(*record->expiry)});
        }
        if (auto insight = annualComparison(upcomingStored, costs, today, calendar, dates))
            made.append(*insight);
    }
    const std::optional<BriefInsight>& prices = market.prices;
    // Prices from the market part take this slot; the saved-names insight appears only without
    // them.
    if (prices)
        made.append(*prices);
    else if (!data.wishes.isEmpty())
        made.append({QStringLiteral("saved-names"),
                     counted(data.wishes.size(), u" nome de interesse", u" nomes de interesse"),
                     QStringLiteral("Lista de interesse · ") + sample(wishNames) + u'.',
                     QStringLiteral("bookmark"), BriefTarget::of(BriefTarget::Kind::wishlist)});
    // domainCount is the whole library, including domains outside any provider group.
    if (auto share = concentration(providerGroups, domainCount, estimates))
        made.append(*share);
    // The next due date is offered only when nothing is late or due within 30 days.
    if (late.isEmpty() && soon.isEmpty() && next) {
        const OwnedDomain& d = *next;
        made.append({QStringLiteral("next-due"), QStringLiteral("Próximo vencimento em ") + dates(*d.expiry),
                     d.name + QStringLiteral(" · ") +
                         (d.autoRenew ? QStringLiteral("automática") : QStringLiteral("manual")) +
                         QStringLiteral(" · ") + budget(Domains{&d}, estimates),
                     QStringLiteral("calendar"), BriefTarget::domain(d.id)});
    }
    // Only the first four candidates become insights; the evidence below still lists all of them.
    insights = made.mid(0, 4);

    // Readings.
    const int year = paid.year;
    const QString& paidText = paid.paidText;
    costReading = costNarrative(n, withCost, estimatedSum, year, paidText);
    interestReading = interestNarrative(wishNames, prices);
    // Priority falls back to the interest reading when there are wishes or tracked quotes, then to
    // the cost reading when any payment is paid, else to the empty-library sentence.
    if (auto priority = priorityNarrative(late, soon, missing, next, dates))
        priorityReading = *priority;
    else if (!data.wishes.isEmpty() || !tracked.isEmpty())
        priorityReading = interestReading;
    else if (paid.anyPaid)
        priorityReading = costReading;
    else
        priorityReading = QStringLiteral("A biblioteca ainda está vazia.");

    // Evidence.
    evidence = {priorityReading, costReading, interestReading};
    evidence.append(QStringLiteral("Vencidos ") + QString::number(late.size()) +
                    QStringLiteral(". Vencem em até 30 dias ") + QString::number(soon.size()) +
                    QStringLiteral(". Sem vencimento informado ") + QString::number(missing.size()) + u'.');
    // Uses the reference year and the count of this year's payments; the amount is added only when
    // there is one.
    evidence.append(QStringLiteral("Pagamentos registrados em ") + QString::number(year) +
                    QStringLiteral(" · ") + counted(paid.paidThisYear, u" lançamento", u" lançamentos") +
                    (paidText.isEmpty() ? QString() : QStringLiteral(" · ") + paidText) + u'.');
    {
        QString line = counted(data.wishes.size(), u" nome de interesse", u" nomes de interesse");
        // No wishes give just the count; otherwise the distinct extensions are sorted in plain
        // order with a leading dot, so com, com.br, net and org give ".com, .com.br, .net e mais
        // 1".
        if (wishGroups.isEmpty()) {
            line += u'.';
        } else {
            QStringList keys;
            for (const WishGroup& g : wishGroups)
                keys.append(g.key);
            std::stable_sort(keys.begin(), keys.end(), plainLess);
            for (QString& key : keys)
                key.prepend(u'.');
            line += QStringLiteral(" · ") + sample(keys) + u'.';
        }
        evidence.append(line);
    }
    if (!data.wishes.isEmpty())
        evidence.append(QStringLiteral("Nomes salvos na lista de interesse · ") + sample(wishNames) + u'.');
    if (!ahead.isEmpty()) {
        QStringList items;
        // The three nearest upcoming records with their expiry dates.
        for (const OwnedDomain* d : ahead.mid(0, 3))
            items.append(d->name + QStringLiteral(" em ") + dates(*d->expiry));
        evidence.append(QStringLiteral("Próximos vencimentos · ") + items.join(QStringLiteral(", ")) + u'.');
    }
    // Omitted when the calendar cannot add a year. Counts the upcoming records whose day is at
    // most one year after the reference day and splits their estimate by renewal mode.
    if (const auto yearAhead = calendar.addingYears(referenceDay, 1)) {
        Domains withinYear;
        for (qsizetype k = lateCount; k < datedCount; ++k) {
            if (placed[size_t(k)].day <= *yearAhead)
                withinYear.append(dated(k));
        }
        QString line = QStringLiteral("Previsão para os próximos 12 meses · ") +
                       counted(withinYear.size(), u" vencimento", u" vencimentos");
        line += withinYear.isEmpty() ? QStringLiteral(".")
                                     : QStringLiteral(". ") + renewalGroups(withinYear, estimates);
        evidence.append(line);
    }
    if (!providerGroups.isEmpty()) {
        QList<const ProviderGroup*> bySize;
        for (const ProviderGroup& g : providerGroups)
            bySize.append(&g);
        // Largest groups first, ties by key in plain order.
        std::stable_sort(bySize.begin(), bySize.end(), [](const ProviderGroup* a, const ProviderGroup* b) {
            if (a->domains.size() != b->domains.size())
                return a->domains.size() > b->domains.size();
            return plainLess(a->key, b->key);
        });
        QStringList items;
        for (const ProviderGroup* g : bySize.mid(0, 3))
            items.append(g->label() + QStringLiteral(" (") + QString::number(g->domains.size()) + u')');
        // With fewer than four groups all of them fit; otherwise the heading marks them as the
        // three largest.
        evidence.append((providerGroups.size() < 4
                             ? QStringLiteral("Domínios por provedor")
                             : QStringLiteral("Três maiores grupos por número de domínios")) +
                        QStringLiteral(" · ") + items.join(QStringLiteral(", ")) + u'.');
    }
    if (!tracked.isEmpty()) {
        // tracked is non-empty here, so first() is a valid starting point.
        Instant newest = tracked.first().observedAt;
        for (const PriceQuote& q : tracked)
            newest = std::max(newest, q.observedAt);
        evidence.append(QStringLiteral("Cotações salvas · ") +
                        counted(market.trackedSeries, u" tarifa", u" tarifas") +
                        QStringLiteral(". Última observação em ") + dates(newest) + u'.');
    }
    // Every candidate insight, including those beyond the first four.
    for (const BriefInsight& insight : made)
        evidence.append(insight.title + QStringLiteral(". ") + insight.detail);

    // The upcoming records with their estimated costs.
    upcoming.reserve(datedCount - lateCount);
    for (qsizetype k = lateCount; k < datedCount; ++k) {
        // Upcoming records are copied in expiry order; an estimate overwrites the copy's
        // annualCost and currency, while records without one keep their own fields.
        OwnedDomain copy = *dated(k);
        if (const auto& estimate = estimates.of(dated(k))) {
            copy.annualCost = estimate->amount;
            copy.currency = estimate->currency;
        }
        upcoming.append(std::move(copy));
    }
}
