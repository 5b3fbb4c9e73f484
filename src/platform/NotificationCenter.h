#pragma once

#include "core/Instant.h"

#include <QList>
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

    friend bool operator==(const NotificationRequest& a, const NotificationRequest& b) = default;
};

enum class NotificationAuthorization { notDetermined, denied, authorized, provisional };

// The calls the reminders make of the desktop's notification service. Replies may come at once or later,
// always on the main thread; a failure carries a finished Portuguese sentence.
class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;

    // Whether this session has a notification service at all; without one nothing is scheduled.
    virtual bool available() = 0;

    virtual void authorizationStatus(std::function<void(NotificationAuthorization)> reply) = 0;
    // Asks for alerts with sound. Refusal is granted == false; a failed request carries its sentence.
    virtual void
    requestAuthorization(std::function<void(bool granted, std::optional<QString> failure)> reply) = 0;

    virtual void pendingRequests(std::function<void(QList<NotificationRequest>)> reply) = 0;
    virtual void removePendingRequests(const QStringList& identifiers) = 0;
    virtual void removeAllPendingRequests() = 0;
    // A request with the identifier of a pending one replaces it.
    virtual void add(const NotificationRequest& request,
                     std::function<void(std::optional<QString> failure)> reply) = 0;
};
