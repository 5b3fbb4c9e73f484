#include "platform/DesktopNotificationCenter.h"
#include "platform/SystemLanguageModel.h"
#include "shell/KestrivaneApp.h"
#include "shell/LocalReminders.h"
#include "shell/SettingsWindow.h"
#include "shell/WorkspaceMenuView.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KestrivaneApp::setUpApplication();

    // The on-device model every feature asks first; this system offers none.
    LanguageModel::install(std::make_shared<SystemLanguageModel>());

    DesktopNotificationCenter notifications(DesktopNotificationCenter::defaultPendingFile());
    LocalReminders reminders(notifications);
    KestrivaneApp kestrivane;
    QObject::connect(&kestrivane, &KestrivaneApp::remindersUpdate, &reminders, &LocalReminders::update);

    // One settings window, kept while the application runs and closed before the store goes.
    std::unique_ptr<SettingsWindow> settings;
    QObject::connect(&kestrivane, &KestrivaneApp::settingsRequested, &kestrivane, [&](QWidget* from) {
        if (!settings)
            settings = std::make_unique<SettingsWindow>(kestrivane.store(), reminders);
        settings->present(from);
    });

    QObject::connect(&kestrivane, &KestrivaneApp::windowCreated, &kestrivane,
                     [&kestrivane](WorkspaceWindow* window) {
                         WorkspaceMenuView::install(
                             *window, [&kestrivane] { kestrivane.showExample(); },
                             [&kestrivane] { kestrivane.newLibraryWindow(); });
                     });
    kestrivane.newLibraryWindow();
    return app.exec();
}
