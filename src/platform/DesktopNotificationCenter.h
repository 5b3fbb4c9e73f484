#pragma once

#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <utility>

class QDBusPendingCall;
class QDBusPendingCallWatcher;

// Local notifications through the freedesktop notification service (org.freedesktop.Notifications).
// The service shows a notification only when told to, so the pending requests are kept here, in a file
// under the data folder so they survive a restart, and each is sent at its moment while the application
// runs; what fell due while it was closed is sent on start.
//
// Every copy of the application on one library shares that file: each change is replayed on what the file
// holds when it is written, as at the moment it was made, and a change that could not be written is kept
// and replayed again at the next chance. A request whose moment has come stays in the file until the
// desktop has shown it, and then stays as the record that it was made; only removing it by its identifier
// or clearing takes it back before. One copy at a time sends: the one that holds the lock of a file beside
// the pending one, taken when something is due and kept for the copy's life; the kernel frees it however
// the copy ends, and the others try again once a minute.
class DesktopNotificationCenter : public NotificationCenter {
    Q_OBJECT
public:
    DesktopNotificationCenter(QString pendingFile, QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);
    ~DesktopNotificationCenter() override;

    // The file beside the library that holds the pending requests.
    static QString defaultPendingFile();
    // The file beside `pendingFile` whose lock makes a copy the one that sends.
    static QString senderFile(const QString& pendingFile);

    // How long a call to the service may go unanswered (20 s unless changed).
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeoutMs = int(timeout.count()); }
    // How long a copy that is not the sender waits before it looks again (a minute), and how long the
    // sender waits after the desktop refused a notification (5 minutes), unless changed.
    void setPauses(std::chrono::milliseconds notSender, std::chrono::milliseconds afterRefusal)
    {
        m_notSenderPause = notSender;
        m_refusalPause = afterRefusal;
    }
    // How long after a call went unanswered the service is asked again (5 s unless changed).
    void setAskAgainPause(std::chrono::milliseconds pause) { m_askTimer.setInterval(pause); }

    bool available() override;
    void authorizationStatus(std::function<void(NotificationAuthorization)> reply) override;
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> reply) override;
    void pendingRequests(std::function<void(QList<NotificationRequest>)> reply) override;
    void removePendingRequests(const QStringList& identifiers) override;
    void removePendingMoments(const QList<NotificationRequest>& requests) override;
    void removeAllPendingRequests() override;
    void add(const NotificationRequest& request, std::function<void(std::optional<QString>)> reply) override;
    void save(std::function<void(bool)> reply) override;
    bool kept() const override { return m_kept; }
    bool unanswered() const override { return m_unanswered; }

    // When this copy is the sender, sends every pending request whose moment has come, then waits for the
    // next one.
    void deliverDue();

signals:
    void delivered(const QString& identifier);

private:
    // A request's identity: its identifier and moment.
    using Key = std::pair<QString, double>;
    // One change of the pending requests, replayed on the file's list when the file is written, as at the
    // moment it was made.
    struct Change {
        // `removeMoment` and `shown` take the request at its moment only.
        enum class Kind { add, remove, removeMoment, clear, shown } kind;
        NotificationRequest request;
        QStringList identifiers;
        Instant at = Clock::now();
    };

    void change(const Change& change);
    // Reads the file again and writes into it the changes not yet written; they stay kept when it fails.
    void sync();
    void arm();
    bool isSender();
    QList<NotificationRequest> due(Instant now) const;
    void send(const QList<NotificationRequest>& requests, bool markup, const QString& owner);
    QString owner() const;
    void pause(std::chrono::milliseconds length);
    // Notes whether the service answered its last call, once `call` is finished; one that no longer
    // answers, or answers again, is told by stateChanged(). One that does not answer is asked again after
    // a pause until it does.
    void answered(const QDBusPendingCall& call);
    void askAgain();
    QDBusPendingCallWatcher* askCapabilities();
    // Whether a pause is on at `now`; one that is over is dropped.
    bool paused(Instant now);

    QString m_file;
    QDBusConnection m_bus;
    int m_callTimeoutMs = 20'000;
    QList<NotificationRequest> m_pending;
    QList<Change> m_changes;
    bool m_kept = true;
    bool m_unanswered = false;
    bool m_asking = false;
    QTimer m_askTimer;
    QSet<Key> m_sending;
    // Requests a service took without answering, by the service's unique name on the bus: not sent to it
    // again, sent once to another that takes its place.
    QHash<Key, QString> m_held;
    // A pause in sending is over once its length has passed on the wall clock, which a suspended machine
    // (and a test) moves on, or on the steady clock, which a clock set back cannot hold back.
    struct Pause {
        Instant until;
        QDeadlineTimer steady;
    };
    std::optional<Pause> m_pause;
    std::chrono::milliseconds m_notSenderPause{60'000};
    std::chrono::milliseconds m_refusalPause{5 * 60'000};
    int m_senderFd = -1;
    bool m_sender = false;
    QTimer m_timer;
    QTimer m_saveTimer;
    QDBusServiceWatcher m_watcher;
};
