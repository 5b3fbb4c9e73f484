#include "PrivateBus.h"
#include "platform/DesktopNotificationCenter.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The three reminders both copies of the application schedule, due since long.
QList<NotificationRequest> dueReminders()
{
    QList<NotificationRequest> due;
    for (const QString& id : {u"ID-1"_qs, u"ID-2"_qs, u"ID-3"_qs})
        due.append({id, u"Renovação"_qs, u"b"_qs, Instant{800'000'000}});
    return due;
}

// One copy of the application on the bus at `address`: says "ready", waits for a line, schedules the
// reminders and ends once none is pending.
int deliveringCopy(const QString& address, const QString& pendingFile)
{
    const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("copy"));
    DesktopNotificationCenter center(pendingFile, bus);
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    for (const NotificationRequest& r : dueReminders())
        center.add(r, [](auto) {});
    const bool done = QTest::qWaitFor([&center] {
        bool empty = false;
        center.pendingRequests([&empty](const QList<NotificationRequest>& p) { empty = p.isEmpty(); });
        return empty;
    });
    return done ? 0 : 1;
}

} // namespace

// A notification service of the test's own, answering as the desktop's would.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString app;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    QList<Shown> shown;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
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

    static QList<NotificationRequest> pending(DesktopNotificationCenter& center)
    {
        QList<NotificationRequest> result;
        center.pendingRequests([&](QList<NotificationRequest> p) { result = p; });
        return result;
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
        const NotificationRequest later{u"ID-2"_qs, u"Renovação de b.com"_qs, u"b"_qs, Instant{800'864'000}};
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
        for (QProcess& copy : copies) {
            copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copy.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--delivering-copy"), m_bus->address(), pendingFile()});
            QVERIFY(copy.waitForStarted());
        }
        for (QProcess& copy : copies)
            QVERIFY(QTest::qWaitFor([&copy] { return copy.canReadLine(); }) &&
                    copy.readLine().trimmed() == "ready");
        for (QProcess& copy : copies)
            copy.write("go\n");
        for (QProcess& copy : copies) {
            QTRY_VERIFY_WITH_TIMEOUT(copy.state() == QProcess::NotRunning, 20'000);
            QCOMPARE(copy.exitCode(), 0);
        }
        QStringList sent;
        for (const FakeNotifications::Shown& shown : std::as_const(m_service.shown))
            sent << shown.summary;
        QCOMPARE(sent.size(), dueReminders().size());
    }

    void unreadableFileStartsEmpty()
    {
        QDir().mkpath(QFileInfo(pendingFile()).absolutePath());
        QFile file(pendingFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[{\"identifier\": \"X\", \"fireAt\": ");
        file.close();
        DesktopNotificationCenter center(pendingFile(), m_appConnection);
        QVERIFY(pending(center).isEmpty());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == u"--delivering-copy")
        return deliveringCopy(args.at(2), args.at(3));
    DesktopNotificationsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktopnotifications.moc"
