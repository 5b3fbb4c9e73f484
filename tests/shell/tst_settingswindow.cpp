/*
 * Tests the settings window's reminders switch, lead-time picker, status line, library button and
 * closing keys, each test over a fresh settings file, an in-memory notification center and a
 * scripted alert dialog. init removes the library and settings files and makes the settings,
 * center and alert script; open then makes the store, the reminders over that center and settings,
 * and the window over both, and shows it. cleanup uninstalls the scripted dialog and tears the
 * objects down in the reverse of that order, so the window goes before the reminders and store it
 * was given. Tests that ask a file manager run over a private D-Bus session and are skipped where
 * no dbus-daemon runs.
 */
#include "DesktopUrlHandler.h"
#include "FakeFileManager.h"
#include "PrivateBus.h"
#include "core/LibraryStore.h"
#include "platform/MemoryNotificationCenter.h"
#include "shell/LocalReminders.h"
#include "shell/MessageDialog.h"
#include "shell/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class SettingsWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Remade in init on a file init has just removed, so every test starts from the reminders'
    // default settings.
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<MemoryNotificationCenter> m_center;
    std::unique_ptr<LibraryStore> m_store;
    std::unique_ptr<LocalReminders> m_reminders;
    std::unique_ptr<SettingsWindow> m_window;
    // Installed as the message dialog in init; tests script its next button and read back the
    // alerts it was shown and their parents.
    ScriptedMessageDialog m_alerts;

    // init removes this file before each test, so a test that needs it to exist writes it itself.
    QString libraryPath() const { return m_dir.filePath(QStringLiteral("Biblioteca.json")); }

    // Values a test puts in m_settings or m_center before calling this are what the new reminders
    // and window read at construction; a nullopt file gives a store with no library file.
    void open(std::optional<QString> file)
    {
        m_store = std::make_unique<LibraryStore>(file, LibraryData{});
        m_reminders = std::make_unique<LocalReminders>(*m_center, m_settings.get());
        m_window = std::make_unique<SettingsWindow>(*m_store, *m_reminders);
        m_window->show();
    }
    // The window over a library file that exists, asking the file manager on `bus`: the connection it asks
    // through.
    QDBusConnection openOnBus(PrivateBus& bus)
    {
        // An empty file is enough for the window to treat the library as present and enable its
        // button; qFatal is used because QVERIFY cannot return from a function with a result.
        QFile file(libraryPath());
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the library file");
        file.close();
        open(libraryPath());
        // The window's calls go out through this connection, which is also the one
        // FakeFileManager::answersArrived is asked about.
        const QDBusConnection app = bus.connect(QStringLiteral("app"));
        m_window->setFileManagerBus(app);
        return app;
    }
    template <typename T> T* find(const char* name)
    {
        // Gives nullptr when no child has that name, which storeWithoutFileHasNoButton relies on.
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A missing file makes QFile::remove fail harmlessly; either way the test starts with no
        // library and no stored settings.
        QFile::remove(libraryPath());
        QFile::remove(m_dir.filePath("settings.ini"));
        m_settings = std::make_unique<QSettings>(m_dir.filePath("settings.ini"), QSettings::IniFormat);
        m_center = std::make_unique<MemoryNotificationCenter>();
        m_alerts = ScriptedMessageDialog();
        MessageDialog::install(&m_alerts);
    }
    void cleanup()
    {
        // Uninstalled first, so nothing torn down below reaches an alert script that init is about
        // to replace.
        MessageDialog::install(nullptr);
        m_window.reset();
        m_reminders.reset();
        m_store.reset();
        m_center.reset();
        m_settings.reset();
    }

    void offShowsStoredLeadButCannotChange()
    {
        // A stored lead with reminders off: the picker shows 15 days but stays disabled, and the
        // status line is hidden.
        m_settings->setValue(LocalReminders::leadDaysKey, 15);
        open(libraryPath());
        QCOMPARE(m_window->size(), QSize(490, 400));
        auto* picker = find<QComboBox>("leadDaysPicker");
        QStringList labels;
        for (int i = 0; i < picker->count(); ++i)
            labels.append(picker->itemText(i));
        QCOMPARE(labels, (QStringList{"1 dia", "7 dias", "15 dias", "30 dias"}));
        QCOMPARE(picker->currentText(), u"15 dias"_qs);
        QVERIFY(!picker->isEnabled());
        QVERIFY(!find<QCheckBox>("remindersSwitch")->isChecked());
        QVERIFY(find<QLabel>("remindersStatus")->isHidden());
    }

    void choosingLeadStoresAndReschedules()
    {
        m_settings->setValue(LocalReminders::enabledKey, true);
        open(libraryPath());
        auto* picker = find<QComboBox>("leadDaysPicker");
        QVERIFY(picker->isEnabled());
        // With no lead stored, the picker starts at the seven-day option.
        QCOMPARE(picker->currentText(), u"7 dias"_qs);

        // The same option chosen again is stored as well.
        emit picker->activated(picker->currentIndex());
        // A second QSettings on the same file reads the value back, showing that choosing the
        // current option again stored it.
        QCOMPARE(QSettings(m_settings->fileName(), QSettings::IniFormat)
                     .value(LocalReminders::leadDaysKey)
                     .toInt(),
                 7);

        picker->setFocus();
        // Home moves the combo to its first item, which both changes the reminders' lead and
        // stores 1 in the settings.
        QTest::keyClick(picker, Qt::Key_Home);
        QCOMPARE(picker->currentText(), u"1 dia"_qs);
        QCOMPARE(m_reminders->leadDays(), 1);
        QCOMPARE(QSettings(m_settings->fileName(), QSettings::IniFormat)
                     .value(LocalReminders::leadDaysKey)
                     .toInt(),
                 1);
        auto* status = find<QLabel>("remindersStatus");
        // Scheduling runs after the lead changes, so the status is waited for; with no domains the
        // count is zero.
        QTRY_COMPARE(status->text(), u"0 lembretes agendados."_qs);
        QVERIFY(status->isVisible());
    }

    void refusedSwitchStaysOff()
    {
        // notDetermined makes the switch ask for permission, grantOnRequest false makes that
        // request a refusal, and holdReplies keeps the reply back until releaseHeld.
        m_center->authorization = NotificationAuthorization::notDetermined;
        m_center->grantOnRequest = false;
        m_center->holdReplies = true;
        open(libraryPath());
        auto* toggle = find<QCheckBox>("remindersSwitch");
        // Clicked near its left edge at mid-height so the press lands on the check box itself.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
        // While the permission is being asked the switch cannot be flipped again.
        QVERIFY(m_reminders->requesting());
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
        QVERIFY(!toggle->isChecked());
        // The held refusal arrives now: the request ends, the switch stays off and the status asks
        // for permission.
        m_center->releaseHeld();
        QVERIFY(!m_reminders->requesting());
        QVERIFY(!toggle->isChecked());
        QCOMPARE(find<QLabel>("remindersStatus")->text(), LocalReminders::permissionText());
        QVERIFY(find<QLabel>("remindersStatus")->isVisible());
    }

    // The status line follows the notification center as soon as it tells: once what could not be kept is
    // kept, and once the service answers again, with no return to the application in between.
    void theStatusFollowsTheCenter()
    {
        m_settings->setValue(LocalReminders::enabledKey, true);
        // The center fails to keep what is scheduled and reports the desktop service as
        // unanswered, so the status carries both sentences joined by a space.
        m_center->saves = false;
        m_center->authorization = NotificationAuthorization::unanswered;
        open(libraryPath());
        // An empty domain list still runs a scheduling pass, which produces the first status.
        m_reminders->update({});
        auto* status = find<QLabel>("remindersStatus");
        QTRY_COMPARE(status->text(),
                     LocalReminders::notSavedText() + u" "_qs + NotificationCenter::unansweredText());
        m_center->saves = true;
        // No call to update follows: stateChanged alone must rewrite the status, and the plain
        // QCOMPARE expects that at once.
        emit m_center->stateChanged();
        QCOMPARE(status->text(),
                 u"0 lembretes agendados. O serviço de notificações da área de trabalho não respondeu."_qs);
        m_center->authorization = NotificationAuthorization::authorized;
        emit m_center->stateChanged();
        QCOMPARE(status->text(), u"0 lembretes agendados."_qs);
        QVERIFY(status->isVisible());
    }

    // While the desktop is asked, the switch keeps the focus and takes no flip: a second Space presses
    // nothing, neither the switch nor the button after it.
    void theSwitchKeepsTheFocusWhileAsking()
    {
        // The held reply keeps the permission request open; the library file is written so the
        // button after the switch is enabled and could take a Space.
        m_center->holdReplies = true;
        QFile file(libraryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        open(libraryPath());
        QVERIFY(find<QPushButton>("showLibraryButton")->isEnabled());
        // Key clicks go to the focus of the active window, so the window is made active first.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* toggle = find<QCheckBox>("remindersSwitch");
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(m_reminders->requesting());
        QCOMPARE(QApplication::focusWidget(), toggle);
        int pressed = 0;
        connect(find<QPushButton>("showLibraryButton"), &QPushButton::pressed, this, [&] { ++pressed; });
        // Sent to whatever holds the focus now; had the focus left the switch for the button,
        // pressed would count one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(pressed, 0);
        QVERIFY(!toggle->isChecked());
        m_center->releaseHeld();
        QVERIFY(!m_reminders->requesting());
        // The default center grants, so the released reply turns the switch on and the focus is
        // still where the first Space was pressed.
        QVERIFY(toggle->isChecked());
        QCOMPARE(QApplication::focusWidget(), toggle);
    }

    void grantedSwitchTurnsOn()
    {
        // Default center: permission is granted, and the switch turns on once the reply is
        // handled, hence QTRY.
        open(libraryPath());
        auto* toggle = find<QCheckBox>("remindersSwitch");
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
        QTRY_VERIFY(toggle->isChecked());
        QVERIFY(find<QComboBox>("leadDaysPicker")->isEnabled());
    }

    void libraryButtonFollowsTheFile()
    {
        open(libraryPath());
        QCOMPARE(find<QLabel>("libraryPlace")->text(), u"Local, neste computador"_qs);
        auto* button = find<QPushButton>("showLibraryButton");
        QVERIFY(button && button->isVisible());
        // The library file does not exist yet, so the button shows but is disabled.
        QVERIFY(!button->isEnabled());

        QFile file(libraryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The window checks the file again on the store's dataChanged, raised here by hand after
        // creating it.
        emit m_store->dataChanged();
        QVERIFY(button->isEnabled());

        // Removed from outside while the window was closed: reopening shows the button disabled.
        m_window->hide();
        QVERIFY(QFile::remove(libraryPath()));
        // Showing the window again checks the file anew, so the removal made while hidden disables
        // the button.
        m_window->show();
        QVERIFY(!button->isEnabled());
    }

    // The library file selected in the file manager; with none, its folder opened; where the desktop opens
    // neither, an alert over the window that names the folder.
    void libraryButtonShowsTheFile_data()
    {
        QTest::addColumn<bool>("fileManager");
        QTest::addColumn<bool>("folderOpens");
        QTest::newRow("file manager") << true << false;
        QTest::newRow("no file manager, folder opened") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void libraryButtonShowsTheFile()
    {
        QFETCH(bool, fileManager);
        QFETCH(bool, folderOpens);
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon is not available");
        FakeFileManager manager;
        // Without the service on the bus, the window falls back to the desktop's handler for file
        // URLs, set below to open or refuse the folder.
        if (fileManager)
            QVERIFY(manager.registerOn(bus.connect(QStringLiteral("service"))));
        DesktopUrlHandler desktop(QStringLiteral("file"), folderOpens ? DesktopUrlHandler::Answer::opens
                                                                      : DesktopUrlHandler::Answer::refuses);
        const QDBusConnection app = openOnBus(bus);

        QTest::mouseClick(find<QPushButton>("showLibraryButton"), Qt::LeftButton);
        if (fileManager) {
            QTRY_COMPARE(manager.shown, QStringList{QUrl::fromLocalFile(libraryPath()).toString()});
            QVERIFY(FakeFileManager::answersArrived(app));
        } else if (folderOpens) {
            QTRY_COMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
        } else {
            QTRY_COMPARE(m_alerts.shown.size(), 1);
            const AlertMessage& alert = m_alerts.shown.first();
            QCOMPARE(alert.title, QStringLiteral("Não foi possível mostrar a biblioteca"));
            // The alert names the folder with the platform's separators.
            QVERIFY2(alert.text.contains(QDir::toNativeSeparators(m_dir.path())), qPrintable(alert.text));
            QCOMPARE(alert.buttons.size(), 1);
            // The alert is parented on the settings window rather than shown without a parent.
            QCOMPARE(m_alerts.parents.first(), static_cast<const QWidget*>(m_window.get()));
        }
        if (fileManager || folderOpens)
            QVERIFY(m_alerts.shown.isEmpty());
    }

    // A file manager that answers only after the window was closed: the closed window, even shown again
    // meanwhile, neither opens the folder nor shows an alert.
    void aClosedWindowGetsNoLateAnswer_data()
    {
        QTest::addColumn<bool>("folderOpens");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("folder would open") << true << false;
        QTest::newRow("alert, window shown again") << false << true;
    }
    void aClosedWindowGetsNoLateAnswer()
    {
        QFETCH(bool, folderOpens);
        QFETCH(bool, reopened);
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon is not available");
        FakeFileManager manager;
        // The manager receives the call but keeps its answer until failHeld, letting the window
        // close first.
        manager.holdsAnswers = true;
        QVERIFY(manager.registerOn(bus.connect(QStringLiteral("service"))));
        DesktopUrlHandler desktop(QStringLiteral("file"), folderOpens ? DesktopUrlHandler::Answer::opens
                                                                      : DesktopUrlHandler::Answer::refuses);
        const QDBusConnection app = openOnBus(bus);

        QTest::mouseClick(find<QPushButton>("showLibraryButton"), Qt::LeftButton);
        QTRY_COMPARE(manager.shown.size(), 1);
        m_window->close();
        if (reopened)
            m_window->show();
        // A failed answer is what would lead an open window to open the folder or show an alert.
        manager.failHeld();
        QVERIFY(FakeFileManager::answersArrived(app));
        // Lets the late reply's handling run before checking that it did nothing.
        QCoreApplication::processEvents();
        QVERIFY(desktop.opened.isEmpty());
        QVERIFY(m_alerts.shown.isEmpty());
    }

    // Ctrl+W and Ctrl+Q as in the library windows, whatever keyboard scheme the platform theme reports, and
    // Escape as on every sheet, also with the focus on a control.
    void closesWithTheDesktopKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W) << QString();
        QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << QString();
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape) << QString();
        QTest::newRow("Escape on the lead time") << QKeySequence(Qt::Key_Escape) << "leadDaysPicker";
        QTest::newRow("Escape on the switch") << QKeySequence(Qt::Key_Escape) << "remindersSwitch";
    }
    void closesWithTheDesktopKeys()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, focus);
        open(libraryPath());
        // Shortcuts act only in the active window.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QWidget* target = m_window.get();
        if (!focus.isEmpty()) {
            target = m_window->findChild<QWidget*>(focus);
            // The lead picker is disabled while reminders are off, so it is enabled here to be
            // able to hold the focus.
            target->setEnabled(true);
            target->setFocus();
            QVERIFY(target->hasFocus());
        }
        QTest::keySequence(target, keys);
        // Closing may finish on a later pass of the event loop, hence QTRY.
        QTRY_VERIFY(m_window->isHidden());
    }

    void storeWithoutFileHasNoButton()
    {
        // A store with no file has nothing to show in a file manager.
        open(std::nullopt);
        QVERIFY(!find<QPushButton>("showLibraryButton"));
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
