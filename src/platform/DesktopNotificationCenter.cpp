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
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Waiting is re-checked at least this often, so a suspended machine or a changed clock delays a
// notification by no more than this.
constexpr qint64 longestWaitMs = 5 * 60 * 1000;

const QString noService = QStringLiteral("O serviço de notificações da área de trabalho não respondeu.");

// A claim is kept this long after it was made: longer than any copy of the application that scheduled the
// same request can still hold it unsent.
constexpr double claimDays = 31;

struct Claim {
    QString identifier;
    double fireAt = 0;
    double claimedAt = 0;

    bool names(const NotificationRequest& r) const
    {
        return identifier == r.identifier && fireAt == r.fireAt.seconds;
    }
};

// Both files beside the library are one JSON array of objects, written whole. They only keep what the
// reminders schedule again on every run: an unreadable one reads as empty.
QJsonArray readItems(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

void writeItems(const QString& path, const QJsonArray& items)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

QList<Claim> readClaims(const QString& path, Instant now)
{
    QList<Claim> claims;
    const QJsonArray items = readItems(path);
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        const Claim c{o.value(u"identifier").toString(), o.value(u"fireAt").toDouble(NAN),
                      o.value(u"claimedAt").toDouble(NAN)};
        if (!c.identifier.isEmpty() && std::isfinite(c.fireAt) && std::isfinite(c.claimedAt) &&
            c.claimedAt > now.seconds - claimDays * 86400)
            claims.append(c);
    }
    return claims;
}

void writeClaims(const QString& path, const QList<Claim>& claims)
{
    QJsonArray items;
    for (const Claim& c : claims)
        items.append(
            QJsonObject{{"identifier", c.identifier}, {"fireAt", c.fireAt}, {"claimedAt", c.claimedAt}});
    writeItems(path, items);
}

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}
} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(QString pendingFile, QDBusConnection bus,
                                                     QObject* parent)
    : QObject(parent), m_file(std::move(pendingFile)), m_bus(std::move(bus))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DesktopNotificationCenter::deliverDue);
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &DesktopNotificationCenter::save);
    load();
    // On the next turn of the event loop, so that whoever made us can connect first.
    QTimer::singleShot(0, this, &DesktopNotificationCenter::deliverDue);
}

DesktopNotificationCenter::~DesktopNotificationCenter()
{
    if (m_saveTimer.isActive())
        save();
}

QString DesktopNotificationCenter::defaultPendingFile()
{
    return QFileInfo(LibraryStore::defaultURL()).absolutePath() + QStringLiteral("/Lembretes pendentes.json");
}

QString DesktopNotificationCenter::claimsFile(const QString& pendingFile)
{
    return QFileInfo(pendingFile).absolutePath() + QStringLiteral("/Lembretes entregues.json");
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
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [reply = std::move(reply)](auto* w) {
        w->deleteLater();
        reply(w->isError() ? NotificationAuthorization::denied : NotificationAuthorization::authorized);
    });
}

void DesktopNotificationCenter::requestAuthorization(std::function<void(bool, std::optional<QString>)> reply)
{
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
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
    if (m_pending.removeIf([&](const auto& p) { return identifiers.contains(p.identifier); }) > 0)
        changed();
}

void DesktopNotificationCenter::removeAllPendingRequests()
{
    if (m_pending.isEmpty())
        return;
    m_pending.clear();
    changed();
}

void DesktopNotificationCenter::add(const NotificationRequest& request,
                                    std::function<void(std::optional<QString>)> reply)
{
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [&](const auto& p) { return p.identifier == request.identifier; });
    if (it != m_pending.end())
        *it = request;
    else
        m_pending.append(request);
    changed();
    reply(std::nullopt);
}

void DesktopNotificationCenter::changed()
{
    // Many changes come in one burst (one per scheduled domain): write the file once after it.
    m_saveTimer.start(0);
    arm();
}

void DesktopNotificationCenter::load()
{
    const QJsonArray items = readItems(m_file);
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        NotificationRequest r{o.value(u"identifier").toString(), o.value(u"title").toString(),
                              o.value(u"body").toString(), Instant{o.value(u"fireAt").toDouble(NAN)}};
        if (!r.identifier.isEmpty() && std::isfinite(r.fireAt.seconds))
            m_pending.append(r);
    }
}

void DesktopNotificationCenter::save()
{
    m_saveTimer.stop();
    QJsonArray items;
    for (const NotificationRequest& r : std::as_const(m_pending))
        items.append(QJsonObject{{"identifier", r.identifier},
                                 {"title", r.title},
                                 {"body", r.body},
                                 {"fireAt", r.fireAt.seconds}});
    writeItems(m_file, items);
}

void DesktopNotificationCenter::arm()
{
    m_timer.stop();
    const Instant now = Clock::now();
    std::optional<Instant> next;
    for (const NotificationRequest& r : std::as_const(m_pending))
        if (!m_sending.contains(r.identifier) && (!next || r.fireAt < *next))
            next = r.fireAt;
    if (!next)
        return;
    if (m_quietUntil && *next < *m_quietUntil)
        next = m_quietUntil;
    const double waitMs = std::clamp(next->secondsSince(now) * 1000.0, 0.0, double(longestWaitMs));
    m_timer.start(std::chrono::milliseconds(qint64(std::ceil(waitMs))));
}

void DesktopNotificationCenter::deliverDue()
{
    const Instant now = Clock::now();
    QList<NotificationRequest> due;
    for (const NotificationRequest& r : std::as_const(m_pending))
        if (r.fireAt <= now && !m_sending.contains(r.identifier))
            due.append(r);
    if (due.isEmpty() || (m_quietUntil && now < *m_quietUntil))
        return arm();
    const QList<NotificationRequest> claimed = claim(due);
    // Sent by another copy of the application: done here too.
    if (m_pending.removeIf([&](const auto& p) { return due.contains(p) && !claimed.contains(p); }) > 0)
        changed();
    if (claimed.isEmpty())
        return arm();
    for (const NotificationRequest& r : claimed)
        m_sending.insert(r.identifier);
    arm();
    // Body markup is shown only by services that announce it; escape the text only for those.
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, claimed](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> caps = *w;
        const bool markup = !caps.isError() && caps.value().contains(QStringLiteral("body-markup"));
        for (const NotificationRequest& r : claimed)
            send(r, markup);
    });
}

QList<NotificationRequest> DesktopNotificationCenter::claim(const QList<NotificationRequest>& due)
{
    const QString path = claimsFile(m_file);
    try {
        LibraryFile::makeFolder(QFileInfo(path).absolutePath());
        const LibraryFile::Lock lock(path);
        const Instant now = Clock::now();
        QList<Claim> claims = readClaims(path, now);
        QList<NotificationRequest> mine;
        for (const NotificationRequest& r : due) {
            if (std::any_of(claims.cbegin(), claims.cend(), [&](const Claim& c) { return c.names(r); }))
                continue;
            claims.append({r.identifier, r.fireAt.seconds, now.seconds});
            mine.append(r);
        }
        if (!mine.isEmpty())
            writeClaims(path, claims);
        return mine;
    } catch (const LibraryIssue&) {
        // Without a place to claim in, this copy is taken to be the only one.
        return due;
    }
}

void DesktopNotificationCenter::release(const NotificationRequest& request)
{
    const QString path = claimsFile(m_file);
    try {
        const LibraryFile::Lock lock(path);
        QList<Claim> claims = readClaims(path, Clock::now());
        if (claims.removeIf([&](const Claim& c) { return c.names(request); }) > 0)
            writeClaims(path, claims);
    } catch (const LibraryIssue&) {
    }
}

void DesktopNotificationCenter::send(const NotificationRequest& request, bool markup)
{
    QDBusMessage message = call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("kestrivane")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    message << QStringLiteral("Kestrivane") << uint(0) << QStringLiteral("kestrivane") << request.title
            << (markup ? request.body.toHtmlEscaped() : request.body) << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_sending.remove(request.identifier);
        if (w->isError()) {
            // Kept, and tried again after a pause rather than at once.
            release(request);
            m_quietUntil = Clock::now().addingSeconds(longestWaitMs / 1000.0);
            arm();
            return;
        }
        m_quietUntil.reset();
        // Removed only if it was not replaced by a newer request while it was being sent.
        if (m_pending.removeIf([&](const auto& p) { return p == request; }) > 0)
            changed();
        else
            arm();
        emit delivered(request.identifier);
    });
}
