#include "overview/HorizonWindow.h"

#include "core/FinanceFormat.h"
#include "core/TextKit.h"

#include <algorithm>
#include <limits>

HorizonWindow::HorizonWindow(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar)
{
    const Instant start = calendar.startOfDay(today);
    // Week k covers days 7k to min(7k + 6, 89); a week the calendar cannot date is left out, so the
    // bucket of a day is looked up by its index rather than by position.
    QList<int> slotOfIndex(13, -1);
    for (int index = 0; index < 13; ++index) {
        const int offset = index * 7;
        const std::optional<Instant> weekStart = calendar.addingDays(start, offset);
        const std::optional<Instant> weekEnd = calendar.addingDays(start, std::min(offset + 6, 89));
        if (!weekStart || !weekEnd)
            continue;
        slotOfIndex[index] = int(weeks.size());
        weeks.append(HorizonWeek{*weekStart, *weekEnd, {}});
    }

    // The start of day 90: an expiry from then on is upcoming but outside the window, which tells most
    // domains of a large library apart without asking the calendar for their day.
    std::optional<Instant> beyond = calendar.addingDays(start, 90);
    if (beyond) {
        beyond = calendar.startOfDay(*beyond);
        if (calendar.daysBetween(start, *beyond) != 90)
            beyond.reset();
    }

    QList<QList<Instant>> days(weeks.size());
    for (const OwnedDomain& domain : domains) {
        if (!domain.expiry)
            continue;
        // Before the start of today is before today; from the start of day 90 on is past the window.
        if (*domain.expiry < start)
            continue;
        ++upcoming;
        if (beyond && *domain.expiry >= *beyond)
            continue;
        const Instant day = calendar.startOfDay(*domain.expiry);
        const std::optional<qint64> d = calendar.daysBetween(start, day);
        if (!d || *d > 89)
            continue;
        const int slot = slotOfIndex.value(int(*d / 7), -1);
        if (slot < 0)
            continue;
        weeks[slot].domains.append(domain);
        days[slot].append(day);
        ++placed;
    }

    for (qsizetype w = 0; w < weeks.size(); ++w) {
        QList<OwnedDomain>& list = weeks[w].domains;
        if (list.size() < 2)
            continue;
        QList<qsizetype> order(list.size());
        for (qsizetype i = 0; i < order.size(); ++i)
            order[i] = i;
        const QList<Instant>& day = days[w];
        // Each name composed once for the sort, not at every comparison.
        QList<QString> name(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            name[i] = TextKit::composed(list[i].name);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            if (day[a] != day[b])
                return day[a] < day[b];
            return TextKit::compareComposedScalars(name[a], name[b]) < 0;
        });
        QList<OwnedDomain> sorted;
        sorted.reserve(list.size());
        for (qsizetype i : order)
            sorted.append(list[i]);
        list = std::move(sorted);
    }
}

int HorizonWindow::maximum() const
{
    qsizetype most = 0;
    for (const HorizonWeek& week : weeks)
        most = std::max(most, week.domains.size());
    return most > 0 ? int(most) : 1;
}

QString HorizonWindow::summary() const
{
    if (upcoming == 1)
        return QStringLiteral("O único vencimento com data de hoje em diante está neste período.");
    return QStringLiteral("Este período inclui %1 de %2 vencimentos com data de hoje em diante.")
        .arg(placed)
        .arg(upcoming);
}

namespace RenewalHorizon {

double barHeight(int count, int maximum)
{
    return std::max(double(count) / double(std::max(maximum, 1)) * tallestBar, 1.0);
}

QString countText(int count)
{
    return count == 1 ? QStringLiteral("1 vencimento") : QStringLiteral("%1 vencimentos").arg(count);
}

QString axisDate(Instant date)
{
    return FinanceFormat::day(date);
}

QString rangeText(const HorizonWeek& week)
{
    return axisDate(week.start) + QStringLiteral(" a ") + axisDate(week.end);
}

QString tooltip(const HorizonWeek& week)
{
    return countText(int(week.domains.size())) + QStringLiteral(" · ") + rangeText(week);
}

QString accessibleLabel(const HorizonWeek& week)
{
    return rangeText(week) + QStringLiteral(", ") + countText(int(week.domains.size()));
}

QString dateLine(const OwnedDomain& domain)
{
    if (!domain.expiry)
        return {};
    return axisDate(*domain.expiry) + QStringLiteral(" · ") +
           (domain.autoRenew ? QStringLiteral("Automática") : QStringLiteral("Manual"));
}

QString costLine(const OwnedDomain& domain)
{
    if (!domain.annualCost)
        return QStringLiteral("Custo anual não informado");
    return FinanceFormat::money(*domain.annualCost, domain.currency) + QStringLiteral(" por ano");
}

} // namespace RenewalHorizon
