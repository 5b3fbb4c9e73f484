#include "shell/LocalReminders.h"

#include "shell/PortfolioFormat.h"

#include <QPointer>
#include <QSettings>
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

NotificationRequest LocalReminders::request(const OwnedDomain& domain, Instant fireAt)
{
    const QString provider =
        domain.provider.isEmpty() ? QStringLiteral("Sem provedor informado") : domain.provider;
    return NotificationRequest{Uuids::text(domain.id), QStringLiteral("Renovação de ") + domain.name,
                               expiryLine(domain.expiry.value_or(fireAt)) + provider, fireAt, domain.expiry};
}

bool LocalReminders::fallen(const NotificationRequest& request, Instant now) const
{
    if (request.fireAt > now)
        return false;
    const QUuid id(request.identifier);
    const auto domain =
        std::find_if(m_domains.cbegin(), m_domains.cend(), [&](const OwnedDomain& d) { return d.id == id; });
    if (domain == m_domains.cend() || !domain->expiry)
        return true;
    // Days of this calendar: the one expiry falls on another day, and reads so, in another zone.
    if (request.expiry)
        return !Calendar::current().isSameDay(*request.expiry, *domain->expiry);
    // Kept by an earlier version, which recorded only the text.
    return !request.body.startsWith(expiryLine(*domain->expiry));
}

LocalReminders::Library LocalReminders::library() const
{
    return m_library ? m_library() : Library::current;
}

void LocalReminders::dropFallen()
{
    if (library() != Library::current)
        return;
    m_center.pendingRequests([self = QPointer(this)](QList<NotificationRequest> pending) {
        if (!self)
            return;
        const Instant now = Clock::now();
        QStringList fallen;
        for (const NotificationRequest& p : pending)
            if (self->fallen(p, now))
                fallen.append(p.identifier);
        if (!fallen.isEmpty())
            self->m_center.removePendingRequests(fallen);
    });
}

void LocalReminders::showScheduled()
{
    if (!m_lastRun)
        return;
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
    // At once, before the center sends them, whether or not there is a run.
    dropFallen();
    if (!m_center.available())
        return;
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
    if (!m_enabled) {
        m_center.removeAllPendingRequests();
        setStatus(QString());
        return done();
    }
    if (const Library read = library(); read != Library::current) {
        setStatus(read == Library::changedOnDisk ? changedOnDiskText() : unreadText());
        return done();
    }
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
        const Instant now = Clock::now();
        const Calendar calendar = Calendar::current();
        struct Planned {
            qsizetype index;
            Instant at;
        };
        QList<Planned> planned;
        for (qsizetype i = 0; i < self->m_domains.size(); ++i)
            if (auto at = fireMoment(self->m_domains[i], self->m_leadDays, now, calendar))
                planned.append({i, *at});
        std::stable_sort(planned.begin(), planned.end(),
                         [](const Planned& a, const Planned& b) { return a.at < b.at; });
        const int schedulable = int(planned.size());
        QList<NotificationRequest> requests;
        for (const Planned& p : planned.first(std::min<qsizetype>(planned.size(), maxScheduled)))
            requests.append(request(self->m_domains[p.index], p.at));

        self->m_center.pendingRequests(
            [self, requests, schedulable, done, now](QList<NotificationRequest> pending) {
                if (!self)
                    return;
                QSet<QString> kept;
                for (const NotificationRequest& r : requests)
                    kept.insert(r.identifier);
                // A reminder whose moment has come stays while its domain stands as it was scheduled, also
                // when the domain's next moment is left out: of a left-out domain only the moments ahead go.
                QStringList fallen;
                QList<NotificationRequest> stale;
                for (const NotificationRequest& p : pending) {
                    if (self->fallen(p, now))
                        fallen.append(p.identifier);
                    else if (p.fireAt > now && !kept.contains(p.identifier))
                        stale.append(p);
                }
                if (!fallen.isEmpty())
                    self->m_center.removePendingRequests(fallen);
                if (!stale.isEmpty())
                    self->m_center.removePendingMoments(stale);
                self->addRequests(requests, 0, {int(requests.size()), schedulable}, done);
            });
    });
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
    if (!m_center.available()) {
        setStatus(unavailableText());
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
