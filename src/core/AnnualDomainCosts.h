#pragma once

#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/LibraryData.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

// Years of registration one renewal payment bought: its override when above 0, else the period from
// its start (previous expiry, or the payment day) to its new expiry rounded to the nearer anniversary,
// at least 1. `payments` is searched for earlier payments of the same domain (it may hold this one).
qint64 coveredYears(const Payment& payment, const Calendar& calendar, const QList<Payment>& payments);

// Per domain, the payment that describes its current cost, and the annual estimate drawn from it.
struct AnnualDomainCosts {
    QHash<QUuid, Payment> latest;
    QHash<QUuid, QList<Payment>> paymentsByDomain;
    Calendar calendar;

    // Payments dated after the reference day are left out entirely.
    AnnualDomainCosts(const QList<Payment>& payments, Instant asOf, const Calendar& calendar);

    // The latest payment's amount over its covered years (unrounded), else the domain's own annual cost.
    std::optional<FinanceFormat::CurrencyAmount> estimate(const OwnedDomain& domain) const;
};
