/*
 * Turns typed domain names into RDAP lookups, and the servers' answers into RegistrationResult
 * values. Service::lookup creates a Run that owns itself. One turn of the event loop later, the
 * Run normalizes the text, asks the directory for the name's base addresses and tries them in
 * order, reading each reply with decode and domainObject, until one gives a result or all have
 * failed. Handle is the caller's only link to a Run and cancels it when dropped. Service keeps
 * weak pointers to its runs so that its destructor can delete those still alive.
 */
#include "core/RegistrationLookupRdap.h"

#include "core/LibraryData.h"

#include <QDate>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <cmath>
#include <simdjson.h>

namespace RegistrationLookup {

namespace {

using Kind = RegistrationError::Kind;
using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QString> textMember(object obj, std::string_view key)
{
    std::string_view text;
    // get returns an error code, so a true result means the key is absent or its value is not a
    // text.
    if (obj.at_key(key).get(text))
        return std::nullopt;
    return toQString(text);
}

bool hasMember(object obj, std::string_view key)
{
    return obj.at_key(key).error() == simdjson::SUCCESS;
}

// "ldhName", or "unicodeName" when "ldhName" is absent; nothing unless the member taken is a text.
std::optional<QString> nameMember(object obj)
{
    return textMember(obj, hasMember(obj, "ldhName") ? "ldhName" : "unicodeName");
}

// A member read as a list of objects; anything else (absent, another type, a non-object item) is none.
QList<object> objectList(object obj, std::string_view key)
{
    array items;
    if (obj.at_key(key).get(items))
        return {};
    QList<object> out;
    for (element item : items) {
        object o;
        // A single item that is not an object discards the whole list, not just that item.
        if (item.get(o))
            return {};
        out.append(o);
    }
    return out;
}

std::optional<QStringList> textList(element value)
{
    array items;
    if (value.get(items))
        return std::nullopt;
    QStringList out;
    for (element item : items) {
        std::string_view text;
        // As in objectList, one non-text item makes the whole value count as no list.
        if (item.get(text))
            return std::nullopt;
        out.append(toQString(text));
    }
    return out;
}

// The registrar's display name from its jCard: "fn" first, then "org".
std::optional<QString> entityName(object entity)
{
    array card;
    array properties;
    // The jCard must be a two-item array whose second item, the property list, is itself an array;
    // anything else gives no name.
    if (entity.at_key("vcardArray").get(card) || card.size() != 2 || card.at(1).get(properties))
        return std::nullopt;
    // Every property is checked to be an array before any is read, which is what lets the loops
    // below use get_array().value_unsafe() without checking again.
    for (element property : properties) {
        if (!property.is_array())
            return std::nullopt;
    }
    // The outer loop runs over the sought names, so an "fn" anywhere in the card wins over an
    // "org" that comes before it.
    for (std::string_view sought : {std::string_view("fn"), std::string_view("org")}) {
        for (element property : properties) {
            array parts = property.get_array().value_unsafe();
            std::string_view first;
            // A jCard property is [name, parameters, type, value]; one with fewer than four items
            // or a non-text name is skipped.
            if (parts.size() < 4 || parts.at(0).get(first) || first != sought)
                continue;
            const element value = parts.at(3).value_unsafe();
            std::optional<QString> text;
            std::string_view direct;
            // The value is either a text or a list of texts, and only the first text of a list is
            // used: an "org" of ["Empresa", "Vendas"] gives "Empresa".
            if (!value.get(direct)) {
                text = toQString(direct);
            } else if (auto list = textList(value); list && !list->isEmpty()) {
                text = list->first();
            }
            if (text) {
                const QString trimmed = trimmedText(*text);
                // A value that is blank after trimming does not end the search; the next matching
                // property is tried, and then "org".
                if (!trimmed.isEmpty())
                    return trimmed;
            }
        }
    }
    return std::nullopt;
}

// The body parsed as JSON; a leading UTF-8 byte-order mark is allowed, as other JSON readers allow it.
simdjson::simdjson_result<element> parseBody(simdjson::dom::parser& parser, const QByteArray& body)
{
    const qsizetype skip = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return parser.parse(body.constData() + skip, size_t(body.size() - skip));
}

std::optional<qint64> errorCode(const QByteArray& body)
{
    simdjson::dom::parser parser;
    object obj;
    element code;
    // A parse failure, a body that is not an object, or a missing errorCode gives none.
    if (parseBody(parser, body).get(obj) || obj.at_key("errorCode").get(code))
        return std::nullopt;
    int64_t whole;
    if (!code.get(whole))
        return whole;
    double d;
    // A number written with a fraction, such as 404.0, still counts when it is whole; the 9e15
    // bound keeps it below the range where a double stops holding every integer exactly.
    if (!code.get(d) && std::trunc(d) == d && std::abs(d) < 9e15)
        return qint64(d);
    return std::nullopt;
}

RegistrationResult domainObject(const QString& name, const QByteArray& body)
{
    const RegistrationError unexpected(Kind::unexpectedResponse);
    simdjson::dom::parser parser;
    object obj;
    std::string_view className;
    if (parseBody(parser, body).get(obj) || obj.at_key("objectClassName").get(className) ||
        className != "domain")
        throw unexpected;
    const std::optional<QString> written = nameMember(obj);
    if (!written)
        throw unexpected;
    // The name the server wrote must normalize to the name that was asked for. If it fails to
    // normalize, the error is reported as unexpectedResponse rather than invalidName, so the
    // caller sees a bad answer, not bad input.
    try {
        if (normalize(*written) != name)
            throw unexpected;
    } catch (const RegistrationError&) {
        throw unexpected;
    }

    RegistrationResult result;
    result.name = name;
    result.registered = true;

    // The first entity whose roles include "registrar" decides; if its card yields no name,
    // registrar stays empty and no later entity is tried.
    for (object entity : objectList(obj, "entities")) {
        element roles;
        if (entity.at_key("roles").get(roles))
            continue;
        const auto list = textList(roles);
        if (list && list->contains(QLatin1String("registrar"))) {
            result.registrar = entityName(entity);
            break;
        }
    }

    // Only the first expiration event is read; a missing or unparseable eventDate leaves
    // expiration empty.
    for (object event : objectList(obj, "events")) {
        if (textMember(event, "eventAction") != QLatin1String("expiration"))
            continue;
        if (const auto date = textMember(event, "eventDate"))
            result.expiration = parseDate(*date);
        break;
    }

    QSet<QString> seen;
    // Server names are normalized, so "NS1.Empresa.com.br." and "ns1.empresa.com.br" count once.
    // The list is sorted afterwards to give the ascending order that RegistrationResult promises.
    for (object server : objectList(obj, "nameservers")) {
        const auto text = nameMember(server);
        if (!text)
            continue;
        try {
            const QString canonical = normalize(*text);
            if (!seen.contains(canonical)) {
                seen.insert(canonical);
                result.nameservers.append(canonical);
            }
        } catch (const RegistrationError&) {
            // a name server that is no name is left out; the answer still counts
        }
    }
    std::sort(result.nameservers.begin(), result.nameservers.end());
    return result;
}

// Reads exactly count decimal digits starting at at. Returns false if the text is too short or any
// of them is not an ASCII digit; out may be partly written when it fails.
bool readNumber(QStringView s, qsizetype at, qsizetype count, int& out)
{
    if (at + count > s.size())
        return false;
    out = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

bool charAt(QStringView s, qsizetype at, char16_t c)
{
    return at < s.size() && s[at].unicode() == c;
}

// The base path gets a trailing slash before "domain/<name>" is added, so base paths "/rdap" and
// "/rdap/" both give "/rdap/domain/empresa.com.br". The base's scheme, host and query carry over.
QUrl requestUrl(const QUrl& base, const QString& name)
{
    QUrl url = base;
    QString path = base.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QLatin1String("domain/") + name, QUrl::TolerantMode);
    return url;
}

} // namespace

std::optional<Instant> parseDate(const QString& text)
{
    const QStringView s(text);
    int year, month, day;
    // The date part is read at fixed positions as YYYY-MM-DD, and QDate then rejects impossible
    // days such as a 30 February.
    if (!readNumber(s, 0, 4, year) || !charAt(s, 4, u'-') || !readNumber(s, 5, 2, month) ||
        !charAt(s, 7, u'-') || !readNumber(s, 8, 2, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // unixDay counts days from 1970-01-01, so 1970-01-02 gives 1. A bare date of exactly ten
    // characters is taken as midnight UTC.
    const qint64 unixDay = date.toJulianDay() - 2440588;
    if (s.size() == 10)
        return Instant::fromUnixMilliseconds(unixDay * 86400 * 1000);

    int hour, minute, second;
    // After the date, "T" and HH:MM:SS must follow at fixed positions; an hour of 24 and a second
    // of 60 are refused.
    if (!charAt(s, 10, u'T') || !readNumber(s, 11, 2, hour) || !charAt(s, 13, u':') ||
        !readNumber(s, 14, 2, minute) || !charAt(s, 16, u':') || !readNumber(s, 17, 2, second) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    qsizetype at = 19;
    int millis = 0;
    // Only the first three fractional digits are kept, padded on the right: ".5" gives 500 ms and
    // ".123456" gives 123 ms. A dot with no digit after it is refused.
    if (charAt(s, at, u'.')) {
        ++at;
        const qsizetype first = at;
        int digit;
        for (; at < s.size() && readNumber(s, at, 1, digit); ++at) {
            if (at - first < 3)
                millis = millis * 10 + digit;
        }
        if (at == first)
            return std::nullopt;
        for (qsizetype n = at - first; n < 3; ++n)
            millis *= 10;
    }
    // The zone is required: a time without one names no instant.
    int offset = 0;
    if (charAt(s, at, u'Z')) {
        ++at;
    } else if (charAt(s, at, u'+') || charAt(s, at, u'-')) {
        const int sign = s[at] == u'-' ? -1 : 1;
        int hours, minutes;
        // The offset may be written with or without a colon: "+03:00" and "+0300" both give 10800
        // seconds, and at then moves past six or five characters.
        const bool colon = charAt(s, at + 3, u':');
        if (!readNumber(s, at + 1, 2, hours) || !readNumber(s, at + (colon ? 4 : 3), 2, minutes) ||
            hours > 23 || minutes > 59)
            return std::nullopt;
        offset = sign * (hours * 3600 + minutes * 60);
        at += colon ? 6 : 5;
    } else {
        return std::nullopt;
    }
    // Any text left after the zone makes the whole date invalid.
    if (at != s.size())
        return std::nullopt;
    // Subtracting the offset reaches UTC: 10:00:00-03:00 becomes 13:00:00 of the same day.
    const qint64 seconds = unixDay * 86400 + hour * 3600 + minute * 60 + second - offset;
    return Instant::fromUnixMilliseconds(seconds * 1000 + millis);
}

// A 200 must hold a matching domain object. A 404 means the name is unregistered only when its
// JSON errorCode is 404, or when the body is empty and no redirect happened; any other 404 is
// unexpected. 429 maps to limited, and every other status maps to serviceUnavailable.
RegistrationResult decode(const QString& name, int status, const QByteArray& body, bool directEndpoint)
{
    switch (status) {
    case 200:
        return domainObject(name, body);
    case 404:
        if (errorCode(body) == 404 || (directEndpoint && body.isEmpty()))
            return RegistrationResult{name, false, std::nullopt, std::nullopt, {}};
        throw RegistrationError(Kind::unexpectedResponse);
    case 429:
        throw RegistrationError(Kind::limited);
    default:
        throw RegistrationError(Kind::serviceUnavailable);
    }
}

// One lookup in progress: the name, then the directory's servers, then each server in turn.
class Run : public QObject {
public:
    // A Run ends itself with deleteLater, from report or cancel; Service deletes any Run still
    // alive when the Service is destroyed.
    Run(Service& service, QString text, Callback done)
        : m_service(service), m_text(std::move(text)), m_done(std::move(done))
    {
        // Started later so that the caller holds its handle before any answer, even an immediate refusal.
        QTimer::singleShot(0, this, [this] { start(); });
    }

    // Clearing m_done first means no answer reaches the caller. The ticket is swapped for 0 so
    // that the destructor does not cancel it a second time.
    void cancel()
    {
        m_done = nullptr;
        m_fetch.reset();
        if (m_ticket)
            m_service.directory().cancel(std::exchange(m_ticket, 0));
        deleteLater();
    }

    // Also reached when Service deletes a live run; a directory ticket still open is cancelled so
    // that no answer arrives for this Run.
    ~Run() override
    {
        m_fetch.reset();
        if (m_ticket)
            m_service.directory().cancel(m_ticket);
    }

    bool finished() const { return m_finished; }

private:
    void start()
    {
        try {
            m_name = normalize(m_text);
        } catch (const RegistrationError& e) {
            return report(e);
        }
        // The callback may run inside servers itself when the copy in memory is fresh, which is
        // why it clears m_ticket first.
        const auto ticket =
            m_service.directory().servers(m_name, [this](const RegistrationDirectory::Servers& s) {
                m_ticket = 0;
                if (const auto* error = std::get_if<RegistrationError>(&s))
                    return report(*error);
                m_servers = std::get<QList<QUrl>>(s);
                next();
            });
        m_ticket = ticket; // 0 when answered at once from the copy in memory
    }

    void next()
    {
        // Once every server has been tried, the failure of the last attempt is reported, or
        // serviceUnavailable if the list was empty.
        if (m_index >= m_servers.size())
            return report(m_lastFailure.value_or(RegistrationError(Kind::serviceUnavailable)));
        // m_index moves on before the request, so a failure in answered goes to the next server.
        const QUrl url = requestUrl(m_servers[m_index++], m_name);
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "application/rdap+json, application/json;q=0.9");
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // The request neither reads nor fills the network cache, so each lookup asks the server
        // afresh.
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Replacing m_fetch drops the previous server's fetch; bodies are capped at 8 MiB, and a
        // larger one sets bodyTooLarge.
        m_fetch = std::make_unique<HttpFetch>(m_service.transport(), request,
                                              HttpFetch::Options{m_service.timeoutMs(), 8 * 1024 * 1024},
                                              [this, url](const HttpAnswer& a) { answered(url, a); });
    }

    void answered(const QUrl& url, const HttpAnswer& a)
    {
        try {
            if (a.kind == HttpAnswer::Kind::transportFailed)
                throw RegistrationError(Kind::networkUnavailable);
            // An oversized body, or a final address that is not valid HTTPS, such as a redirect to
            // plain HTTP, counts as this server's failure.
            if (a.bodyTooLarge || !a.finalUrl.isValid() || a.finalUrl.scheme() != QLatin1String("https"))
                throw RegistrationError(Kind::unexpectedResponse);
            // Comparing the final address with the requested one tells decode whether a redirect
            // took place. Any thrown error is kept as the last failure and the next server is
            // tried; only a decoded result ends the run.
            return report(decode(m_name, a.status, a.body, a.finalUrl == url));
        } catch (const RegistrationError& e) {
            m_lastFailure = e;
        }
        next();
    }

    void report(const Outcome& outcome)
    {
        // Taking m_done out makes the callback run at most once. m_finished is set before the
        // call, so isRunning already reports false inside the callback.
        auto done = std::exchange(m_done, nullptr);
        m_finished = true;
        deleteLater();
        if (done)
            done(outcome);
    }

    Service& m_service;
    QString m_text;
    Callback m_done;
    QString m_name;
    QList<QUrl> m_servers;
    qsizetype m_index = 0;
    std::optional<RegistrationError> m_lastFailure;
    std::unique_ptr<HttpFetch> m_fetch;
    RegistrationDirectory::Ticket m_ticket = 0;
    bool m_finished = false;
};

Handle::Handle(Run* run) : m_run(run) {}

Handle::Handle(Handle&& other) noexcept : m_run(std::exchange(other.m_run, nullptr)) {}

// Assigning cancels the run this handle held before taking over the other one's.
Handle& Handle::operator=(Handle&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_run = std::exchange(other.m_run, nullptr);
    }
    return *this;
}

Handle::~Handle()
{
    cancel();
}

// m_run is cleared before run->cancel, so the handle never keeps pointing at a Run that is
// scheduled for deletion.
void Handle::cancel()
{
    if (Run* run = m_run) {
        m_run = nullptr;
        run->cancel();
    }
}

bool Handle::isRunning() const
{
    // QPointer becomes null once the Run is deleted; finished covers the time between report and
    // that deletion.
    return m_run && !m_run->finished();
}

Service::Service(HttpTransport& transport) : m_transport(transport), m_directory(transport) {}

Service::~Service()
{
    // Runs still present, whether waiting or cancelled but not yet deleted, are deleted here;
    // QPointer skips those already gone.
    for (const QPointer<Run>& run : std::as_const(m_runs)) {
        if (run)
            delete run.data();
    }
}

Service& Service::shared()
{
    static Service service;
    return service;
}

void Service::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
    // The directory gets the same timeout, so the bootstrap fetch uses the same limit as the
    // lookups.
    m_directory.setTimeoutMs(ms);
}

Handle Service::lookup(const QString& text, Callback done)
{
    // Dead entries are pruned on each new lookup, so the list holds only runs that may still be
    // alive.
    m_runs.removeIf([](const QPointer<Run>& r) { return r.isNull(); });
    auto* run = new Run(*this, text, std::move(done));
    m_runs.append(run);
    return Handle(run);
}

Handle lookup(const QString& text, Callback done)
{
    return Service::shared().lookup(text, std::move(done));
}

} // namespace RegistrationLookup
