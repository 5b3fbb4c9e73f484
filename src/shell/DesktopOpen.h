#pragma once

#include <QDBusConnection>
#include <QString>

class QUrl;
class QWidget;

// Where the application hands an address or a file to the desktop. Where the desktop cannot take it (no
// browser or file manager registered), an alert over the window of `from`, the widget whose link was used
// (or the owner of its menu), says so and writes the address out so that it can be copied.
namespace DesktopOpen {

// Opens `address` in the desktop's browser.
void webAddress(const QUrl& address, QWidget* from);

// Shows the library file at `path` selected in the file manager (org.freedesktop.FileManager1 on `bus`),
// or else opens its folder. The file manager answers later, so the alert may come after this returns.
void libraryFile(const QString& path, QWidget* from, QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace DesktopOpen
