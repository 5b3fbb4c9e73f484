#pragma once

#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/LibraryData.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

// One domain's payments in the library's order, as pointers into a list that outlives the view.
class DomainPayments {
public:
    DomainPayments() = default;
    DomainPayments(const Payment* const* begin, const Payment* const* end) : m_begin(begin), m_end(end) {}

    const Payment* const* begin() const { return m_begin; }
    const Payment* const* end() const { return m_end; }
    qsizetype size() const { return m_end - m_begin; }
    bool isEmpty() const { return m_begin == m_end; }

private:
    const Payment* const* m_begin = nullptr;
    const Payment* const* m_end = nullptr;
};

// Years of registration one renewal payment bought: its override when above 0, else the period from
// its start (previous expiry, or the payment day) to its new expiry rounded to the nearer anniversary,
// at least 1. `payments` is searched for earlier payments of the same domain (it may hold this one).
qint64 coveredYears(const Payment& payment, const Calendar& calendar, const QList<Payment>& payments);
qint64 coveredYears(const Payment& payment, const Calendar& calendar, const DomainPayments& payments);

// Per domain, the payment that describes its current cost, and the annual estimate drawn from it. The
// payments are indexed, not copied: the tables keep a shared copy of the list they point into, so a later
// change of the caller's list leaves them whole.
struct AnnualDomainCosts {
    struct Tables;

    // Per domain, its latest payment.
    class Latest {
    public:
        bool contains(const QUuid& domain) const { return find(domain) != nullptr; }
        // The payment, or nullptr for a domain without one.
        const Payment* find(const QUuid& domain) const;
        // A copy of the payment, or a default payment for a domain without one.
        Payment value(const QUuid& domain) const;

    private:
        friend struct AnnualDomainCosts;
        std::shared_ptr<const Tables> m_tables;
    };

    // Per domain, its payments up to the reference day in the library's order.
    class ByDomain {
    public:
        bool contains(const QUuid& domain) const;
        // Empty for a domain without payments; valid while these costs (or a copy of them) live.
        DomainPayments value(const QUuid& domain) const;

    private:
        friend struct AnnualDomainCosts;
        std::shared_ptr<const Tables> m_tables;
    };

    Latest latest;
    ByDomain paymentsByDomain;
    Calendar calendar;

    // Payments dated after the reference day are left out entirely.
    AnnualDomainCosts(const QList<Payment>& payments, Instant asOf, const Calendar& calendar);

    // Whether these costs would come out the same from these arguments: the very list they were made
    // from (shared, so unchanged), the same reference day and zone.
    bool isFor(const QList<Payment>& payments, Instant asOf, const Calendar& calendar) const;

    // The latest payment's amount over its covered years (unrounded), else the domain's own annual cost.
    // Each domain's covered years are worked out once and shared by copies of these costs.
    std::optional<FinanceFormat::CurrencyAmount> estimate(const OwnedDomain& domain) const;
    // Per currency code as written, the largest estimate among `domains`, in the order the codes are met.
    QList<FinanceFormat::CurrencyAmount> largestEstimates(const QList<OwnedDomain>& domains) const;
};
