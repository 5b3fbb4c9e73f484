/*
 * Sends one asynchronous ShowItems call to the freedesktop file manager interface and runs the
 * fallback only when that call ends in an error, whether it fails at once or later.
 */
#include "platform/FileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QUrl>

void FileManager::showItem(const QString& path, std::function<void()> fallback, QDBusConnection bus)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup identifier; the path goes as one fully
    // encoded file URL and the identifier is left empty.
    message << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    const QDBusPendingCall call = bus.asyncCall(message);
    // Without a session bus the call has failed already, and a watcher would never report it.
    if (call.isFinished()) {
        if (call.isError() && fallback)
            fallback();
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback = std::move(fallback)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         if (w->isError() && fallback)
                             fallback();
                     });
}
