#pragma once

#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/LibraryData.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// The texts every page writes the same way: dates, due dates and annual totals per currency.
namespace PortfolioFormat {

// The display locale, pt_BR.
const QLocale& locale();
// Day, abbreviated month and year in the user's calendar: "22 de nov. de 2026".
QString date(Instant date);
// The same date, ", " and the short time: "22 de nov. de 2026, 09:45".
QString dateTime(Instant date);
// When a quote was observed: the date alone for a built-in reference, with the time for manual and
// catalog quotes.
QString observedDateLabel(const PriceQuote& quote);
// Weekday, day and month in full, upper-cased in pt_BR: "SÁBADO, 12 DE DEZEMBRO".
QString dayHeading(Instant date);
// Two-digit day and month and the full year, as pt_BR orders them: "05/03/2027".
QString numericDate(Instant date);
// "Sem vencimento", "Vencido há 3 d", "Hoje", "Amanhã", "Em 12 dias".
QString due(std::optional<qint64> days);
// Annual costs summed per currency exactly as stored, sorted by code; domains without a cost add nothing.
QList<FinanceFormat::CurrencyAmount> totals(const QList<OwnedDomain>& domains);

} // namespace PortfolioFormat

// Whole days from today's start to the start of the expiry's day; nothing without an expiry.
std::optional<qint64> daysUntilExpiry(const OwnedDomain& domain, Instant now = Clock::now(),
                                      const Calendar& calendar = Calendar::current());
