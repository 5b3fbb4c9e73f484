#pragma once

#include "core/Calendar.h"
#include "core/LibraryData.h"

#include <QList>
#include <QString>

// One weekly bucket of the renewal horizon; `end` is the start of its last day (inclusive).
struct HorizonWeek {
    Instant start;
    Instant end;
    // By expiry day, then by name in plain character order; ties keep their input order.
    QList<OwnedDomain> domains;
};

// The coming 90 days (today and the 89 after it) in 13 weekly buckets, the last of 6 days.
struct HorizonWindow {
    HorizonWindow(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar);

    QList<HorizonWeek> weeks;
    // Domains placed in a bucket; a record passed twice counts twice.
    int placed = 0;
    // Domains whose expiry day is today or later, at any distance.
    int upcoming = 0;

    // The largest number of domains in any week; 1 when every week is empty.
    int maximum() const;
    // "O único vencimento…" or "Este período inclui <placed> de <upcoming> vencimentos…".
    QString summary() const;
};

namespace RenewalHorizon {
// The drawn height of a week's bar: max(n ÷ maximum × 37, 1).
constexpr double tallestBar = 37;
double barHeight(int count, int maximum);
// "1 vencimento", "3 vencimentos".
QString countText(int count);
// Day, abbreviated month and year in pt_BR, as every date of the horizon is written.
QString axisDate(Instant date);
// "<start> a <end>".
QString rangeText(const HorizonWeek& week);
// "<count> · <range>".
QString tooltip(const HorizonWeek& week);
// "<range>, <count>".
QString accessibleLabel(const HorizonWeek& week);
// The popover's second and third lines of a domain; the date line is empty without an expiry.
QString dateLine(const OwnedDomain& domain);
QString costLine(const OwnedDomain& domain);
} // namespace RenewalHorizon
