/*
 * A Qt Test suite for the wishlist page. Each test builds a LibraryStore, either in memory or as a
 * TempLibrary on disk, and places a WishlistView beside a bare WorkspaceNavigation or inside a
 * WorkspaceWindow. It drives the page through filter text, menus, keys, mouse clicks and the
 * sheets it opens, then checks the store, the page's list model and page.sheet(). initTestCase
 * routes every confirmation and alert to the scripted m_alerts and sets a Brazilian Portuguese
 * locale, so the expected texts and dates are in that locale. m_clock pins the current moment so
 * saved dates compare exactly. Tests that measure geometry or send real key and mouse events first
 * show and expose the window.
 */
#include "FinanceTestSupport.h"
#include "FixedClock.h"
#include "StoreWrites.h"
#include "TempLibrary.h"
#include "TextFit.h"
#include "core/LibraryStore.h"
#include "entry/DomainEditor.h"
#include "entry/DomainEditorModel.h"
#include "entry/GrowingTextWidget.h"
#include "market/MarketComparisonSheet.h"
#include "market/MarketSegmentedControl.h"
#include "market/MarketWishlist.h"
#include "market/WishEditor.h"
#include "market/WishEditorModel.h"
#include "market/WishRowDelegate.h"
#include "market/WishlistListModel.h"
#include "market/WishlistView.h"
#include "portfolio/ContentCardWidget.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/ContextMenuKey.h"
#include "shell/MessageDialog.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Builds a wish with only its name, note and creation moment set. By default the note is empty and
// the wish was created on 1 Dec 2026 as saoPaulo gives it.
WishItem wish(const QString& name, const QString& notes = {}, Instant createdAt = saoPaulo(2026, 12, 1))
{
    WishItem w;
    w.name = name;
    w.notes = notes;
    w.createdAt = createdAt;
    return w;
}

// Wraps the wishes in an otherwise default LibraryData, the form LibraryStore's constructor takes.
LibraryData libraryOf(const QList<WishItem>& wishes)
{
    LibraryData data;
    data.wishes = wishes;
    return data;
}

// Sixty wishes, the first stored the newest: row i holds wish i.
QList<WishItem> many()
{
    QList<WishItem> out;
    // Names are zero-padded to two digits, from "nome00.com.br" to "nome59.com.br". Each odd i
    // gets the note "ímpar", so filtering on it keeps 30 rows. Wish i is created 60·i seconds
    // before 1 Jan 2026, so a higher index is older. In the filtered list, odd wish k sits at row
    // (k−1)/2, so wish 31 is at row 15.
    for (int i = 0; i < 60; ++i)
        out.append(wish(QStringLiteral("nome%1.com.br").arg(i, 2, 10, QChar(u'0')),
                        i % 2 ? QStringLiteral("ímpar") : QString(),
                        saoPaulo(2026, 1, 1).addingSeconds(-60.0 * i)));
    return out;
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList out;
    // Separators read as "—" so a comparison also checks where they fall among the entries.
    for (const QAction* action : menu->actions())
        out.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

QAction* action(const QMenu* menu, const QString& name)
{
    // Looks the action up by object name among the menu's children. It gives null when no action
    // matches, and every caller dereferences the result straight away.
    return menu->findChild<QAction*>(name);
}

bool isCentred(QListView* list, int row)
{
    // visualRect is in viewport coordinates, the same frame as viewport()->rect(), so the two
    // centres compare directly.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // Passes when the row's centre is within half its height plus one pixel of the viewport's
    // centre. For a 40 px row, a gap of up to 21 px counts as centred.
    return std::abs(rect.center().y() - list->viewport()->rect().center().y()) <= rect.height() / 2 + 1;
}

// The window at its default size on the wishlist, shown and exposed; null when it is not.
WishlistView* shownWishlist(WorkspaceWindow& window)
{
    // The size is set before the page is chosen and the window shown, so the first exposure
    // already lays out at this size.
    window.resize(1190, 792);
    window.navigation().show(Destination::wishlist);
    window.show();
    // Returning null instead of failing here lets each caller's QVERIFY(page) stop the test at its
    // own line.
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    // qobject_cast gives null as well when the current page is not a WishlistView.
    return qobject_cast<WishlistView*>(window.page());
}

} // namespace

// QtTest runs the private slots in declaration order, calling init before each one. Every test
// builds its own store and page, so only m_alerts and m_clock carry over between tests.
class WishlistViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Installed for the whole run, so removal confirmations and failure alerts reach m_alerts
        // and no real modal dialog blocks a test.
        MessageDialog::install(&m_alerts);
        ContextMenuKey::install();
        // Wishlist dates and texts are formatted in pt-BR from here on. An example is "Salvo em 1
        // de mar. de 2026".
        MarketWishlist::setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void cleanupTestCase()
    {
        // Undoes both installs, since m_alerts dies with this test object.
        MessageDialog::install(nullptr);
        MarketWishlist::setLocale(std::nullopt);
    }
    // Clears queued answers, recorded alerts and any whileShown hook, so one test's script cannot
    // answer another's dialog.
    void init() { m_alerts = {}; }

    void emptyLibraryShowsTheNoticeWithoutField()
    {
        LibraryStore store(std::nullopt, libraryOf({}), true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        auto* add = page.findChild<QPushButton*>(QStringLiteral("saveWish"));
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("Salvar domínio"));
        QCOMPARE(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+B")));
        // With no wishes, the filter is hidden and only the empty-state notice shows.
        QVERIFY(!page.filter()->isVisibleTo(&page));
        auto* empty = page.findChild<EmptyStateWidget*>(QStringLiteral("wishEmpty"));
        QVERIFY(empty->isVisibleTo(&page));
        QCOMPARE(empty->titleLabel()->text(), QStringLiteral("Nenhum domínio salvo"));
        QCOMPARE(empty->descriptionLabel()->text(),
                 QStringLiteral("Salve um domínio aqui ou nos resultados da busca."));

        // The first wish brings the field and the list.
        StoreWrites::saveWish(store, wish("a.com.br"));
        QVERIFY(page.filter()->isVisibleTo(&page));
        QVERIFY(page.list()->isVisibleTo(&page));
    }

    void filterWithoutMatchesNamesTheQuery()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("a.com.br", "nota"), wish("b.com.br")}), true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        // The filter is capped at 330 px wide.
        QVERIFY(page.filter()->maximumWidth() <= 330);
        QTest::keyClicks(page.filter(), QStringLiteral("zz"));
        auto* none = page.findChild<EmptyStateWidget*>(QStringLiteral("wishNoResults"));
        QVERIFY(none->isVisibleTo(&page));
        QVERIFY(page.filter()->isVisibleTo(&page));
        // The no-results notice quotes the query in curly quotes. The filter stays visible so the
        // query can be edited or cleared.
        QCOMPARE(none->titleLabel()->text(), QStringLiteral("Nenhum resultado para “zz”"));
        // Return in the field does nothing further.
        QTest::keyClick(page.filter(), Qt::Key_Return);
        // Return in the filter opens no sheet and leaves the text as it was.
        QVERIFY(!page.sheet());
        QCOMPARE(page.filter()->text(), QStringLiteral("zz"));
        page.filter()->clear();
        QVERIFY(page.list()->isVisibleTo(&page));
        // Clearing the filter brings both rows back.
        QCOMPARE(page.model().rowCount(), 2);
    }

    // The list's card stands at the page's margins: its left edge under the filter's, its right edge under
    // the end of the button.
    void theListKeepsThePageMargins()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("a.com.br")}), true);
        WorkspaceWindow window(store);
        WishlistView* page = shownWishlist(window);
        QVERIFY(page);
        // Maps each widget's left edge into page coordinates and pairs it with its right edge.
        // This lets widgets nested at different depths be compared in one frame.
        const auto edges = [page](const QWidget* widget) {
            const QPoint left = widget->mapTo(page, QPoint());
            return std::pair{left.x(), left.x() + widget->width()};
        };
        // findChild with no name takes the first ContentCardWidget found under the page, here the
        // card holding the list.
        const auto card = edges(page->findChild<ContentCardWidget*>());
        QCOMPARE(card.first, edges(page->filter()).first);
        QCOMPARE(card.second, edges(page->findChild<QPushButton*>(QStringLiteral("saveWish"))).second);
    }

    // The row model's DetailRole gives the note when there is one. Without a note it gives "Salvo
    // em" and the creation date. The wish created on 2 March is the newer one, so it is row 0.
    void rowsReadTheNoteOrTheSavedDate()
    {
        LibraryStore store(std::nullopt,
                           libraryOf({wish("a.com.br", "Para a loja", saoPaulo(2026, 3, 2)),
                                      wish("b.com.br", {}, saoPaulo(2026, 3, 1))}),
                           true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        const QAbstractItemModel* model = page.list()->model();
        QCOMPARE(model->index(0, 0).data(WishlistListModel::DetailRole).toString(),
                 QStringLiteral("Para a loja"));
        QCOMPARE(model->index(1, 0).data(WishlistListModel::DetailRole).toString(),
                 QStringLiteral("Salvo em 1 de mar. de 2026"));
    }

    void revealClearsAFilterThatHidesTheWish()
    {
        LibraryStore store(std::nullopt, libraryOf(many()), true);
        WorkspaceWindow window(store);
        auto* page = shownWishlist(window);
        QVERIFY(page);
        // The wanted wish has no note: "ímpar" hides it.
        page->filter()->setText(QStringLiteral("ímpar"));
        // Only the 30 odd-indexed wishes carry the "ímpar" note.
        QCOMPARE(page->model().rowCount(), 30);
        // Index 46 is even, so this wish has no note and the filter hides it.
        const QUuid wanted = store.data().wishes[46].id;
        // After the reveal, the page must clear the filter, select the wish at its unfiltered row
        // 46 and scroll it to the middle. QTRY_VERIFY waits because the scrolling can settle only
        // after further event-loop turns.
        QVERIFY(!window.navigation().revealWish(store.data(), wanted));
        QCOMPARE(window.page(), page);
        QCOMPARE(page->filter()->text(), QString());
        QCOMPARE(page->selected(), std::optional(wanted));
        const QModelIndexList rows = page->list()->selectionModel()->selectedIndexes();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().row(), 46);
        QTRY_VERIFY(isCentred(page->list(), 46));
    }

    void revealKeepsAFilterThatShowsTheWish()
    {
        LibraryStore store(std::nullopt, libraryOf(many()), true);
        WorkspaceWindow window(store);
        auto* page = shownWishlist(window);
        QVERIFY(page);
        page->filter()->setText(QStringLiteral("ímpar"));
        // Wish 31 is odd, so the filter keeps it and it sits at filtered row 15.
        const QUuid wanted = store.data().wishes[31].id;
        QVERIFY(!window.navigation().revealWish(store.data(), wanted));
        QCOMPARE(page->filter()->text(), QStringLiteral("ímpar"));
        QCOMPARE(page->selected(), std::optional(wanted));
        QTRY_VERIFY(isCentred(page->list(), 15));

        // Asking again for the same wish selects and centres it again.
        page->list()->scrollToTop();
        // Filtered row 0 is wish 1, the newest odd wish. Moving the selection and scroll away
        // checks that a repeated reveal of the same id selects and centres again.
        page->list()->setCurrentIndex(page->list()->model()->index(0, 0));
        QCOMPARE(page->selected(), std::optional(store.data().wishes[1].id));
        QVERIFY(!isCentred(page->list(), 15));
        QVERIFY(!window.navigation().revealWish(store.data(), wanted));
        QCOMPARE(page->selected(), std::optional(wanted));
        QTRY_VERIFY(isCentred(page->list(), 15));
    }

    void revealOfARemovedWishChangesNothing()
    {
        LibraryStore store(std::nullopt, libraryOf(many()), true);
        WorkspaceWindow window(store);
        auto* page = shownWishlist(window);
        QVERIFY(page);
        page->filter()->setText(QStringLiteral("ímpar"));
        // Filtered row 2 holds wish 5 (odd wishes 1, 3, 5).
        page->list()->setCurrentIndex(page->list()->model()->index(2, 0));
        const QUuid kept = store.data().wishes[5].id;
        QCOMPARE(page->selected(), std::optional(kept));

        // The request comes while the page is hidden; the wish goes before the page shows again.
        window.hide();
        // Wish 10 is even, so the filter hides it. It is removed while its reveal is pending, so
        // on showing, the page keeps the filter, the selection and the current row.
        const QUuid gone = store.data().wishes[10].id;
        QVERIFY(!window.navigation().revealWish(store.data(), gone));
        StoreWrites::removeWish(store, gone);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.page(), page);
        QCOMPARE(page->filter()->text(), QStringLiteral("ímpar"));
        QCOMPARE(page->selected(), std::optional(kept));
        QCOMPARE(page->list()->currentIndex().row(), 2);
    }

    void saveIsDisabledForBlanksAndKeepsThePressMoment()
    {
        LibraryStore store(std::nullopt, libraryOf({}), true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        // The clock reads this moment when the save button is pressed.
        const Instant pressed = saoPaulo(2026, 12, 14, 15);
        m_clock.set(pressed);
        page.findChild<QPushButton*>(QStringLiteral("saveWish"))->click();
        auto* editor = qobject_cast<WishEditor*>(page.sheet());
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLabel*>(QStringLiteral("wishEditorTitle"))->text(),
                 QStringLiteral("Salvar na lista de interesse"));
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("wishName"));
        auto* save = editor->findChild<QPushButton*>(QStringLiteral("wishSave"));
        // Save starts disabled with an empty name and stays disabled for a name of only spaces.
        QVERIFY(!save->isEnabled());
        QTest::keyClicks(name, QStringLiteral("   "));
        QVERIFY(!save->isEnabled());
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Nova.Loja.com.br"));
        QVERIFY(save->isEnabled());
        // Saving happens a while after the press.
        m_clock.set(pressed.addingSeconds(300));
        editor->findChild<GrowingTextWidget*>(QStringLiteral("wishNotes"))
            ->setPlainText(QStringLiteral("ideia"));
        save->click();
        // Puts the clock back to the value m_clock was built with, so later tests start from the
        // same moment.
        m_clock.set(saoPaulo(2026, 12, 14, 15));
        QCOMPARE(store.data().wishes.size(), 1);
        // The name is stored lower-cased: "Nova.Loja.com.br" becomes "nova.loja.com.br".
        QCOMPARE(store.data().wishes[0].name, QStringLiteral("nova.loja.com.br"));
        QCOMPARE(store.data().wishes[0].notes, QStringLiteral("ideia"));
        // createdAt is the moment the add button was pressed, not the save 300 seconds later.
        QCOMPARE(store.data().wishes[0].createdAt, pressed);
        // QTRY_VERIFY is used because the sheet may be cleared only after the event loop runs.
        QTRY_VERIFY(!page.sheet());
    }

    void editorShowsFailuresAndStaysOpen()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("loja.com.br"), wish("outra.com.br")}), true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        // Edits wishes[1], "outra.com.br", so renaming it to wishes[0]'s name makes a duplicate.
        page.editWish(store.data().wishes[1]);
        auto* editor = qobject_cast<WishEditor*>(page.sheet());
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLabel*>(QStringLiteral("wishEditorTitle"))->text(),
                 QStringLiteral("Editar nome salvo"));
        QCOMPARE(editor->width(), WishEditor::sheetWidth);
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("wishName"));
        auto* error = editor->findChild<QLabel*>(QStringLiteral("wishError"));
        QVERIFY(!error->isVisibleTo(editor));
        name->setText(QStringLiteral(" LOJA.com.br "));
        // Return trims and lower-cases the field first, turning " LOJA.com.br " into
        // "loja.com.br". That name matches the other wish, so the error shows, the sheet stays
        // open and the store keeps "outra.com.br".
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(name->text(), QStringLiteral("loja.com.br"));
        QVERIFY(error->isVisibleTo(editor));
        QCOMPARE(error->text(), QStringLiteral("Este domínio já está salvo."));
        QCOMPARE(page.sheet(), editor);
        QCOMPARE(store.data().wishes[1].name, QStringLiteral("outra.com.br"));
        // Escape closes it unsaved.
        QTest::keyClick(name, Qt::Key_Escape);
        QTRY_VERIFY(!page.sheet());
    }

    void addToPortfolioTurnsDisabledOnceTheFormSaves()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("loja.com.br")}), true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        const WishItem item = store.data().wishes[0];
        std::unique_ptr<QMenu> menu(page.optionsMenu(item, &page));
        QCOMPARE(menu->accessibleName(), QStringLiteral("Opções de loja.com.br"));
        const QStringList texts = actionTexts(menu.get());
        // Only the last four entries are pinned: two commands, a separator, then removal.
        QCOMPARE(texts.mid(texts.size() - 4),
                 (QStringList{"Adicionar ao portfólio…", "Editar anotação…", "—", "Remover da lista…"}));
        QVERIFY(texts.size() > 4); // the registrar links come first
        QAction* own = action(menu.get(), QStringLiteral("addToPortfolio"));
        QVERIFY(own->isEnabled());
        own->trigger();
        auto* form = qobject_cast<DomainEditor*>(page.sheet());
        QVERIFY(form);
        QCOMPARE(form->model().name(), QStringLiteral("loja.com.br"));
        // Saves the form's model and accepts the form, as its save button would.
        QVERIFY(form->model().save());
        form->accept();
        QTRY_VERIFY(!page.sheet());
        // Adding to the portfolio leaves the wish in the list.
        QCOMPARE(store.data().wishes.size(), 1);
        menu.reset(page.optionsMenu(item, &page));
        // A menu built afresh for the same wish now has "addToPortfolio" disabled.
        QVERIFY(!action(menu.get(), QStringLiteral("addToPortfolio"))->isEnabled());
    }

    // A long saved name opens in its sheet showing its start, which tells it from the others.
    void longNameShowsItsStart_data()
    {
        // "command" is the object name of the menu action. "field" is the object name of the line
        // edit in the sheet it opens: the wish editor uses "wishName", the domain form uses
        // "name".
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("field");
        QTest::newRow("editing the note") << "editNote"
                                          << "wishName";
        QTest::newRow("adding to the portfolio") << "addToPortfolio"
                                                 << "name";
    }
    void longNameShowsItsStart()
    {
        QFETCH(QString, command);
        QFETCH(QString, field);
        LibraryStore store(std::nullopt, libraryOf({wish(TextFit::longDomain)}), true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        // The page is shown at a real size, so the sheet is a real window and its field has a real
        // width for TextFit to measure.
        page.resize(700, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        std::unique_ptr<QMenu> menu(page.optionsMenu(store.data().wishes[0], &page));
        action(menu.get(), command)->trigger();
        QDialog* sheet = page.sheet();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        auto* name = sheet->findChild<QLineEdit*>(field);
        QCOMPARE(name->text(), TextFit::longDomain);
        // An empty hiddenStart means no leading characters of the name are scrolled out of view.
        QCOMPARE(TextFit::hiddenStart(name), QString());
        sheet->reject();
    }

    void removalAsksFirstAndUndoes()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("a.com.br"), wish("b.com.br")}), true);
        WorkspaceWindow window(store);
        // The page is never shown here. Removal and undo work on the hidden page too.
        window.navigation().show(Destination::wishlist);
        auto* page = qobject_cast<WishlistView*>(window.page());
        QVERIFY(page);
        const WishItem item = store.data().wishes[0];
        std::unique_ptr<QMenu> menu(page->optionsMenu(item, page));
        // The first confirmation is answered "Cancelar", so nothing is removed.
        m_alerts.setNextButton(QStringLiteral("Cancelar"));
        action(menu.get(), QStringLiteral("removeWish"))->trigger();
        QCOMPARE(m_alerts.shown.size(), 1);
        QCOMPARE(m_alerts.shown[0].title, QStringLiteral("Remover domínio da lista?"));
        QCOMPARE(m_alerts.shown[0].text, QStringLiteral("a.com.br"));
        // The second button of the confirmation carries the destructive role.
        QCOMPARE(m_alerts.shown[0].buttons[1].role, AlertMessage::Role::destructive);
        QCOMPARE(store.data().wishes.size(), 2);

        // The same menu is triggered again, now confirmed with "Remover".
        m_alerts.setNextButton(QStringLiteral("Remover"));
        action(menu.get(), QStringLiteral("removeWish"))->trigger();
        QCOMPARE(store.data().wishes.size(), 1);
        QCOMPARE(page->model().rowCount(), 1);
        QCOMPARE(store.undoLabel(), QStringLiteral("remoção de interesse"));
        // Undo through the window's actions restores both the stored wish and its row.
        window.actions().undo();
        QCOMPARE(store.data().wishes.size(), 2);
        QCOMPARE(page->model().rowCount(), 2);
    }

    void refusedRemovalIsShownInAnAlert_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        // The library file is rewritten behind the store, which then refuses to overwrite it.
        QTest::newRow("file changed by another program") << false;
        // A changed copy of the wish is saved while the confirmation is up, so the page's copy no
        // longer matches the stored one.
        QTest::newRow("wish changed in another window") << true;
    }
    void refusedRemovalIsShownInAnAlert()
    {
        QFETCH(bool, changedMeanwhile);
        TempLibrary library;
        StoreWrites::saveWish(library.store, wish("a.com.br"));
        WishItem changed = library.store.data().wishes[0];
        changed.notes = QStringLiteral("outra janela");
        if (changedMeanwhile)
            m_alerts.whileShown = [&] {
                StoreWrites::saveWish(library.store, changed);
            };
        else // the store refuses to overwrite a file another program rewrote
            library.changeFileBehindTheStore();
        WorkspaceNavigation navigation;
        WishlistView page(library.store, navigation);
        // The answers are used in queue order. "Remover" confirms the removal, and "OK" dismisses
        // the failure alert that follows.
        m_alerts.setNextButton(QStringLiteral("Remover"));
        m_alerts.setNextButton(QStringLiteral("OK"));
        page.confirmRemoval(library.store.data().wishes[0]);
        QCOMPARE(m_alerts.shown.size(), 2);
        QCOMPARE(m_alerts.shown[1].title, QStringLiteral("Não foi possível remover"));
        // For the file case only a non-empty reason is required. The exact text is pinned only for
        // the other-window case.
        QVERIFY(!m_alerts.shown[1].text.isEmpty());
        if (changedMeanwhile)
            QCOMPARE(m_alerts.shown[1].text,
                     u"Este item mudou em outra janela e não foi removido da lista."_qs);
        QCOMPARE(m_alerts.shown[1].buttons.size(), 1);
        QCOMPARE(library.store.data().wishes.size(), 1);
        // The refused removal leaves both the store and the list model with one entry.
        QCOMPARE(page.model().rowCount(), 1);
    }

    void contextMenuNeedsAListedRow()
    {
        LibraryStore store(std::nullopt,
                           libraryOf({wish("a.com.br", {}, saoPaulo(2026, 1, 1)),
                                      wish("b.com.br", {}, saoPaulo(2026, 2, 1))}),
                           true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        // No menu is made for an empty set or for an id that is in no listed row.
        QVERIFY(!page.contextMenu({}, &page));
        QVERIFY(!page.contextMenu({Uuids::create()}, &page));
        const IdSet both{store.data().wishes[0].id, store.data().wishes[1].id};
        std::unique_ptr<QMenu> menu(page.contextMenu(both, &page));
        QVERIFY(menu);
        // A two-row selection gets only these two entries.
        QCOMPARE(actionTexts(menu.get()), (QStringList{"Editar nome salvo…", "Comparar preços"}));
        // Both rows: the first in list order, the newer one.
        action(menu.get(), QStringLiteral("editSaved"))->trigger();
        auto* editor = qobject_cast<WishEditor*>(page.sheet());
        QVERIFY(editor);
        QCOMPARE(editor->model().item().name, QStringLiteral("b.com.br"));
        editor->reject();
        QTRY_VERIFY(!page.sheet());

        // A double-click edits its row.
        page.resize(700, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QRect second = page.list()->visualRect(page.list()->model()->index(1, 0));
        // A point 40 px in from the left of row 1, at its vertical centre. Row 1 holds the older
        // a.com.br.
        const QPoint onName(second.left() + 40, second.center().y());
        // The single click before the double-click selects row 1 first.
        QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, onName);
        QTest::mouseDClick(page.list()->viewport(), Qt::LeftButton, {}, onName);
        editor = qobject_cast<WishEditor*>(page.sheet());
        QVERIFY(editor);
        QCOMPARE(editor->model().item().name, QStringLiteral("a.com.br"));
        editor->reject();
    }

    void comparePricesOpensTheComparisonOfTheOneName()
    {
        LibraryStore store(std::nullopt,
                           libraryOf({wish("a.com.br", {}, saoPaulo(2026, 1, 1)),
                                      wish("b.com.br", {}, saoPaulo(2026, 2, 1))}),
                           true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        page.resize(700, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The row's own button, hit-tested by the delegate: no selection comes with it.
        auto* delegate = qobject_cast<WishRowDelegate*>(page.list()->itemDelegate());
        // Builds the style option for row 1 from its visualRect, so compareButton returns the
        // button's rectangle in viewport coordinates, where the click is sent.
        QStyleOptionViewItem option;
        option.initFrom(page.list());
        option.rect = page.list()->visualRect(page.list()->model()->index(1, 0));
        QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {},
                          delegate->compareButton(option).center());
        auto* sheet = qobject_cast<MarketComparisonSheet*>(page.sheet());
        QVERIFY(sheet);
        // Row 1 is a.com.br, the older wish, and the comparison holds just that name.
        QCOMPARE(sheet->content()->domains(), QStringList{"a.com.br"});
        QVERIFY(!page.selected());
        // One sheet at a time.
        page.editWish(store.data().wishes[0]);
        // editWish while a sheet is open leaves the open sheet in place.
        QCOMPARE(page.sheet(), sheet);
        sheet->reject();
        QTRY_VERIFY(!page.sheet());

        // wishes[1] is b.com.br, the newer wish at row 0. Its context menu compares only that
        // name.
        std::unique_ptr<QMenu> menu(page.contextMenu({store.data().wishes[1].id}, &page));
        action(menu.get(), QStringLiteral("compareSaved"))->trigger();
        sheet = qobject_cast<MarketComparisonSheet*>(page.sheet());
        QVERIFY(sheet);
        QCOMPARE(sheet->content()->domains(), QStringList{"b.com.br"});
        sheet->reject();
    }

    // The keys reach what the mouse does on the chosen wish: Enter opens it as a double-click does, the menu
    // key (a context menu asked from the keyboard) and Shift+F10 open its "…" menu under the row, led by the
    // row's "Comparar preços", and Delete asks before removing it.
    void keysActOnTheChosenWish()
    {
        LibraryStore store(std::nullopt,
                           libraryOf({wish("a.com.br", {}, saoPaulo(2026, 1, 1)),
                                      wish("b.com.br", {}, saoPaulo(2026, 2, 1))}),
                           true);
        WorkspaceWindow window(store);
        WishlistView* page = shownWishlist(window);
        QVERIFY(page);
        // Making the window active lets the key events sent to the list reach it with focus.
        QApplication::setActiveWindow(&window);
        QListView* list = page->list();
        list->setFocus(Qt::TabFocusReason);
        // The older wish, second in the list.
        const QModelIndex older = list->model()->index(1, 0);
        list->setCurrentIndex(older);
        // wishes[0] is a.com.br, created in January, which is why it sits second in the
        // newest-first list.
        QCOMPARE(page->selected(), store.data().wishes[0].id);

        // Return on the current row opens the same editor a double-click does.
        QTest::keyClick(list, Qt::Key_Return);
        auto* editor = qobject_cast<WishEditor*>(page->sheet());
        QVERIFY(editor);
        QCOMPARE(editor->model().item().name, QStringLiteral("a.com.br"));
        editor->reject();
        QTRY_VERIFY(!page->sheet());

        // The row's bottom edge in global coordinates. Each menu must open below it.
        const int rowBottom = list->viewport()->mapToGlobal(list->visualRect(older).bottomLeft()).y();
        // The first pass asks with the menu key, the second with Shift+F10.
        for (const bool menuKey : {true, false}) {
            QString opened;
            QPoint at;
            // Tab reaches neither the row's "Comparar preços" nor the context menu: the keys' menu has it.
            QTimer::singleShot(0, this, [&] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    opened = menu->accessibleName();
                    at = menu->pos();
                    QAction* first = menu->actions().value(0);
                    if (!first || first->text() != QStringLiteral("Comparar preços"))
                        opened += QStringLiteral(", first: ") + (first ? first->text() : QString());
                    else if (!menuKey)
                        first->trigger();
                    menu->close();
                }
            });
            if (menuKey) {
                // What the desktop makes of the menu key.
                QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                          list->mapToGlobal(QPoint()));
                QApplication::sendEvent(list, &request);
            } else {
                QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            }
            QTRY_COMPARE(opened, QStringLiteral("Opções de a.com.br"));
            QVERIFY2(at.y() > rowBottom, qPrintable(QStringLiteral("%1 <= %2").arg(at.y()).arg(rowBottom)));
        }
        // The comparison open now comes from the Shift+F10 pass's trigger.
        auto* comparison = qobject_cast<MarketComparisonSheet*>(page->sheet());
        QVERIFY(comparison);
        QCOMPARE(comparison->content()->domains(), QStringList{"a.com.br"});
        comparison->reject();
        QTRY_VERIFY(!page->sheet());

        m_alerts.setNextButton(QStringLiteral("Remover"));
        // Delete asks first. The scripted "Remover" then removes a.com.br and leaves b.com.br.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(m_alerts.shown.size(), 1);
        QCOMPARE(m_alerts.shown[0].title, QStringLiteral("Remover domínio da lista?"));
        QCOMPARE(m_alerts.shown[0].text, QStringLiteral("a.com.br"));
        QCOMPARE(store.data().wishes.size(), 1);
        QCOMPARE(store.data().wishes[0].name, QStringLiteral("b.com.br"));
    }

    // Enter in a sheet runs only a button the sheet marks as its default. On the comparison's period it
    // neither refreshes the prices nor takes back the period the arrows chose; in the wish editor, which
    // marks "Salvar", it saves.
    void enterRunsOnlyAMarkedDefault()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("a.com.br")}), true);
        WorkspaceWindow window(store);
        WishlistView* page = shownWishlist(window);
        QVERIFY(page);
        // comparePrices opens the comparison directly, without a menu.
        page->comparePrices(QStringLiteral("a.com.br"));
        auto* sheet = qobject_cast<MarketComparisonSheet*>(page->sheet());
        QVERIFY(sheet && QTest::qWaitForWindowExposed(sheet));
        QApplication::setActiveWindow(sheet);
        auto* refresh = sheet->findChild<QPushButton*>(QStringLiteral("refreshButton"));
        QVERIFY(refresh->isEnabled());
        const QSignalSpy refreshed(refresh, &QPushButton::clicked);
        auto* period = sheet->findChild<MarketSegmentedControl*>(QStringLiteral("comparisonPeriod"));
        const int before = period->currentId();
        // Focuses the current segment so the Right arrow moves the choice to another segment.
        period->segment(before)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        const int chosen = period->currentId();
        QVERIFY(chosen != before);
        // Return on the period must not click refresh (the spy stays at zero), must not undo the
        // arrow's choice and must not close the sheet.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(period->currentId(), chosen);
        QVERIFY(sheet->isVisible());
        sheet->reject();
        QTRY_VERIFY(!page->sheet());

        page->editWish(store.data().wishes[0]);
        auto* editor = qobject_cast<WishEditor*>(page->sheet());
        QVERIFY(editor && QTest::qWaitForWindowExposed(editor));
        QApplication::setActiveWindow(editor);
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("wishName"));
        name->setFocus(Qt::TabFocusReason);
        // Selecting all makes the typed text replace the old name.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("c.com.br"));
        // Here Return saves, closing the sheet and renaming the wish.
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(!page->sheet());
        QCOMPARE(store.data().wishes[0].name, QStringLiteral("c.com.br"));
    }

    void copyTakesTheSelectedName()
    {
        LibraryStore store(std::nullopt, libraryOf({wish("a.com.br")}), true);
        WorkspaceNavigation navigation;
        WishlistView page(store, navigation);
        page.list()->setCurrentIndex(page.list()->model()->index(0, 0));
        // The clipboard is cleared first, so a leftover value cannot make the test pass.
        QGuiApplication::clipboard()->clear();
        // Ctrl+C copies the current row's name.
        QTest::keyClick(page.list(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a.com.br"));
    }

private:
    // The clock the code under test reads instead of system time. Its moment is the one
    // saveIsDisabledForBlanksAndKeepsThePressMoment presses at and restores afterwards.
    FixedClock m_clock{saoPaulo(2026, 12, 14, 15)};
    // Records each alert in "shown" and answers with the buttons queued by setNextButton. It also
    // runs the optional whileShown hook.
    ScriptedMessageDialog m_alerts;
};

// QTEST_MAIN builds a full application, which the widget tests here need.
QTEST_MAIN(WishlistViewTest)
#include "tst_wishlistview.moc"
