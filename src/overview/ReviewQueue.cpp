/*
 * Builds the review queue from the library's domains. Only the first record of each id is kept.
 * Each kept domain is classified against a window that runs from the start of today's day to 31
 * days later. `items` first records light index, reason and day triples, then builds one collation
 * key per found domain, sorts a permutation of indices, and only then makes the items, once and in
 * order. `count` repeats the same skipping of duplicate ids and the same classification, but sorts
 * nothing. `timing` turns an item's distance in days into its caption.
 */
#include "overview/ReviewQueue.h"

#include "core/IdHash.h"
#include "core/TextKit.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>
#include <vector>

namespace ReviewReasons {
// Only 0, 1 and 2 map to a reason, the enum's three raw values; negatives and anything above 2
// give nothing.
std::optional<ReviewReason> fromRawValue(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<ReviewReason>(raw);
}
} // namespace ReviewReasons

QString ReviewItem::timing() const
{
    if (!daysUntilDue)
        return QStringLiteral("Sem data de vencimento");
    const qint64 days = *daysUntilDue;
    // Negative distances are past dates, and -days prints them as a positive count, so -5 reads as
    // 5 days ago.
    if (days <= -2)
        return QStringLiteral("Data de %1 dias atrás").arg(-days);
    if (days == -1)
        return QStringLiteral("Data de ontem");
    if (days == 0)
        return QStringLiteral("Vence hoje");
    if (days == 1)
        return QStringLiteral("Vence amanhã");
    return QStringLiteral("Vence em %1 dias").arg(days);
}

namespace ReviewQueue {
namespace {

struct Window {
    Instant start;
    std::optional<Instant> endExclusive;
};

// The end is exclusive, so an expiry 30 days and some hours after today's start is inside the
// window and one at exactly 31 days is not. If addingDays gives no end, no manual renewal can be
// found.
Window window(Instant today, const Calendar& calendar)
{
    const Instant start = calendar.startOfDay(today);
    return {start, calendar.addingDays(start, 31)};
}

// The order of checks decides ties: a missing date wins, then any date before today's start
// whatever autoRenew says. An expiry at 08:00 today is not before the start of today, so with
// autoRenew off it is a manual renewal with 0 days.
std::optional<ReviewReason> classify(const OwnedDomain& domain, const Window& w)
{
    if (!domain.expiry)
        return ReviewReason::missingDate;
    if (*domain.expiry < w.start)
        return ReviewReason::pastDate;
    if (!domain.autoRenew && w.endExclusive && *domain.expiry < *w.endExclusive)
        return ReviewReason::manualRenewal;
    return std::nullopt;
}

} // namespace

QList<ReviewItem> items(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar)
{
    const Window w = window(today, calendar);
    // The queue is judged and sorted as light records and the items are made once, in their final order:
    // growing and reordering a list of whole records costs fresh memory the size of the queue several
    // times over, and on a heap that has not grown that far each of its pages is a fault.
    struct Found {
        qsizetype index;
        ReviewReason reason;
        std::optional<qint64> days;
    };
    std::vector<Found> found;
    IdSet seen;
    seen.reserve(domains.size());
    for (qsizetype i = 0; i < domains.size(); ++i) {
        const OwnedDomain& domain = domains[i];
        // A repeated id is skipped even when the first record gave no reason, so a later record
        // never adds that domain.
        if (seen.contains(domain.id))
            continue;
        seen.insert(domain.id);
        const std::optional<ReviewReason> reason = classify(domain, w);
        if (!reason)
            continue;
        std::optional<qint64> days;
        if (domain.expiry)
            days = calendar.daysBetween(w.start, calendar.startOfDay(*domain.expiry));
        found.push_back({i, *reason, days});
    }

    // The collator is the cost of the sort: each name's key is made once.
    struct Key {
        QCollatorSortKey name;
        QString id;
    };
    std::vector<Key> keys;
    keys.reserve(found.size());
    for (const Found& f : found) {
        const OwnedDomain& domain = domains[f.index];
        keys.push_back(
            {TextKit::localizedSortKey(domain.name), domain.id.toString(QUuid::WithoutBraces).toUpper()});
    }
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Indices are sorted, not records. Reasons come first by raw value; days break ties only when
    // both items have them, so missing dates go straight to the name. Example: past dates of -10
    // and -3 days order -10 first, and manual renewals of 2 and 20 days order 2 first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Found& x = found[a];
        const Found& y = found[b];
        if (x.reason != y.reason)
            return ReviewReasons::rawValue(x.reason) < ReviewReasons::rawValue(y.reason);
        if (x.days && y.days && *x.days != *y.days)
            return *x.days < *y.days;
        const int byName = keys[a].name.compare(keys[b].name);
        if (byName != 0)
            return byName < 0;
        // Duplicate ids were dropped above, so this tie-break on the id text leaves no two items
        // equal.
        return keys[a].id < keys[b].id;
    });
    QList<ReviewItem> sorted;
    sorted.reserve(qsizetype(found.size()));
    for (const size_t k : order)
        sorted.append(ReviewItem{domains[found[k].index], found[k].reason, found[k].days});
    return sorted;
}

// Gives items().size() for the same arguments, but makes no items, keys or sort.
int count(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar)
{
    const Window w = window(today, calendar);
    IdSet seen;
    int result = 0;
    for (const OwnedDomain& domain : domains) {
        if (seen.contains(domain.id))
            continue;
        seen.insert(domain.id);
        if (classify(domain, w))
            ++result;
    }
    return result;
}

} // namespace ReviewQueue
