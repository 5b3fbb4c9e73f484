#include "core/RenewalPeriod.h"

#include "core/Calendar.h"

const QList<RenewalPeriod>& RenewalPeriods::allCases()
{
    static const QList<RenewalPeriod> cases = {RenewalPeriod::all,      RenewalPeriod::overdue,
                                               RenewalPeriod::next30,   RenewalPeriod::next90,
                                               RenewalPeriod::nextYear, RenewalPeriod::unknown};
    return cases;
}

QString RenewalPeriods::label(RenewalPeriod period)
{
    switch (period) {
    case RenewalPeriod::all:
        return QStringLiteral("Todos");
    case RenewalPeriod::overdue:
        return QStringLiteral("Vencidos");
    case RenewalPeriod::next30:
        return QStringLiteral("Em 30 dias");
    case RenewalPeriod::next90:
        return QStringLiteral("Em 90 dias");
    case RenewalPeriod::nextYear:
        return QStringLiteral("Em 12 meses");
    case RenewalPeriod::unknown:
        return QStringLiteral("Sem data");
    }
    return {};
}

std::optional<RenewalPeriod> RenewalPeriods::fromLabel(const QString& text)
{
    for (RenewalPeriod p : allCases()) {
        if (label(p) == text)
            return p;
    }
    return std::nullopt;
}

bool RenewalPeriods::includes(RenewalPeriod period, std::optional<Instant> expiry, Instant today,
                              const Calendar& calendar)
{
    if (!expiry)
        return period == RenewalPeriod::all || period == RenewalPeriod::unknown;
    const Instant todayStart = calendar.startOfDay(today);
    const Instant expiryStart = calendar.startOfDay(*expiry);
    const qint64 days = calendar.daysBetween(todayStart, expiryStart).value_or(0);
    switch (period) {
    case RenewalPeriod::all:
        return true;
    case RenewalPeriod::overdue:
        return days < 0;
    case RenewalPeriod::next30:
        return days >= 0 && days <= 30;
    case RenewalPeriod::next90:
        return days >= 0 && days <= 90;
    case RenewalPeriod::nextYear: {
        const auto limit = calendar.addingYears(todayStart, 1);
        return limit && todayStart <= expiryStart && expiryStart <= *limit;
    }
    case RenewalPeriod::unknown:
        return false;
    }
    return false;
}
