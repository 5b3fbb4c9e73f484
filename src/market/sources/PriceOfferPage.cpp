/*
 * Fetches an HTTPS page for a price offer and hands its body to decode, refusing any host or
 * address that fails the public checks. read runs fetch, which loops over redirects. Each round
 * checks the URL with publicHost, resolves the name on a detached thread through checkPublicDNS,
 * then runs one pinned GET through ReaderModule with an Exchange whose callbacks judge the head,
 * cap the body and open sockets only to checked addresses. Every stage watches one cancel flag and
 * one overall deadline, while load runs read on the global thread pool and queues the result back
 * to the application object.
 */
#include "market/sources/PriceOfferPage.h"

#include "core/MarketData.h"
#include "core/TextKit.h"
#include "market/sources/ReaderModule.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace PriceOfferPage {

namespace {

using Clock = std::chrono::steady_clock;

// Sent with each GET. judgeHead later accepts only these two media types, so the request asks for
// nothing else.
const QByteArray acceptHeader = "Accept: text/html,application/xhtml+xml;q=0.9";

// How often a wait for the resolver looks at the cancel flag.
constexpr auto resolverPoll = std::chrono::milliseconds(20);

// Thrown inside this file when the overall deadline passes. read turns it into a timed-out
// CatalogReadError.
struct TimedOut {};

} // namespace

std::optional<QString> publicHost(const QUrl& url)
{
    // An address Qt could not parse may still report a host, with the port it could not read as none.
    if (!url.isValid())
        return std::nullopt;
    if (url.scheme().toLower() != u"https")
        return std::nullopt;
    // Credentials are rejected whether Qt reports them as user info or they show up only as an '@'
    // in the encoded authority.
    if (!url.userInfo().isEmpty() || url.authority(QUrl::FullyEncoded).contains(u'@'))
        return std::nullopt;
    if (url.port() != -1 && url.port() != 443)
        return std::nullopt;
    const QString host = url.host(QUrl::EncodeUnicode).toLower();
    if (host.isEmpty())
        return std::nullopt;
    // A colon means an IPv6 literal, and a missing dot means a single-label name. A trailing dot
    // would let "shop.local." slip past the suffix list below.
    if (!host.contains(u'.') || host.endsWith(u'.') || host.contains(u':'))
        return std::nullopt;
    static const QStringList privateEndings = {
        QStringLiteral(".local"), QStringLiteral(".internal"), QStringLiteral(".localhost"),
        QStringLiteral(".test"),  QStringLiteral(".invalid"),  QStringLiteral(".arpa"),
        QStringLiteral(".onion"), QStringLiteral(".home"),     QStringLiteral(".lan")};
    for (const QString& ending : privateEndings) {
        if (host.endsWith(ending))
            return std::nullopt;
    }
    static const TextKit::Pattern shape(QStringLiteral("[a-z0-9.-]+\\.[a-z][a-z0-9-]+"));
    if (!shape.matchesWhole(host))
        return std::nullopt;
    return host;
}

// Judges an address by its leading bytes. IPv4 is rejected when its first byte, or first two
// bytes, fall in a listed range. IPv6 passes only when its first byte is 0x20 to 0x3f and it is
// outside three listed prefixes. Any other protocol, including a null address, counts as not
// public.
bool isPublicAddress(const QHostAddress& address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 ip = address.toIPv4Address();
        const unsigned a = ip >> 24, b = (ip >> 16) & 0xff;
        if (a == 0 || a == 10 || a == 127 || a >= 224)
            return false;
        if (a == 100 && b >= 64 && b <= 127)
            return false;
        if (a == 169 && b == 254)
            return false;
        if (a == 172 && b >= 16 && b <= 31)
            return false;
        if (a == 192 && (b == 0 || b == 168))
            return false;
        if (a == 198 && (b == 18 || b == 19))
            return false;
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR ip = address.toIPv6Address();
        // An address starting fe80 has first byte 0xfe, so this test alone rejects it.
        if (ip[0] < 0x20 || ip[0] > 0x3f)
            return false;
        if (ip[0] == 0x20 && ip[1] == 0x02)
            return false;
        if (ip[0] == 0x20 && ip[1] == 0x01 && ip[2] == 0x0d && ip[3] == 0xb8)
            return false;
        if (ip[0] == 0x20 && ip[1] == 0x01 && ip[2] == 0x00 && ip[3] == 0x00)
            return false;
        return true;
    }
    return false;
}

// Calls getaddrinfo for stream sockets of either family, mapping EAI_AGAIN to temporary and any
// other failure to noAddress. An entry of another family becomes a null QHostAddress, which
// isPublicAddress later rejects, failing the whole host.
Resolution systemResolve(const QString& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    const int status = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &answer);
    if (status == EAI_AGAIN)
        return ResolveFailure::temporary;
    if (status != 0)
        return ResolveFailure::noAddress;
    QList<QHostAddress> addresses;
    for (const addrinfo* entry = answer; entry; entry = entry->ai_next) {
        if (entry->ai_addr && (entry->ai_family == AF_INET || entry->ai_family == AF_INET6))
            addresses.append(QHostAddress(entry->ai_addr));
        else
            addresses.append(QHostAddress());
    }
    // The entries have already been read into QHostAddress values, so the list is released before
    // returning.
    freeaddrinfo(answer);
    return addresses;
}

namespace {

// Asks the resolver on a thread of its own and waits for it until the deadline or a cancel; a late answer
// is dropped with the shared state. Returns the checked addresses; throws TimedOut, Cancelled, address, or
// the offline read error when no name server could be reached.
QList<QHostAddress> checkPublicDNS(const QString& host, const Resolver& resolver, Clock::time_point deadline,
                                   const std::atomic<bool>& cancelled)
{
    // Both threads hold this through shared_ptr. A resolver that answers after the waiter has
    // thrown on a time-out or cancel still writes into live memory.
    struct Shared {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        Resolution resolution;
    };
    auto shared = std::make_shared<Shared>();
    // The resolver and host are captured by value for the same reason: the detached thread may run
    // after this function has returned.
    std::thread([shared, resolver, host] {
        Resolution resolution = resolver ? resolver(host) : systemResolve(host);
        std::lock_guard lock(shared->mutex);
        shared->resolution = std::move(resolution);
        shared->done = true;
        shared->answered.notify_all();
    }).detach();

    std::unique_lock lock(shared->mutex);
    // Wakes at least every resolverPoll, because setting the cancel flag does not notify the
    // condition variable. The loop also absorbs spurious wakeups.
    while (!shared->done) {
        if (cancelled)
            throw Cancelled{};
        const auto now = Clock::now();
        if (now >= deadline)
            throw TimedOut{};
        shared->answered.wait_until(lock, std::min(deadline, now + resolverPoll));
    }
    if (cancelled)
        throw Cancelled{};
    // A temporary failure is reported as offline. Any other failure means the name has no usable
    // address.
    if (const auto* failure = std::get_if<ResolveFailure>(&shared->resolution)) {
        if (*failure == ResolveFailure::temporary)
            throw CatalogReadError(CatalogReadError::Kind::offline);
        throw PriceOfferPageError(PriceOfferPageError::Kind::address);
    }
    const auto& addresses = std::get<QList<QHostAddress>>(shared->resolution);
    if (addresses.isEmpty())
        throw PriceOfferPageError(PriceOfferPageError::Kind::address);
    // A single non-public address rejects the host even when others are public, since the transfer
    // is pinned to all of them.
    for (const QHostAddress& address : addresses) {
        if (!isPublicAddress(address))
            throw PriceOfferPageError(PriceOfferPageError::Kind::address);
    }
    return addresses;
}

// Whether a declared body length is over the limit, however many digits it has; nothing when it is not a
// plain decimal number.
std::optional<bool> exceeds(const QByteArray& declared, qint64 limit)
{
    if (declared.isEmpty() ||
        !std::all_of(declared.begin(), declared.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Stops as soon as the running value passes the limit. With a limit of 1000,
    // "99999999999999999999999" returns true at its fourth digit, so the number never grows past
    // the limit times ten plus nine.
    qint64 value = 0;
    for (const char digit : declared) {
        value = value * 10 + (digit - '0');
        if (value > limit)
            return true;
    }
    return false;
}

// Points a socket address at another address of either family: its storage holds any of them.
bool pointAt(int& family, sockaddr* address, unsigned& length, const QHostAddress& target, quint16 port)
{
    if (target.protocol() == QAbstractSocket::IPv4Protocol) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(target.toIPv4Address());
        in.sin_port = htons(port);
        // The caller's storage is overwritten with the new address. family and length are updated
        // so the socket created afterwards matches it.
        std::memcpy(address, &in, sizeof in);
        family = AF_INET;
        length = sizeof in;
        return true;
    }
    if (target.protocol() == QAbstractSocket::IPv6Protocol) {
        sockaddr_in6 in6{};
        in6.sin6_family = AF_INET6;
        const Q_IPV6ADDR ip = target.toIPv6Address();
        std::memcpy(in6.sin6_addr.s6_addr, ip.c, sizeof ip.c);
        in6.sin6_port = htons(port);
        std::memcpy(address, &in6, sizeof in6);
        family = AF_INET6;
        length = sizeof in6;
        return true;
    }
    return false;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request and what its callbacks learned.
struct Exchange final : ReaderModule::PinnedGetSink {
    // Why the transfer ended early, as set by the callbacks. none means it ran to its end and
    // fetch decodes the body.
    enum class Stop { none, redirect, refused, cancelled, timedOut, addressRefused };

    Exchange(const Options& options, const std::atomic<bool>& cancelled, Clock::time_point deadline, QUrl url,
             QList<QHostAddress> allowed)
        : options(options), cancelled(cancelled), deadline(deadline), url(std::move(url)),
          allowed(std::move(allowed)), lastByte(Clock::now())
    {
    }

    // Both are references, so an exchange must not outlive the options and flag that fetch holds.
    const Options& options;
    const std::atomic<bool>& cancelled;
    Clock::time_point deadline;
    QUrl url;
    QList<QHostAddress> allowed;
    // The request's time-out counts from here: the start, then each part of the answer that arrived.
    Clock::time_point lastByte;

    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool headComplete = false;
    Stop stop = Stop::none;
    std::optional<PriceOfferPageError> refusal;
    QUrl redirectTarget;
    std::optional<QString> charset;
    QByteArray received;

    // Checked at the start of every callback. Either the total deadline or the idle gap since
    // lastByte ends the transfer. With a 10 s requestTimeout, a server that stalls 10 s between
    // chunks is stopped even while the overall deadline is far off.
    bool interrupted() override
    {
        if (cancelled) {
            stop = Stop::cancelled;
            return true;
        }
        const auto now = Clock::now();
        if (now >= deadline || now - lastByte >= options.requestTimeout) {
            stop = Stop::timedOut;
            return true;
        }
        return false;
    }

    // Names are stored lower-cased, so lookups must use lower-case names. With a repeated header
    // the last value wins, and a missing one gives an empty array.
    QByteArray header(const QByteArray& name) const
    {
        QByteArray value;
        bool found = false;
        for (const auto& [n, v] : headers) {
            if (n == name) {
                value = v;
                found = true;
            }
        }
        return found ? value : QByteArray();
    }

    bool hasHeader(const QByteArray& name) const
    {
        return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
    }

    void refuse(PriceOfferPageError::Kind kind)
    {
        stop = Stop::refused;
        refusal = PriceOfferPageError(kind);
    }

    // The whole head arrived: decide whether to read the body. False stops the transfer.
    bool judgeHead()
    {
        headComplete = true;
        if (isRedirect(status) && hasHeader("location")) {
            const QUrl location(QString::fromUtf8(header("location").trimmed()), QUrl::StrictMode);
            if (location.isValid() && !location.isEmpty()) {
                redirectTarget = url.resolved(location);
                stop = Stop::redirect;
                return false;
            }
        }
        if (status < 200 || status > 299) {
            refuse(PriceOfferPageError::Kind::unavailable);
            return false;
        }
        const QByteArray contentType = header("content-type");
        const QList<QByteArray> parts = contentType.split(';');
        const QByteArray mime = parts.value(0).trimmed().toLower();
        if (mime != "text/html" && mime != "application/xhtml+xml") {
            refuse(PriceOfferPageError::Kind::unsupported);
            return false;
        }
        // Takes the charset from the parameters after the media type, dropping one pair of
        // surrounding quotes. `text/html; charset="UTF-8"` yields UTF-8, and a later charset
        // parameter replaces an earlier one.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed();
            const qsizetype eq = parameter.indexOf('=');
            if (eq > 0 && parameter.left(eq).trimmed().toLower() == "charset") {
                QByteArray value = parameter.mid(eq + 1).trimmed();
                if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                    value = value.mid(1, value.size() - 2);
                charset = QString::fromLatin1(value);
            }
        }
        // Every Content-Length header is checked. One that is not plain digits is refused as
        // unavailable and one over maxBodyBytes as oversized, so the body is never read in either
        // case.
        for (const auto& [name, value] : headers) {
            if (name != "content-length")
                continue;
            const std::optional<bool> over = exceeds(value, options.maxBodyBytes);
            if (!over || *over) {
                refuse(over ? PriceOfferPageError::Kind::oversized : PriceOfferPageError::Kind::unavailable);
                return false;
            }
        }
        return true;
    }

    // Called once per head line, the status line included. A new status line clears the stored
    // headers, so after an interim 1xx answer only the final head's headers remain.
    bool header(const char* data, size_t length) override
    {
        if (interrupted())
            return false;
        lastByte = Clock::now();
        const QByteArray line(data, qsizetype(length));
        if (line.startsWith("HTTP/")) {
            // The status is the second space-separated field, so "HTTP/1.1 404 Not Found" gives
            // 404. A malformed line gives 0, which judgeHead refuses.
            status = line.split(' ').value(1).toInt();
            headers.clear();
            return true;
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            if (status >= 100 && status <= 199)
                return true; // an interim answer; the real head follows
            return judgeHead();
        }
        const qsizetype colon = trimmed.indexOf(':');
        // Lines without a colon, or starting with one, are dropped.
        if (colon > 0)
            headers.append({trimmed.left(colon).trimmed().toLower(), trimmed.mid(colon + 1).trimmed()});
        return true;
    }

    bool body(const char* data, size_t length) override
    {
        if (interrupted())
            return false;
        lastByte = Clock::now();
        // This also caps bodies that declared no length. With a limit of 1000 and 900 bytes held,
        // a 200-byte chunk makes 1100 and is refused.
        if (received.size() + qint64(length) > options.maxBodyBytes) {
            refuse(PriceOfferPageError::Kind::oversized);
            return false;
        }
        received.append(data, qsizetype(length));
        return true;
    }

    // Only the addresses the check accepted may be connected, whatever the transfer was told or found.
    int openSocket(int& family, int socktype, int protocol, sockaddr* address, unsigned& length) override
    {
        if (family != AF_INET && family != AF_INET6)
            return refuseAddress();
        const QHostAddress target(address);
        // The port is read from whichever struct the family says the storage holds.
        const quint16 port = family == AF_INET
                                 ? ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port)
                                 : ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
        if (port != 443 || !allowed.contains(target))
            return refuseAddress();
        // When a connector is set, it maps the checked address to another one, which replaces the
        // socket address in place. No answer, or an answer of neither family, fails the socket
        // without recording an address refusal.
        if (options.connector) {
            const auto local = options.connector(target, port);
            if (!local || !pointAt(family, address, length, local->first, local->second))
                return -1;
        }
        return socket(family, socktype, protocol);
    }

    int refuseAddress()
    {
        stop = Stop::addressRefused;
        return -1;
    }
};

// Maps how the transport ended to a read error kind. Any ending not listed becomes network.
CatalogReadError::Kind transportKind(ReaderModule::GetEnd end)
{
    switch (end) {
    case ReaderModule::GetEnd::timedOut:
        return CatalogReadError::Kind::timedOut;
    case ReaderModule::GetEnd::offline:
        return CatalogReadError::Kind::offline;
    case ReaderModule::GetEnd::certificate:
        return CatalogReadError::Kind::certificate;
    default:
        return CatalogReadError::Kind::network;
    }
}

// libcurl's pinned-address entry: "host:443:a.b.c.d,[v6]".
QByteArray pinnedEntry(const QString& host, const QList<QHostAddress>& addresses)
{
    QByteArray entry = host.toLatin1() + ":443:";
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (i > 0)
            entry += ',';
        const QByteArray text = addresses[i].toString().toLatin1();
        entry += addresses[i].protocol() == QAbstractSocket::IPv6Protocol ? '[' + text + ']' : text;
    }
    return entry;
}

// One GET of exchange.url that can reach only exchange.allowed, within the time left until the deadline.
// Fills the exchange; throws the transport error when the transfer gives up on its own.
void perform(Exchange& exchange, const QString& host, std::chrono::milliseconds left)
{
    const ReaderModule::Entry& module = ReaderModule::entry();
    ReaderModule::PinnedGet request;
    request.url = exchange.url.toString(QUrl::FullyEncoded).toUtf8();
    request.resolve = pinnedEntry(host, exchange.allowed);
    request.header = acceptHeader;
    request.caFile = exchange.options.caFile.toLocal8Bit();
    // The whole transfer may take all the time left; waiting without a byte is bounded by the exchange.
    request.timeoutMs = long(left.count());
    request.connectTimeoutMs = long(std::min(exchange.options.requestTimeout, left).count());

    // A stop recorded by any callback takes precedence over the transfer's own ending, because the
    // callback knows why it returned false.
    const ReaderModule::GetEnd end = module.pinnedGet(request, exchange);
    if (exchange.stop != Exchange::Stop::none)
        return;
    // A finished transfer whose head never completed, such as an empty answer, counts as
    // unavailable.
    if (end == ReaderModule::GetEnd::done) {
        if (!exchange.headComplete)
            exchange.refuse(PriceOfferPageError::Kind::unavailable);
        return;
    }
    if (end == ReaderModule::GetEnd::unreadable) {
        exchange.refuse(PriceOfferPageError::Kind::unavailable);
        return;
    }
    throw CatalogReadError(transportKind(end));
}

Outcome fetch(const QUrl& url, const QString& tld, const Options& options, const std::atomic<bool>& cancelled)
{
    // An unknown tld gives noOffer before any network work.
    if (!MarketData::tld(tld))
        return PriceOfferPageError(PriceOfferPageError::Kind::noOffer);
    // One deadline covers every hop's resolution and transfer together.
    const auto deadline = Clock::now() + options.deadline;
    QUrl current = url;
    int redirects = 0;
    for (;;) {
        if (cancelled)
            throw Cancelled{};
        if (Clock::now() >= deadline)
            throw TimedOut{};
        const std::optional<QString> host = publicHost(current);
        if (!host)
            return PriceOfferPageError(PriceOfferPageError::Kind::address);
        // Each hop checks and resolves its host again, so a redirect cannot reach a name or
        // address that the first hop's checks would refuse.
        const QList<QHostAddress> addresses = checkPublicDNS(*host, options.resolver, deadline, cancelled);
        if (cancelled)
            throw Cancelled{};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            throw TimedOut{};

        Exchange exchange(options, cancelled, deadline, current, addresses);
        perform(exchange, *host, left);
        switch (exchange.stop) {
        case Exchange::Stop::none:
            break;
        case Exchange::Stop::redirect:
            // maxRedirects counts followed hops. With 3, the fourth redirect answer returns
            // unavailable.
            if (redirects >= options.maxRedirects)
                return PriceOfferPageError(PriceOfferPageError::Kind::unavailable);
            ++redirects;
            current = exchange.redirectTarget;
            continue;
        case Exchange::Stop::refused:
            return *exchange.refusal;
        case Exchange::Stop::cancelled:
            throw Cancelled{};
        case Exchange::Stop::timedOut:
            throw TimedOut{};
        case Exchange::Stop::addressRefused:
            return PriceOfferPageError(PriceOfferPageError::Kind::address);
        }
        if (cancelled)
            throw Cancelled{};
        // Decoding receives the final URL rather than the first one, along with the charset from
        // the last head, if it had one.
        return decode(exchange.received, current, tld, exchange.charset, &cancelled);
    }
}

} // namespace

// Turns every ending of fetch into a value. A cancel, whether before or after the fetch finished,
// gives nullopt, TimedOut gives a timed-out read error, and page or read errors come back as
// thrown. Exceptions of other types are not caught here.
std::optional<Outcome> read(const QUrl& url, const QString& tld, const Options& options,
                            const std::atomic<bool>& cancelled)
{
    try {
        Outcome outcome = fetch(url, tld, options, cancelled);
        if (cancelled)
            return std::nullopt;
        return outcome;
    } catch (const Cancelled&) {
        return std::nullopt;
    } catch (const TimedOut&) {
        return CatalogReadError(CatalogReadError::Kind::timedOut);
    } catch (const PriceOfferPageError& e) {
        return e;
    } catch (const CatalogReadError& e) {
        return e;
    }
}

// Cancels the load this handle was tracking before taking over the other's state, so the replaced
// load never runs its callback.
Handle& Handle::operator=(Handle&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void Handle::cancel()
{
    if (m_state)
        m_state->cancelled = true;
}

bool Handle::isRunning() const
{
    // A cancelled load counts as not running at once, even while its worker is still finishing.
    return m_state && m_state->running && !m_state->cancelled;
}

// The state is shared by the worker, the queued callback and the returned handle. The result is
// queued to the application object, so done runs on that object's thread. running is cleared
// there, and done is skipped when read gave nothing or the handle was cancelled in the meantime.
Handle load(const QUrl& url, const QString& tld, Callback done, Options options)
{
    auto state = std::make_shared<Handle::State>();
    QThreadPool::globalInstance()->start(
        [state, url, tld, done = std::move(done), options = std::move(options)] {
            std::optional<Outcome> outcome = read(url, tld, options, state->cancelled);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state, done, outcome = std::move(outcome)] {
                    state->running = false;
                    if (outcome && !state->cancelled)
                        done(*outcome);
                },
                Qt::QueuedConnection);
        });
    return Handle(state);
}

} // namespace PriceOfferPage
