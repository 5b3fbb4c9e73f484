/*
 * Tests the bulk-add sheet through its widgets: opening it from the window, moving from pasted
 * text to review, running and stopping a lookup pass, and saving or closing. Widgets are found by
 * object name with child, and their states are checked against editor.batch() and
 * editor.rowModel(). Lookups are answered by the scripted lookup from EntryTestCase, so a pass
 * advances only when a test answers it. The button named "save" is the primary button in both
 * steps: it reads "Revisar lista" before review and "Adicionar (n)" after.
 */
#include "EntryTestSupport.h"
#include "FinanceTestSupport.h"
#include "core/LibraryStore.h"
#include "entry/BatchRowDelegate.h"
#include "entry/BulkDomainEditor.h"
#include "entry/MessageLineWidget.h"
#include "entry/RegistrationBatch.h"
#include "entry/RegistrationBatchModel.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using Kind = RegistrationError::Kind;

class BatchViewTest : public QObject, EntryTestCase {
    Q_OBJECT

    static void paste(BulkDomainEditor* editor, const QString& text)
    {
        // Sets the text directly, as a paste would, without typing each key.
        child<QPlainTextEdit>(editor, "pastedText")->setPlainText(text);
    }

    // `editor` shown and active, reviewing the names of `text`.
    static bool review(BulkDomainEditor* editor, const QString& text)
    {
        // The window must be active before the click, and a false return lets callers stop with
        // QVERIFY if it never becomes active.
        editor->show();
        QApplication::setActiveWindow(editor);
        if (!QTest::qWaitForWindowActive(editor))
            return false;
        paste(editor, text);
        // In the text step, the primary button starts the review.
        QTest::mouseClick(child<QPushButton>(editor, "save"), Qt::LeftButton);
        return editor->batch().isReviewed();
    }

    static QStringList sections(BulkDomainEditor* editor)
    {
        // The model's top-level rows are the section titles.
        QStringList titles;
        QAbstractItemModel* model = child<QTreeView>(editor, "rows")->model();
        for (int i = 0; i < model->rowCount(); ++i)
            titles << model->index(i, 0).data().toString();
        return titles;
    }

private slots:
    // init starts the clock at 10:00 São Paulo time.
    void init() { start(saoPaulo(2026, 12, 14, 10)); }
    void cleanup() { finish(); }

    // The toolbar's "Adicionar em lote" and the menu command open the sheet over the window.
    void windowOpensTheSheet_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("toolbar") << true;
        QTest::newRow("menu command") << false;
    }
    // Both entry points open the same sheet: window-modal, 565 by 550, with the focus in the text
    // field and "Voltar" hidden until review. Escape closes it and clears window.sheet().
    void windowOpensTheSheet()
    {
        QFETCH(bool, fromToolbar);
        WorkspaceWindow window(*store);
        // Both callbacks are left empty, since this test only triggers commands.
        WorkspaceMenuView* menu = WorkspaceMenuView::install(
            window, [] {}, [] {});
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (fromToolbar)
            window.findChild<QAction*>("add-batch")->trigger();
        else
            menu->findChild<QAction*>("command.batch")->trigger();
        auto* editor = qobject_cast<BulkDomainEditor*>(window.sheetDialog());
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->windowModality(), Qt::WindowModal);
        QCOMPARE(editor->size(), QSize(565, 550));
        QCOMPARE(child<QLabel>(editor, "title")->text(), QStringLiteral("Adicionar vários domínios"));
        QCOMPARE(child<QLabel>(editor, "subtitle")->text(),
                 QStringLiteral("Cole os domínios ou endereços completos, um por linha."));
        auto* text = child<QPlainTextEdit>(editor, "pastedText");
        QCOMPARE(text->accessibleName(), QStringLiteral("Domínios, um por linha"));
        QApplication::setActiveWindow(editor);
        QTRY_VERIFY(text->hasFocus());
        QVERIFY(!child<QPushButton>(editor, "back")->isVisible());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!window.sheet());
    }

    // The primary button stays disabled for empty or whitespace-only text and is enabled by the
    // first real line.
    void reviewNeedsText()
    {
        BulkDomainEditor editor(*store);
        editor.show();
        auto* primary = child<QPushButton>(&editor, "save");
        QCOMPARE(primary->text(), QStringLiteral("Revisar lista"));
        QVERIFY(!primary->isEnabled());
        paste(&editor, QStringLiteral(" \n\t\r\n\u2029"));
        QVERIFY(!primary->isEnabled());
        paste(&editor, QStringLiteral("exemplo.com.br"));
        QVERIFY(primary->isEnabled());
    }

    // With every line invalid, only the ignored section exists. There is nothing to look up or
    // mark, and the primary button reads 0 and stays disabled.
    void allInvalidShowsOnlyIgnored()
    {
        BulkDomainEditor editor(*store);
        editor.show();
        paste(&editor, QStringLiteral("não é domínio\nx\n,,,"));
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        QVERIFY(editor.batch().isReviewed());
        QCOMPARE(sections(&editor), QStringList{QStringLiteral("Ignorados")});
        QCOMPARE(child<QLabel>(&editor, "subtitle")->text(),
                 QStringLiteral("Revise a lista e marque os domínios que deseja adicionar."));
        QVERIFY(!child<QPushButton>(&editor, "consult")->isEnabled());
        QVERIFY(!editor.findChild<QAction*>("markManual")->isEnabled());
        auto* primary = child<QPushButton>(&editor, "save");
        QCOMPARE(primary->text(), QStringLiteral("Adicionar (0)"));
        QVERIFY(!primary->isEnabled());
        QVERIFY(child<QPushButton>(&editor, "back")->isVisible());
    }

    // During a pass, the lookup button gives way to a busy indicator and the selection menu is
    // locked. The primary button shows the count but stays disabled until the pass ends.
    void passLocksTheListAndStops()
    {
        BulkDomainEditor editor(*store);
        QVERIFY(review(&editor, QStringLiteral("a.com\nb.com\nc.com")));
        auto* consult = child<QPushButton>(&editor, "consult");
        QVERIFY(consult->isEnabled());
        // Ctrl+Shift+R is the lookup shortcut.
        QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        // A button's shortcut presses it visibly, then clicks.
        QTRY_VERIFY(editor.batch().isQuerying());
        QVERIFY(!consult->isVisible());
        QVERIFY(child<QWidget>(&editor, "passBusy")->isVisible());
        QCOMPARE(child<QWidget>(&editor, "passBusy")->accessibleName(),
                 QStringLiteral("Consultando registros"));
        QVERIFY(!child<QToolButton>(&editor, "selection")->isEnabled());
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("a.com"))));
        QCOMPARE(child<QPushButton>(&editor, "save")->text(), QStringLiteral("Adicionar (1)"));
        QVERIFY(!child<QPushButton>(&editor, "save")->isEnabled());
        // rowBusy marks the row being asked, which is now b.com.
        QTRY_VERIFY(child<QWidget>(&editor, "rowBusy")->isVisible());

        // A locked box ignores the click.
        auto* list = child<QTreeView>(&editor, "rows");
        const QModelIndex first = editor.rowModel().indexOfRow(0);
        // Row 0 is the found a.com, selected by its answer. The click lands in the centre of the
        // delegate's check area.
        const QPoint box = BatchRowDelegate::checkRect(list->visualRect(first)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(editor.batch().rows()[0].selected);

        // Stopping cancels the pending request, so nothing is left for the lookup to answer.
        QTest::mouseClick(child<QPushButton>(&editor, "stop"), Qt::LeftButton);
        QVERIFY(!editor.batch().isQuerying());
        QVERIFY(consult->isVisible());
        QVERIFY(!child<QWidget>(&editor, "rowBusy")->isVisible());
        QVERIFY(child<QToolButton>(&editor, "selection")->isEnabled());
        QVERIFY(child<QPushButton>(&editor, "save")->isEnabled());
        QCOMPARE(lookup->pendingCount(), 0);

        // Unlocked, the box toggles.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            BatchRowDelegate::checkRect(list->visualRect(editor.rowModel().indexOfRow(0))).center());
        QVERIFY(!editor.batch().rows()[0].selected);
        QCOMPARE(child<QPushButton>(&editor, "save")->text(), QStringLiteral("Adicionar (0)"));
    }

    // A row that a lookup moves to another section keeps the ring and the highlight, as the keys act on it.
    void aMovedRowKeepsItsRing()
    {
        BulkDomainEditor editor(*store);
        QVERIFY(review(&editor, QStringLiteral("a.com\nb.com\nc.com")));
        auto* list = child<QTreeView>(&editor, "rows");
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(editor.rowModel().indexOfRow(1));
        QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(editor.batch().isQuerying());
        for (const QString& name : {QStringLiteral("a.com"), QStringLiteral("b.com")}) {
            QVERIFY(lookup->answer(ScriptedLookupSeam::registered(name), name));
            const QModelIndex ringed = editor.rowModel().indexOfRow(1);
            QCOMPARE(list->currentIndex(), ringed);
            QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{ringed});
        }
        // With a.com and b.com found and c.com unchecked, there are two sections, found and
        // manual.
        QCOMPARE(sections(&editor).size(), 2);
    }

    // A rate limit shows its message with the info symbol and keeps the lookup button enabled.
    // "Voltar" hides the message.
    void rateLimitShowsTheMessage()
    {
        BulkDomainEditor editor(*store);
        editor.show();
        paste(&editor, QStringLiteral("a.com\nb.com"));
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&editor, "consult"), Qt::LeftButton);
        QVERIFY(lookup->fail(Kind::limited));
        auto* message = child<MessageLineWidget>(&editor, "message");
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(),
                 QStringLiteral("O registro atingiu o limite de consultas. Aguarde alguns minutos "
                                "antes de tentar novamente."));
        QCOMPARE(message->symbol(), QStringLiteral("info.circle"));
        QVERIFY(child<QPushButton>(&editor, "consult")->isEnabled());
        QTest::mouseClick(child<QPushButton>(&editor, "back"), Qt::LeftButton);
        QVERIFY(!message->isVisible());
    }

    void backAndReviewAgainPreparesFreshRows()
    {
        BulkDomainEditor editor(*store);
        editor.show();
        QApplication::setActiveWindow(&editor);
        paste(&editor, QStringLiteral("a.com\nb.com"));
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&editor, "consult"), Qt::LeftButton);
        QVERIFY(lookup->answer(ScriptedLookupSeam::registered(QStringLiteral("a.com"))));
        child<QLineEdit>(&editor, "provider")->setText(QStringLiteral("Registro.br"));
        // Typing Space appends a blank to the provider, and the field keeps that blank through
        // back and review.
        QTest::keyClick(child<QLineEdit>(&editor, "provider"), Qt::Key_Space);
        QCOMPARE(sections(&editor).first(), QStringLiteral("Encontrados no registro"));

        QTest::mouseClick(child<QPushButton>(&editor, "back"), Qt::LeftButton);
        // "Voltar" in the middle of a pass cancels the b.com request still pending.
        QCOMPARE(lookup->cancelled(), QStringList{QStringLiteral("b.com")});
        auto* text = child<QPlainTextEdit>(&editor, "pastedText");
        QVERIFY(text->isVisible());
        QTRY_VERIFY(text->hasFocus());
        QCOMPARE(text->toPlainText(), QStringLiteral("a.com\nb.com"));
        QCOMPARE(child<QPushButton>(&editor, "save")->text(), QStringLiteral("Revisar lista"));

        // Reviewing again prepares fresh unchecked rows, so only the manual section appears and
        // nothing is selected.
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        QCOMPARE(sections(&editor), QStringList{QStringLiteral("Revisar para adicionar manualmente")});
        QCOMPARE(editor.batch().selectedCount(), 0);
        QCOMPARE(child<QLineEdit>(&editor, "provider")->text(), QStringLiteral("Registro.br "));
    }

    // Pressed from the keys, the lookup hands the focus to "Parar consulta" in its place, and that hands it
    // back.
    void theLookupAndItsStopPassTheFocus()
    {
        BulkDomainEditor editor(*store);
        QVERIFY(review(&editor, QStringLiteral("a.com\nb.com")));
        auto* consult = child<QPushButton>(&editor, "consult");
        auto* stop = child<QPushButton>(&editor, "stop");
        consult->setFocus(Qt::TabFocusReason);
        QTest::keyClick(consult, Qt::Key_Space);
        QVERIFY(editor.batch().isQuerying());
        QCOMPARE(QApplication::focusWidget(), stop);
        QTest::keyClick(stop, Qt::Key_Space);
        QVERIFY(!editor.batch().isQuerying());
        QCOMPARE(QApplication::focusWidget(), consult);
    }

    // The review's footer tabs as it reads: "Voltar", then "Cancelar", then the primary button.
    void theReviewFooterTabsAsItReads()
    {
        BulkDomainEditor editor(*store);
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        paste(&editor, QStringLiteral("a.com\nb.com"));
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        editor.findChild<QAction*>("markManual")->trigger();
        child<QLineEdit>(&editor, "provider")->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{"back", "cancel", "save"}));
    }

    // markManual is enabled only while something can be marked, and clearSelection only once
    // something is selected. Saving accepts the dialog and writes one undo step.
    void selectionMenuAndSave()
    {
        BulkDomainEditor editor(*store);
        editor.show();
        paste(&editor, QStringLiteral("a.com\nb.com"));
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        auto* mark = editor.findChild<QAction*>("markManual");
        auto* clear = editor.findChild<QAction*>("clearSelection");
        QVERIFY(mark->isEnabled());
        QVERIFY(!clear->isEnabled());
        mark->trigger();
        QVERIFY(!mark->isEnabled());
        QVERIFY(clear->isEnabled());
        QCOMPARE(child<QPushButton>(&editor, "save")->text(), QStringLiteral("Adicionar (2)"));
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(store->data().domains.size(), 2);
        QCOMPARE(store->undoLabel(), QStringLiteral("importação de domínios"));
    }

    void closingDuringAPassWritesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Escape") << true;
    }
    // QPointer becomes null once WA_DeleteOnClose deletes the editor. Closing in the middle of a
    // pass cancels the a.com request and writes nothing, even though both rows were marked.
    void closingDuringAPassWritesNothing()
    {
        QFETCH(bool, escape);
        QPointer<BulkDomainEditor> editor = new BulkDomainEditor(*store);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        paste(editor, QStringLiteral("a.com\nb.com"));
        QTest::mouseClick(child<QPushButton>(editor, "save"), Qt::LeftButton);
        editor->batch().markManually();
        QTest::mouseClick(child<QPushButton>(editor, "consult"), Qt::LeftButton);
        QCOMPARE(lookup->pendingCount(), 1);
        if (escape)
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(editor, "cancel"), Qt::LeftButton);
        QCOMPARE(lookup->pendingCount(), 0);
        QCOMPARE(lookup->cancelled(), QStringList{QStringLiteral("a.com")});
        QTRY_VERIFY(!editor);
        QVERIFY(store->data().domains.isEmpty());
        QVERIFY(!store->canUndo());
    }

    // Twenty thousand distinct unchecked names all land in section 0, the manual group, which the
    // list shows expanded.
    void manyLinesReview()
    {
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("dominio%1.com.br\n").arg(i);
        BulkDomainEditor editor(*store);
        editor.show();
        paste(&editor, text);
        QTest::mouseClick(child<QPushButton>(&editor, "save"), Qt::LeftButton);
        QCOMPARE(editor.rowModel().rowCount(editor.rowModel().index(0, 0)), 20000);
        QVERIFY(child<QTreeView>(&editor, "rows")->isExpanded(editor.rowModel().index(0, 0)));
    }
};

QTEST_MAIN(BatchViewTest)
#include "tst_batchview.moc"
