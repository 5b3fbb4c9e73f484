#pragma once

#include "core/Calendar.h"
#include "core/IdHash.h"
#include "core/LibraryData.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSettings;

// Keeps the local renewal notifications in step with the owned domains and the two reminder settings:
// one notification per domain with an expiry, at 09:00 a chosen number of days before it, for the 60
// earliest moments. Lives on the main thread; every change of its state is published by changed().
class LocalReminders : public QObject {
    Q_OBJECT
public:
    static constexpr int maxScheduled = 60;
    static constexpr qint64 defaultLeadDays = 7;
    static const QString enabledKey;  // "reminders.enabled"
    static const QString leadDaysKey; // "reminders.days"

    // `settings` absent: the application's own settings. The center is not owned and must outlive this.
    explicit LocalReminders(NotificationCenter& center, QSettings* settings = nullptr,
                            QObject* parent = nullptr);
    ~LocalReminders() override;

    bool enabled() const { return m_enabled; }
    qint64 leadDays() const { return m_leadDays; }
    const QString& status() const { return m_status; }
    bool requesting() const { return m_requesting; }
    const QList<OwnedDomain>& domains() const { return m_domains; }
    bool scheduling() const { return m_scheduling; }

    // Where the domains handed over come from: the library as read here, a library that did not read (its
    // empty list removes nothing), or a library another copy of the application wrote since it was read
    // here (that copy scheduled the reminders with its change).
    enum class Library { current, unread, changedOnDisk };
    // Asked before each run. A copy whose library is not current schedules and drops nothing; only
    // switching the reminders off still clears them.
    void setLibrary(std::function<Library()> library) { m_library = std::move(library); }

    // Keeps the list and reschedules soon, also without a notification service, so that one that comes
    // later finds the reminders made; returns at once. Updates that come while a run is in progress cause
    // exactly one further run.
    void update(const QList<OwnedDomain>& domains);
    // Asks for permission when switching on, which waits for a notification service; switching off needs
    // none. Stores the outcome and reschedules.
    void setEnabled(bool wanted);
    // Stores the lead time under "reminders.days" and reschedules.
    void setLeadDays(qint64 days);

    // 09:00 on the expiry day less `leadDays` days, when still ahead; else 09:00 on the expiry day
    // when still ahead; else none.
    static std::optional<Instant> fireMoment(const OwnedDomain& domain, qint64 leadDays, Instant now,
                                             const Calendar& calendar);
    // The notification of one domain at its moment, made with `leadDays` of notice (none: by an earlier
    // version).
    static NotificationRequest request(const OwnedDomain& domain, Instant fireAt,
                                       std::optional<qint64> leadDays);
    // "1 lembrete agendado.", "60 lembretes agendados." …
    static QString scheduledText(int scheduled, int schedulable);

    static QString permissionText();
    static QString unavailableText();
    // Why a copy whose library changed on disk schedules nothing, and what to do.
    static QString changedOnDiskText();
    // What a copy whose library did not read does with the reminders.
    static QString unreadText();
    static QString notSavedText();

signals:
    void changed();

private:
    void readSettings();
    void startRun();
    void schedule(std::function<void()> done);
    // Asks the center for what is pending, then plans on it.
    void planPending(std::function<void()> done);
    void plan(const QList<NotificationRequest>& pending, std::function<void()> done);
    // The scheduled and the schedulable reminders of a run.
    using Counts = std::pair<int, int>;
    void addRequests(QList<NotificationRequest> requests, int next, Counts counts,
                     std::function<void()> done);
    void setStatus(const QString& status);
    // The count of the last run that scheduled, or why what it scheduled is not kept or not sent; without
    // one, only whether what a failed switch-on said still holds.
    void showScheduled();
    // A reminder whose moment has come but whose domain no longer stands as it was scheduled: removed,
    // or its expiry moved.
    static bool fallen(const NotificationRequest& request, Instant now,
                       const IdHash<const OwnedDomain*>& domains);
    // The domains the requests name, by id; null for one that is not in the list.
    IdHash<const OwnedDomain*> domainsOf(const QList<NotificationRequest>& requests) const;
    Library library() const;
    // Removes the fallen reminders of `pending`, and `stale` with them, in one call.
    void drop(const QList<NotificationRequest>& pending, QList<NotificationRequest> stale = {});
    void dropFallen();
    // Puts back what was dropped and whose domain stands again as it was, as after an undo.
    void restoreStanding();

    NotificationCenter& m_center;
    std::unique_ptr<QSettings> m_ownSettings;
    QSettings* m_settings;

    bool m_enabled = false;
    qint64 m_leadDays = defaultLeadDays;
    QString m_status;
    bool m_requesting = false;
    QList<OwnedDomain> m_domains;
    bool m_scheduling = false;
    quint64 m_revision = 0;
    std::function<Library()> m_library;
    std::optional<Counts> m_lastRun;
    // What a failed switch-on says while it lasts: no service, or one that left it unanswered.
    enum class SwitchOnFailure { none, unavailable, unanswered };
    SwitchOnFailure m_switchOnFailure = SwitchOnFailure::none;
    QList<NotificationRequest> m_dropped;
};
