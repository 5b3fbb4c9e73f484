#pragma once

#include "core/Calendar.h"
#include "core/Decimal.h"
#include "core/Instant.h"

#include <QString>
#include <exception>
#include <optional>

// The input rules the entry forms share: the billing day of a registry date and the reading of a typed
// annual cost.
namespace RegistrationInput {

// The cost text is neither blank nor an amount.
class InvalidAmount : public std::exception {
public:
    QString message() const;
    QString errorDescription() const { return message(); }
    const char* what() const noexcept override;
};

// Noon, in the calendar's zone, of the date's UTC day; the date itself when that time cannot be formed.
Instant billingDay(Instant date, const Calendar& calendar);

// Nothing for a blank text; throws InvalidAmount for anything FinanceFormat::parseAmount refuses.
std::optional<Decimal> amount(const QString& text);

} // namespace RegistrationInput
