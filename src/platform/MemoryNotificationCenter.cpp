/*
 * Test notification center whose replies go through reply(), which queues them on the event loop
 * or keeps them for releaseHeld(); removals act on `pending` at once through PendingRules, and
 * deliverDue() marks due requests shown as the desktop sender would.
 */
#include "platform/MemoryNotificationCenter.h"

#include <QTimer>

void MemoryNotificationCenter::reply(std::function<void()> fn)
{
    // The single-shot timer uses this center as context, so a reply is dropped if the center is
    // destroyed first.
    if (holdReplies)
        m_held.append(std::move(fn));
    else
        QTimer::singleShot(0, this, std::move(fn));
}

void MemoryNotificationCenter::releaseHeld()
{
    const bool held = holdReplies;
    // Held replies that queue further replies append to m_held instead of the event loop, so this
    // loop runs them too before holdReplies is restored.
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
    PendingRules::remove(pending, identifiers);
}

void MemoryNotificationCenter::removePendingMoments(const QList<NotificationRequest>& requests)
{
    ++removeCalls;
    for (const NotificationRequest& r : requests)
        PendingRules::removeMoment(pending, r);
}

void MemoryNotificationCenter::removeAllPendingRequests()
{
    ++removeCalls;
    PendingRules::clear(pending);
}

void MemoryNotificationCenter::add(const NotificationRequest& request,
                                   std::function<void(std::optional<QString>)> r)
{
    reply([this, request, r = std::move(r)] {
        // The count is read when the reply runs and only successful adds raise it: with
        // failAfterAdds at 2, the first two adds succeed and every later one fails.
        if (failAfterAdds && addCalls >= *failAfterAdds)
            return r(addFailure);
        ++addCalls;
        PendingRules::add(pending, request, Clock::now());
        r(std::nullopt);
    });
}

void MemoryNotificationCenter::save(std::function<void(bool)> r)
{
    reply([this, r = std::move(r)] { r(saves); });
}

QList<NotificationRequest> MemoryNotificationCenter::deliverDue()
{
    const Instant now = Clock::now();
    QList<NotificationRequest> due;
    for (const NotificationRequest& r : std::as_const(pending))
        if (!r.shown && r.fireAt <= now)
            due.append(r);
    // Marking happens in a second pass so `pending` is not changed while it is being iterated; the
    // marked requests stay in `pending`.
    for (const NotificationRequest& r : std::as_const(due))
        PendingRules::shown(pending, r, now);
    return due;
}
