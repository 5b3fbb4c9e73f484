#include "platform/NotificationCenter.h"

#include <algorithm>

namespace {

// A record of a shown reminder matters until its expiry's day is over in every zone. One kept by an earlier
// version names no expiry: that lies at most the longest lead offered after its moment.
constexpr double recordKept = 3 * 86400.0;
constexpr double longestOfferedLead = 31 * 86400.0;

} // namespace

bool PendingRules::sameMoment(const NotificationRequest& a, const NotificationRequest& b)
{
    return a.identifier == b.identifier && a.fireAt == b.fireAt;
}

bool PendingRules::sameReminder(const NotificationRequest& a, const NotificationRequest& b)
{
    return a.identifier == b.identifier && a.expiry && a.expiry == b.expiry;
}

void PendingRules::add(QList<NotificationRequest>& pending, const NotificationRequest& request, Instant now)
{
    const bool made = std::any_of(pending.cbegin(), pending.cend(), [&](const NotificationRequest& p) {
        if (!sameReminder(p, request))
            return false;
        if (p.shown)
            return true;
        // One that has come, or one still ahead earlier, is the reminder made: it is never put off. The
        // one at this very moment is replaced, as its text may have changed.
        return !sameMoment(p, request) && (p.fireAt <= now || p.fireAt < request.fireAt);
    });
    if (made)
        return;
    // One whose moment has come goes beside the others.
    const bool due = request.fireAt <= now;
    bool placed = false;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->shown || it->identifier != request.identifier ||
            !(sameMoment(*it, request) || (!due && it->fireAt > now))) {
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
    pending.removeIf(
        [&](const NotificationRequest& r) { return !r.shown && identifiers.contains(r.identifier); });
}

void PendingRules::removeMoment(QList<NotificationRequest>& pending, const NotificationRequest& request)
{
    pending.removeIf([&](const NotificationRequest& r) { return !r.shown && sameMoment(r, request); });
}

void PendingRules::clear(QList<NotificationRequest>& pending)
{
    pending.removeIf([](const NotificationRequest& r) { return !r.shown; });
}

void PendingRules::shown(QList<NotificationRequest>& pending, const NotificationRequest& request, Instant now)
{
    for (NotificationRequest& p : pending)
        if (!p.shown && sameMoment(p, request))
            p.shown = true;
    pending.removeIf([&](const NotificationRequest& r) {
        return r.shown &&
               now.secondsSince(r.expiry.value_or(r.fireAt.addingSeconds(longestOfferedLead))) > recordKept;
    });
}
