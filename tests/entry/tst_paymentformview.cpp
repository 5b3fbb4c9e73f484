/*
 * Drives the payment sheet dialog with real key and mouse events against the fixture's store and a
 * scripted registry lookup, then checks both the widgets and what the store holds afterwards. init
 * and cleanup run around each test. init starts the fixture at a fixed São Paulo instant and
 * installs a scripted message dialog, and cleanup removes that dialog before finish. The sheet is
 * built in one of three ways: for a domain, which records a payment; for a stored payment, which
 * corrects it; or with no target, which opens a domain chooser that swaps itself for the form
 * inside the same sheet. Widgets are looked up by object name, so the names checked here are part
 * of the sheet's contract with its tests.
 */
#include "EntryTestSupport.h"
#include "FinanceTestSupport.h"
#include "LivePaletteSwitch.h"
#include "PaintedContrast.h"
#include "StoreWrites.h"
#include "TextFit.h"
#include "entry/ChoosePaymentDomainView.h"
#include "entry/PaymentEditor.h"
#include "entry/PaymentEditorModel.h"
#include "entry/PaymentSheetDialog.h"
#include "shell/MessageDialog.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Uses the fixture's store and lookup in every test. alerts points at a live scripted dialog only
// between init and cleanup.
class PaymentFormViewTest : public QObject, EntryTestCase {
    Q_OBJECT

    ScriptedMessageDialog* alerts = nullptr;

    // Key clicks and focus checks below need an active window, so a window that never activates
    // stops the whole run with qFatal instead of failing later in a confusing way.
    static void showActive(QWidget* window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            qFatal("window not active");
    }
    // A payment of 40 recorded for a new domain of that name.
    Payment paidOnce(const QString& name)
    {
        // Records through the model, not through the sheet, so the correction tests start from a
        // stored payment without touching any widget.
        add(name);
        PaymentEditorModel first(*store, *lookup, store->data().domains.first());
        first.setAmount("40");
        if (!first.save())
            qFatal("payment not recorded");
        // payments.first() is the new payment only when the store held no payments before, which
        // is true in every test that calls this.
        return store->data().payments.first();
    }
    OwnedDomain add(const QString& name, std::optional<Instant> expiry = std::nullopt)
    {
        // Each domain gets the same provider and an optional expiry. The domain returned is the
        // last stored one, taken to be the one just saved.
        OwnedDomain d;
        d.name = name;
        d.provider = "Registro.br";
        d.expiry = expiry;
        StoreWrites::saveDomain(*store, d);
        return store->data().domains.last();
    }

private slots:
    void init()
    {
        // Every test sees the same today, so date limits such as the paid-at maximum stay fixed.
        start(saoPaulo(2026, 12, 14, 10));
        alerts = new ScriptedMessageDialog;
        // The scripted dialog keeps each alert it shows in shown. It answers with the button or
        // key set just before the alert.
        MessageDialog::install(alerts);
    }
    void cleanup()
    {
        // The dialog is uninstalled before it is deleted, so no alert raised during finish can
        // reach freed memory.
        MessageDialog::install(nullptr);
        delete alerts;
        finish();
    }

    void recording()
    {
        // The expiry lets the save push the domain forward one year, which the last check reads.
        const OwnedDomain d = add("exemplo.com.br", saoPaulo(2027, 3, 10, 0));
        PaymentSheetDialog sheet(*store, d);
        showActive(&sheet);
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        QCOMPARE(sheet.size(), QSize(510, 620));
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Registrar pagamento"));
        QCOMPARE(child<QLabel>(&sheet, "title")->text(), QStringLiteral("Registrar pagamento"));
        QCOMPARE(child<QLabel>(&sheet, "subtitle")->text(), QStringLiteral("exemplo.com.br"));
        QCOMPARE(child<QPushButton>(&sheet, "save")->text(), QStringLiteral("Registrar pagamento"));
        QVERIFY(!sheet.findChild<QPushButton*>("remove"));
        // The paid-at date cannot go past the fixture's today.
        QCOMPARE(child<QDateEdit>(&sheet, "paidAt")->maximumDate(), QDate(2026, 12, 14));
        auto* amount = child<QLineEdit>(&sheet, "amount");
        // QTRY because focus lands on the amount only after events are processed following the
        // show.
        QTRY_VERIFY(amount->hasFocus());

        // Return with no amount keeps the sheet and shows the sentence; then Return records.
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(sheet.isVisible());
        QCOMPARE(child<QWidget>(&sheet, "error")->isVisible(), true);
        // The comma is the decimal separator, so 59,90 is stored as the decimal 59.9.
        QTest::keyClicks(amount, "59,90");
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(store->data().payments.size(), 1);
        QCOMPARE(store->data().payments.first().amount, dec("59.9"));
        // With no manual coverage, one payment moves the expiry from March 2027 to March 2028, the
        // same day one year on.
        QCOMPARE(store->data().domains.first().expiry, std::optional(saoPaulo(2028, 3, 10, 0)));
    }

    // The provider and the domain, cut short in the sheet, select and copy nothing of what is hidden; the
    // whole name is in the tooltip.
    void cutNamesSelectNothing_data()
    {
        // label is the object name of the QLabel under test; whole is the full text it must hold.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("whole");
        QTest::newRow("provider") << "provider" << TextFit::longProvider;
        QTest::newRow("domain") << "subtitle" << TextFit::longDomain;
    }
    void cutNamesSelectNothing()
    {
        QFETCH(QString, label);
        QFETCH(QString, whole);
        // The sheet's width cuts both names in a larger desktop font.
        const TextFit::DesktopFont font(12);
        // The domain is saved directly, not through add, so the long provider replaces add's fixed
        // one.
        OwnedDomain d;
        d.name = TextFit::longDomain;
        d.provider = TextFit::longProvider;
        StoreWrites::saveDomain(*store, d);
        PaymentSheetDialog sheet(*store, store->data().domains.first());
        showActive(&sheet);
        // The object name arrives as a QString, while child takes a C string, hence
        // toLatin1().constData().
        auto* name = child<QLabel>(&sheet, label.toLatin1().constData());
        QCOMPARE(name->text(), whole);
        QCOMPARE(name->toolTip(), whole);
        // A known clipboard text shows afterwards whether Ctrl+C copied anything.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        // A double-click in the middle is where a selectable label would select a word. The test
        // expects no selection at all.
        QTest::mouseDClick(name, Qt::LeftButton, {}, name->rect().center());
        QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!name->hasSelectedText());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
    }

    // A domain name too long for the sheet's head is cut in its middle: its extension stays in view, as
    // in the chooser before the sheet.
    void cutDomainKeepsItsExtension()
    {
        const TextFit::DesktopFont font(12);
        PaymentSheetDialog sheet(*store, add(TextFit::longDomain));
        showActive(&sheet);
        auto* name = child<QLabel>(&sheet, "subtitle");
        QStringList shown;
        // marks collects the texts as painted, which is the elided form, not the label's full
        // text().
        for (const PaintedContrast::Mark& mark : PaintedContrast::marks(name))
            shown << mark.what;
        // One painted text must hold the start of the name, an ellipsis, and the ending with the
        // extension. That proves the cut falls in the middle.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(u'…') && shown.first().endsWith(QStringLiteral("-exemplo.com.br")),
                 qPrintable(shown.first()));
        QVERIFY(shown.first().startsWith(QStringLiteral("provedor-regional")));
    }

    // In the notes Return breaks the line and Ctrl+Return records; Return in the amount records.
    void notesKeys()
    {
        // No expiry is needed here: only the keys and the stored notes are checked.
        PaymentSheetDialog sheet(*store, add("exemplo.com.br"));
        showActive(&sheet);
        QTest::keyClicks(child<QLineEdit>(&sheet, "amount"), "40");
        auto* notes = child<QPlainTextEdit>(&sheet, "notes");
        notes->setFocus();
        QTest::keyClicks(notes, "Fatura 123");
        // Return in the notes inserts a newline rather than saving, so the text holds two lines.
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, "Cartao final 9");
        QCOMPARE(notes->toPlainText(), QStringLiteral("Fatura 123\nCartao final 9"));
        QVERIFY(sheet.isVisible());
        // Nothing is recorded while typing in the notes.
        QVERIFY(store->data().payments.isEmpty());

        // Ctrl+Return saves from the notes and carries the two-line text into the payment.
        QTest::keyClick(notes, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(store->data().payments.size(), 1);
        QCOMPARE(store->data().payments.first().notes, QStringLiteral("Fatura 123\nCartao final 9"));
    }

    // Ctrl+Return and keypad Ctrl+Enter record from every field, not only from the notes.
    void ctrlReturnRecordsFromEveryField_data()
    {
        // Each object name becomes one row, and pressSaveKey is expected to record from that
        // field. The list covers the expiry and coverage fields as well as the amount and notes.
        addSaveKeyRows({"amount", "currency", "paidAt", "hasPreviousExpiry", "previousExpiry", "newExpiry",
                        "fetchExpiry", "manualCoverage", "coverage", "notes"});
    }
    void ctrlReturnRecordsFromEveryField()
    {
        PaymentSheetDialog sheet(*store, add("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        showActive(&sheet);
        QTest::keyClicks(child<QLineEdit>(&sheet, "amount"), "40");
        // A manual coverage of 2 years means no registry question is needed, which the empty
        // lookup->asked() below confirms.
        child<QCheckBox>(&sheet, "manualCoverage")->click();
        QTest::keyClicks(child<QLineEdit>(&sheet, "coverage"), "2");
        pressSaveKey(&sheet);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QVERIFY(lookup->asked().isEmpty());
        QCOMPARE(store->data().payments.size(), 1);
        QCOMPARE(store->data().payments.first().amount, dec("40"));
        QCOMPARE(store->data().payments.first().coveredYearsOverride, std::optional<qint64>(2));
        // previousExpiry stores the domain's expiry as it stood when the payment was recorded.
        QCOMPARE(store->data().payments.first().previousExpiry, std::optional(saoPaulo(2027, 3, 10, 0)));
    }

    void escapeCancels()
    {
        PaymentSheetDialog sheet(*store, add("exemplo.com.br"));
        showActive(&sheet);
        QTest::keyClicks(child<QLineEdit>(&sheet, "amount"), "10");
        // Escape rejects the sheet even with an amount typed, and nothing reaches the store.
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QVERIFY(!sheet.isVisible());
        QVERIFY(store->data().payments.isEmpty());
    }

    // While the registry is asked, the new date and both buttons wait; closing drops the answer.
    void registryCheck()
    {
        PaymentSheetDialog sheet(*store, add("exemplo.com.br", saoPaulo(2027, 3, 10, 0)));
        showActive(&sheet);
        auto* fetch = child<QPushButton>(&sheet, "fetchExpiry");
        auto* busy = child<QWidget>(&sheet, "checkBusy");
        // The busy indicator is hidden until a lookup starts.
        QVERIFY(!busy->isVisible());
        // While the lookup is pending, the fetch button, the new date and save are disabled. The
        // amount stays editable.
        fetch->click();
        QVERIFY(busy->isVisible());
        QCOMPARE(busy->accessibleName(), QStringLiteral("Consultando vencimento"));
        QVERIFY(!fetch->isEnabled());
        QVERIFY(!child<QDateEdit>(&sheet, "newExpiry")->isEnabled());
        QVERIFY(!child<QPushButton>(&sheet, "save")->isEnabled());
        QVERIFY(child<QLineEdit>(&sheet, "amount")->isEnabled());
        // The scripted lookup answers with an expiry at 03:00 UTC. That is still the 12th in São
        // Paulo, so the date edit shows the 12th.
        QVERIFY(
            lookup->answer(ScriptedLookupSeam::registered("exemplo.com.br", {}, at("UTC", 2028, 3, 12, 3))));
        QVERIFY(fetch->isEnabled());
        QVERIFY(child<QPushButton>(&sheet, "save")->isEnabled());
        QCOMPARE(child<QDateEdit>(&sheet, "newExpiry")->date(), QDate(2028, 3, 12));
        // The feedback widget appears only after an answer has arrived.
        QCOMPARE(child<QWidget>(&sheet, "registryFeedback")->isVisible(), true);

        // A second fetch is left pending and the sheet is rejected. The lookup must record a
        // cancel for the domain, and the model must keep no feedback from the dropped answer.
        fetch->click();
        sheet.reject();
        QCOMPARE(lookup->cancelled(), QStringList{"exemplo.com.br"});
        QCOMPARE(sheet.editor()->model().registryFeedback(), std::nullopt);
    }

    void correction()
    {
        add("exemplo.com.br", saoPaulo(2027, 3, 10, 0));
        PaymentEditorModel first(*store, *lookup, store->data().domains.first());
        // 1234,5 is stored as 1234.5 and appears in the removal alert formatted as 1.234,50.
        first.setAmount("1234,5");
        QVERIFY(first.save());
        const Payment p = store->data().payments.first();

        PaymentSheetDialog sheet(*store, p);
        showActive(&sheet);
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Editar pagamento"));
        QCOMPARE(child<QLabel>(&sheet, "title")->text(), QStringLiteral("Editar pagamento"));
        QCOMPARE(child<QPushButton>(&sheet, "save")->text(), QStringLiteral("Salvar"));
        QCOMPARE(child<QPushButton>(&sheet, "remove")->text(), QStringLiteral("Remover pagamento…"));
        // A correction has no registry fetch. Both expiries are shown as read-only labels.
        QVERIFY(!sheet.findChild<QPushButton*>("fetchExpiry"));
        QCOMPARE(child<QLabel>(&sheet, "previousExpiryValue")->text(), QStringLiteral("10 de mar. de 2027"));
        QCOMPARE(child<QLabel>(&sheet, "newExpiryValue")->text(), QStringLiteral("10 de mar. de 2028"));

        // The alert names the stored payment; "Cancelar" in it keeps everything.
        auto* amount = child<QLineEdit>(&sheet, "amount");
        // The amount is changed to 1 before removal. The alert must still name the stored
        // 1.234,50, not the edited value.
        amount->selectAll();
        QTest::keyClicks(amount, "1");
        // The first removal is answered with Cancelar, so the payment and the sheet both stay.
        alerts->setNextButton("Cancelar");
        child<QPushButton>(&sheet, "remove")->click();
        QCOMPARE(alerts->shown.size(), 1);
        const AlertMessage& alert = alerts->shown.first();
        QCOMPARE(alert.title, QStringLiteral("Remover pagamento?"));
        QCOMPARE(alert.text, sheet.editor()->model().removalMessage());
        QVERIFY(alert.text.startsWith("O lançamento de R$"));
        QVERIFY(alert.text.contains("1.234,50"));
        QCOMPARE(alert.buttons.size(), 2);
        QCOMPARE(alert.buttons[0].text, QStringLiteral("Cancelar"));
        QCOMPARE(alert.buttons[0].role, AlertMessage::Role::cancel);
        QCOMPARE(alert.buttons[1].text, QStringLiteral("Remover pagamento"));
        QCOMPARE(alert.buttons[1].role, AlertMessage::Role::destructive);
        QVERIFY(sheet.isVisible());
        QCOMPARE(store->data().payments.size(), 1);

        // Return in the alert answers "Cancelar", never the destructive button.
        alerts->setNextKey(ScriptedMessageDialog::Key::returnKey);
        // Return is scripted for this alert. The payment surviving shows that Return answered the
        // cancel button.
        child<QPushButton>(&sheet, "remove")->click();
        QCOMPARE(store->data().payments.size(), 1);
        QVERIFY(sheet.isVisible());

        // Only the destructive button removes the payment and closes the sheet.
        alerts->setNextButton("Remover pagamento");
        child<QPushButton>(&sheet, "remove")->click();
        QVERIFY(!sheet.isVisible());
        QVERIFY(store->data().payments.isEmpty());
    }

    // A removal refused after a refused save, whose sentence already stands under the form, still shows
    // that it was refused: in an alert.
    void refusedRemovalAfterARefusedSaveIsShown()
    {
        // Sets up a stored payment, then a sheet holding a copy of it.
        add("exemplo.com.br");
        PaymentEditorModel first(*store, *lookup, store->data().domains.first());
        first.setAmount("40");
        QVERIFY(first.save());
        const Payment p = store->data().payments.first();
        PaymentSheetDialog sheet(*store, p);
        showActive(&sheet);
        // A second model saves over the same payment, so the sheet's copy is stale and its save is
        // refused.
        PaymentEditorModel elsewhere(*store, *lookup, p);
        elsewhere.setAmount("41");
        QVERIFY(elsewhere.save());
        const LibraryData before = store->data();

        // This refused save is what puts the sentence under the form.
        child<QPushButton>(&sheet, "save")->click();
        auto* error = child<QWidget>(&sheet, "error");
        QVERIFY(error->isVisible());
        // The alert count includes the confirmation, so the refusal is the second alert. The
        // refusal uses the changed-elsewhere text and leaves the store as it was before the
        // attempt.
        alerts->setNextButton("Remover pagamento");
        child<QPushButton>(&sheet, "remove")->click();
        QCOMPARE(alerts->shown.size(), 2);
        QCOMPARE(alerts->shown[1].title, QStringLiteral("Não foi possível remover o pagamento"));
        QCOMPARE(alerts->shown[1].text, PaymentEditorModel::changedElsewhereText());
        QVERIFY(sheet.isVisible());
        QCOMPARE(store->data(), before);
    }

    void correctionSavesWithReturn()
    {
        // Return in the amount saves a correction just as it records a new payment.
        PaymentSheetDialog sheet(*store, paidOnce("exemplo.com.br"));
        showActive(&sheet);
        auto* amount = child<QLineEdit>(&sheet, "amount");
        QTRY_VERIFY(amount->hasFocus());
        amount->selectAll();
        QTest::keyClicks(amount, "45");
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(store->data().payments.first().amount, dec("45"));
    }

    // The correction's footer tabs as it reads: "Remover pagamento…", leftmost, then "Cancelar" and "Salvar".
    void correctionFooterTabsAsItReads()
    {
        PaymentSheetDialog sheet(*store, paidOnce("exemplo.com.br"));
        showActive(&sheet);
        // The tab walk starts from the notes, the last field before the footer.
        child<QPlainTextEdit>(&sheet, "notes")->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            // Each Tab is sent to whichever widget holds focus now, so the walk follows the real
            // tab chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{"remove", "cancel", "save"}));
    }

    // The desktop switching to dark while a correction is open over its window: "Remover pagamento…" takes
    // the dark scheme's red.
    void removeFollowsALiveSwitch()
    {
        add("exemplo.com.br");
        PaymentEditorModel first(*store, *lookup, store->data().domains.first());
        first.setAmount("40");
        QVERIFY(first.save());
        // A parent window lets the sheet open over it, as it does in the application.
        QWidget window;
        window.resize(700, 700);
        window.show();
        PaymentSheetDialog sheet(*store, store->data().payments.first(), &window);
        showActive(&sheet);
        auto* remove = child<QPushButton>(&sheet, "remove");
        // The button text uses the red the test expects for the light scheme.
        QCOMPARE(remove->palette().color(QPalette::ButtonText), QColor(0xd7, 0x00, 0x15));
        // The switch stays in effect while this object lives. The button must repaint its text
        // with the dark scheme's red without being rebuilt.
        const LivePaletteSwitch dark;
        QCOMPARE(remove->palette().color(QPalette::ButtonText), QColor(0xff, 0x6b, 0x61));
    }

    // The chooser swaps itself for the form in the same sheet; leaving the form closes the sheet.
    void chooserSwapsToTheForm()
    {
        // b is added before a, but the list shows a first, so rows are ordered by name, not by
        // insertion.
        add("b.com.br");
        const OwnedDomain a = add("a.com.br");
        PaymentSheetDialog sheet(*store);
        showActive(&sheet);
        QCOMPARE(sheet.size(), QSize(440, 350));
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        QCOMPARE(child<QLabel>(&sheet, "title")->text(), QStringLiteral("Selecionar domínio"));
        auto* list = child<QListView>(&sheet, "domains");
        auto* go = child<QPushButton>(&sheet, "continue");
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("a.com.br"));
        QVERIFY(!go->isEnabled());
        // Return with nothing selected leaves the chooser in place.
        QTest::keyClick(child<QLineEdit>(&sheet, "search"), Qt::Key_Return); // nothing selected: nothing
        QVERIFY(sheet.chooser());

        // The upper-case query still matches a.com.br, so the filter ignores case.
        QTest::keyClicks(child<QLineEdit>(&sheet, "search"), "A.COM");
        QCOMPARE(list->model()->rowCount(), 1);
        list->setCurrentIndex(list->model()->index(0, 0));
        QVERIFY(go->isEnabled());
        QTest::keyClick(child<QLineEdit>(&sheet, "search"), Qt::Key_Return);
        // QTRY because the swap to the form completes only after events are processed.
        QTRY_VERIFY(sheet.editor());
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.size(), QSize(510, 620));
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Registrar pagamento"));
        QCOMPARE(sheet.editor()->model().domainID(), a.id);
        // The chooser goes away once the form has replaced it.
        QTRY_VERIFY(!sheet.chooser());
        auto* amount = child<QLineEdit>(&sheet, "amount");
        QTRY_VERIFY(amount->hasFocus());
        // Return now belongs to the form: it records, and the whole sheet closes.
        QTest::keyClicks(amount, "30");
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(store->data().payments.size(), 1);
        QCOMPARE(store->data().payments.first().domainID, a.id);
        // After the form closes, the sheet does not bring the chooser back.
        QVERIFY(!sheet.chooser());
    }

    // From the keyboard alone: Down from the search, or Tab then Down, selects the first match; Return or
    // keypad Enter in the list or back in the search goes on to the form of the selected domain.
    void chooserFromTheKeyboard_data()
    {
        // Columns: query is typed in the search, tabFirst moves focus to the list before any Down,
        // downs is the Down count, backToSearch returns focus with Shift+Tab, enter is the key
        // code used, and chosen is the domain expected in the form.
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("tabFirst");
        QTest::addColumn<int>("downs");
        QTest::addColumn<bool>("backToSearch");
        QTest::addColumn<int>("enter");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("one match, Down, Return")
            << "b.com" << false << 1 << false << int(Qt::Key_Return) << "b.com.br";
        QTest::newRow("one match, Down, keypad Enter")
            << "b.com" << false << 1 << false << int(Qt::Key_Enter) << "b.com.br";
        QTest::newRow("one match, Tab, Down, Return")
            << "b.com" << true << 1 << false << int(Qt::Key_Return) << "b.com.br";
        QTest::newRow("one match, Down, Shift+Tab, Return in the search")
            << "b.com" << false << 1 << true << int(Qt::Key_Return) << "b.com.br";
        // Unfiltered, one Down selects the first row, a.com.br, and a second Down moves on to
        // b.com.br.
        QTest::newRow("no filter, Down") << "" << false << 1 << false << int(Qt::Key_Return) << "a.com.br";
        QTest::newRow("no filter, Down twice")
            << "" << false << 2 << false << int(Qt::Key_Return) << "b.com.br";
        QTest::newRow("no filter, Tab, Down twice")
            << "" << true << 2 << false << int(Qt::Key_Return) << "b.com.br";
    }
    void chooserFromTheKeyboard()
    {
        QFETCH(QString, query);
        QFETCH(bool, tabFirst);
        QFETCH(int, downs);
        QFETCH(bool, backToSearch);
        QFETCH(int, enter);
        QFETCH(QString, chosen);
        add("b.com.br");
        add("a.com.br");
        PaymentSheetDialog sheet(*store);
        showActive(&sheet);
        auto* search = child<QLineEdit>(&sheet, "search");
        auto* list = child<QListView>(&sheet, "domains");
        auto* go = child<QPushButton>(&sheet, "continue");
        // The chooser gives focus to the search on opening.
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search, query);
        if (tabFirst) {
            QTest::keyClick(search, Qt::Key_Tab);
            QVERIFY(list->hasFocus());
            // Tab only moves focus into the list; it selects nothing, so Continuar stays disabled.
            QVERIFY(!go->isEnabled());
        }
        // Down in the search moves focus into the list and selects its first row. Each further
        // Down moves one row.
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list->selectionModel()->selectedRows().first().data().toString(), chosen);
        QVERIFY(go->isEnabled());
        if (backToSearch) {
            QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(search->hasFocus());
        }
        // Keypad Enter is sent with KeypadModifier, as a real keypad produces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(enter),
                        enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(sheet.editor());
        QCOMPARE(sheet.editor()->model().domainName(), chosen);
    }

    void chooserKeepsTheChoiceThroughARebuild_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a search that still lists it") << "search";
        QTest::newRow("an addition in another window") << "addition";
        QTest::newRow("a removal in another window") << "removal";
    }

    // The chosen domain stays highlighted and chosen, and "Continuar" goes on with it, when the list is built
    // again around it.
    void chooserKeepsTheChoiceThroughARebuild()
    {
        QFETCH(QString, change);
        add("alfa.com.br");
        const OwnedDomain bravo = add("bravo.com.br");
        add("charlie.com.br");
        PaymentSheetDialog sheet(*store);
        showActive(&sheet);
        auto* search = child<QLineEdit>(&sheet, "search");
        auto* list = child<QListView>(&sheet, "domains");
        // The tester checks each signal the proxy model emits while it is rebuilt, and reports any
        // inconsistency as a test failure.
        QAbstractItemModelTester tester(list->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(search->hasFocus());
        // The first Down, from the search, selects alfa; the second, in the list, selects bravo.
        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        const auto chosen = [list] {
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            return rows.size() == 1 ? rows.first().data().toString() : QString();
        };
        QCOMPARE(chosen(), QStringLiteral("bravo.com.br"));
        QVERIFY(child<QPushButton>(&sheet, "continue")->isEnabled());
        // search filters the list to bravo alone. addition stores a name that sorts first. removal
        // deletes the first stored domain, alfa.
        if (change == "search")
            QTest::keyClicks(search, "bra");
        else if (change == "addition")
            add("aaa.com.br");
        else
            StoreWrites::removeDomain(*store, store->data().domains.first().id);
        // Expected rows: 1 after the search, 3+1=4 after the addition, 3-1=2 after the removal.
        QCOMPARE(list->model()->rowCount(), change == "search" ? 1 : change == "addition" ? 4 : 2);
        QCOMPARE(chosen(), QStringLiteral("bravo.com.br"));
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("bravo.com.br"));
        QVERIFY(child<QPushButton>(&sheet, "continue")->isEnabled());
        // Return goes to whichever widget has focus after the change, and must open the form for
        // bravo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(sheet.editor());
        QCOMPARE(sheet.editor()->model().domainID(), bravo.id);
    }

    // A name too long for the list keeps its extension in view, cut in the middle, and gives itself whole
    // in the row's tooltip.
    void chooserKeepsALongNamesExtension()
    {
        const QString longer =
            QStringLiteral("cafelojadeferramentasartesanaisepresentesdecriadoresindepende.com.br");
        // Guards the length, so the name stays long enough to be cut in the list.
        QCOMPARE(longer.size(), 68);
        add(longer);
        add("b.com.br");
        PaymentSheetDialog sheet(*store);
        showActive(&sheet);
        auto* list = child<QListView>(&sheet, "domains");
        const QModelIndexList rows =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, longer, -1, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().data(Qt::ToolTipRole).toString(), longer);
        QString shown;
        // Only the painted mark that starts like the long name is kept. Its ellipsis and .com.br
        // ending show a middle cut.
        for (const PaintedContrast::Mark& mark : PaintedContrast::marks(list->viewport()))
            if (mark.what.startsWith(u"cafe"))
                shown = mark.what;
        QVERIFY2(shown.contains(u'…') && shown.endsWith(u".com.br"), qPrintable(shown));
    }

    void chooserClosesAndStartsAfresh()
    {
        add("a.com.br");
        add("b.com.br");
        {
            PaymentSheetDialog sheet(*store);
            showActive(&sheet);
            QTest::keyClicks(child<QLineEdit>(&sheet, "search"), "b");
            auto* list = child<QListView>(&sheet, "domains");
            list->setCurrentIndex(list->model()->index(0, 0));
            QVERIFY(child<QPushButton>(&sheet, "continue")->isEnabled());
            QTest::keyClick(&sheet, Qt::Key_Escape);
            QVERIFY(!sheet.isVisible());
        }
        PaymentSheetDialog again(*store);
        showActive(&again);
        // A new sheet starts with an empty search, both rows, no selection and Continuar disabled.
        QCOMPARE(child<QLineEdit>(&again, "search")->text(), QString());
        auto* list = child<QListView>(&again, "domains");
        QCOMPARE(list->model()->rowCount(), 2);
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(!child<QPushButton>(&again, "continue")->isEnabled());

        // A domain removed elsewhere while selected: "Continuar" does nothing.
        list->setCurrentIndex(list->model()->index(0, 0));
        StoreWrites::removeDomain(*store, store->data().domains.first().id);
        child<QPushButton>(&again, "continue")->click();
        QVERIFY(again.chooser());
        QVERIFY(!again.editor());
        QCOMPARE(list->model()->rowCount(), 1);
    }
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test,
// with init and cleanup around each.
QTEST_MAIN(PaymentFormViewTest)
#include "tst_paymentformview.moc"
