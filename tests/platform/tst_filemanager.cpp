#include "PrivateBus.h"
#include "platform/FileManager.h"

#include <QTest>
#include <QUrl>

// A file manager of the test's own.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

class FileManagerTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheFileSelected_data()
    {
        QTest::addColumn<bool>("withFileManager");
        QTest::newRow("file manager answers") << true;
        QTest::newRow("none: falls back") << false;
    }
    void showsTheFileSelected()
    {
        QFETCH(bool, withFileManager);
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon is not available");
        FakeFileManager manager;
        QDBusConnection service = bus.connect(QStringLiteral("service"));
        if (withFileManager) {
            QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                           QDBusConnection::ExportAllSlots));
            QVERIFY(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        }
        // A name that would mean something to a shell reaches the file manager only as a file address.
        const QString path = QStringLiteral("/tmp/Pasta $(x); e #1/Biblioteca.json");
        bool fellBack = false;
        FileManager::showItem(
            path, [&] { fellBack = true; }, bus.connect(QStringLiteral("app")));
        if (withFileManager) {
            QTRY_COMPARE(manager.shown.size(), 1);
            QCOMPARE(QUrl(manager.shown[0]).toLocalFile(), path);
            QVERIFY(!fellBack);
        } else {
            QTRY_VERIFY(fellBack);
        }
    }
};

QTEST_GUILESS_MAIN(FileManagerTest)
#include "tst_filemanager.moc"
