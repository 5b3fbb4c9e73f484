#pragma once

#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/IdHash.h"
#include "core/LibraryData.h"
#include "finance/FinanceSheet.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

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
        QList<Payment> m_payments; // shared with the caller's: the groups point into it
        IdHash<qsizetype> m_slotOf;
        // The payments of slot s are m_grouped[m_starts[s]] up to m_grouped[m_starts[s + 1]].
        std::vector<qsizetype> m_starts;
        std::vector<const Payment*> m_grouped;
        Calendar m_calendar;
    };

    // The stored payments prepared once for every filter: the page asks again at each keystroke, and the
    // list only changes with the library. Positions refer to `payments()`, a shared copy of the list given.
    class Index {
    public:
        Index(const QList<Payment>& payments, const Calendar& calendar);
        ~Index();
        Index(const Index&) = delete;
        Index& operator=(const Index&) = delete;

        // Made from this very list (shared, so unchanged) in the same zone.
        bool isFor(const QList<Payment>& payments, const Calendar& calendar) const;
        const QList<Payment>& payments() const { return m_payments; }
        const QList<int>& years() const { return m_years; }
        // The positions of the shown payments, in display order.
        std::vector<qsizetype> filtered(const Filters& filters) const;
        QList<FinanceFormat::CurrencyAmount> totals(const std::vector<qsizetype>& shown) const;
        const Coverage& coverage() const;

    private:
        struct Search;
        bool matches(qsizetype i, const QString& query, const Search& search) const;

        QList<Payment> m_payments;
        Calendar m_calendar;
        std::vector<qsizetype> m_newestFirst;
        std::vector<int> m_yearOf;
        QList<int> m_years;
        // Per payment, the place of its upper-cased currency code among m_codes (in code order).
        std::vector<int> m_codeOf;
        QStringList m_codes;
        mutable std::unique_ptr<Search> m_search;
        mutable std::optional<Coverage> m_coverage;
    };
};
