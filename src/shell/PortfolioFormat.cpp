#include "shell/PortfolioFormat.h"

#include <QMap>

const QLocale& PortfolioFormat::locale()
{
    return FinanceFormat::locale();
}

QString PortfolioFormat::date(Instant date)
{
    // The day, abbreviated month and year fields of pt_BR are exactly its medium date.
    return FinanceFormat::day(date);
}

QString PortfolioFormat::dateTime(Instant date)
{
    // The pt_BR short time ("HH:mm") by its skeleton, so that the hour cycle stays the locale's.
    return FinanceFormat::day(date) + QStringLiteral(", ") +
           FinanceFormat::dateBySkeleton(date, QStringLiteral("jmm"));
}

QString PortfolioFormat::observedDateLabel(const PriceQuote& quote)
{
    return quote.origin == QuoteOrigin::reference ? date(quote.observedAt) : dateTime(quote.observedAt);
}

QString PortfolioFormat::dayHeading(Instant date)
{
    return locale().toUpper(FinanceFormat::dateBySkeleton(date, QStringLiteral("EEEEdMMMM")));
}

QString PortfolioFormat::numericDate(Instant date)
{
    // The pt_BR short date is exactly two-digit day and month and the full year.
    return FinanceFormat::ShortDayFormat(Calendar::current())(date);
}

QString PortfolioFormat::due(std::optional<qint64> days)
{
    if (!days)
        return QStringLiteral("Sem vencimento");
    if (*days < 0)
        return QStringLiteral("Vencido há %1 d").arg(QString::number(-*days));
    if (*days == 0)
        return QStringLiteral("Hoje");
    if (*days == 1)
        return QStringLiteral("Amanhã");
    return QStringLiteral("Em %1 dias").arg(QString::number(*days));
}

QList<FinanceFormat::CurrencyAmount> PortfolioFormat::totals(const QList<OwnedDomain>& domains)
{
    QMap<QString, Decimal> sums;
    for (const OwnedDomain& domain : domains) {
        if (domain.annualCost)
            sums[domain.currency] += *domain.annualCost;
    }
    QList<FinanceFormat::CurrencyAmount> out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

std::optional<qint64> daysUntilExpiry(const OwnedDomain& domain, Instant now, const Calendar& calendar)
{
    if (!domain.expiry)
        return std::nullopt;
    return calendar.daysBetween(calendar.startOfDay(now), calendar.startOfDay(*domain.expiry)).value_or(0);
}
