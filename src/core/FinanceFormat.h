#pragma once

#include "core/Decimal.h"
#include "core/Instant.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <unicode/uversion.h>
#include <utility>
#include <vector>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

class Calendar;

// Money, day and month texts in Brazilian Portuguese, and the reading of typed amounts. The texts
// come from ICU, with the user's current calendar (Calendar::current()).
namespace FinanceFormat {

struct CurrencyAmount {
    QString currency;
    Decimal amount;

    friend bool operator==(const CurrencyAmount&, const CurrencyAmount&) = default;
};

// The pt_BR locale (the ICU formatters use the same identifier).
const QLocale& locale();

// "22 de nov. de 2026"
QString day(Instant date);
// The medium date without time of another locale ("Dec 14, 2026" in en_US).
QString day(Instant date, const QLocale& locale);
// "Novembro de 2026"
QString month(Instant date);
// The date in pt_BR by an ICU date skeleton ("EEEEdMMMM": "sábado, 12 de dezembro"); empty for a
// skeleton ICU refuses.
QString dateBySkeleton(Instant date, const QString& skeleton);
// The abbreviated month name of a date badge, upper-cased: "DEZ."
QString monthBadge(Instant date);

// "13/12/2026": the short date, without time, in the zone of the calendar it was made with (not the
// user's current one). One formatter serves every date of a text built for that calendar, on one thread.
class ShortDayFormat {
public:
    explicit ShortDayFormat(const Calendar& calendar);
    QString operator()(Instant date) const;

private:
    std::shared_ptr<const icu::DateFormat> m_format;
};
// "R$ 59,90", "US$ 11,81" (U+00A0 after the symbol), rounded half-even to the currency's digits. A code
// that is not three letters gives the code, a space and the plain amount ("ABCD 10.5").
QString money(const Decimal& amount, const QString& currency);
// Brazilian form ("1.234,56", "59,90", "1234") or a plain point with 1 to 3 decimals ("12.5").
std::optional<Decimal> parseAmount(const QString& text);
// Sums per upper-cased currency code, sorted by code.
QList<CurrencyAmount> totals(const QList<CurrencyAmount>& amounts);

// The same summed as the amounts come, for many amounts that need no list of their own.
class CurrencyTotals {
public:
    CurrencyTotals() = default;
    CurrencyTotals(const CurrencyTotals&) = delete;
    CurrencyTotals& operator=(const CurrencyTotals&) = delete;

    void add(const QString& currency, const Decimal& amount);
    // How many amounts were added.
    qsizetype count() const { return m_count; }
    QList<CurrencyAmount> result() const;

private:
    QMap<QString, Decimal> m_sums;
    // The first few code texts met, with their sums: the map's entries stay where they are as it grows.
    std::vector<std::pair<QString, Decimal*>> m_met;
    qsizetype m_count = 0;
};
// An amount as a form shows it for editing: decimal comma, no grouping, every digit ("1234,5").
QString amountText(const Decimal& amount);

} // namespace FinanceFormat
