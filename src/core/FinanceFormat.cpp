#include "core/FinanceFormat.h"

#include "core/Calendar.h"
#include "core/LibraryData.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>
#include <unordered_map>
#include <vector>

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

// Building an ICU formatter costs far more than formatting with it, and a formatter is not safe to share
// between threads: each thread keeps its own, one per pattern, locale and zone, made on first use. The zone
// is the user's current one at each call, so a changed zone gets a formatter of its own.
QString formatDate(Instant date, const std::string& pattern, const icu::Locale& locale,
                   const std::function<icu::DateFormat*(const icu::Locale&)>& make)
{
    const QByteArray zoneId = Calendar::current().zoneId();
    std::string key = pattern;
    key.append(1, '\x1f').append(locale.getName()).append(1, '\x1f').append(zoneId.constData());
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::DateFormat>> formats;
    auto found = formats.find(key);
    if (found == formats.end()) {
        if (formats.size() >= 64) // a bound for programs that visit many zones
            formats.clear();
        std::unique_ptr<icu::DateFormat> format(make(locale));
        if (format)
            adoptZone(*format, zoneId);
        found = formats.emplace(std::move(key), std::move(format)).first;
    }
    return found->second ? formatted(*found->second, date) : QString();
}

icu::DateFormat* mediumDate(const icu::Locale& locale)
{
    return icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale);
}

QString bySkeleton(Instant date, const QString& skeleton)
{
    const icu::UnicodeString pattern(reinterpret_cast<const UChar*>(skeleton.utf16()),
                                     int32_t(skeleton.size()));
    return formatDate(date, "skeleton:" + skeleton.toStdString(), icuLocale(),
                      [&](const icu::Locale& locale) {
                          UErrorCode status = U_ZERO_ERROR;
                          std::unique_ptr<icu::DateFormat> format(
                              icu::DateFormat::createInstanceForSkeleton(pattern, locale, status));
                          return U_SUCCESS(status) ? format.release() : nullptr;
                      });
}

// The pt_BR currency formatter of a three-letter code, kept per thread like the date formatters; nothing for
// a code ICU refuses.
const icu::number::LocalizedNumberFormatter* moneyFormat(const QString& currency)
{
    thread_local QHash<QString, std::optional<icu::number::LocalizedNumberFormatter>> formats;
    auto found = formats.find(currency);
    if (found == formats.end()) {
        if (formats.size() >= 256)
            formats.clear();
        std::optional<icu::number::LocalizedNumberFormatter> format;
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit unit(reinterpret_cast<const char16_t*>(currency.utf16()), status);
        if (U_SUCCESS(status))
            format = icu::number::NumberFormatter::withLocale(icuLocale())
                         .unit(unit)
                         .roundingMode(UNUM_ROUND_HALFEVEN);
        found = formats.insert(currency, std::move(format));
    }
    return found->has_value() ? &**found : nullptr;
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
    return formatDate(date, "medium", icuLocale(), mediumDate);
}

QString FinanceFormat::day(Instant date, const QLocale& locale)
{
    return formatDate(date, "medium", icu::Locale(locale.name().toLatin1().constData()), mediumDate);
}

QString FinanceFormat::month(Instant date)
{
    QString text = bySkeleton(date, QStringLiteral("MMMMy"));
    if (text.isEmpty())
        return text;
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return locale().toUpper(text.left(first)) + text.mid(first);
}

QString FinanceFormat::dateBySkeleton(Instant date, const QString& skeleton)
{
    return bySkeleton(date, skeleton);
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
        if (const icu::number::LocalizedNumberFormatter* format = moneyFormat(currency)) {
            UErrorCode status = U_ZERO_ERROR;
            const auto formatted = format->formatDecimal(icu::StringPiece(digits), status);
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
    CurrencyTotals sums;
    for (const auto& [currency, amount] : amounts)
        sums.add(currency, amount);
    return sums.result();
}

void FinanceFormat::CurrencyTotals::add(const QString& currency, const Decimal& amount)
{
    ++m_count;
    // A few code texts across many amounts: each of the first few met is upper-cased and looked up once,
    // then found again by comparing texts.
    const auto known =
        std::find_if(m_met.cbegin(), m_met.cend(), [&](const auto& met) { return met.first == currency; });
    Decimal* sum = known != m_met.cend() ? known->second : nullptr;
    if (!sum) {
        sum = &m_sums[currency.toUpper()];
        if (m_met.size() < 8)
            m_met.emplace_back(currency, sum);
    }
    *sum += amount;
}

QList<FinanceFormat::CurrencyAmount> FinanceFormat::CurrencyTotals::result() const
{
    QList<CurrencyAmount> out;
    out.reserve(m_sums.size());
    for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

QString FinanceFormat::amountText(const Decimal& amount)
{
    return amount.toString().replace(u'.', u',');
}
