#include "core/FinanceFormat.h"

#include "core/Calendar.h"
#include "core/LibraryData.h"

#include <QMap>
#include <QRegularExpression>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>

namespace {

const icu::Locale& icuLocale()
{
    static const icu::Locale pt("pt_BR");
    return pt;
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

void adoptZone(icu::DateFormat& format, const QByteArray& zoneId)
{
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.toStdString())));
}

QString formatted(const icu::DateFormat& format, Instant date)
{
    icu::UnicodeString out;
    format.format((date.seconds + static_cast<double>(Instant::referenceUnixSeconds)) * 1000.0, out);
    return fromIcu(out);
}

// Formats with a fresh formatter in the current zone: formatters are not safe to share between
// threads, and the zone follows the user's settings.
QString formatDate(Instant date, std::unique_ptr<icu::DateFormat> format)
{
    if (!format)
        return {};
    adoptZone(*format, Calendar::current().zoneId());
    return formatted(*format, date);
}

bool isThreeLetters(const QString& code)
{
    if (code.size() != 3)
        return false;
    for (QChar c : code) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

} // namespace

const QLocale& FinanceFormat::locale()
{
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return pt;
}

QString FinanceFormat::day(Instant date)
{
    return formatDate(date, std::unique_ptr<icu::DateFormat>(
                                icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icuLocale())));
}

QString FinanceFormat::day(Instant date, const QLocale& locale)
{
    const icu::Locale other(locale.name().toLatin1().constData());
    return formatDate(date, std::unique_ptr<icu::DateFormat>(
                                icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, other)));
}

QString FinanceFormat::month(Instant date)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(u"MMMMy"), icuLocale(), status));
    if (U_FAILURE(status))
        return {};
    QString text = formatDate(date, std::move(format));
    if (text.isEmpty())
        return text;
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return locale().toUpper(text.left(first)) + text.mid(first);
}

QString FinanceFormat::dateBySkeleton(Instant date, const QString& skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
        icu::UnicodeString(reinterpret_cast<const UChar*>(skeleton.utf16()), int32_t(skeleton.size())),
        icuLocale(), status));
    if (U_FAILURE(status))
        return {};
    return formatDate(date, std::move(format));
}

QString FinanceFormat::monthBadge(Instant date)
{
    // Upper-cased without locale rules, as a badge shows it.
    return dateBySkeleton(date, QStringLiteral("LLL")).toUpper();
}

FinanceFormat::ShortDayFormat::ShortDayFormat(const Calendar& calendar)
{
    std::shared_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icuLocale()));
    if (format)
        adoptZone(*format, calendar.zoneId());
    m_format = std::move(format);
}

QString FinanceFormat::ShortDayFormat::operator()(Instant date) const
{
    return m_format ? formatted(*m_format, date) : QString();
}

QString FinanceFormat::money(const Decimal& amount, const QString& currency)
{
    const std::string digits = amount.toStdString();
    // ICU would read only the first three characters of a longer code, or invent a generic sign for
    // an empty one; anything but three letters takes the plain form.
    if (isThreeLetters(currency)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit unit(reinterpret_cast<const char16_t*>(currency.utf16()), status);
        if (U_SUCCESS(status)) {
            const auto formatted = icu::number::NumberFormatter::withLocale(icuLocale())
                                       .unit(unit)
                                       .roundingMode(UNUM_ROUND_HALFEVEN)
                                       .formatDecimal(icu::StringPiece(digits), status);
            const icu::UnicodeString text = formatted.toString(status);
            if (U_SUCCESS(status) && !text.isEmpty())
                return fromIcu(text);
        }
    }
    return currency + u' ' + QString::fromStdString(digits);
}

std::optional<Decimal> FinanceFormat::parseAmount(const QString& text)
{
    static const QRegularExpression brazilian(
        QStringLiteral("^([0-9]+|[0-9]{1,3}(\\.[0-9]{3})+)(,[0-9]{1,3})?$"));
    static const QRegularExpression plain(QStringLiteral("^[0-9]+\\.[0-9]{1,3}$"));
    QString value = trimmedText(text);
    if (brazilian.match(value).hasMatch()) {
        value.remove(u'.');
        value.replace(u',', u'.');
    } else if (!plain.match(value).hasMatch()) {
        return std::nullopt;
    }
    if (value.size() > 18)
        return std::nullopt;
    return Decimal::parse(value);
}

QList<FinanceFormat::CurrencyAmount> FinanceFormat::totals(const QList<CurrencyAmount>& amounts)
{
    QMap<QString, Decimal> sums;
    for (const auto& [currency, amount] : amounts)
        sums[currency.toUpper()] += amount;
    QList<CurrencyAmount> out;
    out.reserve(sums.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

QString FinanceFormat::amountText(const Decimal& amount)
{
    return amount.toString().replace(u'.', u',');
}
