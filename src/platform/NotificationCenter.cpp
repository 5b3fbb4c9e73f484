#include "platform/NotificationCenter.h"

bool PendingRules::sameMoment(const NotificationRequest& a, const NotificationRequest& b)
{
    return a.identifier == b.identifier && a.fireAt == b.fireAt;
}

void PendingRules::add(QList<NotificationRequest>& pending, const NotificationRequest& request, Instant now)
{
    bool placed = false;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->identifier != request.identifier || !(it->fireAt > now || sameMoment(*it, request))) {
            ++it;
        } else if (!placed) {
            *it++ = request;
            placed = true;
        } else {
            it = pending.erase(it);
        }
    }
    if (!placed)
        pending.append(request);
}

void PendingRules::remove(QList<NotificationRequest>& pending, const QStringList& identifiers)
{
    pending.removeIf([&](const NotificationRequest& r) { return identifiers.contains(r.identifier); });
}

void PendingRules::removeMoment(QList<NotificationRequest>& pending, const NotificationRequest& request)
{
    pending.removeIf([&](const NotificationRequest& r) { return sameMoment(r, request); });
}
