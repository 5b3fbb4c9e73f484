#pragma once

#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>
#include <utility>

// Local notifications through the freedesktop notification service (org.freedesktop.Notifications).
// The service shows a notification only when told to, so the pending requests are kept here, in a file
// under the data folder so they survive a restart, and each is sent at its moment while the application
// runs; what fell due while it was closed is sent on start.
//
// Every copy of the application on one library shares that file: each change is replayed on what the file
// holds when it is written, and a copy sends only what the file still holds. A request whose moment has come
// stays in it until the desktop has shown it; a new scheduling neither replaces nor removes it, only
// switching reminders off does. Before sending, a copy marks the request as being sent, by itself and since
// when, in a second file beside the first; the mark becomes "sent" once the desktop took the notification,
// and is taken back when it refused it. Another copy leaves a request being sent alone and looks again
// later; the mark stops counting once its copy is gone or after the longest a sending can take.
class DesktopNotificationCenter : public QObject, public NotificationCenter {
    Q_OBJECT
public:
    DesktopNotificationCenter(QString pendingFile, QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);
    ~DesktopNotificationCenter() override;

    // The file beside the library that holds the pending requests.
    static QString defaultPendingFile();
    // The file beside `pendingFile` that marks each request being sent (by which copy, since when) or sent.
    static QString sendingFile(const QString& pendingFile);

    bool available() override;
    void authorizationStatus(std::function<void(NotificationAuthorization)> reply) override;
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> reply) override;
    void pendingRequests(std::function<void(QList<NotificationRequest>)> reply) override;
    void removePendingRequests(const QStringList& identifiers) override;
    void removeAllPendingRequests() override;
    void add(const NotificationRequest& request, std::function<void(std::optional<QString>)> reply) override;

    // Sends every pending request whose moment has come and that no other copy is sending, then waits for
    // the next one.
    void deliverDue();

signals:
    void delivered(const QString& identifier);

private:
    // A request's identity: its identifier and moment.
    using Key = std::pair<QString, double>;
    // One call of the reminders, replayed on the file's list when the file is written.
    struct Change {
        enum class Kind { add, remove, clear } kind;
        NotificationRequest request;
        QStringList identifiers;
    };
    class Presence;

    void change(const Change& change);
    void save();
    void arm();
    // Runs `step` under the lock both files share; false when the folder, the lock or a write refused.
    bool locked(const std::function<void()>& step);
    // The due requests this copy may send, now marked as being sent by it.
    QList<NotificationRequest> claim(Instant now);
    void send(const NotificationRequest& request, bool markup);
    void sent(const NotificationRequest& request);
    void refused(const NotificationRequest& request);
    qint64 senderToken();

    QString m_file;
    QDBusConnection m_bus;
    QList<NotificationRequest> m_pending;
    QList<Change> m_changes;
    QSet<Key> m_sending;
    // Requests another copy is sending, and when to look at them again.
    QHash<Key, Instant> m_lookAgain;
    std::optional<Instant> m_quietUntil;
    std::unique_ptr<Presence> m_presence;
    QTimer m_timer;
    QTimer m_saveTimer;
};
