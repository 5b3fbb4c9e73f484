#pragma once

#include "market/sources/MarketCatalogError.h"
#include "market/sources/PriceOfferPageError.h"
#include "market/sources/PricePageEvidence.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Reads a public offer page over HTTPS under fixed address, size and time limits and turns it into the
// evidence of one extension.
namespace PriceOfferPage {

// Why a host name gave no address: it does not exist or the resolver failed for good (`noAddress`), or no
// name server could be reached for now (`temporary`, EAI_AGAIN), which is the connection's failure and not
// the address's.
enum class ResolveFailure { noAddress, temporary };
// The addresses a host name resolves to, or why there are none. An entry that is neither IPv4 nor IPv6
// comes back as a null address.
using Resolution = std::variant<QList<QHostAddress>, ResolveFailure>;
using Resolver = std::function<Resolution(const QString& host)>;
// Tests only: where a connection to a checked address (IPv4 or IPv6, on port 443) really goes instead: an
// address of either family, such as a local server on 127.0.0.1 or ::1. Answering nothing refuses it.
using Connector =
    std::function<std::optional<std::pair<QHostAddress, quint16>>(const QHostAddress& address, quint16 port)>;

struct Options {
    // The whole read, on a monotonic clock.
    std::chrono::milliseconds deadline{18000};
    // How long one request may go without receiving a byte, or the time left when that is shorter.
    std::chrono::milliseconds requestTimeout{10000};
    int maxRedirects = 3;
    qint64 maxBodyBytes = 4'000'000;
    Resolver resolver;   // the system resolver when empty
    Connector connector; // the checked address itself when empty
    QString caFile;      // extra trusted certificates (tests)
};

// Thrown by decode when its cancel flag is set.
struct Cancelled {};

using Outcome = std::variant<PricePageEvidence, PriceOfferPageError, CatalogReadError>;
using Callback = std::function<void(const Outcome&)>;

// The host in lower case when the address may be fetched: a valid address, https, no user or password,
// port 443 or none, a dotted name that is no literal address and not under a private ending.
std::optional<QString> publicHost(const QUrl& url);

// True for an IPv4 or IPv6 address on the public Internet.
bool isPublicAddress(const QHostAddress& address);

// The system resolver: any family, stream sockets.
Resolution systemResolve(const QString& host);

// The page's bytes as evidence for the extension; throws PriceOfferPageError, or Cancelled when *cancelled
// turns true (checked once per table).
PricePageEvidence decode(const QByteArray& body, const QUrl& url, const QString& tld,
                         const std::optional<QString>& encodingName,
                         const std::atomic<bool>* cancelled = nullptr);

// The whole read on the calling thread, which must not be the main thread; nothing when cancelled.
std::optional<Outcome> read(const QUrl& url, const QString& tld, const Options& options,
                            const std::atomic<bool>& cancelled);

// The caller's hold on one read. Cancelling it, or letting it go, stops the read and nothing is reported.
class [[nodiscard]] Handle {
public:
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> running{true};
    };

    Handle() = default;
    explicit Handle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    Handle(Handle&&) noexcept = default;
    Handle& operator=(Handle&& other) noexcept;
    ~Handle() { cancel(); }

    void cancel();
    bool isRunning() const;

private:
    std::shared_ptr<State> m_state;
};

// Starts a read off the main thread; done runs once on the main thread unless the handle is cancelled.
Handle load(const QUrl& url, const QString& tld, Callback done, Options options = {});

} // namespace PriceOfferPage
