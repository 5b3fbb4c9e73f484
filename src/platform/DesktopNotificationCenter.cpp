#include "platform/DesktopNotificationCenter.h"

#include "core/LibraryFile.h"
#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Waiting is re-checked at least this often, so a suspended machine or a changed clock delays a
// notification by no more than this.
constexpr qint64 longestWaitMs = 5 * 60 * 1000;
// A notification the desktop refused is tried again after this pause rather than at once.
constexpr double retryPause = 5 * 60;
// Each call to the service gives up after this long.
constexpr int callTimeoutMs = 20'000;
// A sending is two calls (the capabilities, then the notification): a mark older than both, and a margin,
// belongs to a copy that is gone.
constexpr double sendingLimit = 2 * callTimeoutMs / 1000.0 + 5;
// A request another copy is sending is looked at again after this long.
constexpr double lookAgainAfter = 10;
// A mark of a request sent is kept this long: longer than any copy still holds the same request pending.
constexpr double sentDays = 31;

const QString noService = QStringLiteral("O serviço de notificações da área de trabalho não respondeu.");

struct Mark {
    QString identifier;
    double fireAt = 0;
    bool sent = false; // else being sent
    qint64 sender = 0; // the copy that marked it; 0 when that copy could not be told apart
    double since = 0;

    bool names(const NotificationRequest& r) const
    {
        return identifier == r.identifier && fireAt == r.fireAt.seconds;
    }
};

bool sameMoment(const NotificationRequest& a, const NotificationRequest& b)
{
    return a.identifier == b.identifier && a.fireAt == b.fireAt;
}

// Both files are one JSON array of objects, written whole. They only keep what the reminders schedule
// again on every run: an unreadable one reads as empty.
QJsonArray readItems(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Writes `list` whole, each item as the object `object` makes of it.
template <typename Item, typename Object>
void writeItems(const QString& path, const QList<Item>& list, Object object)
{
    QJsonArray items;
    for (const Item& item : list)
        items.append(object(item));
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(items).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw LibraryIssue(file.errorString());
}

QList<NotificationRequest> readPending(const QString& path)
{
    QList<NotificationRequest> pending;
    const QJsonArray items = readItems(path);
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        NotificationRequest r{o.value(u"identifier").toString(), o.value(u"title").toString(),
                              o.value(u"body").toString(), Instant{o.value(u"fireAt").toDouble(NAN)}};
        if (!r.identifier.isEmpty() && std::isfinite(r.fireAt.seconds))
            pending.append(r);
    }
    return pending;
}

void writePending(const QString& path, const QList<NotificationRequest>& pending)
{
    writeItems(path, pending, [](const NotificationRequest& r) {
        return QJsonObject{
            {"identifier", r.identifier}, {"title", r.title}, {"body", r.body}, {"fireAt", r.fireAt.seconds}};
    });
}

// The marks still in force: sent ones for their days, being sent ones whatever their age (the reader
// weighs them).
QList<Mark> readMarks(const QString& path, Instant now)
{
    QList<Mark> marks;
    const QJsonArray items = readItems(path);
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        const QString state = o.value(u"state").toString();
        const Mark m{o.value(u"identifier").toString(), o.value(u"fireAt").toDouble(NAN), state == u"sent",
                     qint64(o.value(u"sender").toDouble()), o.value(u"since").toDouble(NAN)};
        if (m.identifier.isEmpty() || !std::isfinite(m.fireAt) || !std::isfinite(m.since) ||
            (state != u"sent" && state != u"sending"))
            continue;
        if (!m.sent || m.since > now.seconds - sentDays * 86400)
            marks.append(m);
    }
    return marks;
}

void writeMarks(const QString& path, const QList<Mark>& marks)
{
    writeItems(path, marks, [](const Mark& m) {
        return QJsonObject{{"identifier", m.identifier},
                           {"fireAt", m.fireAt},
                           {"state", m.sent ? "sent" : "sending"},
                           {"sender", double(m.sender)},
                           {"since", m.since}};
    });
}

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}
} // namespace

// This copy of the application as a sender: a byte of a file shared by every copy, locked while the copy
// lives. The lock belongs to the open file, so the kernel frees it however the copy ends, and another copy
// that finds the byte free knows the sender is gone.
class DesktopNotificationCenter::Presence {
public:
    explicit Presence(const QString& file)
    {
        m_fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_fd < 0)
            return;
        for (int attempt = 0; attempt < 8 && !m_token; ++attempt) {
            const qint64 token = QRandomGenerator::global()->bounded(qint64(1), qint64(1) << 40);
            struct flock byte = lockOf(token);
            if (::fcntl(m_fd, F_OFD_SETLK, &byte) == 0)
                m_token = token;
            else if (errno != EAGAIN && errno != EACCES)
                break;
        }
    }
    ~Presence()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    // 0 when no byte could be locked: then this copy cannot be told apart and its marks only age.
    qint64 token() const { return m_token; }

    // Whether the copy with `token` still runs; one that cannot be asked about is taken to.
    bool running(qint64 token) const
    {
        if (token == 0 || m_fd < 0)
            return true;
        struct flock byte = lockOf(token);
        if (::fcntl(m_fd, F_OFD_GETLK, &byte) != 0)
            return true;
        return byte.l_type != F_UNLCK;
    }

private:
    static struct flock lockOf(qint64 token)
    {
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = off_t(token);
        byte.l_len = 1;
        return byte;
    }

    int m_fd = -1;
    qint64 m_token = 0;
};

DesktopNotificationCenter::DesktopNotificationCenter(QString pendingFile, QDBusConnection bus,
                                                     QObject* parent)
    : QObject(parent), m_file(std::move(pendingFile)), m_bus(std::move(bus))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DesktopNotificationCenter::deliverDue);
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &DesktopNotificationCenter::save);
    m_pending = readPending(m_file);
    // On the next turn of the event loop, so that whoever made us can connect first.
    QTimer::singleShot(0, this, &DesktopNotificationCenter::deliverDue);
}

DesktopNotificationCenter::~DesktopNotificationCenter()
{
    save();
    // Whatever this copy was still sending goes back to the others at once.
    if (!m_sending.isEmpty() && m_presence)
        locked([this] {
            const QString marksPath = sendingFile(m_file);
            QList<Mark> marks = readMarks(marksPath, Clock::now());
            const qint64 me = m_presence->token();
            if (marks.removeIf([&](const Mark& m) {
                    return !m.sent && m.sender == me && m_sending.contains({m.identifier, m.fireAt});
                }) > 0)
                writeMarks(marksPath, marks);
        });
}

QString DesktopNotificationCenter::defaultPendingFile()
{
    return QFileInfo(LibraryStore::defaultURL()).absolutePath() + QStringLiteral("/Lembretes pendentes.json");
}

QString DesktopNotificationCenter::sendingFile(const QString& pendingFile)
{
    return QFileInfo(pendingFile).absolutePath() + QStringLiteral("/Envio de lembretes.json");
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

void DesktopNotificationCenter::authorizationStatus(std::function<void(NotificationAuthorization)> reply)
{
    // The desktop asks no permission: a service that answers is one that shows notifications.
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [reply = std::move(reply)](auto* w) {
        w->deleteLater();
        reply(w->isError() ? NotificationAuthorization::denied : NotificationAuthorization::authorized);
    });
}

void DesktopNotificationCenter::requestAuthorization(std::function<void(bool, std::optional<QString>)> reply)
{
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [reply = std::move(reply)](auto* w) {
        w->deleteLater();
        if (w->isError())
            reply(false, noService);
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

namespace {
// A request whose moment has come belongs to the desktop until it is shown: only clearing takes it back.
void replay(QList<NotificationRequest>& pending, const auto& change, Instant now)
{
    using Kind = std::decay_t<decltype(change.kind)>;
    const auto ahead = [now](const NotificationRequest& r) {
        return r.fireAt > now;
    };
    switch (change.kind) {
    case Kind::add: {
        // In the place of the request it replaces.
        bool placed = false;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->identifier != change.request.identifier ||
                !(ahead(*it) || sameMoment(*it, change.request))) {
                ++it;
            } else if (!placed) {
                *it++ = change.request;
                placed = true;
            } else {
                it = pending.erase(it);
            }
        }
        if (!placed)
            pending.append(change.request);
        break;
    }
    case Kind::remove:
        pending.removeIf([&](const NotificationRequest& r) {
            return ahead(r) && change.identifiers.contains(r.identifier);
        });
        break;
    case Kind::clear:
        pending.clear();
        break;
    }
}
} // namespace

void DesktopNotificationCenter::change(const Change& change)
{
    const QList<NotificationRequest> before = m_pending;
    replay(m_pending, change, Clock::now());
    // Taking away what is not here writes nothing, so that reminders that are off leave no file behind; an
    // addition is always written, for the file may have lost it.
    if (change.kind != Change::Kind::add && m_pending == before)
        return;
    // Many changes come in one burst (one per scheduled domain): write the file once after it.
    m_changes.append(change);
    m_saveTimer.start(0);
    arm();
}

bool DesktopNotificationCenter::locked(const std::function<void()>& step)
{
    try {
        LibraryFile::makeFolder(QFileInfo(m_file).absolutePath());
        const LibraryFile::Lock lock(m_file);
        step();
        return true;
    } catch (const LibraryIssue&) {
        return false;
    }
}

void DesktopNotificationCenter::save()
{
    m_saveTimer.stop();
    if (m_changes.isEmpty())
        return;
    const QList<Change> changes = std::exchange(m_changes, {});
    // Another copy's changes since the last reading stay; without a place for the file, this copy's own
    // list stands alone.
    locked([&] {
        const Instant now = Clock::now();
        const QList<NotificationRequest> stored = readPending(m_file);
        QList<NotificationRequest> pending = stored;
        for (const Change& c : changes)
            replay(pending, c, now);
        // A scheduling run adds again what is already there: the file is written only when it changes.
        if (pending != stored)
            writePending(m_file, pending);
        m_pending = pending;
    });
    arm();
}

qint64 DesktopNotificationCenter::senderToken()
{
    if (!m_presence)
        m_presence = std::make_unique<Presence>(QFileInfo(m_file).absolutePath() +
                                                QStringLiteral("/.Envio de lembretes.copias"));
    return m_presence->token();
}

void DesktopNotificationCenter::arm()
{
    m_timer.stop();
    const Instant now = Clock::now();
    std::optional<Instant> next;
    for (const NotificationRequest& r : std::as_const(m_pending)) {
        const Key key{r.identifier, r.fireAt.seconds};
        if (m_sending.contains(key))
            continue;
        const Instant at = std::max(r.fireAt, m_lookAgain.value(key, r.fireAt));
        if (!next || at < *next)
            next = at;
    }
    if (!next)
        return;
    if (m_quietUntil && *next < *m_quietUntil)
        next = m_quietUntil;
    const double waitMs = std::clamp(next->secondsSince(now) * 1000.0, 0.0, double(longestWaitMs));
    m_timer.start(std::chrono::milliseconds(qint64(std::ceil(waitMs))));
}

void DesktopNotificationCenter::deliverDue()
{
    save();
    const Instant now = Clock::now();
    // Nothing due here touches no file: a copy without reminders leaves the data folder as it is.
    const bool anyDue = std::any_of(m_pending.cbegin(), m_pending.cend(), [&](const NotificationRequest& r) {
        return r.fireAt <= now && !m_sending.contains({r.identifier, r.fireAt.seconds});
    });
    if (!anyDue || (m_quietUntil && now < *m_quietUntil))
        return arm();
    const QList<NotificationRequest> claimed = claim(now);
    arm();
    if (claimed.isEmpty())
        return;
    // Body markup is shown only by services that announce it; escape the text only for those.
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, claimed](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> caps = *w;
        const bool markup = !caps.isError() && caps.value().contains(QStringLiteral("body-markup"));
        for (const NotificationRequest& r : claimed)
            send(r, markup);
    });
}

QList<NotificationRequest> DesktopNotificationCenter::claim(Instant now)
{
    const auto due = [&](const NotificationRequest& r) {
        return r.fireAt <= now && !m_sending.contains({r.identifier, r.fireAt.seconds});
    };
    QList<NotificationRequest> mine;
    QHash<Key, Instant> lookAgain;
    const bool shared = locked([&] {
        // What the copies still want sent: a request another copy removed or switched off is not.
        QList<NotificationRequest> pending = readPending(m_file);
        const QString marksPath = sendingFile(m_file);
        QList<Mark> marks = readMarks(marksPath, now);
        const qint64 me = senderToken();
        // Another copy's sending counts while that copy runs, and no longer than a sending can take; one
        // that no longer counts is forgotten.
        const auto othersSending = [&](const Mark& m) {
            return !m.sent && !(me != 0 && m.sender == me) && m.since > now.seconds - sendingLimit &&
                   m_presence->running(m.sender);
        };
        bool marked = marks.removeIf([&](const Mark& m) {
            return !m.sent && !(me != 0 && m.sender == me) && !othersSending(m);
        }) > 0;
        bool shown = false;
        for (const NotificationRequest& r : std::as_const(pending)) {
            const Key key{r.identifier, r.fireAt.seconds};
            if (!due(r))
                continue;
            if (const auto later = m_lookAgain.constFind(key); later != m_lookAgain.cend() && now < *later) {
                lookAgain.insert(key, *later);
                continue;
            }
            const auto mark =
                std::find_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.names(r); });
            if (mark != marks.end() && mark->sent) {
                shown = true;
                continue;
            }
            if (mark != marks.end() && othersSending(*mark)) {
                lookAgain.insert(key, now.addingSeconds(lookAgainAfter));
                continue;
            }
            const Mark ours{r.identifier, r.fireAt.seconds, false, me, now.seconds};
            if (mark != marks.end())
                *mark = ours;
            else
                marks.append(ours);
            marked = true;
            mine.append(r);
        }
        if (marked) {
            writeMarks(marksPath, marks);
            // An earlier version's marks, which told no sending from sent.
            const QString earlier =
                QFileInfo(m_file).absolutePath() + QStringLiteral("/Lembretes entregues.json");
            QFile::remove(earlier);
            QFile::remove(LibraryFile::lockPath(earlier));
        }
        // Shown by another copy: done here too.
        if (shown) {
            pending.removeIf([&](const NotificationRequest& r) {
                return due(r) && std::any_of(marks.cbegin(), marks.cend(),
                                             [&](const Mark& m) { return m.sent && m.names(r); });
            });
            writePending(m_file, pending);
        }
        m_pending = pending;
    });
    m_lookAgain = lookAgain;
    if (!shared) {
        // Without a place to mark them in, this copy is taken to be the only one.
        mine.clear();
        for (const NotificationRequest& r : std::as_const(m_pending))
            if (due(r))
                mine.append(r);
    }
    for (const NotificationRequest& r : std::as_const(mine))
        m_sending.insert({r.identifier, r.fireAt.seconds});
    return mine;
}

void DesktopNotificationCenter::send(const NotificationRequest& request, bool markup)
{
    QDBusMessage message = call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("kestrivane")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    message << QStringLiteral("Kestrivane") << uint(0) << QStringLiteral("kestrivane") << request.title
            << (markup ? request.body.toHtmlEscaped() : request.body) << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_sending.remove({request.identifier, request.fireAt.seconds});
        if (w->isError())
            refused(request);
        else
            sent(request);
    });
}

void DesktopNotificationCenter::sent(const NotificationRequest& request)
{
    m_quietUntil.reset();
    const bool shared = locked([&] {
        const Instant now = Clock::now();
        const QString marksPath = sendingFile(m_file);
        QList<Mark> marks = readMarks(marksPath, now);
        marks.removeIf([&](const Mark& m) { return m.names(request); });
        marks.append({request.identifier, request.fireAt.seconds, true, senderToken(), now.seconds});
        writeMarks(marksPath, marks);
        QList<NotificationRequest> pending = readPending(m_file);
        pending.removeIf([&](const NotificationRequest& r) { return sameMoment(r, request); });
        writePending(m_file, pending);
        m_pending = pending;
    });
    if (!shared)
        m_pending.removeIf([&](const NotificationRequest& r) { return sameMoment(r, request); });
    arm();
    emit delivered(request.identifier);
}

void DesktopNotificationCenter::refused(const NotificationRequest& request)
{
    // The request stays pending in the file, and the mark goes, so that any copy may try again; this one
    // does after a pause.
    locked([&] {
        const QString marksPath = sendingFile(m_file);
        QList<Mark> marks = readMarks(marksPath, Clock::now());
        const qint64 me = senderToken();
        if (marks.removeIf([&](const Mark& m) { return !m.sent && m.sender == me && m.names(request); }) > 0)
            writeMarks(marksPath, marks);
        m_pending = readPending(m_file);
    });
    m_quietUntil = Clock::now().addingSeconds(retryPause);
    arm();
}
