#pragma once

#include "core/Instant.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One local notification waiting for its moment.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body; // plain text; a center that shows markup escapes it
    Instant fireAt;
    // The expiry the reminder was made for, by which it is later told whether its domain still stands as
    // it was; none in a request kept by an earlier version.
    std::optional<Instant> expiry = std::nullopt;
    // The days of notice it was made with; none in a request kept by an earlier version.
    std::optional<qint64> lead = std::nullopt;
    // Shown already: kept only as the record that this reminder was made, and never sent again.
    bool shown = false;

    friend bool operator==(const NotificationRequest& a, const NotificationRequest& b) = default;
};

// `unanswered`: the service did not answer in time, which tells nothing either way.
enum class NotificationAuthorization { notDetermined, denied, authorized, provisional, unanswered };

// The calls the reminders make of the desktop's notification service. Replies may come at once or later,
// always on the main thread; a failure carries a finished Portuguese sentence.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static QString unansweredText()
    {
        return QStringLiteral("O serviço de notificações da área de trabalho não respondeu.");
    }

    // Whether this session has a notification service at all; without one nothing is scheduled.
    virtual bool available() = 0;

    virtual void authorizationStatus(std::function<void(NotificationAuthorization)> reply) = 0;
    // Asks for alerts with sound. Refusal is granted == false; a failed request carries its sentence.
    virtual void
    requestAuthorization(std::function<void(bool granted, std::optional<QString> failure)> reply) = 0;

    virtual void pendingRequests(std::function<void(QList<NotificationRequest>)> reply) = 0;
    // Every moment of these identifiers, also one that has come and is not yet shown.
    virtual void removePendingRequests(const QStringList& identifiers) = 0;
    // Only these requests, each at its moment: the other moments of their identifiers stay.
    virtual void removePendingMoments(const QList<NotificationRequest>& requests) = 0;
    virtual void removeAllPendingRequests() = 0;
    // Replaces the request of the same identifier that is still ahead; one whose moment has come stays
    // beside it until it is shown (PendingRules::add).
    virtual void add(const NotificationRequest& request,
                     std::function<void(std::optional<QString> failure)> reply) = 0;
    // Keeps what changed where a later start finds it, now; `saved` false when some of it could not be
    // kept and lives only as long as this center.
    virtual void save(std::function<void(bool saved)> reply) = 0;
    // Whether every change so far is kept where a later start finds it.
    virtual bool kept() const = 0;
    // Whether the service left its last call unanswered.
    virtual bool unanswered() const = 0;

signals:
    // kept() or unanswered() changed, or a service came where there was none.
    void stateChanged();
};

// What a change does to a list of pending requests: one rule for every center, so that the one tests use
// keeps the desktop's.
namespace PendingRules {

// A request whose moment has come is the desktop's until it is shown: a new scheduling of its domain puts
// the next moment beside it, in the place of the one still ahead, and only its removal takes it back.
// A reminder is made once per expiry, whatever lead made it or the one added: none is added for an expiry
// whose reminder was shown, has come, or is still ahead earlier.
void add(QList<NotificationRequest>& pending, const NotificationRequest& request, Instant now);
// Whether the two are one domain's request at one moment.
bool sameMoment(const NotificationRequest& a, const NotificationRequest& b);
// Whether the two are one reminder: one domain's, for one expiry, whatever the leads.
bool sameReminder(const NotificationRequest& a, const NotificationRequest& b);
// Removals and clearing leave the record of what was shown.
void remove(QList<NotificationRequest>& pending, const QStringList& identifiers);
// The request of that identifier at that moment, and no other.
void removeMoment(QList<NotificationRequest>& pending, const NotificationRequest& request);
void clear(QList<NotificationRequest>& pending);
// The request at that moment becomes the record that it was shown; records whose expiry is days behind
// `now` go.
void shown(QList<NotificationRequest>& pending, const NotificationRequest& request, Instant now);

} // namespace PendingRules
