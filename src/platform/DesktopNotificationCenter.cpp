#include "platform/DesktopNotificationCenter.h"

#include "core/LibraryFile.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Waiting is re-checked at least this often, so a suspended machine or a changed clock delays a
// notification by no more than this, and each copy reads again what the others scheduled or sent.
constexpr qint64 longestWaitMs = 60 * 1000;

bool isTimeOut(const QDBusError::ErrorType error)
{
    return error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut;
}

constexpr qint64 noLead = std::numeric_limits<qint64>::min();

// The file is one JSON array of flat objects, written whole. Nothing when it is there but cannot be read,
// as a link or a FIFO of its name; of a file damaged from outside, the whole objects before the damage.
std::optional<QList<NotificationRequest>> readPending(const QString& path)
{
    const int fd = LibraryFile::openRegular(path, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional(QList<NotificationRequest>())
                                                   : std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const qsizetype end = bytes.lastIndexOf('}', error.offset);
        document = QJsonDocument::fromJson(bytes.first(std::max<qsizetype>(end + 1, 0)) + ']');
    }
    QList<NotificationRequest> pending;
    const QJsonArray items = document.array();
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        NotificationRequest r{o.value(u"identifier").toString(), o.value(u"title").toString(),
                              o.value(u"body").toString(), Instant{o.value(u"fireAt").toDouble(NAN)}};
        if (const double expiry = o.value(u"expiry").toDouble(NAN); std::isfinite(expiry))
            r.expiry = Instant{expiry};
        if (const qint64 lead = o.value(u"lead").toInteger(noLead); lead != noLead)
            r.lead = lead;
        // The record of a shown reminder names its moment "shown", which earlier versions pass over.
        if (const double shown = o.value(u"shown").toDouble(NAN);
            std::isfinite(shown) && !std::isfinite(r.fireAt.seconds)) {
            r.fireAt = Instant{shown};
            r.shown = true;
        }
        if (!r.identifier.isEmpty() && std::isfinite(r.fireAt.seconds))
            pending.append(r);
    }
    return pending;
}

void writePending(const QString& path, const QList<NotificationRequest>& pending)
{
    QJsonArray items;
    for (const NotificationRequest& r : pending) {
        QJsonObject item{{"identifier", r.identifier},
                         {"title", r.title},
                         {"body", r.body},
                         {r.shown ? QStringLiteral("shown") : QStringLiteral("fireAt"), r.fireAt.seconds}};
        if (r.expiry)
            item.insert(u"expiry", r.expiry->seconds);
        if (r.lead)
            item.insert(u"lead", *r.lead);
        items.append(item);
    }
    // A new file renamed over the name: a link of that name is replaced, never written through.
    LibraryFile::writeAtomically(path, QJsonDocument(items).toJson(QJsonDocument::Compact));
}

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

void replay(QList<NotificationRequest>& pending, const auto& change)
{
    using Kind = std::decay_t<decltype(change.kind)>;
    switch (change.kind) {
    case Kind::add:
        PendingRules::add(pending, change.request, change.at);
        break;
    case Kind::remove:
        PendingRules::remove(pending, change.identifiers);
        break;
    case Kind::clear:
        PendingRules::clear(pending);
        break;
    case Kind::removeMoment:
        PendingRules::removeMoment(pending, change.request);
        break;
    case Kind::shown:
        PendingRules::shown(pending, change.request, change.at);
        break;
    }
}
} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(QString pendingFile, QDBusConnection bus,
                                                     QObject* parent)
    : NotificationCenter(parent), m_file(std::move(pendingFile)), m_bus(std::move(bus)),
      m_watcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DesktopNotificationCenter::deliverDue);
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &DesktopNotificationCenter::sync);
    m_askTimer.setSingleShot(true);
    m_askTimer.setInterval(std::chrono::seconds(5));
    connect(&m_askTimer, &QTimer::timeout, this, &DesktopNotificationCenter::askAgain);
    // A service that takes the name gets what is due at once: it refused nothing, whatever the one before
    // did, and it may come where there was none. What a service that went quiet took goes to the one that
    // takes its place, and that one is asked whether it answers.
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                if (!newOwner.isEmpty())
                    m_pause.reset();
                if (!newOwner.isEmpty() || !m_held.isEmpty())
                    deliverDue();
                if (m_unanswered)
                    authorizationStatus([](NotificationAuthorization) {});
                // A service came where there was none.
                if (oldOwner.isEmpty() && !newOwner.isEmpty())
                    emit stateChanged();
            });
    m_pending = readPending(m_file).value_or(QList<NotificationRequest>());
    // On the next turn of the event loop, so that whoever made us can connect first.
    QTimer::singleShot(0, this, &DesktopNotificationCenter::deliverDue);
}

DesktopNotificationCenter::~DesktopNotificationCenter()
{
    sync();
    if (m_senderFd >= 0)
        ::close(m_senderFd);
}

QString DesktopNotificationCenter::defaultPendingFile()
{
    return QFileInfo(LibraryStore::defaultURL()).absolutePath() + QStringLiteral("/Lembretes pendentes.json");
}

QString DesktopNotificationCenter::senderFile(const QString& pendingFile)
{
    return QFileInfo(pendingFile).absolutePath() + QStringLiteral("/.Envio de lembretes.trava");
}

bool DesktopNotificationCenter::available()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    QDBusConnectionInterface* bus = m_bus.interface();
    if (bus->isServiceRegistered(service).value())
        return true;
    return bus->activatableServiceNames().value().contains(service);
}

QDBusPendingCallWatcher* DesktopNotificationCenter::askCapabilities()
{
    return new QDBusPendingCallWatcher(
        m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), m_callTimeoutMs), this);
}

void DesktopNotificationCenter::authorizationStatus(std::function<void(NotificationAuthorization)> reply)
{
    // The desktop asks no permission: a service that answers is one that shows notifications.
    auto* watcher = askCapabilities();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, reply = std::move(reply)](auto* w) {
        w->deleteLater();
        answered(*w);
        if (!w->isError())
            reply(NotificationAuthorization::authorized);
        else if (isTimeOut(w->error().type()))
            reply(NotificationAuthorization::unanswered);
        else
            reply(NotificationAuthorization::denied);
    });
}

void DesktopNotificationCenter::requestAuthorization(std::function<void(bool, std::optional<QString>)> reply)
{
    auto* watcher = askCapabilities();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, reply = std::move(reply)](auto* w) {
        w->deleteLater();
        answered(*w);
        if (w->isError())
            reply(false, unansweredText());
        else
            reply(true, std::nullopt);
    });
}

void DesktopNotificationCenter::pendingRequests(std::function<void(QList<NotificationRequest>)> reply)
{
    reply(m_pending);
}

void DesktopNotificationCenter::removePendingRequests(const QStringList& identifiers)
{
    change({Change::Kind::remove, {}, identifiers});
}

void DesktopNotificationCenter::removePendingMoments(const QList<NotificationRequest>& requests)
{
    for (const NotificationRequest& r : requests)
        change({Change::Kind::removeMoment, r, {}});
}

void DesktopNotificationCenter::removeAllPendingRequests()
{
    change({Change::Kind::clear, {}, {}});
}

void DesktopNotificationCenter::add(const NotificationRequest& request,
                                    std::function<void(std::optional<QString>)> reply)
{
    change({Change::Kind::add, request, {}});
    reply(std::nullopt);
}

void DesktopNotificationCenter::save(std::function<void(bool)> reply)
{
    sync();
    reply(m_changes.isEmpty());
}

void DesktopNotificationCenter::change(const Change& change)
{
    // Kept even when this copy's list does not change: the file may hold what another copy added.
    if (change.kind == Change::Kind::clear)
        m_changes.removeIf([](const Change& c) { return c.kind != Change::Kind::shown; });
    m_changes.append(change);
    replay(m_pending, change);
    // Many changes come in one burst (one per scheduled domain): write the file once after it.
    m_saveTimer.start(0);
    arm();
}

void DesktopNotificationCenter::sync()
{
    m_saveTimer.stop();
    const auto replayed = [&](QList<NotificationRequest> list) {
        for (const Change& c : std::as_const(m_changes))
            replay(list, c);
        return list;
    };
    bool written = m_changes.isEmpty();
    if (written) {
        if (auto stored = readPending(m_file))
            m_pending = *std::move(stored);
    } else if (!QFileInfo::exists(m_file) && replayed({}).isEmpty()) {
        // Taking away what is not there writes nothing: reminders that are off leave no file behind.
        m_pending.clear();
        written = true;
    } else {
        try {
            LibraryFile::makeFolder(QFileInfo(m_file).absolutePath());
            const LibraryFile::Lock lock(m_file);
            if (const auto stored = readPending(m_file)) {
                const QList<NotificationRequest> pending = replayed(*stored);
                // A scheduling run adds again what is already there: the file is written only when it
                // changes.
                if (pending != *stored) {
                    LibraryFile::removeLeftovers(m_file);
                    writePending(m_file, pending);
                }
                m_pending = pending;
                written = true;
            }
        } catch (const LibraryIssue&) {
        }
    }
    if (written) {
        m_changes.clear();
    } else {
        // Kept for the next chance; meanwhile another copy's changes count where the file can be read, and
        // this copy's own list stands alone where it cannot.
        if (const auto stored = readPending(m_file))
            m_pending = replayed(*stored);
        m_saveTimer.start(longestWaitMs);
    }
    if (m_kept != m_changes.isEmpty()) {
        m_kept = m_changes.isEmpty();
        emit stateChanged();
    }
    arm();
}

QList<NotificationRequest> DesktopNotificationCenter::due(Instant now) const
{
    QList<NotificationRequest> due;
    for (const NotificationRequest& r : m_pending) {
        const Key key{r.identifier, r.fireAt.seconds};
        if (!r.shown && r.fireAt <= now && !m_sending.contains(key) && !m_held.contains(key))
            due.append(r);
    }
    return due;
}

void DesktopNotificationCenter::arm()
{
    m_timer.stop();
    const Instant now = Clock::now();
    std::optional<Instant> next;
    for (const NotificationRequest& r : std::as_const(m_pending)) {
        const Key key{r.identifier, r.fireAt.seconds};
        if (!r.shown && !m_sending.contains(key) && !m_held.contains(key) && (!next || r.fireAt < *next))
            next = r.fireAt;
    }
    // Even with nothing here: the sender sends what the others schedule, the others take its place once
    // it is gone.
    if (!next)
        next = now.addingSeconds(longestWaitMs / 1000.0);
    double waitMs = next->secondsSince(now) * 1000.0;
    if (paused(now))
        waitMs = std::max(waitMs, std::min(m_pause->until.secondsSince(now) * 1000.0,
                                           double(m_pause->steady.remainingTime())));
    waitMs = std::clamp(waitMs, 0.0, double(longestWaitMs));
    m_timer.start(std::chrono::milliseconds(qint64(std::ceil(waitMs))));
}

void DesktopNotificationCenter::pause(std::chrono::milliseconds length)
{
    m_pause = Pause{Clock::now().addingSeconds(double(length.count()) / 1000.0), QDeadlineTimer(length)};
}

void DesktopNotificationCenter::answered(const QDBusPendingCall& call)
{
    // An error that is no time-out is an answer too.
    const bool answered = !call.isError() || !isTimeOut(call.error().type());
    if (m_unanswered == answered) {
        m_unanswered = !answered;
        emit stateChanged();
    }
    // A service that was stopped answers again once it runs, but no call that timed out meanwhile: it is
    // asked anew after a pause, rather than only when something next falls due.
    if (!m_unanswered)
        m_askTimer.stop();
    else if (!m_asking && !m_askTimer.isActive())
        m_askTimer.start();
}

void DesktopNotificationCenter::askAgain()
{
    if (!m_unanswered || m_asking)
        return;
    m_asking = true;
    connect(askCapabilities(), &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_asking = false;
        answered(*w);
    });
}

bool DesktopNotificationCenter::paused(Instant now)
{
    if (m_pause && (now >= m_pause->until || m_pause->steady.hasExpired()))
        m_pause.reset();
    return m_pause.has_value();
}

bool DesktopNotificationCenter::isSender()
{
    if (m_sender)
        return true;
    const QString file = senderFile(m_file);
    if (m_senderFd < 0) {
        try {
            LibraryFile::makeFolder(QFileInfo(file).absolutePath());
        } catch (const LibraryIssue&) {
        }
        m_senderFd = LibraryFile::openRegular(file, O_RDWR | O_CREAT);
        // Without a place for the lock, or with a link or another kind of file at its name, this copy is
        // taken to be the only one.
        if (m_senderFd < 0)
            return true;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(m_senderFd, F_OFD_SETLK, &whole) != 0)
        return errno != EAGAIN && errno != EACCES;
    m_sender = true;
    // An earlier version's records of what was being sent and sent, which the pending file now keeps.
    const QString folder = QFileInfo(m_file).absolutePath() + u'/';
    const QString delivered = folder + QStringLiteral("Lembretes entregues.json");
    for (const QString& earlier :
         {folder + QStringLiteral("Envio de lembretes.json"),
          folder + QStringLiteral(".Envio de lembretes.copias"), delivered, LibraryFile::lockPath(delivered)})
        QFile::remove(earlier);
    return true;
}

QString DesktopNotificationCenter::owner() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return {};
    const QDBusReply<QString> reply = m_bus.interface()->serviceOwner(service);
    return reply.isValid() ? reply.value() : QString();
}

void DesktopNotificationCenter::deliverDue()
{
    sync();
    const Instant now = Clock::now();
    if (paused(now))
        return;
    // What a service took without answering is not sent to it again, but once to another that took its
    // place.
    if (!m_held.isEmpty()) {
        const QString current = owner();
        if (!current.isEmpty())
            m_held.removeIf([&](QHash<Key, QString>::iterator held) { return held.value() != current; });
    }
    // Nothing due here touches no file: a copy without reminders leaves the data folder as it is.
    const QList<NotificationRequest> due = this->due(now);
    if (due.isEmpty())
        return arm();
    if (!isSender()) {
        pause(m_notSenderPause);
        return arm();
    }
    const QString to = owner();
    for (const NotificationRequest& r : due)
        m_sending.insert({r.identifier, r.fireAt.seconds});
    arm();
    // Body markup is shown only by services that announce it; escape the text only for those.
    auto* watcher = askCapabilities();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, due, to](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> caps = *w;
        answered(caps);
        // Only what is still pending now, here or in the file: a reminder of a domain removed or renewed
        // while the service was asked is not sent.
        sync();
        QList<NotificationRequest> still;
        for (const NotificationRequest& r : due) {
            const auto found =
                std::find_if(m_pending.cbegin(), m_pending.cend(), [&](const NotificationRequest& p) {
                    return !p.shown && PendingRules::sameMoment(p, r);
                });
            if (found != m_pending.cend())
                still.append(*found);
            else
                m_sending.remove({r.identifier, r.fireAt.seconds});
        }
        send(still, !caps.isError() && caps.value().contains(QStringLiteral("body-markup")), to);
    });
}

void DesktopNotificationCenter::send(const QList<NotificationRequest>& requests, bool markup,
                                     const QString& to)
{
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("kestrivane")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    for (const NotificationRequest& request : requests) {
        QDBusMessage message = call(QStringLiteral("Notify"));
        message << QStringLiteral("Kestrivane") << uint(0) << QStringLiteral("kestrivane") << request.title
                << (markup ? request.body.toHtmlEscaped() : request.body) << QStringList() << hints
                << int(-1);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, m_callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, request, to](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const Key key{request.identifier, request.fireAt.seconds};
                    m_sending.remove(key);
                    const QDBusError::ErrorType error =
                        w->isError() ? w->error().type() : QDBusError::NoError;
                    answered(*w);
                    if (error == QDBusError::NoError) {
                        // Shown: in the file it becomes the record that it was, now or at the next chance.
                        m_pause.reset();
                        change({Change::Kind::shown, request, {}});
                        sync();
                        emit delivered(request.identifier);
                    } else if (isTimeOut(error)) {
                        // The service may hold it and show it when it comes back; unless it is gone already.
                        m_held.insert(key, to);
                        QTimer::singleShot(0, this, &DesktopNotificationCenter::deliverDue);
                    } else {
                        // Refused, or no service holds the name: it stays pending, and is tried again after a
                        // pause, or as soon as a service takes the name.
                        pause(m_refusalPause);
                        arm();
                    }
                });
    }
}
