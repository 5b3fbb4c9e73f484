#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>

// A file manager of the test's own, answering org.freedesktop.FileManager1 once registered on a bus.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    // Asked to hold its answers, it answers only when failHeld() makes it fail them, as one that hangs
    // until D-Bus gives up on it.
    bool holdsAnswers = false;

    void failHeld()
    {
        for (const auto& [connection, call] : std::as_const(m_held))
            connection.send(call.createErrorReply(QDBusError::NoReply, QStringLiteral("No reply")));
        m_held.clear();
    }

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
    void ShowItems(const QStringList& uris, const QString&)
    {
        shown += uris;
        if (holdsAnswers) {
            setDelayedReply(true);
            m_held.append({connection(), message()});
        }
    }

private:
    QList<std::pair<QDBusConnection, QDBusMessage>> m_held;
};
