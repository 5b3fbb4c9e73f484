#include "platform/MemoryNotificationCenter.h"

#include <QTimer>

void MemoryNotificationCenter::reply(std::function<void()> fn)
{
    if (holdReplies)
        m_held.append(std::move(fn));
    else
        QTimer::singleShot(0, this, std::move(fn));
}

void MemoryNotificationCenter::releaseHeld()
{
    const bool held = holdReplies;
    holdReplies = true;
    while (!m_held.isEmpty())
        m_held.takeFirst()();
    holdReplies = held;
}

void MemoryNotificationCenter::authorizationStatus(std::function<void(NotificationAuthorization)> r)
{
    ++statusCalls;
    reply([this, r = std::move(r)] { r(authorization); });
}

void MemoryNotificationCenter::requestAuthorization(std::function<void(bool, std::optional<QString>)> r)
{
    reply([this, r = std::move(r)] {
        if (requestFailure)
            return r(false, requestFailure);
        if (grantOnRequest)
            authorization = NotificationAuthorization::authorized;
        else if (authorization == NotificationAuthorization::notDetermined)
            authorization = NotificationAuthorization::denied;
        r(grantOnRequest, std::nullopt);
    });
}

void MemoryNotificationCenter::pendingRequests(std::function<void(QList<NotificationRequest>)> r)
{
    reply([this, r = std::move(r)] { r(pending); });
}

void MemoryNotificationCenter::removePendingRequests(const QStringList& identifiers)
{
    ++removeCalls;
    pending.removeIf([&](const NotificationRequest& p) { return identifiers.contains(p.identifier); });
}

void MemoryNotificationCenter::removeAllPendingRequests()
{
    ++removeCalls;
    pending.clear();
}

void MemoryNotificationCenter::add(const NotificationRequest& request,
                                   std::function<void(std::optional<QString>)> r)
{
    reply([this, request, r = std::move(r)] {
        if (failAfterAdds && addCalls >= *failAfterAdds)
            return r(addFailure);
        ++addCalls;
        auto it = std::find_if(pending.begin(), pending.end(), [&](const NotificationRequest& p) {
            return p.identifier == request.identifier;
        });
        if (it != pending.end())
            *it = request;
        else
            pending.append(request);
        r(std::nullopt);
    });
}
