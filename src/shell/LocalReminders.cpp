#include "shell/LocalReminders.h"

#include "shell/PortfolioFormat.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <memory>

const QString LocalReminders::enabledKey = QStringLiteral("reminders.enabled");
const QString LocalReminders::leadDaysKey = QStringLiteral("reminders.days");

namespace {

// Far beyond any date the calendar can hold, and small enough to negate as a day count.
constexpr qint64 longestLead = 1'000'000'000;

bool readEnabled(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    return text == u"true" || text == u"1";
}

qint64 readLeadDays(const QVariant& value)
{
    bool ok = false;
    const qint64 days = value.toString().trimmed().toLongLong(&ok);
    return ok ? days : LocalReminders::defaultLeadDays;
}

QString expiryLine(Instant expiry)
{
    return QStringLiteral("Vencimento em ") + PortfolioFormat::date(expiry) + QStringLiteral(" · ");
}

// The day that the text of a request kept by an earlier version names.
std::optional<QDate> namedDay(const QString& body)
{
    static const QRegularExpression line(
        QStringLiteral("^Vencimento em (\\d{1,2}) de (\\S+) de (\\d{4}) · "));
    const QRegularExpressionMatch match = line.match(body);
    if (!match.hasMatch())
        return std::nullopt;
    for (int month = 1; month <= 12; ++month) {
        // The middle of the month is in that month in every zone.
        const QDateTime middle(QDate(2026, month, 15), QTime(12, 0), QTimeZone::utc());
        if (PortfolioFormat::date(Instant::fromDateTime(middle))
                .contains(QStringLiteral(" de ") + match.captured(2) + QStringLiteral(" de "))) {
            const QDate day(match.captured(3).toInt(), month, match.captured(1).toInt());
            return day.isValid() ? std::optional(day) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Whether the request was made for this expiry: by the expiry it records, on this calendar's days; else by
// the day its text names, which was the expiry's day in the zone it was made in, whichever that was.
// Nothing when that cannot be told.
std::optional<bool> madeFor(const NotificationRequest& request, Instant expiry)
{
    if (request.expiry)
        return Calendar::current().isSameDay(*request.expiry, expiry);
    const std::optional<QDate> day = namedDay(request.body);
    if (!day)
        return std::nullopt;
    // A day begins first at UTC+14 and ends last at UTC-12.
    const QDateTime first(*day, QTime(0, 0), QTimeZone(14 * 3600));
    const QDateTime last(day->addDays(1), QTime(0, 0), QTimeZone(-12 * 3600));
    return Instant::fromDateTime(first) <= expiry && expiry < Instant::fromDateTime(last);
}

} // namespace

LocalReminders::LocalReminders(NotificationCenter& center, QSettings* settings, QObject* parent)
    : QObject(parent), m_center(center), m_settings(settings)
{
    if (!m_settings) {
        m_ownSettings = std::make_unique<QSettings>();
        m_settings = m_ownSettings.get();
    }
    readSettings();
    // What is kept, and whether the service answers, can change between runs.
    connect(&m_center, &NotificationCenter::stateChanged, this, &LocalReminders::showScheduled);
}

LocalReminders::~LocalReminders() = default;

QString LocalReminders::permissionText()
{
    return QStringLiteral("Permita as notificações do Kestrivane nas configurações do sistema.");
}

QString LocalReminders::unavailableText()
{
    return QStringLiteral("Abra o Kestrivane numa sessão com serviço de notificações para ativar as "
                          "notificações da área de trabalho.");
}

QString LocalReminders::changedOnDiskText()
{
    return QStringLiteral(
        "O arquivo da biblioteca mudou desde a abertura; reabra o aplicativo para agendar os "
        "lembretes com estes ajustes.");
}

QString LocalReminders::unreadText()
{
    return QStringLiteral("A biblioteca não pôde ser aberta; os lembretes já agendados ficam como estão, e "
                          "nenhum outro é agendado até que ela seja aberta ou restaurada.");
}

QString LocalReminders::notSavedText()
{
    return QStringLiteral("Os lembretes não puderam ser guardados na pasta de dados e só valem enquanto o "
                          "Kestrivane estiver aberto.");
}

QString LocalReminders::scheduledText(int scheduled, int schedulable)
{
    return QString::number(scheduled) + (schedulable == 1 ? QStringLiteral(" lembrete agendado.")
                                                          : QStringLiteral(" lembretes agendados."));
}

std::optional<Instant> LocalReminders::fireMoment(const OwnedDomain& domain, qint64 leadDays, Instant now,
                                                  const Calendar& calendar)
{
    if (!domain.expiry)
        return std::nullopt;
    Calendar::Components nine = calendar.components(*domain.expiry);
    nine.hour = 9;
    nine.minute = 0;
    nine.second = 0;
    const std::optional<Instant> onTheDay = calendar.instant(nine);
    if (!onTheDay || leadDays > longestLead || leadDays < -longestLead)
        return std::nullopt;
    const std::optional<Instant> ahead = calendar.addingDays(*onTheDay, int(-leadDays));
    if (!ahead)
        return std::nullopt;
    if (*ahead > now)
        return ahead;
    if (*onTheDay > now)
        return onTheDay;
    return std::nullopt;
}

NotificationRequest LocalReminders::request(const OwnedDomain& domain, Instant fireAt,
                                            std::optional<qint64> leadDays)
{
    const QString provider =
        domain.provider.isEmpty() ? QStringLiteral("Sem provedor informado") : domain.provider;
    return NotificationRequest{Uuids::text(domain.id),
                               QStringLiteral("Renovação de ") + domain.name,
                               expiryLine(domain.expiry.value_or(fireAt)) + provider,
                               fireAt,
                               domain.expiry,
                               leadDays};
}

IdHash<const OwnedDomain*> LocalReminders::domainsOf(const QList<NotificationRequest>& requests) const
{
    IdHash<const OwnedDomain*> out;
    for (const NotificationRequest& r : requests)
        out.insert(QUuid(r.identifier), nullptr);
    // One pass over the domains, however many requests there are.
    for (const OwnedDomain& domain : m_domains)
        if (const auto found = out.find(domain.id); found != out.end() && !found.value())
            found.value() = &domain;
    return out;
}

bool LocalReminders::fallen(const NotificationRequest& request, Instant now,
                            const IdHash<const OwnedDomain*>& domains)
{
    if (request.shown || request.fireAt > now)
        return false;
    const OwnedDomain* domain = domains.value(QUuid(request.identifier));
    if (!domain || !domain->expiry)
        return true;
    // One whose expiry cannot be told stays.
    return madeFor(request, *domain->expiry) == false;
}

LocalReminders::Library LocalReminders::library() const
{
    return m_library ? m_library() : Library::current;
}

void LocalReminders::drop(const QList<NotificationRequest>& pending, QList<NotificationRequest> stale)
{
    const Instant now = Clock::now();
    const IdHash<const OwnedDomain*> domains = domainsOf(pending);
    for (const NotificationRequest& p : pending) {
        if (fallen(p, now, domains)) {
            if (!m_dropped.contains(p))
                m_dropped.append(p);
            stale.append(p);
        }
    }
    if (!stale.isEmpty())
        m_center.removePendingMoments(stale);
}

void LocalReminders::dropFallen()
{
    if (library() != Library::current)
        return;
    m_center.pendingRequests([self = QPointer(this)](QList<NotificationRequest> pending) {
        if (self)
            self->drop(pending);
    });
}

void LocalReminders::restoreStanding()
{
    if (!m_enabled || library() != Library::current)
        return;
    QList<NotificationRequest> standing;
    const Instant now = Clock::now();
    const IdHash<const OwnedDomain*> domains = domainsOf(m_dropped);
    m_dropped.removeIf([&](const NotificationRequest& r) {
        if (fallen(r, now, domains))
            return false;
        standing.append(r);
        return true;
    });
    for (const NotificationRequest& r : std::as_const(standing))
        m_center.add(r, [](std::optional<QString>) {});
}

void LocalReminders::showScheduled()
{
    if (!m_lastRun) {
        // With reminders off, why a switch-on failed is said only until a service is there and answers.
        const bool gone = (m_switchOnFailure == SwitchOnFailure::unanswered && !m_center.unanswered()) ||
                          (m_switchOnFailure == SwitchOnFailure::unavailable && m_center.available());
        if (gone) {
            m_switchOnFailure = SwitchOnFailure::none;
            setStatus(QString());
        }
        return;
    }
    QString status = m_center.kept() ? scheduledText(m_lastRun->first, m_lastRun->second) : notSavedText();
    if (m_center.unanswered())
        status += QStringLiteral(" ") + NotificationCenter::unansweredText();
    setStatus(status);
}

void LocalReminders::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit changed();
}

void LocalReminders::update(const QList<OwnedDomain>& domains)
{
    m_domains = domains;
    // At once, before the center sends them.
    restoreStanding();
    dropFallen();
    ++m_revision;
    if (m_scheduling)
        return; // the running loop sees the new revision
    m_scheduling = true;
    QTimer::singleShot(0, this, &LocalReminders::startRun);
}

void LocalReminders::startRun()
{
    const quint64 seen = m_revision;
    schedule([this, seen] {
        if (m_revision != seen)
            QTimer::singleShot(0, this, &LocalReminders::startRun);
        else
            m_scheduling = false;
    });
}

void LocalReminders::readSettings()
{
    // Another copy of the application may have switched reminders or changed the lead since.
    m_settings->sync();
    const bool enabled = readEnabled(m_settings->value(enabledKey));
    const qint64 leadDays = readLeadDays(m_settings->value(leadDaysKey));
    if (enabled == m_enabled && leadDays == m_leadDays)
        return;
    m_enabled = enabled;
    m_leadDays = leadDays;
    emit changed();
}

void LocalReminders::schedule(std::function<void()> done)
{
    readSettings();
    m_lastRun.reset();
    m_switchOnFailure = SwitchOnFailure::none;
    if (!m_enabled) {
        m_center.removeAllPendingRequests();
        m_dropped.clear();
        setStatus(QString());
        return done();
    }
    if (const Library read = library(); read != Library::current) {
        setStatus(read == Library::changedOnDisk ? changedOnDiskText() : unreadText());
        return done();
    }
    // Without a service there is nobody to ask, and nothing was refused: the pending list is kept in step
    // for one that comes later.
    if (!m_center.available())
        return planPending(done);
    m_center.authorizationStatus([self = QPointer(this), done](NotificationAuthorization authorization) {
        if (!self)
            return;
        // No answer is no refusal: the pending list is kept in step all the same, and no permission is
        // asked for.
        if (authorization != NotificationAuthorization::authorized &&
            authorization != NotificationAuthorization::provisional &&
            authorization != NotificationAuthorization::unanswered) {
            self->setStatus(permissionText());
            return done();
        }
        self->planPending(done);
    });
}

void LocalReminders::planPending(std::function<void()> done)
{
    m_center.pendingRequests([self = QPointer(this), done](QList<NotificationRequest> pending) {
        if (self)
            self->plan(pending, done);
    });
}

void LocalReminders::plan(const QList<NotificationRequest>& pending, std::function<void()> done)
{
    const Instant now = Clock::now();
    const Calendar calendar = Calendar::current();
    struct Planned {
        qsizetype index;
        Instant at;
        std::optional<qint64> lead;
    };
    QList<Planned> planned;
    // The pending requests of each domain, looked up once per domain rather than searched.
    IdHash<QList<const NotificationRequest*>> byDomain;
    for (const NotificationRequest& p : pending)
        byDomain[QUuid(p.identifier)].append(&p);
    for (qsizetype i = 0; i < m_domains.size(); ++i) {
        const OwnedDomain& domain = m_domains.at(i);
        if (!domain.expiry)
            continue;
        // One reminder per expiry, made once, whatever lead made it and whatever lead is set now, here or
        // in another copy: none again once one was shown or has come. One still ahead is never put off,
        // whatever the zone or the lead now, and keeps the lead it was made with: a longer lead may only
        // bring it earlier.
        const NotificationRequest* made = nullptr;
        bool over = false;
        for (const NotificationRequest* mine : byDomain.value(domain.id)) {
            const NotificationRequest& p = *mine;
            if (madeFor(p, *domain.expiry) != true)
                continue;
            if (p.shown || p.fireAt <= now)
                over = true;
            else if (!made || p.fireAt < made->fireAt)
                made = &p;
        }
        if (over)
            continue;
        const std::optional<Instant> at = fireMoment(domain, m_leadDays, now, calendar);
        if (made && (!at || made->fireAt <= *at))
            planned.append({i, made->fireAt, made->lead});
        else if (at)
            planned.append({i, *at, m_leadDays});
    }
    std::stable_sort(planned.begin(), planned.end(),
                     [](const Planned& a, const Planned& b) { return a.at < b.at; });
    const int schedulable = int(planned.size());
    planned = planned.first(std::min<qsizetype>(planned.size(), maxScheduled));

    // Added again also where nothing changed but the domain's name or provider: the text follows them.
    QList<NotificationRequest> requests;
    QSet<QString> added;
    for (const Planned& p : std::as_const(planned)) {
        requests.append(request(m_domains.at(p.index), p.at, p.lead));
        added.insert(requests.last().identifier);
    }
    // A reminder whose moment has come stays while its domain stands as it was scheduled, also when the
    // domain's next moment is left out: of a left-out domain only the moments ahead go.
    QList<NotificationRequest> stale;
    for (const NotificationRequest& p : pending)
        if (!p.shown && p.fireAt > now && !added.contains(p.identifier))
            stale.append(p);
    drop(pending, stale);
    addRequests(requests, 0, {int(requests.size()), schedulable}, done);
}

void LocalReminders::addRequests(QList<NotificationRequest> requests, int next, Counts counts,
                                 std::function<void()> done)
{
    if (next == requests.size()) {
        m_center.save([self = QPointer(this), counts, done](bool) {
            if (!self)
                return;
            self->m_lastRun = counts;
            self->showScheduled();
            done();
        });
        return;
    }
    const NotificationRequest request = requests[next];
    m_center.add(request,
                 [self = QPointer(this), requests, next, counts, done](std::optional<QString> failure) {
                     if (!self)
                         return;
                     if (failure) {
                         self->setStatus(QStringLiteral("Falha ao agendar lembretes. ") + *failure);
                         return done();
                     }
                     self->addRequests(requests, next + 1, counts, done);
                 });
}

void LocalReminders::setEnabled(bool wanted)
{
    // Switching off needs no service: the reminders kept for one that comes later go all the same.
    if (wanted && !m_center.available()) {
        setStatus(unavailableText());
        m_switchOnFailure = SwitchOnFailure::unavailable;
        return;
    }
    m_requesting = true;
    emit changed();
    if (!wanted) {
        m_enabled = false;
        m_settings->setValue(enabledKey, false);
        m_settings->sync();
        update(m_domains);
        m_requesting = false;
        emit changed();
        return;
    }
    m_center.requestAuthorization([self = QPointer(this)](bool granted, std::optional<QString> failure) {
        if (!self)
            return;
        if (failure) {
            self->setStatus(*failure);
            self->m_switchOnFailure =
                self->m_center.unanswered() ? SwitchOnFailure::unanswered : SwitchOnFailure::none;
        } else if (granted) {
            self->m_enabled = true;
            self->m_settings->setValue(enabledKey, true);
            self->m_settings->sync();
            self->update(self->m_domains);
        } else {
            self->setStatus(permissionText());
        }
        self->m_requesting = false;
        emit self->changed();
    });
}

void LocalReminders::setLeadDays(qint64 days)
{
    m_leadDays = days;
    m_settings->setValue(leadDaysKey, days);
    m_settings->sync();
    emit changed();
    update(m_domains);
}
