#include "TempLibrary.h"
#include "core/LibraryStore.h"
#include "platform/MemoryNotificationCenter.h"
#include "shell/KestrivaneApp.h"
#include "shell/LocalReminders.h"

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
        app.store().saveDomain(domain);
        QCOMPARE(updates, 2);
        QCOMPARE(reminders.domains().size(), 1);
        QTRY_COMPARE(reminders.status(), u"1 lembrete agendado."_qs);
        QCOMPARE(center.pending.size(), 1);
        QCOMPARE(center.pending[0].title, u"Renovação de exemplo.com.br"_qs);

        WorkspaceWindow* example = app.showExample();
        QVERIFY(example);
        QCOMPARE(updates, 2);
    }
};

QTEST_MAIN(ReminderWiringTest)
#include "tst_reminderwiring.moc"
