/*
 * Builds an iCalendar text with one all-day event and one display alarm for each domain whose
 * expiry falls on or after the start of the generating day. contents first writes every property
 * as one logical line, escaping the free texts, then folds each line to the byte limit and ends it
 * with CRLF. Each event's UID comes from the domain's id, and SEQUENCE grows with the export time.
 */
#include "core/RenewalCalendar.h"

#include "core/Calendar.h"
#include "core/FinanceFormat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Events of every export carry the same host in their UID, so a calendar replaces its own events.
constexpr auto uidHost = "kestrivane.local";
// Seconds from 1970-01-01 to 2020-01-01: later exports get a higher SEQUENCE.
constexpr double sequenceEpoch = 1577836800;

QString escape(QString text)
{
    // Backslashes are doubled first so that the escapes added afterwards are not escaped again.
    // CRLF and lone CR become LF, and each LF is then written as the two characters \n; "a;b,c"
    // becomes "a\;b\,c".
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u';', QStringLiteral("\\;"));
    text.replace(u',', QStringLiteral("\\,"));
    return text;
}

int utf8Length(char32_t c)
{
    // The number of bytes the character takes in UTF-8, because the fold limit counts bytes, not
    // characters.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Never more than 75 bytes on one physical line, and never a break inside a character.
QString fold(const QString& line)
{
    QString out;
    out.reserve(line.size() + line.size() / 37);
    int count = 0;
    for (char32_t c : line.toUcs4()) {
        const int n = utf8Length(c);
        // A continuation line starts with a space, which counts as its first byte: an 80-letter
        // ASCII line gives 75 letters, then CRLF, a space and the last 5.
        if (count + n > 75) {
            out += QStringLiteral("\r\n ");
            count = 1;
        }
        if (QChar::requiresSurrogates(c)) {
            out += QChar::highSurrogate(c);
            out += QChar::lowSurrogate(c);
        } else {
            out += QChar(c);
        }
        count += n;
    }
    return out;
}

QString dateText(const Calendar::Components& c)
{
    return QString::asprintf("%04d%02d%02d", c.year, c.month, c.day);
}

qint64 sequenceOf(Instant generated)
{
    const double unix = generated.seconds + static_cast<double>(Instant::referenceUnixSeconds);
    // The negated comparison also turns NaN into 0, as it does any time not after sequenceEpoch.
    if (!(unix > sequenceEpoch))
        return 0;
    const double seconds = std::trunc(unix) - sequenceEpoch;
    // Whole seconds since sequenceEpoch, clamped to the qint64 maximum.
    return seconds < 9e18 ? static_cast<qint64>(seconds) : std::numeric_limits<qint64>::max();
}

} // namespace

QString RenewalCalendar::contents(const QList<OwnedDomain>& domains, int reminderDays, Instant generated,
                                  const Calendar& calendar)
{
    static const Calendar utc(QByteArrayLiteral("UTC"));
    // Domains expiring before the start of the generating day, in the caller's calendar, are left
    // out; one expiring that day is kept.
    const Instant today = calendar.startOfDay(generated);
    const QString sequence = QString::number(sequenceOf(generated));
    // DTSTAMP is always written in UTC, whatever calendar the event dates use.
    const Calendar::Components s = utc.components(generated);
    const QString stamp = dateText(s) + QString::asprintf("T%02d%02d%02dZ", s.hour, s.minute, s.second);
    // A negative reminder is clamped to 0, giving TRIGGER:-P0D; a reminder of 30 gives
    // TRIGGER:-P30D.
    const QString lead = QString::number(std::max(reminderDays, 0));

    QStringList lines = {QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                         QStringLiteral("PRODID:-//Kestrivane//Renovacoes//PT-BR"),
                         QStringLiteral("CALSCALE:GREGORIAN")};
    for (const OwnedDomain& domain : domains) {
        if (!domain.expiry || *domain.expiry < today)
            continue;
        const QString summary = escape(QStringLiteral("Renovar ") + domain.name);
        QString details = domain.provider;
        if (domain.annualCost)
            details += QStringLiteral(" · ") + FinanceFormat::money(*domain.annualCost, domain.currency);
        // DTSTART is the expiry's date in the caller's calendar, and DURATION:P1D makes it a
        // whole-day event; TRANSPARENT keeps it from showing as busy time.
        lines << QStringLiteral("BEGIN:VEVENT")
              << QStringLiteral("UID:") + Uuids::text(domain.id) + u'@' + QLatin1String(uidHost)
              << QStringLiteral("SEQUENCE:") + sequence << QStringLiteral("DTSTAMP:") + stamp
              << QStringLiteral("DTSTART;VALUE=DATE:") + dateText(calendar.components(*domain.expiry))
              << QStringLiteral("DURATION:P1D") << QStringLiteral("TRANSP:TRANSPARENT")
              << QStringLiteral("SUMMARY:") + summary << QStringLiteral("DESCRIPTION:") + escape(details)
              << QStringLiteral("BEGIN:VALARM") << QStringLiteral("TRIGGER:-P") + lead + u'D'
              << QStringLiteral("ACTION:DISPLAY") << QStringLiteral("DESCRIPTION:") + summary
              << QStringLiteral("END:VALARM") << QStringLiteral("END:VEVENT");
    }
    lines << QStringLiteral("END:VCALENDAR");

    QString out;
    // Every line, the last one included, ends with CRLF after folding.
    for (const QString& line : lines)
        out += fold(line) + QStringLiteral("\r\n");
    return out;
}
