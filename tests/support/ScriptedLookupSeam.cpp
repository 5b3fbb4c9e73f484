/*
 * Installs itself as the lookup seam on construction and keeps each started lookup as a shared
 * Request until the test answers it. The caller's ScriptedJob holds only a weak link, so
 * cancelling or destroying the job removes the request and records its text as cancelled. Once a
 * request has been answered or the seam is gone, that link finds nothing and cancelling records
 * nothing.
 */
#include "ScriptedLookupSeam.h"

struct ScriptedLookupSeam::Request {
    QString text;
    Callback done;
    ScriptedLookupSeam* seam = nullptr;
};

class ScriptedJob : public RegistrationLookupSeam::Job {
public:
    explicit ScriptedJob(std::weak_ptr<ScriptedLookupSeam::Request> request) : m_request(std::move(request))
    {
    }
    // Dropping the job before an answer therefore counts as a cancellation.
    ~ScriptedJob() override { cancel(); }

    void cancel() override
    {
        // After an answer the request has no seam, and its last owner dies when answer returns, so
        // a late cancel changes nothing.
        if (auto request = m_request.lock(); request && request->seam)
            request->seam->dropped(request.get());
        // Resetting makes a second cancel, such as the destructor after an explicit cancel, a
        // no-op.
        m_request.reset();
    }

private:
    std::weak_ptr<ScriptedLookupSeam::Request> m_request;
};

ScriptedLookupSeam::ScriptedLookupSeam()
{
    install(this);
}

ScriptedLookupSeam::~ScriptedLookupSeam()
{
    // Jobs that outlive the seam then find no seam to report to.
    for (const auto& request : std::as_const(m_requests))
        request->seam = nullptr;
    // Uninstalls only if still installed, so a seam installed later stays in place.
    if (&instance() == this)
        install(nullptr);
}

std::unique_ptr<RegistrationLookupSeam::Job> ScriptedLookupSeam::start(const QString& text, Callback done)
{
    m_asked.append(text);
    // The list is the only strong owner; removing a request from it ends the job's link.
    auto request = std::make_shared<Request>(Request{text, std::move(done), this});
    m_requests.append(request);
    return std::make_unique<ScriptedJob>(request);
}

void ScriptedLookupSeam::dropped(Request* request)
{
    // A request that is no longer listed is ignored.
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (m_requests[i].get() == request) {
            m_cancelled.append(request->text);
            m_requests.removeAt(i);
            return;
        }
    }
}

int ScriptedLookupSeam::pendingCount() const
{
    return int(m_requests.size());
}

QStringList ScriptedLookupSeam::pending() const
{
    QStringList out;
    for (const auto& request : m_requests)
        out.append(request->text);
    return out;
}

bool ScriptedLookupSeam::answer(const Outcome& outcome, const QString& text)
{
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        // An empty text matches every request, so the first in the list, the oldest, is answered.
        if (!text.isEmpty() && m_requests[i]->text != text)
            continue;
        // Taken out first: the owner may drop its job, or start another, from inside the answer.
        const std::shared_ptr<Request> request = m_requests.takeAt(i);
        // Moving the callback out and clearing the seam first means a cancel made from inside the
        // callback records nothing.
        const Callback done = std::move(request->done);
        request->seam = nullptr;
        if (done)
            done(outcome);
        return true;
    }
    return false;
}

RegistrationResult ScriptedLookupSeam::registered(const QString& name, std::optional<QString> registrar,
                                                  std::optional<Instant> expiration,
                                                  const QStringList& nameservers)
{
    // Only the given fields are set; every other field keeps its default.
    RegistrationResult result;
    result.name = name;
    result.registered = true;
    result.registrar = std::move(registrar);
    result.expiration = expiration;
    result.nameservers = nameservers;
    return result;
}
