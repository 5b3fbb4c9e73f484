#pragma once

#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QTimer>

// Local notifications through the freedesktop notification service (org.freedesktop.Notifications).
// The service shows a notification only when told to, so the pending requests are kept here, in a file
// under the data folder so they survive a restart, and each is sent at its moment while the application
// runs; what fell due while it was closed is sent on start. Two copies of the application on one library
// schedule the same requests: each request is claimed in a file beside the pending one, under its lock,
// before it is sent, so that only one of them sends it.
class DesktopNotificationCenter : public QObject, public NotificationCenter {
    Q_OBJECT
public:
    DesktopNotificationCenter(QString pendingFile, QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);
    ~DesktopNotificationCenter() override;

    // The file beside the library that holds the pending requests.
    static QString defaultPendingFile();
    // The file beside `pendingFile` that records the requests sent, by identifier and moment.
    static QString claimsFile(const QString& pendingFile);

    bool available() override;
    void authorizationStatus(std::function<void(NotificationAuthorization)> reply) override;
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> reply) override;
    void pendingRequests(std::function<void(QList<NotificationRequest>)> reply) override;
    void removePendingRequests(const QStringList& identifiers) override;
    void removeAllPendingRequests() override;
    void add(const NotificationRequest& request, std::function<void(std::optional<QString>)> reply) override;

    // Sends every pending request whose moment has come, then waits for the next one.
    void deliverDue();

signals:
    void delivered(const QString& identifier);

private:
    void load();
    void changed();
    void save();
    void arm();
    // The requests of `due` that no other copy of the application sent, now marked as sent by this one.
    QList<NotificationRequest> claim(const QList<NotificationRequest>& due);
    // Takes back the claim on a request that could not be sent, so that it is tried again.
    void release(const NotificationRequest& request);
    void send(const NotificationRequest& request, bool markup);

    QString m_file;
    QDBusConnection m_bus;
    QList<NotificationRequest> m_pending;
    QSet<QString> m_sending;
    std::optional<Instant> m_quietUntil;
    QTimer m_timer;
    QTimer m_saveTimer;
};
