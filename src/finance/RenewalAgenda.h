#pragma once

#include "core/AnnualDomainCosts.h"
#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/LibraryData.h"
#include "core/RenewalPeriod.h"
#include "finance/CalendarDocument.h"

#include <QList>
#include <QString>
#include <optional>

// One evaluation of the renewal agenda: everything the page shows, derived from one library at one moment.
class RenewalAgenda {
public:
    struct MonthGroup {
        QString label;
        QList<OwnedDomain> domains;
    };

    RenewalAgenda(const LibraryData& library, RenewalPeriod period, Instant now,
                  const Calendar& calendar = Calendar::current());

    // The domains of the period: by expiry instant, equal instants (and the undated, last) by name.
    static QList<OwnedDomain> orderedDomains(const QList<OwnedDomain>& domains, RenewalPeriod period,
                                             Instant now, const Calendar& calendar);
    static QList<MonthGroup> grouped(const QList<OwnedDomain>& ordered, const Calendar& calendar);

    const QList<OwnedDomain>& ordered() const { return m_ordered; }
    const QList<MonthGroup>& groups() const { return m_groups; }
    // The domains expiring from today through one year ahead, in library order, whatever the period.
    const QList<OwnedDomain>& projection() const { return m_projection; }
    const QList<FinanceFormat::CurrencyAmount>& forecastTotals() const { return m_totals; }
    qsizetype withoutCost() const { return m_withoutCost; }
    const AnnualDomainCosts& costs() const { return m_costs; }
    std::optional<FinanceFormat::CurrencyAmount> estimate(const OwnedDomain& domain) const
    {
        return m_costs.estimate(domain);
    }
    bool overdue(const OwnedDomain& domain) const;
    bool libraryEmpty() const { return m_libraryEmpty; }

    // "Sem valores previstos" aside, the forecast's texts.
    QString projectedCaption() const;
    std::optional<QString> withoutCostText() const;

    // The export menu is enabled when a listed domain expires at or after today's start.
    bool canExport() const;
    // The listed domains as the calendar shows them: each with its yearly estimate as its cost.
    QList<OwnedDomain> exportCopies() const;
    // The calendar of the copies, as the file's bytes.
    static CalendarDocument calendar(const QList<OwnedDomain>& copies, int reminderDays, Instant generated,
                                     const Calendar& calendar);

    static const QList<int>& reminderChoices();
    static QString reminderLabel(int days);

private:
    Instant m_now;
    Instant m_todayStart;
    Calendar m_calendar;
    AnnualDomainCosts m_costs;
    QList<OwnedDomain> m_ordered;
    QList<MonthGroup> m_groups;
    QList<OwnedDomain> m_projection;
    QList<FinanceFormat::CurrencyAmount> m_totals;
    qsizetype m_withoutCost = 0;
    bool m_libraryEmpty = true;
};
