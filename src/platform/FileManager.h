#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>

namespace FileManager {

// Asks the desktop's file manager (org.freedesktop.FileManager1) to open the folder of `path` with the
// file selected; `fallback` runs when no file manager answers, also when there is no session bus.
void showItem(const QString& path, std::function<void()> fallback,
              QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace FileManager
