#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>

// A file manager of the test's own, answering org.freedesktop.FileManager1 once registered on a bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;

    bool registerOn(QDBusConnection bus)
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    // Waits until the answers to what `caller` asked of the file manager before have reached it: the answer
    // to a later call comes after them.
    static bool answersArrived(QDBusConnection caller)
    {
        QDBusPendingCallWatcher ping(caller.asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))));
        QSignalSpy finished(&ping, &QDBusPendingCallWatcher::finished);
        return finished.wait();
    }

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};
