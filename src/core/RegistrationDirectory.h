#pragma once

#include "core/HttpTransport.h"
#include "core/Instant.h"
#include "core/RegistrationLookup.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Which RDAP servers serve a name, from IANA's bootstrap file for DNS. The file is fetched when first
// needed and kept for one day; callers arriving during a fetch share it, and a failed refresh falls back
// to the older copy for the caller that started it. Main thread only.
class RegistrationDirectory {
public:
    // The bootstrap file as read: each entry is a list of lists of texts.
    struct Bootstrap {
        QList<QList<QStringList>> services;

        // The HTTPS base addresses for the longest listed suffix of the name (possibly none).
        QList<QUrl> endpoints(const QString& name) const;
        // Throws RegistrationError(serviceUnavailable) unless the body holds at least one service.
        static Bootstrap decode(const QByteArray& body);
    };

    using Servers = std::variant<QList<QUrl>, RegistrationError>;
    using Callback = std::function<void(const Servers&)>;
    using Ticket = quint64;

    static const QUrl defaultBootstrapUrl;
    static constexpr int dayInSeconds = 86400;

    explicit RegistrationDirectory(HttpTransport& transport = HttpTransport::network());
    ~RegistrationDirectory();
    RegistrationDirectory(const RegistrationDirectory&) = delete;
    RegistrationDirectory& operator=(const RegistrationDirectory&) = delete;

    // The directory of the shared registration lookup.
    static RegistrationDirectory& shared();

    QUrl bootstrapUrl() const { return m_bootstrapUrl; }
    void setBootstrapUrl(const QUrl& url) { m_bootstrapUrl = url; }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Answers once with a non-empty list of base addresses or a RegistrationError (networkUnavailable for
    // a transport failure). The answer may come before this returns when the copy in memory is fresh.
    Ticket servers(const QString& name, Callback done);
    // The caller no longer wants its answer; a fetch it started still runs and fills the cache.
    void cancel(Ticket ticket);

private:
    struct Waiter {
        Ticket ticket;
        QString name;
        bool startedFetch;
        Callback done;
    };
    struct Cached {
        Bootstrap directory;
        Instant fetched;
    };

    static Servers answer(const Bootstrap& bootstrap, const QString& name);
    void startFetch();
    void fetchEnded(const std::variant<Bootstrap, RegistrationError>& outcome);

    HttpTransport& m_transport;
    QUrl m_bootstrapUrl = defaultBootstrapUrl;
    int m_timeoutMs = 15000;
    std::optional<Cached> m_cache;
    std::unique_ptr<HttpFetch> m_pending;
    QList<Waiter> m_waiters;
    QSet<Ticket> m_answering; // callers of the fetch that just ended, not yet answered
    Ticket m_nextTicket = 1;
};
