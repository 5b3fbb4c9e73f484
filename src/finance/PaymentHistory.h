#pragma once

#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/LibraryData.h"
#include "finance/FinanceSheet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The payment history's filters and what they show: the payments of a year and a search text, newest first.
class PaymentHistory {
public:
    struct Filters {
        std::optional<int> year;
        QString query; // used as typed: not trimmed, case ignored, accents significant
        bool active() const { return year.has_value() || !query.isEmpty(); }
    };

    struct EmptyState {
        QString title;
        std::optional<QString> description;
        enum class Action { none, clearFilters, addDomain } action = Action::none;
    };

    // The distinct years of the payments' days, newest first.
    static QList<int> years(const QList<Payment>& payments, const Calendar& calendar);
    // The shown payments, latest payment instant first; equal instants keep their library order.
    static QList<Payment> filtered(const QList<Payment>& payments, const Filters& filters,
                                   const Calendar& calendar);
    static QList<FinanceFormat::CurrencyAmount> totals(const QList<Payment>& shown);
    static QString countText(qsizetype count);
    // "14 de dez. de 2026 · Registro.br": the day, and the provider when there is one.
    static QString detailLine(const Payment& payment);
    // "Até 14 de dez. de 2027 · 1 ano"
    static QString coverageLine(const Payment& payment, qint64 coveredYears);
    static EmptyState emptyState(const LibraryData& library, const Filters& filters);
    // Exactly one domain: its payment form at once; otherwise the chooser.
    static FinanceSheet registerSheet(const QList<OwnedDomain>& domains);
    // A chosen year that no payment has any longer returns to every year.
    static std::optional<int> keptYear(std::optional<int> year, const QList<int>& years);

    // Every stored payment grouped by domain, for the covered years, whatever the filters.
    class Coverage {
    public:
        Coverage(const QList<Payment>& payments, const Calendar& calendar);
        qint64 years(const Payment& payment) const;

    private:
        QHash<QUuid, QList<Payment>> m_byDomain;
        Calendar m_calendar;
    };
};
