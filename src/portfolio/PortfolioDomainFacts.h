#pragma once

#include "core/Calendar.h"
#include "core/Instant.h"
#include "core/LibraryData.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class LibraryStore;

// What the domain inspector shows of one domain, derived from the library alone, so that it is computed
// and tested apart from any drawing. An id without a record is the removed state.
struct PortfolioInspectorContent {
    enum class Tone { secondary, overdue };

    // The hint under the expiry while it is 30 days away or less.
    struct DueHint {
        QString text;
        QString symbol;
        Tone tone = Tone::secondary;
        QString accessibleName;
    };

    struct PaymentRow {
        Payment payment;
        QString day;
        QString amount;
        QString accessibleName;
    };

    std::optional<OwnedDomain> domain;
    // The domain's payments, latest paidAt first; equal dates keep library order.
    QList<Payment> history;
    QString providerText;
    QString expiryText;
    std::optional<DueHint> due;
    QString annualCost;
    QString renewalMode;
    // The account label of the provider's profile; nothing when absent or empty.
    std::optional<QString> account;
    QList<PaymentRow> payments;

    bool removed() const { return !domain.has_value(); }

    static PortfolioInspectorContent make(const LibraryStore& store, const QUuid& domainID,
                                          Instant now = Clock::now(),
                                          const Calendar& calendar = Calendar::current());
};
