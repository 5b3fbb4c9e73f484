#include "overview/ReviewQueue.h"

#include "core/TextKit.h"

#include <QCollatorSortKey>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <vector>

namespace ReviewReasons {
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

Window window(Instant today, const Calendar& calendar)
{
    const Instant start = calendar.startOfDay(today);
    return {start, calendar.addingDays(start, 31)};
}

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
    QSet<QUuid> seen;
    QList<ReviewItem> found;
    for (const OwnedDomain& domain : domains) {
        if (seen.contains(domain.id))
            continue;
        seen.insert(domain.id);
        const std::optional<ReviewReason> reason = classify(domain, w);
        if (!reason)
            continue;
        std::optional<qint64> days;
        if (domain.expiry)
            days = calendar.daysBetween(w.start, calendar.startOfDay(*domain.expiry));
        found.append(ReviewItem{domain, *reason, days});
    }

    // The collator is the cost of the sort: each name's key is made once.
    struct Key {
        QCollatorSortKey name;
        QString id;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(found.size()));
    for (const ReviewItem& item : std::as_const(found))
        keys.push_back({TextKit::localizedSortKey(item.domain.name),
                        item.domain.id.toString(QUuid::WithoutBraces).toUpper()});
    std::vector<qsizetype> order(size_t(found.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const ReviewItem& x = found[a];
        const ReviewItem& y = found[b];
        if (x.reason != y.reason)
            return ReviewReasons::rawValue(x.reason) < ReviewReasons::rawValue(y.reason);
        if (x.daysUntilDue && y.daysUntilDue && *x.daysUntilDue != *y.daysUntilDue)
            return *x.daysUntilDue < *y.daysUntilDue;
        const int byName = keys[size_t(a)].name.compare(keys[size_t(b)].name);
        if (byName != 0)
            return byName < 0;
        return keys[size_t(a)].id < keys[size_t(b)].id;
    });
    QList<ReviewItem> sorted;
    sorted.reserve(found.size());
    for (qsizetype i : order)
        sorted.append(std::move(found[i]));
    return sorted;
}

int count(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar)
{
    const Window w = window(today, calendar);
    QSet<QUuid> seen;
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
