#include "StoreWrites.h"
#include "TempLibrary.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "platform/MemoryNotificationCenter.h"
#include "shell/KestrivaneApp.h"
#include "shell/LocalReminders.h"
#include "shell/SettingsWindow.h"

#include <QLabel>
#include <QSettings>
#include <QTest>

// The application hands the library's domains to the reminders; the example window never does.
class ReminderWiringTest : public QObject {
    Q_OBJECT
private slots:
    void libraryDomainsReachTheReminders()
    {
        const TempLibraryFolder folder;
        QSettings settings(folder.dir.filePath("settings.ini"), QSettings::IniFormat);
        settings.setValue(LocalReminders::enabledKey, true);
        MemoryNotificationCenter center;
        LocalReminders reminders(center, &settings);
        KestrivaneApp app(folder.libraryPath());
        int updates = 0;
        connect(&app, &KestrivaneApp::remindersUpdate, &reminders, &LocalReminders::update);
        connect(&app, &KestrivaneApp::remindersUpdate, this, [&] { ++updates; });

        app.newLibraryWindow();
        QCOMPARE(updates, 1);
        QTRY_COMPARE(reminders.status(), u"0 lembretes agendados."_qs);

        OwnedDomain domain;
        domain.name = u"exemplo.com.br"_qs;
        domain.provider = u"Registro.br"_qs;
        domain.expiry = Clock::now().addingSeconds(40 * 86400.0);
        StoreWrites::saveDomain(app.store(), domain);
        QCOMPARE(updates, 2);
        QCOMPARE(reminders.domains().size(), 1);
        QTRY_COMPARE(reminders.status(), u"1 lembrete agendado."_qs);
        QCOMPARE(center.pending.size(), 1);
        QCOMPARE(center.pending[0].title, u"Renovação de exemplo.com.br"_qs);

        WorkspaceWindow* example = app.showExample();
        QVERIFY(example);
        QCOMPARE(updates, 2);
    }

    // The application's own reminders are made once the first window has drawn its first frame, and then
    // schedule the domains the window delivered at its start; later changes reach them as they come.
    void ownRemindersAfterTheFirstFrame()
    {
        const TempLibraryFolder folder;
        seed(folder, {"exemplo.com.br"});
        QSettings settings(folder.dir.filePath("settings.ini"), QSettings::IniFormat);
        settings.setValue(LocalReminders::enabledKey, true);
        MemoryNotificationCenter center;
        KestrivaneApp app(folder.libraryPath());
        int made = 0;
        app.setReminders([&] {
            ++made;
            return std::make_unique<LocalReminders>(center, &settings);
        });

        WorkspaceWindow* window = app.newLibraryWindow();
        QCOMPARE(made, 0);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(made, 1);
        QTRY_COMPARE(app.reminders()->status(), u"1 lembrete agendado."_qs);
        QCOMPARE(center.pending.size(), 1);
        QCOMPARE(center.pending[0].title, u"Renovação de exemplo.com.br"_qs);

        StoreWrites::saveDomain(app.store(), domain(u"outro.com.br"_qs));
        QTRY_COMPARE(app.reminders()->status(), u"2 lembretes agendados."_qs);
        app.newLibraryWindow();
        QTest::qWait(50);
        QCOMPARE(made, 1);
    }

    // The settings window asks for the reminders before the first frame: they are made at once, with the
    // domains already delivered, and not made again.
    void ownRemindersAskedForEarly()
    {
        const TempLibraryFolder folder;
        seed(folder, {"exemplo.com.br", "outro.com.br"});
        QSettings settings(folder.dir.filePath("settings.ini"), QSettings::IniFormat);
        MemoryNotificationCenter center;
        KestrivaneApp app(folder.libraryPath());
        QVERIFY(!app.reminders());
        int made = 0;
        app.setReminders([&] {
            ++made;
            return std::make_unique<LocalReminders>(center, &settings);
        });
        app.newLibraryWindow();
        LocalReminders* reminders = app.reminders();
        QVERIFY(reminders);
        QCOMPARE(made, 1);
        QCOMPARE(reminders->domains().size(), 2);
        QTest::qWait(50);
        QCOMPARE(app.reminders(), reminders);
        QCOMPARE(made, 1);
    }

    // Another copy wrote the library since this one read it, or the library's link now names another
    // library than the one this copy opened: this copy's view is out of date, and it schedules and drops
    // nothing, leaving what the other copy scheduled; a file only touched, its content the same, is still
    // this copy's.
    void aCopyWhoseLibraryChangedOnDiskDoesNotSchedule_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("written by another copy") << "rewritten";
        QTest::newRow("link pointed at another library") << "retargeted";
        QTest::newRow("touched only") << "touched";
    }
    void aCopyWhoseLibraryChangedOnDiskDoesNotSchedule()
    {
        QFETCH(QString, change);
        const TempLibraryFolder folder;
        const QString old = folder.dir.filePath(u"Velha.json"_qs);
        const QString fresh = folder.dir.filePath(u"Nova.json"_qs);
        if (change == u"retargeted") {
            seed(old, {"exemplo.com.br"});
            QVERIFY(QFile::link(old, folder.libraryPath()));
        } else {
            seed(folder.libraryPath(), {"exemplo.com.br"});
        }
        QSettings settings(folder.dir.filePath("settings.ini"), QSettings::IniFormat);
        settings.setValue(LocalReminders::enabledKey, true);
        MemoryNotificationCenter center;
        KestrivaneApp app(folder.libraryPath());
        app.setReminders([&] { return std::make_unique<LocalReminders>(center, &settings); });
        app.newLibraryWindow();
        QVERIFY(app.reminders());
        QTRY_COMPARE(app.reminders()->status(), u"1 lembrete agendado."_qs);
        const int adds = center.addCalls;

        if (change == u"rewritten") {
            LibraryStore other(folder.libraryPath(), LibraryData{});
            other.removeDomain(other.data().domains.at(0));
        } else if (change == u"retargeted") {
            seed(fresh, {"outra.com.br"});
            QVERIFY(QFile::remove(folder.libraryPath()));
            QVERIFY(QFile::link(fresh, folder.libraryPath()));
            // What a copy started on the other library scheduled.
            const OwnedDomain outra = LibraryStore(fresh, LibraryData{}).data().domains.at(0);
            center.pending.append(
                LocalReminders::request(outra, outra.expiry->addingSeconds(-7 * 86400.0), 7));
        } else {
            QFile file(folder.libraryPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                     QFileDevice::FileModificationTime));
        }
        const QList<NotificationRequest> before = center.pending;
        emit app.remindersUpdate(app.store().data().domains);
        if (change != u"touched") {
            // The lead changed here is not applied here, and "Ajustes" says so rather than the count.
            app.reminders()->setLeadDays(30);
            QTest::qWait(50);
            QCOMPARE(center.addCalls, adds);
            QCOMPARE(center.pending, before);
            QCOMPARE(app.reminders()->status(), LocalReminders::changedOnDiskText());
        } else {
            QTRY_COMPARE(center.addCalls, adds + 1);
        }
    }

    // A library that did not read opens empty, which is no removal: the reminders already pending, due or
    // ahead, stay as they are, and nothing is scheduled.
    void anUnreadLibraryKeepsTheReminders_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "cut short";
        QTest::newRow("from a later version") << "later version";
        QTest::newRow("too large") << "too large";
    }
    void anUnreadLibraryKeepsTheReminders()
    {
        QFETCH(QString, damage);
        const TempLibraryFolder folder;
        seed(folder, {"exemplo.com.br"});
        const OwnedDomain seeded = LibraryStore(folder.libraryPath(), LibraryData{}).data().domains.at(0);
        QFile file(folder.libraryPath());
        if (damage == u"cut short") {
            QVERIFY(file.resize(file.size() / 2));
        } else if (damage == u"too large") {
            QVERIFY(file.resize(LibraryStore::applicationByteLimit + 1));
        } else {
            LibraryData later;
            later.version = 2;
            later.domains = {seeded};
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(LibraryJson::encode(later));
            file.close();
        }
        QSettings settings(folder.dir.filePath("settings.ini"), QSettings::IniFormat);
        settings.setValue(LocalReminders::enabledKey, true);
        MemoryNotificationCenter center;
        center.pending = {LocalReminders::request(seeded, Clock::now().addingSeconds(-86400), 7),
                          LocalReminders::request(seeded, Clock::now().addingSeconds(30 * 86400.0), 7)};
        const QList<NotificationRequest> before = center.pending;
        KestrivaneApp app(folder.libraryPath());
        QVERIFY(app.store().loadIssue());
        app.setReminders([&] { return std::make_unique<LocalReminders>(center, &settings); });
        app.newLibraryWindow();
        QVERIFY(app.reminders());
        emit app.remindersUpdate(app.store().data().domains);
        QTRY_VERIFY(!app.reminders()->scheduling());
        QTest::qWait(50);
        QCOMPARE(center.pending, before);
        QCOMPARE(center.addCalls, 0);
        // "Ajustes" says so.
        QCOMPARE(app.reminders()->status(), LocalReminders::unreadText());
        SettingsWindow* window = app.showSettings(nullptr);
        QVERIFY(window);
        QCOMPARE(window->findChild<QLabel*>(u"remindersStatus"_qs)->text(), LocalReminders::unreadText());
    }

    // With no notification service, alfa's reminder has come and is not shown yet. A payment moves its
    // expiry, or a removal takes the domain away, and the reminder goes with it; the payment's next expiry
    // gets its own all the same, for a service that comes later. Undoing the change brings the reminder back
    // as it was, and it is shown once.
    void anUndoneChangeBringsItsDueReminderBack_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::newRow("payment") << true;
        QTest::newRow("removal") << false;
    }
    void anUndoneChangeBringsItsDueReminderBack()
    {
        QFETCH(bool, payment);
        const TempLibraryFolder folder;
        seed(folder, {"alfa.com.br"});
        const OwnedDomain alfa = LibraryStore(folder.libraryPath(), LibraryData{}).data().domains.at(0);
        QSettings settings(folder.dir.filePath("settings.ini"), QSettings::IniFormat);
        settings.setValue(LocalReminders::enabledKey, true);
        MemoryNotificationCenter center;
        center.isAvailable = false;
        const NotificationRequest due = LocalReminders::request(alfa, Clock::now().addingSeconds(-3600), 7);
        center.pending = {due};
        KestrivaneApp app(folder.libraryPath());
        app.setReminders([&] { return std::make_unique<LocalReminders>(center, &settings); });
        app.newLibraryWindow();
        QVERIFY(app.reminders());
        QTest::qWait(50);
        QCOMPARE(center.pending, QList{due});

        QList<NotificationRequest> next;
        if (payment) {
            Payment paid;
            paid.domainID = alfa.id;
            paid.amount = Decimal(40);
            paid.previousExpiry = alfa.expiry;
            paid.newExpiry = alfa.expiry->addingSeconds(365 * 86400.0);
            StoreWrites::recordPayment(app.store(), paid, alfa.expiry);
            const OwnedDomain renewed = app.store().data().domains.at(0);
            const auto at = LocalReminders::fireMoment(renewed, 7, Clock::now(), Calendar::current());
            QVERIFY(at);
            next = {LocalReminders::request(renewed, *at, 7)};
        } else {
            StoreWrites::removeDomain(app.store(), alfa.id);
        }
        QTRY_COMPARE(center.pending, next);
        app.store().undo();
        QCOMPARE(app.store().data().domains, QList{alfa});
        QTRY_COMPARE(center.pending, QList{due});
        QCOMPARE(center.deliverDue(), QList{due});
        emit app.remindersUpdate(app.store().data().domains);
        QTest::qWait(50);
        QVERIFY(center.deliverDue().isEmpty());
    }

private:
    static OwnedDomain domain(const QString& name)
    {
        OwnedDomain d;
        d.name = name;
        d.provider = u"Registro.br"_qs;
        d.expiry = Clock::now().addingSeconds(40 * 86400.0);
        return d;
    }

    static void seed(const TempLibraryFolder& folder, const QStringList& names)
    {
        seed(folder.libraryPath(), names);
    }
    static void seed(const QString& path, const QStringList& names)
    {
        LibraryStore store(path, LibraryData{});
        for (const QString& name : names)
            StoreWrites::saveDomain(store, domain(name));
    }
};

QTEST_MAIN(ReminderWiringTest)
#include "tst_reminderwiring.moc"
