#pragma once

#include "core/Calendar.h"
#include "core/LibraryData.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// Why a domain waits for review; the raw value is the first key of the queue's order.
enum class ReviewReason { pastDate = 0, manualRenewal = 1, missingDate = 2 };

namespace ReviewReasons {
constexpr std::array<ReviewReason, 3> all{ReviewReason::pastDate, ReviewReason::manualRenewal,
                                          ReviewReason::missingDate};
constexpr int rawValue(ReviewReason reason)
{
    return static_cast<int>(reason);
}
// 0, 1 and 2 only.
std::optional<ReviewReason> fromRawValue(int raw);
} // namespace ReviewReasons

struct ReviewItem {
    OwnedDomain domain;
    ReviewReason reason = ReviewReason::missingDate;
    // Whole days from the start of today to the start of the expiry's day; absent without an expiry.
    std::optional<qint64> daysUntilDue;

    QUuid id() const { return domain.id; }
    // "Sem data de vencimento", "Data de ontem", "Vence hoje", "Vence em 12 dias"…
    QString timing() const;

    friend bool operator==(const ReviewItem& a, const ReviewItem& b) = default;
};

namespace ReviewQueue {
// Domains that need a look: no expiry, already expired, or renewed by hand and due within 31 days of the
// start of `today`'s day in `calendar`. The first record of an id decides; later ones are skipped.
// Past dates first (longest overdue first), then manual renewals (soonest first), then missing dates;
// then names in the localized standard order, then the upper-case id text.
QList<ReviewItem> items(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar);
// The size of `items` for the same arguments, in one pass that builds and sorts nothing.
int count(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar);
} // namespace ReviewQueue
