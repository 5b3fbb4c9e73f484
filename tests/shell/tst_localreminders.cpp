#include "FixedClock.h"
#include "platform/MemoryNotificationCenter.h"
#include "shell/LocalReminders.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QTimeZone saoPaulo("America/Sao_Paulo");

QDateTime at(const QString& text, const QTimeZone& zone = saoPaulo)
{
    return QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime::fromString(text.mid(11), u"HH:mm"),
                     zone);
}

Instant instant(const QString& text, const QTimeZone& zone = saoPaulo)
{
    return Instant::fromDateTime(at(text, zone));
}

OwnedDomain domain(const QString& name, std::optional<Instant> expiry,
                   const QString& provider = u"Registro.br"_qs)
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    d.expiry = expiry;
    return d;
}

QStringList identifiers(const QList<NotificationRequest>& requests)
{
    QStringList ids;
    for (const auto& r : requests)
        ids.append(r.identifier);
    return ids;
}

QStringList identifiers(const QList<OwnedDomain>& domains)
{
    QStringList ids;
    for (const auto& d : domains)
        ids.append(Uuids::text(d.id));
    return ids;
}

// A lead chosen in the settings of one copy of the application, at a full hour.
struct LeadChange {
    QString at;
    qint64 lead;
    int copy = 0;
};
using LeadChanges = QList<LeadChange>;

} // namespace

Q_DECLARE_METATYPE(LeadChanges)

class LocalRemindersTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<MemoryNotificationCenter> m_center;
    std::optional<FixedClock> m_clock;

    std::unique_ptr<LocalReminders> make(bool enabled = true)
    {
        m_settings->setValue(LocalReminders::enabledKey, enabled);
        return std::make_unique<LocalReminders>(*m_center, m_settings.get());
    }

    static bool settled(const LocalReminders& r) { return !r.scheduling() && !r.requesting(); }
    // Runs the center's replies and the runs they cause until none is left.
    static void settle(const LocalReminders& r)
    {
        for (int guard = 0; guard < 1000 && (guard < 2 || r.scheduling()); ++guard)
            QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath("settings.ini"));
        m_settings = std::make_unique<QSettings>(m_dir.filePath("settings.ini"), QSettings::IniFormat);
        m_center = std::make_unique<MemoryNotificationCenter>();
        m_clock.emplace(instant("2026-03-01 12:00"), Calendar(saoPaulo));
    }
    void cleanup()
    {
        m_clock.reset();
        m_center.reset();
        m_settings.reset();
    }

    void fireMoment_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<qint64>("lead");
        QTest::addColumn<QString>("fires");

        const QByteArray sp = "America/Sao_Paulo";
        QTest::newRow("lead 7, expiry on the 15th") << sp << "2026-03-01 12:00"
                                                    << "2026-03-15 12:00" << 7ll << "2026-03-08 09:00";
        QTest::newRow("ten days ahead") << sp << "2026-03-05 10:00"
                                        << "2026-03-15 23:59" << 7ll << "2026-03-08 09:00";
        QTest::newRow("lead longer than time left") << sp << "2026-03-12 10:00"
                                                    << "2026-03-15 12:00" << 7ll << "2026-03-15 09:00";
        QTest::newRow("lead 30") << sp << "2026-03-01 12:00"
                                 << "2026-06-15 00:00" << 30ll << "2026-05-16 09:00";
        QTest::newRow("lead 0") << sp << "2026-03-01 12:00"
                                << "2026-03-15 12:00" << 0ll << "2026-03-15 09:00";
        QTest::newRow("today before nine, lead 1") << sp << "2026-03-15 08:00"
                                                   << "2026-03-15 18:00" << 1ll << "2026-03-15 09:00";
        QTest::newRow("today at nine") << sp << "2026-03-15 09:00"
                                       << "2026-03-15 18:00" << 7ll << "";
        QTest::newRow("today after nine") << sp << "2026-03-15 09:30"
                                          << "2026-03-15 18:00" << 7ll << "";
        QTest::newRow("past") << sp << "2026-03-20 08:00"
                              << "2026-03-15 12:00" << 7ll << "";
        QTest::newRow("no expiry") << sp << "2026-03-01 12:00"
                                   << "" << 7ll << "";
        QTest::newRow("most negative lead") << sp << "2026-03-01 12:00"
                                            << "2026-03-15 12:00" << std::numeric_limits<qint64>::min() << "";
        QTest::newRow("largest lead") << sp << "2026-03-01 12:00"
                                      << "2026-03-15 12:00" << std::numeric_limits<qint64>::max() << "";
        // East of UTC: 20:00 UTC on the 15th is already the 16th in Tokyo.
        QTest::newRow("east of UTC") << QByteArray("Asia/Tokyo") << "2026-03-01 12:00"
                                     << "2026-03-16 05:00" << 7ll << "2026-03-09 09:00";
        QTest::newRow("across a clock change") << QByteArray("America/New_York") << "2026-03-01 12:00"
                                               << "2026-03-15 12:00" << 7ll << "2026-03-08 09:00";
    }
    void fireMoment()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(QString, expiry);
        QFETCH(qint64, lead);
        QFETCH(QString, fires);
        const QTimeZone z(zone);
        const auto d =
            domain(u"a.com.br"_qs, expiry.isEmpty() ? std::nullopt : std::optional(instant(expiry, z)));
        const auto moment = LocalReminders::fireMoment(d, lead, instant(now, z), Calendar(z));
        if (fires.isEmpty()) {
            QVERIFY(!moment);
        } else {
            QVERIFY(moment);
            QCOMPARE(moment->toDateTime().toTimeZone(z), at(fires, z));
        }
    }

    void requestTexts()
    {
        auto d = domain(u"loja.com.br"_qs, instant("2026-03-15 12:00"));
        const auto r = LocalReminders::request(d, instant("2026-03-08 09:00"), 7);
        QCOMPARE(r.identifier, Uuids::text(d.id));
        QCOMPARE(r.identifier, r.identifier.toUpper());
        QCOMPARE(r.title, u"Renovação de loja.com.br"_qs);
        QCOMPARE(r.body, u"Vencimento em 15 de mar. de 2026 · Registro.br"_qs);
        d.provider.clear();
        QCOMPARE(LocalReminders::request(d, r.fireAt, 7).body,
                 u"Vencimento em 15 de mar. de 2026 · Sem provedor informado"_qs);
    }

    void storedSettings_data()
    {
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<bool>("readEnabled");
        QTest::addColumn<qint64>("readDays");
        QTest::newRow("absent") << QVariant() << QVariant() << false << 7ll;
        QTest::newRow("stored") << QVariant(true) << QVariant(30) << true << 30ll;
        QTest::newRow("off") << QVariant(false) << QVariant(1) << false << 1ll;
        QTest::newRow("not an integer") << QVariant(u"sim"_qs) << QVariant(u"abc"_qs) << false << 7ll;
        QTest::newRow("fraction") << QVariant() << QVariant(u"7.5"_qs) << false << 7ll;
        QTest::newRow("negative kept") << QVariant() << QVariant(-3) << false << -3ll;
    }
    void storedSettings()
    {
        QFETCH(QVariant, enabled);
        QFETCH(QVariant, days);
        QFETCH(bool, readEnabled);
        QFETCH(qint64, readDays);
        if (enabled.isValid())
            m_settings->setValue(LocalReminders::enabledKey, enabled);
        if (days.isValid())
            m_settings->setValue(LocalReminders::leadDaysKey, days);
        m_settings->sync();
        // Read back from the file, as at the next start.
        QSettings reread(m_settings->fileName(), QSettings::IniFormat);
        LocalReminders r(*m_center, &reread);
        QCOMPARE(r.enabled(), readEnabled);
        QCOMPARE(r.leadDays(), readDays);
        QCOMPARE(r.status(), QString());
    }

    void earliestSixty_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("sameDay");
        QTest::newRow("75 domains, latest first") << 75 << false;
        QTest::newRow("61 domains on one day") << 61 << true;
    }
    void earliestSixty()
    {
        QFETCH(int, count);
        QFETCH(bool, sameDay);
        QList<OwnedDomain> domains;
        for (int i = 0; i < count; ++i) {
            const int day = sameDay ? 20 : 2 + count - i;
            domains.append(
                domain(u"d%1.com"_qs.arg(i), instant("2026-03-01 12:00").addingSeconds(day * 86400.0)));
            m_center->pending.append(
                {Uuids::text(domains.last().id), u"velho"_qs, u"velho"_qs, Instant{}, Instant{}});
        }
        m_center->pending.append({u"OUTRO"_qs, u"t"_qs, u"b"_qs, Instant{}});

        auto r = make();
        r->update(domains);
        QTRY_VERIFY(settled(*r));

        // Later moments are left out; equal moments keep the library order.
        const QList<OwnedDomain> expected = sameDay ? domains.first(60) : domains.last(60);
        QStringList want = identifiers(expected);
        QStringList got = identifiers(m_center->pending);
        want.sort();
        got.sort();
        QCOMPARE(got, want);
        QCOMPARE(m_center->removeCalls, 1);
        QCOMPARE(r->status(), u"60 lembretes agendados."_qs);
        for (const auto& p : std::as_const(m_center->pending))
            QCOMPARE(p.title.left(13), u"Renovação de "_qs);
    }

    void status_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<NotificationAuthorization>("authorization");
        QTest::addColumn<int>("failAfter");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<int>("schedulable");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("pending");

        using A = NotificationAuthorization;
        QTest::newRow("one") << true << A::authorized << -1 << true << 1 << u"1 lembrete agendado."_qs
                             << QStringList{u"D0"_qs};
        QTest::newRow("none removes every request")
            << true << A::authorized << -1 << true << 0 << u"0 lembretes agendados."_qs << QStringList{};
        QTest::newRow("two, provisional") << true << A::provisional << -1 << true << 2
                                          << u"2 lembretes agendados."_qs << QStringList{u"D0"_qs, u"D1"_qs};
        QTest::newRow("denied leaves requests")
            << true << A::denied << -1 << true << 2 << LocalReminders::permissionText()
            << QStringList{u"STALE"_qs};
        QTest::newRow("not asked yet") << true << A::notDetermined << -1 << true << 2
                                       << LocalReminders::permissionText() << QStringList{u"STALE"_qs};
        // A service that did not answer refused nothing: no advice about permission, and the pending list is
        // kept in step all the same.
        QTest::newRow("no answer still keeps the list")
            << true << A::unanswered << -1 << true << 2
            << u"2 lembretes agendados. O serviço de notificações da área de trabalho não respondeu."_qs
            << QStringList{u"D0"_qs, u"D1"_qs};
        QTest::newRow("adding fails")
            << true << A::authorized << 1 << true << 3
            << u"Falha ao agendar lembretes. O serviço recusou o pedido."_qs << QStringList{u"D0"_qs};
        // Scheduled, but only for as long as the program runs.
        QTest::newRow("not kept") << true << A::authorized << -1 << false << 2
                                  << LocalReminders::notSavedText() << QStringList{u"D0"_qs, u"D1"_qs};
        QTest::newRow("switched off") << false << A::denied << -1 << true << 2 << QString() << QStringList{};
    }
    void status()
    {
        QFETCH(bool, enabled);
        QFETCH(NotificationAuthorization, authorization);
        QFETCH(int, failAfter);
        QFETCH(bool, saves);
        QFETCH(int, schedulable);
        QFETCH(QString, status);
        QFETCH(QStringList, pending);

        m_center->authorization = authorization;
        if (failAfter >= 0)
            m_center->failAfterAdds = failAfter;
        m_center->saves = saves;
        m_center->pending.append({u"STALE"_qs, u"t"_qs, u"b"_qs, instant("2026-05-01 09:00")});
        QList<OwnedDomain> domains{domain(u"sem-data.com"_qs, std::nullopt),
                                   domain(u"vencido.com"_qs, instant("2026-02-01 12:00"))};
        QHash<QString, QString> names; // identifier → D<n> in order of expiry
        for (int i = 0; i < schedulable; ++i) {
            domains.append(
                domain(u"d%1.com"_qs.arg(i), instant("2026-04-01 12:00").addingSeconds(i * 86400.0)));
            names.insert(Uuids::text(domains.last().id), u"D%1"_qs.arg(i));
        }
        auto r = make(enabled);
        r->update(domains);
        QTRY_VERIFY(settled(*r));
        QCOMPARE(r->status(), status);
        QStringList got;
        for (const auto& p : std::as_const(m_center->pending))
            got.append(names.value(p.identifier, p.identifier));
        QCOMPARE(got, pending);
    }

    void switching_data()
    {
        QTest::addColumn<bool>("initially");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("frozen");      // the service leaves the switch-on unanswered
        QTest::addColumn<QString>("answered"); // the status once the service answers

        QTest::newRow("on, granted") << false << true << true << true << "" << true << "1 lembrete agendado."
                                     << 1 << false << "1 lembrete agendado.";
        QTest::newRow("on, refused") << false << true << true << false << "" << false
                                     << LocalReminders::permissionText() << 0 << false
                                     << LocalReminders::permissionText();
        QTest::newRow("on, request fails") << false << true << true << true << "Sem resposta." << false
                                           << "Sem resposta." << 0 << false << "Sem resposta.";
        // Said until a service is there and answers, with the reminders still off.
        QTest::newRow("on, the service does not answer")
            << false << true << true << true << NotificationCenter::unansweredText() << false
            << NotificationCenter::unansweredText() << 0 << true << "";
        QTest::newRow("off") << true << false << true << true << "" << false << "" << 0 << false << "";
        // Without a service the reminders are kept in step all the same, for one that comes later: switching
        // off still takes them away, and only switching on waits for a service.
        QTest::newRow("off, no notification service")
            << true << false << false << true << "" << false << "" << 0 << false << "";
        QTest::newRow("on, no notification service") << false << true << false << true << "" << false
                                                     << LocalReminders::unavailableText() << 0 << false << "";
    }
    void switching()
    {
        QFETCH(bool, initially);
        QFETCH(bool, wanted);
        QFETCH(bool, available);
        QFETCH(bool, grant);
        QFETCH(QString, failure);
        QFETCH(bool, enabled);
        QFETCH(QString, status);
        QFETCH(int, pending);
        QFETCH(bool, frozen);
        QFETCH(QString, answered);

        m_center->authorization =
            initially ? NotificationAuthorization::authorized : NotificationAuthorization::notDetermined;
        if (frozen)
            m_center->authorization = NotificationAuthorization::unanswered;
        m_center->isAvailable = available;
        m_center->grantOnRequest = grant;
        if (!failure.isEmpty())
            m_center->requestFailure = failure;
        auto r = make(initially);
        r->update({domain(u"a.com"_qs, instant("2026-04-01 12:00"))});
        QTRY_VERIFY(settled(*r));

        bool sawRequesting = false;
        connect(r.get(), &LocalReminders::changed, this, [&] { sawRequesting |= r->requesting(); });
        r->setEnabled(wanted);
        QTRY_VERIFY(settled(*r));
        QCOMPARE(sawRequesting, available || !wanted);
        QCOMPARE(r->enabled(), enabled);
        QCOMPARE(r->status(), status);
        QCOMPARE(m_center->pending.size(), pending);

        // A service is there and answers; the switch stays as it was left.
        m_center->isAvailable = true;
        m_center->authorization = NotificationAuthorization::authorized;
        emit m_center->stateChanged();
        QCOMPARE(r->status(), answered);
        QCOMPARE(r->enabled(), enabled);
        QSettings reread(m_settings->fileName(), QSettings::IniFormat);
        QCOMPARE(reread.value(LocalReminders::enabledKey).toBool(), enabled);
    }

    void followsTheLibrary()
    {
        auto kept = domain(u"fica.com"_qs, instant("2026-06-15 12:00"));
        auto near = domain(u"perto.com"_qs, instant("2026-03-10 12:00"));
        auto gone = domain(u"sai.com"_qs, instant("2026-04-15 12:00"));
        auto r = make();
        r->update({kept, near, gone});
        QTRY_VERIFY(settled(*r));
        QCOMPARE(m_center->pending.size(), 3);

        // Moved expiry: replaced under the same identifier; removed domain: its request goes.
        kept.expiry = instant("2026-07-15 12:00");
        r->update({kept, near});
        QTRY_VERIFY(settled(*r));
        QCOMPARE(identifiers(m_center->pending), identifiers(QList{near, kept}));
        QCOMPARE(m_center->pending[1].fireAt, instant("2026-07-08 09:00"));

        // A longer lead: 30 days ahead; where that has passed, the reminder made stays rather than move to
        // the day itself.
        r->setLeadDays(30);
        QCOMPARE(QSettings(m_settings->fileName(), QSettings::IniFormat)
                     .value(LocalReminders::leadDaysKey)
                     .toInt(),
                 30);
        QTRY_VERIFY(settled(*r));
        QCOMPARE(m_center->pending[0].fireAt, instant("2026-03-03 09:00"));
        QCOMPARE(m_center->pending[1].fireAt, instant("2026-06-15 09:00"));
    }

    // A reminder whose moment has come stays pending only while its domain stands as it was scheduled:
    // a removed domain's or a moved expiry's goes at once, also without a notification service, while a
    // standing domain's stays, and its expiry gets no second one, also when the program next runs in
    // another time zone, where the same expiry falls on the day before. One kept by an earlier version
    // whose expiry cannot be told stays. The moved expiry gets its own reminder, with a service or not.
    void dueRemindersOfFallenDomainsGo_data()
    {
        QTest::addColumn<bool>("service");
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("service") << true << QByteArray("America/Sao_Paulo");
        QTest::newRow("no service") << false << QByteArray("America/Sao_Paulo");
        QTest::newRow("next run in Manaus") << true << QByteArray("America/Manaus");
    }
    void dueRemindersOfFallenDomainsGo()
    {
        QFETCH(bool, service);
        QFETCH(QByteArray, zone);
        m_center->isAvailable = service;
        const auto removed = domain(u"alfa.com"_qs, instant("2026-03-08 12:00"));
        // Midnight in São Paulo: 23:00 of the day before in Manaus.
        const auto stands = domain(u"beta.com"_qs, instant("2026-03-02 00:00"));
        auto renewed = domain(u"gama.com"_qs, instant("2026-03-05 12:00"));
        const auto untold = domain(u"delta.com"_qs, instant("2026-02-28 12:00"));
        const NotificationRequest standing = LocalReminders::request(stands, instant("2026-02-22 09:00"), 7);
        const NotificationRequest unreadable{Uuids::text(untold.id), u"Renovação de delta.com"_qs,
                                             u"Vence em breve"_qs, instant("2026-02-21 09:00")};
        m_center->pending = {LocalReminders::request(removed, instant("2026-03-01 09:00"), 7), standing,
                             LocalReminders::request(renewed, instant("2026-02-26 09:00"), 7), unreadable};
        renewed.expiry = instant("2027-03-05 12:00");
        m_clock.emplace(instant("2026-03-01 12:00"), Calendar(zone));
        auto r = make();
        r->update({stands, renewed, untold});
        QTRY_VERIFY(settled(*r));
        QTest::qWait(0);
        const QList<NotificationRequest> expected{
            standing, unreadable,
            LocalReminders::request(renewed, instant("2027-02-26 09:00", QTimeZone(zone)), 7)};
        QCOMPARE(m_center->pending, expected);
    }

    // A domain whose next moment is no longer among the 60 earliest loses that moment, not the reminder
    // whose moment has come and that the desktop has not shown yet.
    void aLeftOutDomainKeepsItsDueReminder()
    {
        const auto late = domain(u"tarde.com"_qs, instant("2026-03-05 12:00"));
        const NotificationRequest due = LocalReminders::request(late, instant("2026-02-26 09:00"), 7);
        m_center->pending = {due, LocalReminders::request(late, instant("2026-03-05 09:00"), 7)};
        QList<OwnedDomain> domains{late};
        for (int i = 0; i < LocalReminders::maxScheduled; ++i)
            domains.append(domain(u"d%1.com"_qs.arg(i), instant("2026-03-03 12:00")));
        auto r = make();
        r->update(domains);
        QTRY_VERIFY(settled(*r));
        QCOMPARE(r->status(), u"60 lembretes agendados."_qs);
        QCOMPARE(m_center->pending.size(), 61);
        QCOMPARE(m_center->pending.first(), due);
        QCOMPARE(identifiers(m_center->pending.mid(1)), identifiers(domains.mid(1)));
    }

    // alfa, bravo and charlie expire on 23/12 at 00:20, 12:00 and 23:40 in São Paulo, where their 7-day
    // reminders were made at 08:59 for 09:00 on the 16th. The next start is in another zone, and the
    // application comes back to the front now and then: each reminder is shown once, at the moment it was
    // made for or at the start when that has passed, and no other is made for that expiry; also from a file
    // kept by an earlier version, which recorded neither the expiry nor the lead.
    void oneReminderPerExpiryInAnyZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<QString>("shownAt"); // São Paulo time
        for (const bool earlier : {false, true}) {
            const QString file = earlier ? u"earlier file, "_qs : QString();
            QTest::newRow(qPrintable(file + u"São Paulo at 09:30"_qs))
                << QByteArray("America/Sao_Paulo") << "2026-12-16 09:30" << earlier << "2026-12-16 09:30";
            QTest::newRow(qPrintable(file + u"Manaus at 08:59"_qs))
                << QByteArray("America/Manaus") << "2026-12-16 08:59" << earlier << "2026-12-16 09:59";
            QTest::newRow(qPrintable(file + u"Tokyo at 08:59 on the 17th"_qs))
                << QByteArray("Asia/Tokyo") << "2026-12-17 08:59" << earlier << "2026-12-16 20:59";
            QTest::newRow(qPrintable(file + u"Tokyo at 20:30"_qs))
                << QByteArray("Asia/Tokyo") << "2026-12-16 20:30" << earlier << "2026-12-16 09:00";
        }
    }
    void oneReminderPerExpiryInAnyZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, start);
        QFETCH(bool, earlierFile);
        QFETCH(QString, shownAt);
        const QList<OwnedDomain> domains{domain(u"alfa.com.br"_qs, instant("2026-12-23 00:20")),
                                         domain(u"bravo.com.br"_qs, instant("2026-12-23 12:00")),
                                         domain(u"charlie.com.br"_qs, instant("2026-12-23 23:40"))};
        m_clock.emplace(instant("2026-12-16 08:59"), Calendar(saoPaulo));
        {
            auto before = make();
            before->update(domains);
            QTRY_VERIFY(settled(*before));
        }
        QCOMPARE(m_center->pending.size(), 3);
        for (NotificationRequest& p : m_center->pending) {
            QCOMPARE(p.fireAt, instant("2026-12-16 09:00"));
            if (earlierFile) {
                p.expiry.reset();
                p.lead.reset();
            }
        }

        const QTimeZone there(zone);
        m_clock.emplace(instant(start, there), Calendar(there));
        auto r = make();
        QHash<QString, int> shown;
        std::optional<Instant> allShown;
        for (Instant now = Clock::now(); now < instant("2026-12-26 00:00");) {
            r->update(domains);
            settle(*r);
            for (const NotificationRequest& s : m_center->deliverDue())
                ++shown[s.title];
            if (!allShown && shown.size() == 3)
                allShown = now;
            // On to the next moment pending, or six hours on.
            Instant next = now.addingSeconds(6 * 3600);
            for (const NotificationRequest& p : std::as_const(m_center->pending))
                if (!p.shown && p.fireAt > now && p.fireAt < next)
                    next = p.fireAt;
            now = next;
            m_clock->set(now);
        }
        const QHash<QString, int> once{{u"Renovação de alfa.com.br"_qs, 1},
                                       {u"Renovação de bravo.com.br"_qs, 1},
                                       {u"Renovação de charlie.com.br"_qs, 1}};
        QCOMPARE(shown, once);
        QCOMPARE(allShown, std::optional(instant(shownAt)));
    }

    // loja.com.br expires on 20/03 at 12:00, or on 13/03 at 09:00. Leads are set before and after its
    // reminder, here or in another copy with settings of its own, while the application comes back to the
    // front every hour. Whatever the leads, the expiry gets one reminder: a lead set later may bring one not
    // yet shown earlier, but never puts it off (not even to the expiry day when its own moment has passed),
    // never relabels the one kept, and never makes a second one, once shown or while it is due.
    void oneReminderPerExpiryWhateverTheLeads_data()
    {
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QList<qint64>>("leads"); // each copy's, from 01/03
        QTest::addColumn<LeadChanges>("changes");
        QTest::addColumn<QString>("shownAt");
        QTest::addColumn<qint64>("madeWith");
        const QString loja = u"2026-03-20 12:00"_qs;
        const QString prazo = u"2026-03-13 09:00"_qs;
        QTest::newRow("7, then 15 on the 10th")
            << loja << QList<qint64>{7} << LeadChanges{{"2026-03-10 12:00", 15}} << "2026-03-13 09:00" << 7ll;
        QTest::newRow("7, then 30 on the 10th")
            << loja << QList<qint64>{7} << LeadChanges{{"2026-03-10 12:00", 30}} << "2026-03-13 09:00" << 7ll;
        QTest::newRow("7, then 15 on the 2nd")
            << loja << QList<qint64>{7} << LeadChanges{{"2026-03-02 12:00", 15}} << "2026-03-05 09:00"
            << 15ll;
        QTest::newRow("7, then 1 on the 10th")
            << loja << QList<qint64>{7} << LeadChanges{{"2026-03-10 12:00", 1}} << "2026-03-13 09:00" << 7ll;
        QTest::newRow("7, then 15 once shown")
            << prazo << QList<qint64>{7} << LeadChanges{{"2026-03-10 12:00", 15}} << "2026-03-06 09:00"
            << 7ll;
        QTest::newRow("7, 3, then 7 around the moment")
            << loja << QList<qint64>{7} << LeadChanges{{"2026-03-10 12:00", 3}, {"2026-03-15 12:00", 7}}
            << "2026-03-13 09:00" << 7ll;
        QTest::newRow("15, 1, 15, then 1 around the 12th")
            << prazo << QList<qint64>{15}
            << LeadChanges{{"2026-03-11 12:00", 1}, {"2026-03-11 18:00", 15}, {"2026-03-12 12:00", 1}}
            << "2026-03-12 09:00" << 1ll;
        QTest::newRow("two copies, 7 and 15, then 1 in the second")
            << loja << QList<qint64>{7, 15} << LeadChanges{{"2026-03-12 12:00", 1, 1}} << "2026-03-05 09:00"
            << 15ll;
    }
    void oneReminderPerExpiryWhateverTheLeads()
    {
        QFETCH(QString, expiry);
        QFETCH(QList<qint64>, leads);
        QFETCH(LeadChanges, changes);
        QFETCH(QString, shownAt);
        QFETCH(qint64, madeWith);
        const QList<OwnedDomain> domains{domain(u"loja.com.br"_qs, instant(expiry))};
        std::vector<std::unique_ptr<QSettings>> settings;
        std::vector<std::unique_ptr<LocalReminders>> copies;
        for (qsizetype i = 0; i < leads.size(); ++i) {
            const QString file = m_dir.filePath(u"copy%1.ini"_qs.arg(i));
            QFile::remove(file);
            settings.push_back(std::make_unique<QSettings>(file, QSettings::IniFormat));
            settings.back()->setValue(LocalReminders::enabledKey, true);
            settings.back()->setValue(LocalReminders::leadDaysKey, leads[i]);
            copies.push_back(std::make_unique<LocalReminders>(*m_center, settings.back().get()));
        }

        QList<NotificationRequest> shown;
        for (Instant now = Clock::now(); now < instant("2026-03-22 00:00"); now = now.addingSeconds(3600)) {
            m_clock->set(now);
            for (const LeadChange& change : std::as_const(changes))
                if (instant(change.at) == now)
                    copies[change.copy]->setLeadDays(change.lead);
            for (const auto& copy : copies) {
                copy->update(domains);
                settle(*copy);
            }
            shown += m_center->deliverDue();
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].fireAt, instant(shownAt));
        QCOMPARE(shown[0].lead, std::optional(madeWith));
    }

    // Another copy of the application on the same settings switched reminders off, or changed the lead:
    // this copy's next run follows it.
    void aRunReadsWhatAnotherCopySet()
    {
        const QList<OwnedDomain> domains{domain(u"a.com"_qs, instant("2026-04-01 12:00"))};
        auto r = make();
        r->update(domains);
        QTRY_VERIFY(settled(*r));
        QCOMPARE(m_center->pending.size(), 1);

        QSettings other(m_settings->fileName(), QSettings::IniFormat);
        other.setValue(LocalReminders::leadDaysKey, 30);
        other.sync();
        r->update(domains);
        QTRY_VERIFY(settled(*r));
        QCOMPARE(r->leadDays(), 30);
        QCOMPARE(m_center->pending.value(0).fireAt, instant("2026-03-02 09:00"));

        other.setValue(LocalReminders::enabledKey, false);
        other.sync();
        r->update(domains);
        QTRY_VERIFY(settled(*r));
        QVERIFY(!r->enabled());
        QVERIFY(m_center->pending.isEmpty());
    }

    // With no notification service nobody is asked, and nothing is refused: the pending list is kept in step
    // with the library, for a service that comes later.
    void withoutNotificationService()
    {
        m_center->isAvailable = false;
        auto r = make();
        const QList<OwnedDomain> domains{domain(u"a.com"_qs, instant("2026-04-01 12:00")),
                                         domain(u"b.com"_qs, instant("2026-05-01 12:00"))};
        r->update(domains);
        QCOMPARE(identifiers(r->domains()), identifiers(domains));
        QTRY_VERIFY(settled(*r));
        QCOMPARE(identifiers(m_center->pending), identifiers(domains));
        QCOMPARE(r->status(), u"2 lembretes agendados."_qs);

        r->update(domains.first(1));
        QTRY_VERIFY(settled(*r));
        QCOMPARE(identifiers(m_center->pending), identifiers(domains.first(1)));
        QCOMPARE(m_center->statusCalls, 0);
    }

    void coalescing()
    {
        m_center->holdReplies = true;
        auto r = make();
        const auto runToEnd = [&] {
            for (int guard = 0; r->scheduling() && guard < 100; ++guard) {
                QCoreApplication::processEvents();
                m_center->releaseHeld();
            }
        };

        // Updates before the run starts: one run.
        r->update({domain(u"a.com"_qs, instant("2026-04-01 12:00"))});
        r->update({domain(u"b.com"_qs, instant("2026-04-01 12:00"))});
        runToEnd();
        QVERIFY(!r->scheduling());
        QCOMPARE(m_center->statusCalls, 1);

        // Several updates while a run waits on the center: exactly one more run, with the last list.
        r->update({domain(u"c.com"_qs, instant("2026-04-01 12:00"))});
        QCoreApplication::processEvents();
        QCOMPARE(m_center->statusCalls, 2);
        const QList<OwnedDomain> last{domain(u"e.com"_qs, instant("2026-04-02 12:00")),
                                      domain(u"f.com"_qs, instant("2026-04-03 12:00"))};
        r->update({domain(u"d.com"_qs, instant("2026-04-01 12:00"))});
        r->update(last);
        r->update(last);
        runToEnd();
        QVERIFY(!r->scheduling());
        QCOMPARE(m_center->statusCalls, 3);
        QCOMPARE(identifiers(m_center->pending), identifiers(last));
        QCOMPARE(r->status(), u"2 lembretes agendados."_qs);
    }
};

QTEST_GUILESS_MAIN(LocalRemindersTest)
#include "tst_localreminders.moc"
