/*
 * Checks that FileManager::showItem passes a path to a file manager reached over a private D-Bus,
 * and that it calls its fallback instead when no file manager is registered or the application has
 * no bus. Each row chooses whether a FakeFileManager registers on the bus and whether the app
 * connects to that bus at all.
 */
#include "FakeFileManager.h"
#include "PrivateBus.h"
#include "platform/FileManager.h"

#include <QTest>
#include <QUrl>

class FileManagerTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheFileSelected_data()
    {
        QTest::addColumn<bool>("withFileManager");
        QTest::addColumn<bool>("withBus");
        QTest::newRow("file manager answers") << true << true;
        QTest::newRow("none: falls back") << false << true;
        QTest::newRow("no session bus: falls back") << false << false;
    }
    void showsTheFileSelected()
    {
        QFETCH(bool, withFileManager);
        QFETCH(bool, withBus);
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon is not available");
        FakeFileManager manager;
        if (withFileManager)
            QVERIFY(manager.registerOn(bus.connect(QStringLiteral("service"))));
        // A name that would mean something to a shell reaches the file manager only as a file address.
        const QString path = QStringLiteral("/tmp/Pasta $(x); e #1/Biblioteca.json");
        bool fellBack = false;
        // A connection made only from a name, with no connect call, is not attached to any bus, so
        // showItem has nothing to reach.
        const QDBusConnection app =
            withBus ? bus.connect(QStringLiteral("app")) : QDBusConnection(QStringLiteral("no bus"));
        FileManager::showItem(
            path, [&] { fellBack = true; }, app);
        if (withFileManager) {
            // The call arrives through the event loop, so this polls until the fake manager has
            // recorded it.
            QTRY_COMPARE(manager.shown.size(), 1);
            QCOMPARE(QUrl(manager.shown[0]).toLocalFile(), path);
            QVERIFY(FakeFileManager::answersArrived(app));
            QVERIFY(!fellBack);
        } else {
            // Both fallback rows end here; the fallback may also run later, hence the polling
            // wait.
            QTRY_VERIFY(fellBack);
        }
    }
};

QTEST_GUILESS_MAIN(FileManagerTest)
#include "tst_filemanager.moc"
