/*
 * Fetches and caches the bootstrap table that maps extensions to RDAP base addresses, and tells
 * callers which servers serve a name. servers() answers at once from a cache younger than
 * dayInSeconds; otherwise it queues the caller under a ticket, and only the first caller while no
 * fetch is pending starts one. fetchEnded caches a decoded table and then answers the whole queue.
 */
#include "core/RegistrationDirectory.h"

#include "core/RegistrationLookupRdap.h"

#include <simdjson.h>

const QUrl RegistrationDirectory::defaultBootstrapUrl(QStringLiteral("https://data.iana.org/rdap/dns.json"));

namespace {

using Kind = RegistrationError::Kind;

// Appends every string of a JSON array to out. It returns false when the element is not an array
// or an item is not a string, and decode then throws.
bool readTexts(simdjson::dom::element element, QStringList& out)
{
    simdjson::dom::array array;
    if (element.get(array))
        return false;
    for (simdjson::dom::element item : array) {
        std::string_view text;
        if (item.get(text))
            return false;
        out.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    return true;
}

// An address kept for a service: parses, has the exact scheme "https" and a host.
std::optional<QUrl> httpsBase(const QString& text)
{
    if (!text.startsWith(QLatin1String("https:")))
        return std::nullopt; // QUrl lower-cases the scheme; the written scheme must already be lower case
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

QList<QUrl> RegistrationDirectory::Bootstrap::endpoints(const QString& name) const
{
    // Tries the whole name, then each shorter suffix: "a.b.com.br" tests "a.b.com.br", "b.com.br",
    // "com.br", then "br". The first entry holding a candidate wins, so a longer suffix is
    // preferred.
    QString candidate = name;
    while (!candidate.isEmpty()) {
        for (const QList<QStringList>& entry : services) {
            // Only entries of exactly two lists count: the extensions, then the addresses.
            // Addresses failing httpsBase are dropped, and a matching entry left with none still
            // ends the search with an empty list.
            if (entry.size() != 2 || !entry[0].contains(candidate))
                continue;
            QList<QUrl> urls;
            for (const QString& text : entry[1]) {
                if (auto url = httpsBase(text))
                    urls.append(*url);
            }
            return urls;
        }
        const qsizetype dot = candidate.indexOf(u'.');
        if (dot < 0)
            break;
        candidate = candidate.mid(dot + 1);
    }
    return {};
}

RegistrationDirectory::Bootstrap RegistrationDirectory::Bootstrap::decode(const QByteArray& body)
{
    const RegistrationError unavailable(Kind::serviceUnavailable);
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::dom::object object;
    simdjson::dom::array services;
    // A root that is not an object, a missing or non-array "services", an entry that is not an
    // array of string arrays, or no entries at all, each throws serviceUnavailable.
    if (parser.parse(body.constData(), size_t(body.size())).get(root) || root.get(object) ||
        object.at_key("services").get(services))
        throw unavailable;
    Bootstrap bootstrap;
    for (simdjson::dom::element entry : services) {
        simdjson::dom::array lists;
        if (entry.get(lists))
            throw unavailable;
        QList<QStringList> parsed;
        for (simdjson::dom::element list : lists) {
            QStringList texts;
            if (!readTexts(list, texts))
                throw unavailable;
            parsed.append(texts);
        }
        bootstrap.services.append(parsed);
    }
    if (bootstrap.services.isEmpty())
        throw unavailable;
    return bootstrap;
}

RegistrationDirectory::RegistrationDirectory(HttpTransport& transport) : m_transport(transport) {}

RegistrationDirectory::~RegistrationDirectory() = default;

RegistrationDirectory& RegistrationDirectory::shared()
{
    return RegistrationLookup::Service::shared().directory();
}

RegistrationDirectory::Servers RegistrationDirectory::answer(const Bootstrap& bootstrap, const QString& name)
{
    QList<QUrl> urls = bootstrap.endpoints(name);
    // An empty list, whether from no match or from a match without usable addresses, is reported
    // as unsupportedExtension.
    if (urls.isEmpty())
        return RegistrationError(Kind::unsupportedExtension);
    return urls;
}

RegistrationDirectory::Ticket RegistrationDirectory::servers(const QString& name, Callback done)
{
    // A clock set back gives a negative age: still fresh.
    if (m_cache && Clock::now().secondsSince(m_cache->fetched) < dayInSeconds) {
        done(answer(m_cache->directory, name));
        // The callback has already run before this returns, and no waiter was queued.
        return 0;
    }
    const Ticket ticket = m_nextTicket++;
    // The caller that starts the fetch is marked as its starter; callers arriving while it runs
    // share its outcome.
    const bool starts = !m_pending;
    m_waiters.append(Waiter{ticket, name, starts, std::move(done)});
    if (starts)
        startFetch();
    return ticket;
}

void RegistrationDirectory::cancel(Ticket ticket)
{
    // Removing from both lists covers a caller that is still queued and one whose batch is being
    // answered but whose turn has not yet come.
    m_waiters.removeIf([ticket](const Waiter& w) { return w.ticket == ticket; });
    m_answering.remove(ticket);
}

void RegistrationDirectory::startFetch()
{
    QNetworkRequest request(m_bootstrapUrl);
    m_pending = std::make_unique<HttpFetch>(
        m_transport, request, HttpFetch::Options{m_timeoutMs, HttpFetch::Options{}.maxBodyBytes},
        [this](const HttpAnswer& a) {
            // A transport failure gives networkUnavailable; a non-200 status, an oversized body or
            // a body that decode rejects gives serviceUnavailable.
            if (a.kind == HttpAnswer::Kind::transportFailed)
                return fetchEnded(RegistrationError(Kind::networkUnavailable));
            if (a.status != 200 || a.bodyTooLarge)
                return fetchEnded(RegistrationError(Kind::serviceUnavailable));
            try {
                fetchEnded(Bootstrap::decode(a.body));
            } catch (const RegistrationError& e) {
                fetchEnded(e);
            }
        });
}

void RegistrationDirectory::fetchEnded(const std::variant<Bootstrap, RegistrationError>& outcome)
{
    m_pending.reset(); // safe: a fetch touches nothing of its own after its callback
    if (const auto* bootstrap = std::get_if<Bootstrap>(&outcome))
        m_cache = Cached{*bootstrap, Clock::now()};
    // An answer may cancel a caller still waiting for its own; callers arriving meanwhile belong to the
    // next fetch.
    const QList<Waiter> waiters = std::exchange(m_waiters, {});
    // Every ticket of the batch is marked before any callback runs, so a callback that cancels a
    // later ticket removes its mark and that waiter is skipped below.
    for (const Waiter& w : waiters)
        m_answering.insert(w.ticket);
    for (const Waiter& w : waiters) {
        if (!m_answering.remove(w.ticket))
            continue;
        if (const auto* bootstrap = std::get_if<Bootstrap>(&outcome))
            w.done(answer(*bootstrap, w.name));
        else if (w.startedFetch && m_cache)
            w.done(answer(m_cache->directory, w.name)); // the older copy stays old: the next call tries again
        else
            w.done(std::get<RegistrationError>(outcome));
    }
}
