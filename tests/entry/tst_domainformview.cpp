/*
 * Tests the DomainEditor dialog through its widgets: how WorkspaceWindow opens it as a sheet, what
 * each key does in each control, where focus goes, and what the visible lines show. Widgets are
 * found by object name with child<>(). Keys are sent with QTest, after making the window or editor
 * active so the events reach the right place. Most tests use EntryTestCase's scripted lookup seam.
 * The last test instead runs the real registration service against two local HTTP servers. Each
 * test checks the store afterwards to prove whether a key saved or not.
 */
#include "EntryTestSupport.h"
#include "FinanceTestSupport.h"
#include "GnomeButtonKeys.h"
#include "LocalHttpServer.h"
#include "ReroutingTransport.h"
#include "StoreWrites.h"
#include "TextFit.h"
#include "core/LibraryStore.h"
#include "entry/DomainEditor.h"
#include "entry/DomainEditorModel.h"
#include "entry/MessageLineWidget.h"
#include "shell/ButtonKeys.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

class DomainFormViewTest : public QObject, EntryTestCase {
    Q_OBJECT

private slots:
    // The button key handling is installed once, before any test builds a dialog.
    void initTestCase() { ButtonKeys::install(); }
    // Under this clock, switching the expiry on in a new form gives 14 December 2026, which
    // ctrlReturnSavesFromEveryField expects at the start of that day.
    void init() { start(saoPaulo(2026, 12, 14, 10)); }
    void cleanup() { finish(); }

    // The toolbar's "+" and the menu command open the form over the window; the menu waits for it.
    void windowOpensTheForm_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("toolbar") << true;
        QTest::newRow("menu command") << false;
    }
    // Both entry points open the same window-modal sheet at a fixed 510 by 598 size, with save and
    // lookup off for the empty name. While it is open, the menu disables adding and the payments
    // section. Escape closes it and enables adding again.
    void windowOpensTheForm()
    {
        QFETCH(bool, fromToolbar);
        WorkspaceWindow window(*store);
        WorkspaceMenuView* menu = WorkspaceMenuView::install(
            window, [] {}, [] {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (fromToolbar)
            window.findChild<QAction*>("add-domain")->trigger();
        else
            menu->findChild<QAction*>("command.add")->trigger();
        auto* editor = qobject_cast<DomainEditor*>(window.sheetDialog());
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->windowModality(), Qt::WindowModal);
        QCOMPARE(editor->size(), QSize(510, 598));
        QCOMPARE(child<QLabel>(editor, "title")->text(), QStringLiteral("Adicionar domínio"));
        QCOMPARE(child<QPushButton>(editor, "save")->text(), QStringLiteral("Adicionar"));
        QVERIFY(!child<QPushButton>(editor, "save")->isEnabled());
        QVERIFY(!child<QPushButton>(editor, "lookup")->isEnabled());
        QCOMPARE(child<QLineEdit>(editor, "name")->text(), QString());
        QVERIFY(!menu->findChild<QAction*>("command.add")->isEnabled());
        QVERIFY(!menu->findChild<QAction*>("command.section.payments")->isEnabled());
        QTest::keyClick(editor, Qt::Key_Escape);
        // sheet() is empty once the dialog is closed.
        QVERIFY(!window.sheet());
        QVERIFY(menu->findChild<QAction*>("command.add")->isEnabled());
    }

    // Return in the name field looks up and never saves; Return elsewhere saves; Edit then offers the undo.
    void returnKeys()
    {
        // The lookup is asked with the text exactly as typed, capitals included. The stored name
        // is lowercased only on save.
        WorkspaceWindow window(*store);
        WorkspaceMenuView* menu = WorkspaceMenuView::install(
            window, [] {}, [] {});
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.presentSheet(WorkspaceSheet::add);
        auto* editor = qobject_cast<DomainEditor*>(window.sheetDialog());
        QVERIFY(editor);
        // Making the editor active sends the key clicks to its fields rather than to the window
        // behind it.
        QApplication::setActiveWindow(editor);
        auto* name = child<QLineEdit>(editor, "name");
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, "Exemplo.com.br");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(lookup->asked(), QStringList{"Exemplo.com.br"});
        QVERIFY(editor->isVisible());
        QVERIFY(store->data().domains.isEmpty());
        auto* busy = child<QWidget>(editor, "lookupBusy");
        QVERIFY(busy->isVisible());
        QCOMPARE(busy->accessibleName(), QStringLiteral("Consultando registro"));
        QVERIFY(!child<QPushButton>(editor, "lookup")->isEnabled());

        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(
            "exemplo.com.br", "Registro Exemplo", at("UTC", 2027, 5, 1, 3), {"a.dns.br", "b.dns.br"})));
        QVERIFY(!busy->isVisible());
        auto* feedback = child<MessageLineWidget>(editor, "feedback");
        QVERIFY(feedback->isVisible());
        // The 03:00 UTC expiry on 1 May becomes the 1 May day, written as a Portuguese day with a
        // short month.
        QCOMPARE(feedback->text(),
                 QStringLiteral("Vencimento do registro aplicado ao formulário: 1 de mai. de 2027."));
        QCOMPARE(feedback->symbol(), QStringLiteral("checkmark.circle"));
        QCOMPARE(child<QLineEdit>(editor, "provider")->text(), QStringLiteral("Registro Exemplo"));
        QVERIFY(child<QCheckBox>(editor, "hasExpiry")->isChecked());
        QVERIFY(child<QDateEdit>(editor, "expiry")->isVisible());
        QCOMPARE(child<QDateEdit>(editor, "expiry")->date(), QDate(2027, 5, 1));
        auto* nameservers = child<QLabel>(editor, "nameservers");
        QVERIFY(nameservers->isVisible());
        QCOMPARE(nameservers->text(), QStringLiteral("a.dns.br\nb.dns.br"));

        // Return in another field saves and closes.
        QPointer<DomainEditor> guard(editor);
        auto* cost = child<QLineEdit>(editor, "cost");
        cost->setFocus();
        QTest::keyClicks(cost, "49,90");
        QTest::keyClick(cost, Qt::Key_Return);
        QCOMPARE(store->data().domains.size(), 1);
        QCOMPARE(store->data().domains.first().name, QStringLiteral("exemplo.com.br"));
        QCOMPARE(store->data().domains.first().annualCost, std::optional(dec("49.9")));
        QVERIFY(!window.sheet());
        QTRY_VERIFY(!guard);
        // The undo command's text takes the save's undo label.
        QCOMPARE(menu->findChild<QAction*>("command.undo")->text(),
                 QStringLiteral("Desfazer cadastro de domínio"));
    }

    // Enter on a focused button presses that button, as Space does: on "Cancelar" it cancels and adds
    // nothing, on the lookup it looks up; in a field it still runs the marked default, "Adicionar".
    void enterPressesTheFocusedButton_data()
    {
        // In the GNOME rows, a GnomeButtonKeys filter is put on the focused control before the key
        // is pressed. In the keypad rows, Enter is sent with KeypadModifier.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("gnomeKeys");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("Return on Cancelar") << "cancel" << int(Qt::Key_Return) << false << false << false;
        QTest::newRow("keypad Enter on Cancelar")
            << "cancel" << int(Qt::Key_Enter) << false << false << false;
        QTest::newRow("Return on Cancelar, GNOME's keys")
            << "cancel" << int(Qt::Key_Return) << true << false << false;
        QTest::newRow("Return on the lookup") << "lookup" << int(Qt::Key_Return) << false << false << true;
        QTest::newRow("Return on the expiry switch")
            << "hasExpiry" << int(Qt::Key_Return) << false << true << false;
        QTest::newRow("Return on the expiry switch, GNOME's keys")
            << "hasExpiry" << int(Qt::Key_Return) << true << true << false;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, gnomeKeys);
        QFETCH(bool, added);
        QFETCH(bool, lookedUp);
        WorkspaceWindow window(*store);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.presentSheet(WorkspaceSheet::add);
        QPointer<DomainEditor> editor = qobject_cast<DomainEditor*>(window.sheetDialog());
        QVERIFY(editor);
        QApplication::setActiveWindow(editor);
        auto* name = child<QLineEdit>(editor, "name");
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, "exemplo.com.br");
        // Tab by Tab, as a person reaches it.
        auto* target = child<QWidget>(editor, qPrintable(focus));
        // At most 30 Tabs are sent, so a control outside the tab chain fails the comparison below
        // instead of looping forever.
        for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        GnomeButtonKeys gnome;
        // The filter is installed only after the Tab walk, so it cannot change how focus moves.
        if (gnomeKeys)
            target->installEventFilter(&gnome);
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(store->data().domains.size(), added ? 1 : 0);
        QCOMPARE(lookup->asked(), lookedUp ? QStringList{"exemplo.com.br"} : QStringList());
        // Only a lookup leaves the sheet open. Cancelling and saving both close it.
        QCOMPARE(bool(window.sheet()), lookedUp);
        if (focus == "cancel")
            QTRY_VERIFY(!editor);
    }

    // In the notes Return breaks the line and Ctrl+Return saves; Return in a one-line field saves.
    void notesKeys()
    {
        DomainEditor editor(*store, std::nullopt, "exemplo.com.br");
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto* notes = child<QPlainTextEdit>(&editor, "notes");
        notes->setFocus();
        QTest::keyClicks(notes, "Conta da empresa");
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, "Projeto novo");
        QTest::keyClick(notes, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(notes, "Fim");
        QCOMPARE(notes->toPlainText(), QStringLiteral("Conta da empresa\nProjeto novo\nFim"));
        QVERIFY(editor.isVisible());
        QVERIFY(store->data().domains.isEmpty());

        QTest::keyClick(notes, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!editor.isVisible());
        QCOMPARE(store->data().domains.size(), 1);
        QCOMPARE(store->data().domains.first().notes, QStringLiteral("Conta da empresa\nProjeto novo\nFim"));
    }

    // Ctrl+Return and keypad Ctrl+Enter save from every field, not only from the notes.
    void ctrlReturnSavesFromEveryField_data()
    {
        // There are rows for every named control, including the lookup button and the notes.
        addSaveKeyRows(
            {"name", "lookup", "provider", "hasExpiry", "expiry", "cost", "currency", "autoRenew", "notes"});
    }
    void ctrlReturnSavesFromEveryField()
    {
        DomainEditor editor(*store, std::nullopt, "exemplo.com.br");
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Clicking the switch turns the expiry on with the picker's default day, taken from the
        // clock.
        child<QCheckBox>(&editor, "hasExpiry")->click();
        QTest::keyClicks(child<QLineEdit>(&editor, "cost"), "49,90");
        pressSaveKey(&editor);
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The save key never starts a lookup, even from the name field or the lookup button.
        QVERIFY(lookup->asked().isEmpty());
        QCOMPARE(store->data().domains.size(), 1);
        QCOMPARE(store->data().domains.first().name, QStringLiteral("exemplo.com.br"));
        QCOMPARE(store->data().domains.first().annualCost, std::optional(dec("49.9")));
        QCOMPARE(store->data().domains.first().expiry, std::optional(saoPaulo(2026, 12, 14, 0)));
    }

    // After a lookup asked with the button, the focus comes back to the button: the provider's text is
    // never left selected for the next key to overwrite.
    void lookupKeepsTheProviderUnselected_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("failed") << true;
        QTest::newRow("not registered") << false;
    }
    // The provider is typed first so it holds text that a stray selection could lose. The button
    // is then pressed with Space, after Tab-style focus.
    void lookupKeepsTheProviderUnselected()
    {
        QFETCH(bool, fails);
        DomainEditor editor(*store, std::nullopt, "exemplo.com.br");
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto* provider = child<QLineEdit>(&editor, "provider");
        QTest::keyClicks(provider, "Meu provedor");
        // The selection is cleared here, so any selection seen later comes from the form.
        provider->deselect();
        auto* button = child<QPushButton>(&editor, "lookup");
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(lookup->asked(), QStringList{"exemplo.com.br"});
        QVERIFY(!provider->hasFocus());
        QVERIFY(!provider->hasSelectedText());
        if (fails)
            QVERIFY(lookup->fail(RegistrationError::Kind::networkUnavailable));
        else
            QVERIFY(
                lookup->answer(RegistrationResult{"exemplo.com.br", false, std::nullopt, std::nullopt, {}}));
        QVERIFY(child<MessageLineWidget>(&editor, "feedback")->isVisible());
        QVERIFY(!provider->hasFocus());
        QVERIFY(!provider->hasSelectedText());
        QVERIFY(button->hasFocus());
        // The next key goes where the person left the focus, never into the provider.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(provider->text(), QStringLiteral("Meu provedor"));
    }

    // Editing opens with no field focused; the first Tab reaches the name, not the area around the form,
    // which shows no focus.
    void firstTabReachesTheName()
    {
        // The record needs only a name to be stored and then opened for editing.
        OwnedDomain d;
        d.name = QStringLiteral("loja.com.br");
        StoreWrites::saveDomain(*store, d);
        DomainEditor editor(*store, store->data().domains.constFirst());
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Opening an edited record focuses the dialog itself, not any field.
        QTRY_COMPARE(QApplication::focusWidget(), &editor);
        QTest::keyClick(&editor, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&editor, "name"));
    }

    // A long name shows its start, which tells it from the others: stored, or found by the lookup while the
    // person is in the name field, whose cursor stays where their typing left it.
    void longNamesShowTheirStart_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("stored name") << "name" << false;
        QTest::newRow("stored provider") << "provider" << false;
        QTest::newRow("provider from the lookup") << "provider" << true;
    }
    // Long names come from TextFit. An empty result from hiddenStart is what the test expects when
    // the text's start is visible in the field.
    void longNamesShowTheirStart()
    {
        QFETCH(QString, field);
        QFETCH(bool, lookedUp);
        std::optional<OwnedDomain> stored;
        if (!lookedUp) {
            OwnedDomain d;
            d.name = TextFit::longDomain;
            d.provider = TextFit::longProvider;
            StoreWrites::saveDomain(*store, d);
            stored = store->data().domains.first();
        }
        DomainEditor editor(*store, stored);
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto* name = child<QLineEdit>(&editor, "name");
        if (lookedUp) {
            QTRY_VERIFY(name->hasFocus());
            QTest::keyClicks(name, TextFit::longDomain);
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(lookup->answer(ScriptedLookupSeam::registered(TextFit::longDomain, TextFit::longProvider,
                                                                  std::nullopt, {})));
            // The cursor stays at the end of the typed text after the lookup fills the provider.
            QCOMPARE(name->cursorPosition(), TextFit::longDomain.size());
        }
        auto* shown = child<QLineEdit>(&editor, field.toLatin1().constData());
        QCOMPARE(shown->text(), field == "name" ? TextFit::longDomain : TextFit::longProvider);
        QCOMPARE(TextFit::hiddenStart(shown), QString());
    }

    // The record has no provider. The name passed as "ignorado.com" is ignored because a record is
    // being edited.
    void editingAndErrors()
    {
        OwnedDomain d;
        d.name = "exemplo.com.br";
        d.expiry = saoPaulo(2027, 3, 10, 0);
        StoreWrites::saveDomain(*store, d);
        d = store->data().domains.first();
        DomainEditor editor(*store, d, "ignorado.com");
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QCOMPARE(editor.windowTitle(), QStringLiteral("Editar domínio"));
        QCOMPARE(child<QLabel>(&editor, "title")->text(), QStringLiteral("Editar domínio"));
        QCOMPARE(child<QPushButton>(&editor, "save")->text(), QStringLiteral("Salvar"));
        QCOMPARE(child<QLineEdit>(&editor, "name")->text(), d.name);
        // No line edit has the focus when the edit dialog opens.
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // With no name servers, no save error and no feedback, all three lines stay hidden.
        QVERIFY(!child<QWidget>(&editor, "nameservers")->isVisible());
        QVERIFY(!child<QWidget>(&editor, "saveError")->isVisible());
        QVERIFY(!child<QWidget>(&editor, "feedback")->isVisible());

        // Turning the expiry off hides the picker; a refused save shows its sentence and keeps the form.
        child<QCheckBox>(&editor, "hasExpiry")->click();
        QVERIFY(!child<QDateEdit>(&editor, "expiry")->isVisible());
        auto* name = child<QLineEdit>(&editor, "name");
        name->selectAll();
        QTest::keyClicks(name, "exemplo");
        child<QPushButton>(&editor, "save")->click();
        auto* error = child<MessageLineWidget>(&editor, "saveError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), RegistrationError(RegistrationError::Kind::invalidName).message());
        QCOMPARE(error->symbol(), QStringLiteral("exclamationmark.circle"));
        QVERIFY(editor.isVisible());
        // The stored record is still the same as before the refused save.
        QCOMPARE(store->data().domains.first(), d);
        // Ctrl+Shift+R looks up and clears the line.
        QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(lookup->asked(), QStringList{"exemplo"}); // the button shows its press first
        QVERIFY(!error->isVisible());
        // Rejecting the dialog cancels the pending lookup.
        editor.reject();
        QCOMPARE(lookup->cancelled(), QStringList{"exemplo"});
    }

    // The real lookup, against a registry on 127.0.0.1: closing while its answer is held writes nothing.
    void closingDropsTheRealLookup_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("left open") << false;
        QTest::newRow("closed") << true;
    }
    // One local server answers the bootstrap file, which maps the "test" suffix to rdap.example.
    // ReroutingTransport sends rdap.example to the second server, which holds its reply until
    // release(). This lets the dialog close while the request is in flight.
    void closingDropsTheRealLookup()
    {
        QFETCH(bool, close);
        LocalHttpServer iana;
        LocalHttpServer rdap;
        iana.answer("/rdap/dns.json", 200, "{\"services\":[[[\"test\"],[\"https://rdap.example/\"]]]}");
        const QByteArray answer =
            "{\"objectClassName\":\"domain\",\"ldhName\":\"exemplo.test\",\"entities\":[{\"roles\":"
            "[\"registrar\"],\"vcardArray\":[\"vcard\",[[\"fn\",{},\"text\",\"Registro Exemplo\"]]]}],"
            "\"events\":[{\"eventAction\":\"expiration\",\"eventDate\":\"2027-05-01T03:00:00Z\"}]}";
        rdap.setResponse("/domain/exemplo.test", {200,
                                                  answer,
                                                  {{"Content-Type", "application/rdap+json"}},
                                                  LocalHttpServer::Response::Mode::hold});
        ReroutingTransport transport;
        transport.route("https://rdap.example", rdap.port());
        RegistrationLookup::Service service(transport);
        service.setBootstrapUrl(iana.url("/rdap/dns.json"));
        RdapLookupSeam seam(service);

        DomainEditor editor(*store, std::nullopt, "exemplo.test", nullptr, &seam);
        editor.show();
        editor.model().beginLookup();
        // Waiting until the request is held makes sure the lookup really reached the server before
        // the dialog closes.
        QTRY_COMPARE(rdap.heldCount(), 1);
        if (close) {
            editor.reject();
            QVERIFY(!editor.model().isLookupRunning());
        }
        rdap.release();
        if (close) {
            // The fixed wait gives a late answer time to arrive. It must not change any field.
            QTest::qWait(200);
            QVERIFY(!editor.model().feedback());
            QCOMPARE(editor.model().provider(), QString());
            QVERIFY(!editor.model().hasExpiry());
        } else {
            QTRY_VERIFY(!editor.model().isLookupRunning());
            QCOMPARE(editor.model().provider(), QStringLiteral("Registro Exemplo"));
            QVERIFY(editor.model().hasExpiry());
        }
        // In both rows nothing is saved, and the library file is never written.
        QVERIFY(store->data().domains.isEmpty());
        QVERIFY(!QFile::exists(fixture->libraryPath()));
    }
};

// A full QApplication is needed because these tests show real widgets.
QTEST_MAIN(DomainFormViewTest)
#include "tst_domainformview.moc"
