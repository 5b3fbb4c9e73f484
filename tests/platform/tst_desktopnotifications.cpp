#include "PrivateBus.h"
#include "core/LibraryFile.h"
#include "platform/DesktopNotificationCenter.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <array>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

constexpr double startOfTest = 800'000'000;
// How long a copy in its own process may take to start or to answer, on a loaded machine under the
// sanitizers.
constexpr int childWait = 30'000;

// Three reminders, due at `fireAt`.
QList<NotificationRequest> reminders(double fireAt = startOfTest)
{
    QList<NotificationRequest> due;
    for (const QString& id : {u"ID-1"_qs, u"ID-2"_qs, u"ID-3"_qs})
        due.append({id, u"Renovação de "_qs + id, u"b"_qs, Instant{fireAt}});
    return due;
}

// One copy of the application on the bus at `address`, its clock at the test's start. Says "ready", then
// takes one command a line and says "done" after each: "due" schedules three reminders due now, "ahead"
// the same an hour ahead, "off" switches them off, "quit" ends it.
int copyOfTheApplication(const QString& address, const QString& pendingFile)
{
    Clock::setFixed(Instant{startOfTest});
    const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("copy"));
    DesktopNotificationCenter center(pendingFile, bus);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&center] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit")
            return QCoreApplication::exit(0);
        if (line == "due" || line == "ahead")
            for (const NotificationRequest& r : reminders(startOfTest + (line == "ahead" ? 3600 : 0)))
                center.add(r, [](auto) {});
        else if (line == "off")
            center.removeAllPendingRequests();
        QCoreApplication::processEvents();
        std::cout << "done" << std::endl;
    });
    std::cout << "ready" << std::endl;
    return QCoreApplication::exec();
}

} // namespace

// A notification service of the test's own, answering as the desktop's would.
// It may also refuse every notification, or hold every call unanswered, as a hung service does.
class FakeNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    enum class Answer { shows, refuses, never };
    struct Shown {
        QString app;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    Answer answer = Answer::shows;
    // Capabilities asked for are answered only when the test says so.
    bool holdCapabilities = false;
    QList<QDBusMessage> heldCapabilities;
    QList<Shown> shown;
    int refused = 0;
    int held = 0;
    int notifies = 0;

public slots:
    QStringList GetCapabilities()
    {
        if (answer == Answer::never) {
            setDelayedReply(true);
            ++held;
        } else if (holdCapabilities) {
            setDelayedReply(true);
            heldCapabilities.append(message());
        }
        return capabilities;
    }
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        ++notifies;
        if (answer == Answer::refuses) {
            ++refused;
            sendErrorReply(QDBusError::Failed, QStringLiteral("refused"));
            return 0;
        }
        if (answer == Answer::never) {
            setDelayedReply(true);
            ++held;
            return 0;
        }
        shown.append({app, summary, body, hints});
        return uint(shown.size());
    }
};

class DesktopNotificationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeNotifications m_service;
    QDBusConnection m_serviceConnection{QString()};
    QDBusConnection m_appConnection{QString()};
    int m_round = 0;

    QString pendingFile() const
    {
        return m_dir->filePath(QStringLiteral("Kestrivane/Lembretes pendentes.json"));
    }

    void publishService()
    {
        QVERIFY(m_serviceConnection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                   &m_service, QDBusConnection::ExportAllSlots));
        QVERIFY(m_serviceConnection.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Another service takes the name the test's own gave up.
    void publishReplacement(FakeNotifications& replacement)
    {
        QDBusConnection other = m_bus->connect(QStringLiteral("replacement%1").arg(m_round));
        QVERIFY(other.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &replacement,
                                     QDBusConnection::ExportAllSlots));
        QVERIFY(other.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // What is still to be sent, without the records of what was shown.
    static QList<NotificationRequest> pending(DesktopNotificationCenter& center)
    {
        QList<NotificationRequest> result;
        center.pendingRequests([&](QList<NotificationRequest> p) { result = p; });
        result.removeIf([](const NotificationRequest& r) { return r.shown; });
        return result;
    }

    // Starts a copy of the application in a process of its own and waits until it is ready.
    void startCopy(QProcess& copy)
    {
        copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--copy"), m_bus->address(), pendingFile()});
        QVERIFY(copy.waitForStarted());
        QVERIFY(QTest::qWaitFor([&copy] { return copy.canReadLine(); }, childWait) &&
                copy.readLine().trimmed() == "ready");
    }
    static void tell(QProcess& copy, const QByteArray& command)
    {
        copy.write(command + '\n');
        QVERIFY(QTest::qWaitFor([&copy] { return copy.canReadLine(); }, childWait) &&
                copy.readLine().trimmed() == "done");
    }
    static void quit(QProcess& copy)
    {
        copy.write("quit\n");
        QTRY_VERIFY_WITH_TIMEOUT(copy.state() == QProcess::NotRunning, 20'000);
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
    }
    // What the service showed, by title; waits a little for any that would come twice.
    QStringList shownOnce(int expected)
    {
        (void)QTest::qWaitFor([&] { return m_service.shown.size() >= expected; });
        QTest::qWait(300);
        QStringList titles;
        for (const FakeNotifications::Shown& shown : std::as_const(m_service.shown))
            titles << shown.summary;
        return titles;
    }
    // What the pending file holds, as a copy that starts now reads it.
    QList<NotificationRequest> stored()
    {
        DesktopNotificationCenter reader(pendingFile(), QDBusConnection(QString()));
        return pending(reader);
    }
    static QStringList titles(const QList<NotificationRequest>& requests)
    {
        QStringList titles;
        for (const NotificationRequest& r : requests)
            titles << r.title;
        return titles;
    }

private slots:
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        if (!m_bus->isRunning())
            QSKIP("dbus-daemon is not available");
        m_dir = std::make_unique<QTemporaryDir>();
        ++m_round;
        m_serviceConnection = m_bus->connect(QStringLiteral("service%1").arg(m_round));
        m_appConnection = m_bus->connect(QStringLiteral("app%1").arg(m_round));
        QVERIFY(m_serviceConnection.isConnected() && m_appConnection.isConnected());
        m_service.shown.clear();
        m_service.answer = FakeNotifications::Answer::shows;
        m_service.refused = 0;
        m_service.held = 0;
        m_service.notifies = 0;
        m_service.holdCapabilities = false;
        m_service.heldCapabilities.clear();
        m_service.capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};
        Clock::setFixed(Instant{800'000'000});
    }
    void cleanup()
    {
        Clock::setFixed(std::nullopt);
        m_serviceConnection = QDBusConnection(QString());
        m_appConnection = QDBusConnection(QString());
        m_bus.reset();
        m_dir.reset();
    }

    void answersOnlyWithAService()
    {
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        QVERIFY(!center.available());
        std::optional<NotificationAuthorization> status;
        center.authorizationStatus([&](NotificationAuthorization a) { status = a; });
        QTRY_VERIFY(status);
        QCOMPARE(*status, NotificationAuthorization::denied);
        std::optional<QString> failure;
        center.requestAuthorization([&](bool granted, std::optional<QString> f) {
            QVERIFY(!granted);
            failure = f;
        });
        QTRY_VERIFY(failure);

        publishService();
        QVERIFY(center.available());
        status.reset();
        center.authorizationStatus([&](NotificationAuthorization a) { status = a; });
        QTRY_VERIFY(status);
        QCOMPARE(*status, NotificationAuthorization::authorized);

        // A service that does not answer in time has refused nothing.
        m_service.answer = FakeNotifications::Answer::never;
        center.setCallTimeout(std::chrono::milliseconds(200));
        status.reset();
        center.authorizationStatus([&](NotificationAuthorization a) { status = a; });
        QTRY_VERIFY(status);
        QCOMPARE(*status, NotificationAuthorization::unanswered);
        QVERIFY(center.unanswered());

        // Another service that takes its place is asked at once, and tells that the service answers.
        QSignalSpy state(&center, &NotificationCenter::stateChanged);
        QVERIFY(m_serviceConnection.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        FakeNotifications replacement;
        publishReplacement(replacement);
        QTRY_VERIFY(!center.unanswered());
        // Its arrival, then its answer.
        QCOMPARE(state.size(), 2);
    }

    void deliversDue_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        QTest::newRow("service shows markup")
            << true << "Vencimento em 15 de mar. de 2026 · &lt;b&gt;A&amp;B&lt;/b&gt;";
        QTest::newRow("plain text service") << false << "Vencimento em 15 de mar. de 2026 · <b>A&B</b>";
    }
    void deliversDue()
    {
        QFETCH(bool, markup);
        QFETCH(QString, body);
        if (!markup)
            m_service.capabilities = {QStringLiteral("body")};
        publishService();
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        QSignalSpy delivered(&center, &DesktopNotificationCenter::delivered);
        center.add({u"ID-1"_qs, u"Renovação de a.com.br"_qs,
                    u"Vencimento em 15 de mar. de 2026 · <b>A&B</b>"_qs, Instant{800'000'000}},
                   [](std::optional<QString> failure) { QVERIFY(!failure); });
        QTRY_COMPARE(m_service.shown.size(), 1);
        QCOMPARE(m_service.shown[0].app, u"Kestrivane"_qs);
        QCOMPARE(m_service.shown[0].summary, u"Renovação de a.com.br"_qs);
        QCOMPARE(m_service.shown[0].body, body);
        QCOMPARE(m_service.shown[0].hints.value(u"desktop-entry"_qs).toString(), u"kestrivane"_qs);
        QTRY_COMPARE(delivered.size(), 1);
        QVERIFY(pending(center).isEmpty());
    }

    void deliversAtItsMomentWhileRunning()
    {
        Clock::setFixed(std::nullopt);
        publishService();
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        center.add({u"ID-1"_qs, u"t"_qs, u"b"_qs, Clock::now().addingSeconds(0.2)}, [](auto) {});
        center.add({u"ID-2"_qs, u"t"_qs, u"b"_qs, Clock::now().addingSeconds(86400)}, [](auto) {});
        QCoreApplication::processEvents();
        QCOMPARE(m_service.shown.size(), 0);
        QTRY_COMPARE(m_service.shown.size(), 1);
        QTRY_COMPARE(pending(center).size(), 1);
    }

    void keepsPendingAcrossRestart()
    {
        publishService();
        const NotificationRequest soon{u"ID-1"_qs, u"Renovação de a.com"_qs, u"b"_qs, Instant{800'003'600}};
        // With the expiry it was made for, kept in the file too.
        const NotificationRequest later{u"ID-2"_qs, u"Renovação de b.com"_qs, u"b"_qs, Instant{800'864'000},
                                        Instant{801'468'800}};
        const NotificationRequest removed{u"ID-3"_qs, u"Renovação de c.com"_qs, u"b"_qs,
                                          Instant{800'003'600}};
        {
            DesktopNotificationCenter center(pendingFile(), m_appConnection);
            for (const auto& r : {soon, later, removed})
                center.add(r, [](auto) {});
            center.add(soon, [](auto) {}); // the same identifier replaces, never doubles
            center.removePendingRequests({u"ID-3"_qs});
            QCoreApplication::processEvents();
        }
        QCOMPARE(m_service.shown.size(), 0);

        // Closed while the first fell due: it is sent on start, the other stays pending.
        Clock::setFixed(Instant{800'007'200});
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        QCOMPARE(pending(center), (QList{soon, later}));
        QTRY_COMPARE(m_service.shown.size(), 1);
        QCOMPARE(m_service.shown[0].summary, soon.title);
        QTRY_COMPARE(pending(center), QList{later});

        center.removeAllPendingRequests();
        QCoreApplication::processEvents();
        DesktopNotificationCenter reopened(pendingFile(), m_appConnection);
        QVERIFY(pending(reopened).isEmpty());
    }

    // Two copies of the application on one library, started together: each reminder reaches the desktop
    // once.
    void twoCopiesSendEachReminderOnce()
    {
        publishService();
        std::array<QProcess, 2> copies;
        for (QProcess& copy : copies)
            startCopy(copy);
        for (QProcess& copy : copies)
            copy.write("due\n");
        QCOMPARE(shownOnce(3).size(), 3);
        for (QProcess& copy : copies)
            quit(copy);
        QCOMPARE(m_service.shown.size(), 3);
    }

    // Only the copy that holds the sender's lock sends, even when the desktop refused and the others see the
    // reminders due; once it is gone, another takes its place without a restart.
    void anotherCopySendsOnceTheSenderIsGone()
    {
        publishService();
        m_service.answer = FakeNotifications::Answer::refuses;
        auto sender = std::make_unique<DesktopNotificationCenter>(pendingFile(), m_appConnection);
        for (const NotificationRequest& r : reminders())
            sender->add(r, [](auto) {});
        QTRY_COMPARE(m_service.refused, 3);
        DesktopNotificationCenter other(pendingFile(), m_appConnection);
        QCOMPARE(pending(other).size(), 3);
        other.deliverDue();
        QTest::qWait(100);
        QCOMPARE(m_service.notifies, 3);

        sender.reset();
        m_service.answer = FakeNotifications::Answer::shows;
        Clock::setFixed(Instant{startOfTest + 120});
        other.deliverDue();
        QCOMPARE(shownOnce(3), titles(reminders()));
        QTRY_VERIFY(pending(other).isEmpty());
    }

    // A copy ended while the desktop had not answered: its reminders were never shown, and the next start
    // sends each of them once.
    void aSendingCutOffIsSentOnTheNextStart()
    {
        publishService();
        m_service.answer = FakeNotifications::Answer::never;
        QProcess copy;
        startCopy(copy);
        tell(copy, "due");
        QTRY_VERIFY(m_service.held > 0);
        copy.kill();
        QVERIFY(copy.waitForFinished());

        m_service.answer = FakeNotifications::Answer::shows;
        DesktopNotificationCenter next(pendingFile(), m_appConnection);
        QCOMPARE(shownOnce(3), titles(reminders()));
        QTRY_VERIFY(pending(next).isEmpty());
    }

    // Two copies whose desktop refused the reminders, both ended before trying again: the next start sends
    // each once.
    void refusedByTheDesktopThenEndedIsSentOnTheNextStart()
    {
        publishService();
        m_service.answer = FakeNotifications::Answer::refuses;
        std::array<QProcess, 2> copies;
        for (QProcess& copy : copies)
            startCopy(copy);
        for (QProcess& copy : copies)
            copy.write("due\n");
        QTRY_VERIFY(m_service.refused >= 3);
        for (QProcess& copy : copies)
            quit(copy);

        m_service.answer = FakeNotifications::Answer::shows;
        DesktopNotificationCenter next(pendingFile(), m_appConnection);
        QCOMPARE(shownOnce(3), titles(reminders()));
    }

    // The reminders are scheduled again between a refusal and the retry: the one that fell due is still
    // sent, once, beside the new moment of the same domain; a due reminder taken away by its identifier,
    // as for a removed domain, goes before it is shown.
    void aDueReminderOutlivesANewScheduling()
    {
        publishService();
        m_service.answer = FakeNotifications::Answer::refuses;
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        const QList<NotificationRequest> due = reminders().first(2);
        for (const NotificationRequest& r : due)
            center.add(r, [](auto) {});
        QTRY_COMPARE(m_service.refused, 2);

        NotificationRequest again = due[0];
        again.fireAt = Instant{startOfTest + 86400};
        center.removePendingRequests({due[1].identifier});
        center.add(again, [](auto) {});
        QCoreApplication::processEvents();
        QCOMPARE(stored(), (QList{due[0], again}));

        m_service.answer = FakeNotifications::Answer::shows;
        Clock::setFixed(Instant{startOfTest + 301});
        center.deliverDue();
        QCOMPARE(shownOnce(1), titles(due.first(1)));
        QCOMPARE(pending(center), QList{again});
    }

    // A reminder taken away while the service is asked what it shows, here or by another copy, as for a
    // removed or renewed domain, is not sent once it answers; the others are.
    void aReminderTakenAwayMeanwhileIsNotSent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("removed here") << "removed here";
        QTest::newRow("renewed here") << "renewed here";
        QTest::newRow("removed in another copy") << "removed in another copy";
    }
    void aReminderTakenAwayMeanwhileIsNotSent()
    {
        QFETCH(QString, how);
        publishService();
        m_service.holdCapabilities = true;
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        const QList<NotificationRequest> three = reminders();
        for (const NotificationRequest& r : three)
            center.add(r, [](auto) {});
        QTRY_COMPARE(m_service.heldCapabilities.size(), 1);
        if (how == u"removed in another copy") {
            DesktopNotificationCenter other(pendingFile(), QDBusConnection(QString()));
            other.removePendingRequests({three[1].identifier});
        } else {
            center.removePendingRequests({three[1].identifier});
            if (how == u"renewed here") {
                NotificationRequest next = three[1];
                next.fireAt = Instant{startOfTest + 365 * 86400.0};
                center.add(next, [](auto) {});
            }
        }
        for (const QDBusMessage& call : std::as_const(m_service.heldCapabilities))
            QVERIFY(m_serviceConnection.send(call.createReply(QVariant(m_service.capabilities))));
        QCOMPARE(shownOnce(2), titles({three[0], three[2]}));
    }

    // A pause in sending, after a refusal or while another copy sends, ends when its length has passed,
    // also where the clock was set back meanwhile.
    void aClockSetBackStretchesNoPause_data()
    {
        QTest::addColumn<bool>("anotherCopySends");
        QTest::newRow("after a refusal") << false;
        QTest::newRow("while another copy sends") << true;
    }
    void aClockSetBackStretchesNoPause()
    {
        QFETCH(bool, anotherCopySends);
        constexpr std::chrono::milliseconds pause(200);
        publishService();
        m_service.answer = FakeNotifications::Answer::refuses;
        const QList<NotificationRequest> due = reminders(startOfTest - 2 * 86400.0);
        auto sender = std::make_unique<DesktopNotificationCenter>(pendingFile(), m_appConnection);
        sender->setPauses(pause, pause);
        for (const NotificationRequest& r : due)
            sender->add(r, [](auto) {});
        QTRY_COMPARE(m_service.refused, 3);
        std::unique_ptr<DesktopNotificationCenter> other;
        if (anotherCopySends) {
            other = std::make_unique<DesktopNotificationCenter>(pendingFile(), m_appConnection);
            other->setPauses(pause, pause);
            other->deliverDue();
            sender.reset();
        }
        m_service.answer = FakeNotifications::Answer::shows;
        Clock::setFixed(Instant{startOfTest - 86400});
        QCOMPARE(shownOnce(3), titles(due));
        QCOMPARE(m_service.notifies, 6);
    }

    // There is no service when the reminders fall due, or the one there refused them: neither is a refusal
    // by the service that takes the name later, and it gets them at once, each once.
    void aServiceThatTakesTheNameGetsWhatIsDue_data()
    {
        QTest::addColumn<bool>("refusedBefore");
        QTest::newRow("no service before") << false;
        QTest::newRow("a service that refused before") << true;
    }
    void aServiceThatTakesTheNameGetsWhatIsDue()
    {
        QFETCH(bool, refusedBefore);
        if (refusedBefore) {
            publishService();
            m_service.answer = FakeNotifications::Answer::refuses;
        }
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        for (const NotificationRequest& r : reminders())
            center.add(r, [](auto) {});
        if (refusedBefore) {
            QTRY_COMPARE(m_service.refused, 3);
            QVERIFY(m_serviceConnection.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        }
        // Tried, and found no service.
        QTest::qWait(200);
        QVERIFY(!center.unanswered());
        QCOMPARE(pending(center).size(), 3);

        // Its arrival is told, for what is said about a missing service to go.
        QVERIFY(!center.available());
        QSignalSpy state(&center, &NotificationCenter::stateChanged);
        FakeNotifications later;
        publishReplacement(later);
        QTRY_VERIFY(!state.isEmpty());
        QVERIFY(center.available());
        QTRY_COMPARE(later.shown.size(), 3);
        QTRY_VERIFY(pending(center).isEmpty());
        QTest::qWait(300);
        QCOMPARE(later.notifies, 3);
    }

    // The service is stopped while the copy asks it, and continued a while later: it is seen to answer again
    // within moments, with nothing falling due and no other service taking its place.
    void aStoppedServiceIsSeenToAnswerAgain()
    {
        QProcess service;
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--service"), m_bus->address()});
        QVERIFY(service.waitForStarted());
        QVERIFY(QTest::qWaitFor([&service] { return service.canReadLine(); }, childWait) &&
                service.readLine().trimmed() == "ready");
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        center.setCallTimeout(std::chrono::milliseconds(300));
        center.setAskAgainPause(std::chrono::milliseconds(100));
        QSignalSpy state(&center, &NotificationCenter::stateChanged);

        QCOMPARE(::kill(pid_t(service.processId()), SIGSTOP), 0);
        std::optional<NotificationAuthorization> status;
        center.authorizationStatus([&](NotificationAuthorization a) { status = a; });
        QTRY_VERIFY(status);
        QCOMPARE(*status, NotificationAuthorization::unanswered);
        // Asked again meanwhile, unanswered again.
        QTest::qWait(800);
        QVERIFY(center.unanswered());
        QCOMPARE(state.size(), 1);

        QCOMPARE(::kill(pid_t(service.processId()), SIGCONT), 0);
        QTRY_VERIFY(!center.unanswered());
        QCOMPARE(state.size(), 2);
        service.kill();
        QVERIFY(service.waitForFinished());
    }

    // A service that took the reminders without answering (frozen, or answering too late) holds them and
    // shows them when it comes back: they are not sent to it again, also when the capabilities went
    // unanswered. Another service that takes its place before any answer gets each of them once.
    void aServiceThatTookThemWithoutAnsweringGetsThemOnce()
    {
        publishService();
        m_service.answer = FakeNotifications::Answer::never;
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        center.setCallTimeout(std::chrono::milliseconds(400));
        for (const NotificationRequest& r : reminders())
            center.add(r, [](auto) {});
        QSignalSpy state(&center, &NotificationCenter::stateChanged);
        QTRY_COMPARE(m_service.notifies, 3);
        // Past both calls' time-outs, with the retry's pause over.
        QTest::qWait(600);
        QVERIFY(center.unanswered());
        QCOMPARE(state.size(), 1);
        Clock::setFixed(Instant{startOfTest + 3600});
        center.deliverDue();
        QTest::qWait(1000);
        QCOMPARE(m_service.notifies, 3);
        QCOMPARE(pending(center).size(), 3);

        QVERIFY(m_serviceConnection.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        center.deliverDue();
        FakeNotifications replacement;
        publishReplacement(replacement);
        QTRY_COMPARE(replacement.shown.size(), 3);
        QVERIFY(!center.unanswered());
        // Unanswered, the replacement's arrival, its answer.
        QCOMPARE(state.size(), 3);
        QTest::qWait(300);
        center.deliverDue();
        QCOMPARE(replacement.notifies, 3);
        QCOMPARE(m_service.notifies, 3);
        QTRY_VERIFY(pending(center).isEmpty());
    }

    // The pending file or its lock cannot be written: a reminder shown leaves this copy's list and is not
    // sent again, a reminder scheduled meanwhile is still sent at its moment, and what could not be written
    // is written at the next chance.
    void keepsWhatCouldNotBeWritten_data()
    {
        QTest::addColumn<bool>("folderAtTheFile");
        QTest::newRow("lock refused") << false;
        QTest::newRow("a folder at the file's path") << true;
    }
    void keepsWhatCouldNotBeWritten()
    {
        QFETCH(bool, folderAtTheFile);
        publishService();
        const QList<NotificationRequest> three = reminders();
        NotificationRequest ahead = three[1];
        ahead.fireAt = Instant{startOfTest + 3600};
        const QString obstacle = folderAtTheFile ? pendingFile() : LibraryFile::lockPath(pendingFile());
        if (!folderAtTheFile) {
            DesktopNotificationCenter before(pendingFile(), QDBusConnection(QString()));
            before.add(three[0], [](auto) {});
        }
        QFile::remove(obstacle);
        QVERIFY(QDir().mkpath(obstacle));

        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        QSignalSpy state(&center, &NotificationCenter::stateChanged);
        center.add(three[0], [](auto) {});
        center.add(ahead, [](auto) {});
        std::optional<bool> saved;
        center.save([&](bool s) { saved = s; });
        QCOMPARE(saved, std::optional(false));
        QVERIFY(!center.kept());
        QCOMPARE(state.size(), 1);
        QCOMPARE(shownOnce(1), titles({three[0]}));
        QTRY_COMPARE(pending(center), QList{ahead});
        Clock::setFixed(Instant{startOfTest + 600});
        center.deliverDue();
        QCOMPARE(shownOnce(1).size(), 1);

        Clock::setFixed(Instant{startOfTest + 3600});
        center.deliverDue();
        QCOMPARE(shownOnce(2), titles({three[0], ahead}));

        NotificationRequest later = three[2];
        later.fireAt = Instant{startOfTest + 7200};
        center.add(later, [](auto) {});
        QCoreApplication::processEvents();
        QVERIFY(QDir(obstacle).removeRecursively());
        center.deliverDue();
        QCOMPARE(stored(), QList{later});
        // Told at once, not at the next scheduling.
        QVERIFY(center.kept());
        QCOMPARE(state.size(), 2);
        center.save([&](bool s) { saved = s; });
        QCOMPARE(saved, std::optional(true));
    }

    // The pending file cannot be written while alfa's reminder, due in ten minutes, is replaced by next
    // year's after a renewal: the replacement, kept and written later, still replaces it, and the old one
    // is not sent once its moment has passed.
    void aReplacedReminderStaysReplacedWhenWrittenLater()
    {
        publishService();
        NotificationRequest soon = reminders(startOfTest + 600)[0];
        {
            DesktopNotificationCenter before(pendingFile(), QDBusConnection(QString()));
            before.add(soon, [](auto) {});
        }
        const QString obstacle = LibraryFile::lockPath(pendingFile());
        QFile::remove(obstacle);
        QVERIFY(QDir().mkpath(obstacle));
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        NotificationRequest renewed = soon;
        renewed.fireAt = Instant{startOfTest + 365 * 86400.0};
        center.add(renewed, [](auto) {});
        QCoreApplication::processEvents();
        QCOMPARE(stored(), QList{soon});

        Clock::setFixed(Instant{startOfTest + 700});
        center.deliverDue();
        QVERIFY(QDir(obstacle).removeRecursively());
        center.deliverDue();
        QCOMPARE(shownOnce(0), QStringList());
        QCOMPARE(pending(center), QList{renewed});
        QCOMPARE(stored(), QList{renewed});
    }

    // A reminder is made once for its domain and expiry, whatever the leads: one still ahead is not put off
    // by a later moment for the same expiry, as from a copy in a zone further east or with another lead, but
    // gives way to an earlier one;
    // once shown, the file keeps the record of it in a form earlier versions pass over, and no reminder for
    // that expiry is added or sent again after a restart, with the lead it was made with or another.
    void aReminderIsMadeOnce()
    {
        publishService();
        NotificationRequest made = reminders(startOfTest + 3600)[0];
        made.expiry = Instant{startOfTest + 7 * 86400.0};
        made.lead = 7;
        NotificationRequest later = made;
        later.fireAt = Instant{startOfTest + 13 * 3600};
        NotificationRequest sooner = made;
        sooner.fireAt = Instant{startOfTest + 1800};
        NotificationRequest laterWithAnotherLead = later;
        laterWithAnotherLead.lead = 15;
        {
            DesktopNotificationCenter center(pendingFile(), m_appConnection);
            center.add(made, [](auto) {});
            center.add(later, [](auto) {});
            QCOMPARE(pending(center), QList{made});
            // Nor by a later moment worked out with another lead, as from a copy with a longer one.
            center.add(laterWithAnotherLead, [](auto) {});
            QCOMPARE(pending(center), QList{made});
            center.add(sooner, [](auto) {});
            QCOMPARE(pending(center), QList{sooner});
            Clock::setFixed(sooner.fireAt);
            center.deliverDue();
            QCOMPARE(shownOnce(1), titles({sooner}));
            QTRY_VERIFY(pending(center).isEmpty());
        }
        QFile file(pendingFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
        QCOMPARE(records.size(), 1);
        QVERIFY(!records[0].toObject().contains(u"fireAt"));
        QCOMPARE(records[0].toObject().value(u"shown").toDouble(), sooner.fireAt.seconds);

        Clock::setFixed(Instant{startOfTest + 2 * 3600});
        DesktopNotificationCenter restarted(pendingFile(), m_appConnection);
        restarted.add(later, [](auto) {});
        restarted.add(laterWithAnotherLead, [](auto) {});
        QTest::qWait(100);
        QVERIFY(pending(restarted).isEmpty());
        Clock::setFixed(later.fireAt);
        restarted.deliverDue();
        QCOMPARE(shownOnce(1).size(), 1);
    }

    // A copy that has lost sight of a reminder another copy added still takes it away from the file when
    // told to.
    void takesAwayWhatAnotherCopyAdded_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("removal") << false;
        QTest::newRow("clearing") << true;
    }
    void takesAwayWhatAnotherCopyAdded()
    {
        QFETCH(bool, clear);
        DesktopNotificationCenter one(pendingFile(), m_appConnection);
        DesktopNotificationCenter other(pendingFile(), m_appConnection);
        other.add(reminders(startOfTest + 3600)[0], [](auto) {});
        QCoreApplication::processEvents();
        QCOMPARE(stored().size(), 1);
        if (clear)
            one.removeAllPendingRequests();
        else
            one.removePendingRequests({u"ID-1"_qs});
        QCoreApplication::processEvents();
        QVERIFY(stored().isEmpty());
    }

    // A copy with nothing due leaves the data folder as it is; the pending file is written only when what
    // it holds changes.
    void touchesFilesOnlyForAChange()
    {
        publishService();
        const QDir folder = QFileInfo(pendingFile()).absoluteDir();
        {
            DesktopNotificationCenter center(pendingFile(), m_appConnection);
            center.removeAllPendingRequests();
            center.removePendingRequests({u"ID-1"_qs});
            QTest::qWait(50);
            center.deliverDue();
        }
        QVERIFY(!folder.exists());

        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        for (const NotificationRequest& r : reminders(startOfTest + 3600))
            center.add(r, [](auto) {});
        QTest::qWait(50);
        center.deliverDue();
        QVERIFY(!QFile::exists(DesktopNotificationCenter::senderFile(pendingFile())));

        // The same list in another layout: a scheduling run that adds the same again leaves it so.
        QFile file(pendingFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray laidOut = QJsonDocument::fromJson(file.readAll()).toJson(QJsonDocument::Indented);
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(laidOut);
        file.close();
        for (const NotificationRequest& r : reminders(startOfTest + 3600))
            center.add(r, [](auto) {});
        QTest::qWait(50);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), laidOut);
    }

    // A link or a FIFO named like the pending file or one of the two locks beside it is not used, as a file
    // that cannot be written: the copy answers, shows each due reminder once, and changes neither the
    // library nor the file in the way, nor writes what was in its place.
    void aFileInTheWayIsNotUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fifo");
        const QString pending = QStringLiteral("Lembretes pendentes.json");
        const QString pendingLock = QStringLiteral(".Lembretes pendentes.json.lock");
        const QString senderLock = QStringLiteral(".Envio de lembretes.trava");
        for (const QString& name : {pending, pendingLock, senderLock}) {
            QTest::addRow("%s: link to the library", qPrintable(name)) << name << false;
            QTest::addRow("%s: FIFO", qPrintable(name)) << name << true;
        }
    }
    void aFileInTheWayIsNotUsed()
    {
        QFETCH(QString, name);
        QFETCH(bool, fifo);
        publishService();
        const QDir folder = QFileInfo(pendingFile()).absoluteDir();
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString library = folder.filePath(QStringLiteral("Biblioteca.json"));
        const QString obstacle = folder.filePath(name);
        {
            QFile file(library);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"domains":[{"name":"exemplo.com.br"}],"version":1})");
        }
        const auto hash = [&] {
            QFile file(library);
            return file.open(QIODevice::ReadOnly)
                       ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                       : QByteArray();
        };
        const QByteArray before = hash();
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(obstacle).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(library, obstacle));
        const auto entry = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0
                       ? std::pair(st.st_mode & S_IFMT, QFileInfo(path).symLinkTarget())
                       : std::pair(mode_t(0), QString());
        };
        const auto obstacleBefore = entry(obstacle);
        const auto pendingBefore = entry(pendingFile());

        QProcess copy;
        startCopy(copy);
        tell(copy, "due");
        QCOMPARE(shownOnce(3), titles(reminders()));
        quit(copy);

        QCOMPARE(hash(), before);
        QCOMPARE(entry(obstacle), obstacleBefore);
        // Without its lock the pending file is not written either.
        if (!name.startsWith(u".Envio"))
            QCOMPARE(entry(pendingFile()), pendingBefore);
    }

    // A file damaged from outside keeps the whole reminders before the damage.
    void damagedFileKeepsWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept");
        const QByteArray first =
            "[{\"identifier\":\"X\",\"title\":\"t\",\"body\":\"b\",\"fireAt\":800000000}";
        QTest::newRow("cut in the first")
            << QByteArray("[{\"identifier\": \"X\", \"fireAt\": ") << QStringList();
        QTest::newRow("cut in the second") << first + ",{\"identifier\":\"Y\",\"fi" << QStringList{u"X"_qs};
        QTest::newRow("garbage after") << first + ", garbage" << QStringList{u"X"_qs};
        QTest::newRow("garbage") << QByteArray("\x7f\x45LF") << QStringList();
    }
    void damagedFileKeepsWhatCanBeRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        QDir().mkpath(QFileInfo(pendingFile()).absolutePath());
        QFile file(pendingFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QStringList ids;
        for (const NotificationRequest& r : stored())
            ids << r.identifier;
        QCOMPARE(ids, kept);
    }
};

// A notification service in a process of its own on the bus at `address`, which the test may stop and
// continue. Says "ready" once it holds the name.
int serviceOfItsOwn(const QString& address)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("service"));
    FakeNotifications service;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    std::cout << "ready" << std::endl;
    return QCoreApplication::exec();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == u"--copy")
        return copyOfTheApplication(args.at(2), args.at(3));
    if (args.size() >= 3 && args.at(1) == u"--service")
        return serviceOfItsOwn(args.at(2));
    DesktopNotificationsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktopnotifications.moc"
