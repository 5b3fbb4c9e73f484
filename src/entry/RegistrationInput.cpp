/*
 * Reads the annual cost typed into an entry form and turns a registry date into a billing day at
 * noon. A cost text that cannot be read surfaces as InvalidAmount, whose one message serves both
 * as a QString and as std::exception::what.
 */
#include "entry/RegistrationInput.h"

#include "core/FinanceFormat.h"
#include "core/LibraryData.h"

namespace RegistrationInput {

QString InvalidAmount::message() const
{
    return QStringLiteral("Informe um custo anual válido, como 49,90, ou deixe o campo vazio.");
}

const char* InvalidAmount::what() const noexcept
{
    // Built once on first call, so the pointer handed back stays valid for the rest of the
    // program.
    static const QByteArray text = InvalidAmount().message().toUtf8();
    return text.constData();
}

Instant billingDay(Instant date, const Calendar& calendar)
{
    static const Calendar utc(QByteArrayLiteral("UTC"));
    Calendar::Components day = utc.components(date);
    // The UTC year, month and day are kept; only the time of day is replaced.
    day.hour = 12;
    day.minute = 0;
    day.second = 0;
    // Only the zone of the given calendar counts.
    return Calendar(calendar.zoneId()).instant(day).value_or(date);
}

std::optional<Decimal> amount(const QString& text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (auto value = FinanceFormat::parseAmount(trimmed))
        return value;
    throw InvalidAmount();
}

} // namespace RegistrationInput
