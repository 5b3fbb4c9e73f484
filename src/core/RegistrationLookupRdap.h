#pragma once

#include "core/HttpTransport.h"
#include "core/RegistrationDirectory.h"
#include "core/RegistrationLookup.h"
#include "core/RegistrationResult.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace RegistrationLookup {

using Outcome = std::variant<RegistrationResult, RegistrationError>;
using Callback = std::function<void(const Outcome&)>;

// Reads one RDAP answer for the canonical name. directEndpoint: the answer came from the requested
// address itself, without a redirect. Throws RegistrationError.
RegistrationResult decode(const QString& name, int status, const QByteArray& body, bool directEndpoint);

// An RDAP date: internet date-time (with or without fractional seconds, zone required) or a bare date.
std::optional<Instant> parseDate(const QString& text);

class Run;

// The caller's hold on one lookup. Cancelling it, or letting it go, aborts the request and nothing is
// reported.
class [[nodiscard]] Handle {
public:
    Handle() = default;
    explicit Handle(Run* run);
    Handle(Handle&& other) noexcept;
    Handle& operator=(Handle&& other) noexcept;
    ~Handle();

    void cancel();
    bool isRunning() const;

private:
    QPointer<Run> m_run;
};

// Runs lookups on the main thread; its settings are the bootstrap address and the timeout of each request.
class Service {
public:
    explicit Service(HttpTransport& transport = HttpTransport::network());
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // The application's one service, over the shared network manager.
    static Service& shared();

    QUrl bootstrapUrl() const { return m_directory.bootstrapUrl(); }
    void setBootstrapUrl(const QUrl& url) { m_directory.setBootstrapUrl(url); }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms);

    RegistrationDirectory& directory() { return m_directory; }
    HttpTransport& transport() { return m_transport; }

    // Looks the typed text up; done runs once, later, on the main thread, unless the handle is cancelled.
    Handle lookup(const QString& text, Callback done);

private:
    HttpTransport& m_transport;
    RegistrationDirectory m_directory;
    int m_timeoutMs = 15000;
    QList<QPointer<Run>> m_runs;
};

// A lookup through the shared service.
Handle lookup(const QString& text, Callback done);

} // namespace RegistrationLookup
