/*
 * Widget tests for QuickFindPanel, both opened with Ctrl+K over a WorkspaceWindow and shown on its
 * own over a LibraryStore. The panel builds its index in the background, so almost every test
 * waits with waitForIndex before typing, then checks the result titles, the selection, the visible
 * status label and the targets sent through the navigate signal. Keyboard tests drive the search
 * field directly: arrows, page keys, held keys, input-method composition, Return and Escape.
 * Others change the store under an open panel, route each target kind and measure colours after a
 * live palette switch. MessageDialog is pointed at a scripted dialog for the whole run, so alerts
 * are recorded instead of shown.
 */
#include "LivePaletteSwitch.h"
#include "StoreWrites.h"
#include "core/LibraryStore.h"
#include "shell/AppArtwork.h"
#include "shell/HeldKeys.h"
#include "shell/MessageDialog.h"
#include "shell/QuickFindIndexBuilder.h"
#include "shell/QuickFindPanel.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Three domains that all start with "loja" share one provider, and one wish has notes far longer
// than a panel row, used by the shortening test. No ids are set here.
LibraryData sampleLibrary()
{
    LibraryData data;
    for (const char* name : {"loja-azul.com.br", "loja-verde.com.br", "lojas.dev"}) {
        OwnedDomain d;
        d.name = QString::fromUtf8(name);
        d.provider = QStringLiteral("Registro.br");
        data.domains << d;
    }
    WishItem w;
    w.name = QStringLiteral("lojinha.com");
    w.notes = QStringLiteral("para o projeto novo de uma cafeteria, com um nome comprido que não cabe de "
                             "jeito nenhum numa linha do painel de busca rápida");
    data.wishes << w;
    return data;
}

QStringList titles(const QuickFindPanel& panel)
{
    QStringList out;
    for (const auto& r : panel.results())
        out << r.title;
    return out;
}

// True once the panel has an index and its child builder is idle, within five seconds. Checking
// both covers a rebuild after a library change, when the old index is still present.
bool waitForIndex(const QuickFindPanel& panel)
{
    auto* builder = panel.findChild<QuickFindIndexBuilder*>();
    return QTest::qWaitFor([&] { return panel.hasIndex() && !builder->isBuilding(); }, 5000);
}

// Text of the first visible status label, checked in this order, or an empty string when none is
// visible; tests use it to tell the preparing, nothing-found and caption states apart.
QString visibleContent(const QuickFindPanel& panel)
{
    for (const char* name : {"quickFindPreparing", "quickFindEmpty", "quickFindCaption"}) {
        auto* label = panel.findChild<QLabel*>(QString::fromLatin1(name));
        if (label && label->isVisible())
            return label->text();
    }
    return {};
}

} // namespace

class QuickFindPanelTest : public QObject {
    Q_OBJECT

    struct Window {
        // Members are built in declaration order, so the store exists before the window that reads
        // it and the menu is installed last.
        LibraryStore store{std::nullopt, sampleLibrary(), true};
        WorkspaceWindow window{store};
        WorkspaceMenuView* menu = WorkspaceMenuView::install(window, {});

        // Shows and activates the window and, once it is active, sends Ctrl+K. Returns the sheet
        // as a QuickFindPanel, or null when the window never became active or the sheet is of
        // another type.
        QuickFindPanel* open()
        {
            window.show();
            QApplication::setActiveWindow(&window);
            if (!QTest::qWaitForWindowActive(&window))
                return nullptr;
            QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
            return qobject_cast<QuickFindPanel*>(window.sheetDialog());
        }
    };

    // A panel on its own, shown, with its choices recorded.
    struct Panel {
        // Declared before the panel because the panel is built from it; the constructor fills it
        // with the given data.
        LibraryStore store;
        QuickFindPanel panel{store};
        // Set up as the panel is built, before show, so every navigate emission is recorded.
        QSignalSpy chosen{&panel, &QuickFindPanel::navigate};
        QLineEdit* field = panel.findChild<QLineEdit*>(QStringLiteral("quickFindField"));

        explicit Panel(const LibraryData& data = sampleLibrary()) : store(std::nullopt, data, true)
        {
            panel.show();
        }
    };

private slots:
    // Alerts go to m_alerts for the whole run; init clears them before each test and
    // cleanupTestCase detaches them.
    void initTestCase()
    {
        MessageDialog::install(&m_alerts);
        HeldKeys::install();
    }
    void cleanupTestCase() { MessageDialog::install(nullptr); }
    void init() { m_alerts.shown.clear(); }

    void shortcutTypeMoveAndOpen()
    {
        Window w;
        QuickFindPanel* panel = w.open();
        QVERIFY(panel);
        QCOMPARE(panel->size(), QSize(560, 448));
        QVERIFY(waitForIndex(*panel));
        // An empty query lists the pages under the "Ir para" caption; typing switches it to
        // "Resultados".
        QCOMPARE(visibleContent(*panel), QStringLiteral("Ir para"));
        QCOMPARE(panel->results().size(), 9);

        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("quickFindField"));
        QTest::keyClicks(field, QStringLiteral("loja"));
        QCOMPARE(visibleContent(*panel), QStringLiteral("Resultados"));
        QCOMPARE(titles(*panel), (QStringList{"loja-azul.com.br", "loja-verde.com.br", "lojas.dev"}));
        QCOMPARE(panel->selected(), panel->results()[0].target);

        QTest::keyClick(field, Qt::Key_Up); // no wrap at the top
        QCOMPARE(panel->selected(), panel->results()[0].target);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(field, Qt::Key_Down); // nor at the bottom
        QCOMPARE(panel->selected(), panel->results()[2].target);
        QTest::keyClick(field, Qt::Key_Up);
        // Row 1, reached by going to the bottom and one up: Return must open this domain, and the
        // domains page receives it as a domain request.
        const QuickFindTarget chosen = panel->results()[1].target;
        QCOMPARE(panel->selected(), chosen);

        QTest::keyClick(field, Qt::Key_Return);
        // Opening closes the sheet and routes without raising any alert.
        QVERIFY(!w.window.sheet());
        QCOMPARE(w.window.navigation().destination(), Destination::domains);
        QCOMPARE(w.window.navigation().domainRequest()->domainID, chosen.id);
        QVERIFY(m_alerts.shown.isEmpty());
    }

    void escapeClosesWithoutTarget()
    {
        Window w;
        QuickFindPanel* panel = w.open();
        QVERIFY(panel);
        QVERIFY(waitForIndex(*panel));
        QTest::keyClick(panel->findChild<QLineEdit*>(QStringLiteral("quickFindField")), Qt::Key_Escape);
        // Escape closes the sheet without routing, so the destination is still overview.
        QVERIFY(!w.window.sheet());
        QCOMPARE(w.window.navigation().destination(), Destination::overview);
    }

    void preparingThenResults()
    {
        Panel p;
        QuickFindPanel& panel = p.panel;
        const QSignalSpy& chosen = p.chosen;
        QLineEdit* field = p.field;
        // Nothing has been applied before the event loop runs: the build's result waits for it.
        QVERIFY(!panel.hasIndex());
        QCOMPARE(visibleContent(panel), QStringLiteral("Preparando busca…"));
        // Keys pressed before the index arrives neither move nor open anything, but the typed text
        // is kept and searched once the index is applied.
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("lojas"));
        QVERIFY(chosen.isEmpty());
        QVERIFY(waitForIndex(panel));
        QCOMPARE(field->text(), QStringLiteral("lojas"));
        QCOMPARE(titles(panel), QStringList{"lojas.dev"});
        QCOMPARE(panel.selected(), panel.results()[0].target);
    }

    void nothingFound()
    {
        Panel p;
        QuickFindPanel& panel = p.panel;
        const QSignalSpy& chosen = p.chosen;
        QLineEdit* field = p.field;
        QVERIFY(waitForIndex(panel));
        // Spaces alone are a blank query and still show the page list; adding "zzz" gives words
        // that match nothing.
        QTest::keyClicks(field, QStringLiteral("   "));
        QCOMPARE(visibleContent(panel), QStringLiteral("Ir para"));
        QTest::keyClicks(field, QStringLiteral("zzz"));
        QCOMPARE(visibleContent(panel), QStringLiteral("Nenhum resultado"));
        // With no rows, Down and Return neither emit navigate nor close the panel.
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(chosen.isEmpty());
        QVERIFY(panel.isVisible());
    }

    void composingKeepsTheKeys()
    {
        Panel p;
        QuickFindPanel& panel = p.panel;
        const QSignalSpy& chosen = p.chosen;
        QLineEdit* field = p.field;
        QVERIFY(waitForIndex(panel));
        // While an input method holds uncommitted text, the navigation keys, Return and Escape are
        // expected to do nothing: the selection stays on row 0, nothing opens and the panel stays
        // up.
        QInputMethodEvent composing(QStringLiteral("~"), {});
        QApplication::sendEvent(field, &composing);
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_PageDown);
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(panel.selected(), panel.results()[0].target);
        QVERIFY(chosen.isEmpty());
        QVERIFY(panel.isVisible());

        // Once the composition is committed the keys act again, so Down moves to row 1; value(1)
        // returns a default result instead of failing if fewer than two rows match.
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("ã"));
        QApplication::sendEvent(field, &committed);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(panel.selected(), panel.results().value(1).target);
    }

    void pageKeysMoveTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("from");   // a row; negative counts from the last
        QTest::addColumn<int>("views");  // how many views' heights the selection goes down, or up if negative
        QTest::addColumn<int>("cursor"); // where the field's text cursor, put at 3, then is
        QTest::addColumn<int>("opened");
        // A view count large enough to clamp to the first or the last row however many rows fit in
        // view.
        constexpr int toTheEnd = 100;
        const int ctrl = Qt::ControlModifier;
        // Page moves start from a row and move by whole views, clamped to the list. Home and End
        // leave the selection alone and put the field's cursor at 0 or after "studio" (6).
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 0 << 0 << 1 << 3 << 0;
        QTest::newRow("Page Down near the end") << int(Qt::Key_PageDown) << 0 << 0 << -2 << 1 << 3 << 0;
        QTest::newRow("Page Down at the end") << int(Qt::Key_PageDown) << 0 << 0 << -1 << 1 << 3 << 0;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << 0 << -1 << -1 << 3 << 0;
        QTest::newRow("Page Up at the start") << int(Qt::Key_PageUp) << 0 << 0 << 0 << -1 << 3 << 0;
        QTest::newRow("Ctrl+Page Down") << int(Qt::Key_PageDown) << ctrl << 0 << 0 << 1 << 3 << 0;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << 0 << 1 << toTheEnd << 3 << 0;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << 0 << -2 << -toTheEnd << 3 << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 0 << 2 << 0 << 0 << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 0 << 2 << 0 << 6 << 0;
        // Moving is not acting: each repeat of a held page key moves again.
        QTest::newRow("held Page Down") << int(Qt::Key_PageDown) << 0 << 2 << 0 << 3 << 3 << 0;
        QTest::newRow("held Page Up") << int(Qt::Key_PageUp) << 0 << 1 << -1 << -2 << 3 << 0;
        // Acting is: a held Return opens once.
        QTest::newRow("held Return") << int(Qt::Key_Return) << 0 << 3 << 1 << 0 << 3 << 1;
    }

    // Page Down and Page Up move the selection about a view's height, Ctrl+Home and Ctrl+End to the first
    // and the last result, with no wrap-around and the selected row in view; held, they move again, while a
    // held Return opens once. Home and End move the cursor in the search field.
    void pageKeysMoveTheSelection()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, repeats);
        QFETCH(int, from);
        QFETCH(int, views);
        QFETCH(int, cursor);
        QFETCH(int, opened);
        LibraryData data;
        // Ten domains with a long shared provider and four wishes all contain "studio", so there
        // are more rows than fit in view.
        for (int i = 1; i <= 10; ++i) {
            OwnedDomain owned;
            owned.name = QStringLiteral("brasastudio%1.com.br").arg(i);
            owned.provider = QStringLiteral("Provedor Regional de Hospedagem e Serviços Digitais Ltda.");
            data.domains << owned;
        }
        for (int i = 1; i <= 4; ++i) {
            WishItem wish;
            wish.name = QStringLiteral("novostudio%1.com").arg(i);
            data.wishes << wish;
        }
        Panel p(data);
        QVERIFY(QTest::qWaitForWindowExposed(&p.panel));
        QVERIFY(waitForIndex(p.panel));
        QTest::keyClicks(p.field, QStringLiteral("studio"));
        const QList<QuickFindResult>& results = p.panel.results();
        const auto* list = p.panel.findChild<QListWidget*>(QStringLiteral("quickFindResults"));
        // Rows per view: the viewport height over the first row's height. The check needs at least
        // two and fewer than the last index, so a single page move lands strictly inside the list.
        const int page = list->viewport()->height() / list->visualItemRect(list->item(0)).height();
        const int last = int(results.size()) - 1;
        QVERIFY2(page >= 2 && page < last,
                 qPrintable(QStringLiteral("%1 results, %2 in view").arg(results.size()).arg(page)));
        // A negative row counts back from the end, e.g. -2 with 12 results starts at row 10.
        const int start = from < 0 ? int(results.size()) + from : from;
        p.panel.move(start);
        p.field->setCursorPosition(3);

        // One press, the given number of auto-repeat presses, then one release: the sequence a
        // held key produces.
        QTest::simulateEvent(p.field, true, key, Qt::KeyboardModifiers(modifiers), QString(), false);
        for (int i = 0; i < repeats; ++i)
            QTest::simulateEvent(p.field, true, key, Qt::KeyboardModifiers(modifiers), QString(), true);
        QTest::simulateEvent(p.field, false, key, Qt::KeyboardModifiers(modifiers), QString(), false);

        // Start plus views times rows per view, clamped: from row 0 with 5 rows in view, Page Down
        // lands on row 5, and Ctrl+End's 100 views clamps to the last row.
        const int expected = std::clamp(start + views * page, 0, last);
        QCOMPARE(p.panel.selected(), results[expected].target);
        const QRect shown = list->visualItemRect(list->item(expected));
        // The selected row must lie wholly inside the viewport, so the list has scrolled to it.
        QVERIFY(list->viewport()->rect().contains(shown));
        // No key changed the text, and only Home and End moved the cursor.
        QCOMPARE(p.field->text(), QStringLiteral("studio"));
        QCOMPARE(p.field->cursorPosition(), cursor);
        QCOMPARE(p.chosen.size(), opened);
    }

    void selectionSurvivesALibraryChangeButNotTyping()
    {
        Panel p;
        QuickFindPanel& panel = p.panel;
        LibraryStore& store = p.store;
        QLineEdit* field = p.field;
        QVERIFY(waitForIndex(panel));
        // Two moves down from row 0 of the empty-query page list reach the providers page.
        panel.move(+1);
        panel.move(+1);
        const QuickFindTarget providers = QuickFindTarget::section(Destination::providers);
        QCOMPARE(panel.selected(), providers);

        OwnedDomain added;
        added.name = QStringLiteral("novo.com");
        // Saving a domain starts a rebuild at once; afterwards the selection is kept by target,
        // not by row.
        StoreWrites::saveDomain(store, added);
        QVERIFY(panel.findChild<QuickFindIndexBuilder*>()->isBuilding());
        QVERIFY(waitForIndex(panel));
        QCOMPARE(panel.selected(), providers);

        // Typing puts the selection on the first row, even when the selected item is still listed.
        QTest::keyClicks(panel.findChild<QLineEdit*>(QStringLiteral("quickFindField")),
                         QStringLiteral("pro"));
        QCOMPARE(panel.results()[0].target, providers);
        // Moving off row 0 before typing "v" shows that typing resets the selection instead of
        // keeping the selected target.
        panel.move(+1);
        QTest::keyClicks(field, QStringLiteral("v"));
        QCOMPARE(panel.selected(), panel.results()[0].target);
    }

    // Another window removes the highlighted result: the one now in its place takes the highlight, as in
    // every list, and Enter opens it.
    void aGoneResultHandsTheHighlightOn_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("in the middle") << 1;
        QTest::newRow("the last") << -1;
    }
    void aGoneResultHandsTheHighlightOn()
    {
        QFETCH(int, row);
        Panel p;
        QuickFindPanel& panel = p.panel;
        QVERIFY(waitForIndex(panel));
        QTest::keyClicks(p.field, QStringLiteral("loja"));
        const QList<QuickFindResult> before = panel.results();
        QVERIFY(before.size() >= 3);
        // -1 stands for the last row, whose highlight falls back to the row above.
        if (row < 0)
            row = int(before.size()) - 1;
        for (int step = 0; step < row; ++step)
            QTest::keyClick(p.field, Qt::Key_Down);
        const QuickFindTarget gone = before[row].target;
        QCOMPARE(panel.selected(), gone);
        QVERIFY(gone.kind == QuickFindTarget::Case::domain || gone.kind == QuickFindTarget::Case::wish);

        // The removal goes through the store, as another window's would, and starts a rebuild that
        // waitForIndex waits out.
        if (gone.kind == QuickFindTarget::Case::domain)
            StoreWrites::removeDomain(p.store, gone.id);
        else
            StoreWrites::removeWish(p.store, gone.id);
        QVERIFY(waitForIndex(panel));
        QCOMPARE(panel.results().size(), before.size() - 1);
        // The heir is the row after the removed one, or the one before when the last row went:
        // removing row 1 of 3 leaves old row 2 highlighted, and removing row 2 leaves old row 1.
        const QuickFindTarget heir =
            row + 1 < before.size() ? before[row + 1].target : before[row - 1].target;
        QCOMPARE(panel.selected(), heir);
        QTest::keyClick(p.field, Qt::Key_Return);
        QCOMPARE(p.chosen.size(), 1);
        // navigate's first argument carries the target that Return opened.
        QCOMPARE(p.chosen.first().first().value<QuickFindTarget>(), heir);
    }

    void clickOpensTheClickedRow()
    {
        Panel p;
        QuickFindPanel& panel = p.panel;
        const QSignalSpy& chosen = p.chosen;
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(waitForIndex(panel));
        auto* list = panel.findChild<QListWidget*>(QStringLiteral("quickFindResults"));
        // Clicking the third row of the page list opens it through navigate, yet the highlight
        // stays on row 0: a click opens without moving the selection.
        const QRect third = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].value<QuickFindTarget>(), panel.results()[2].target);
        QCOMPARE(panel.selected(), panel.results()[0].target);
    }

    void longTextIsShortenedNotScrolled()
    {
        Panel p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.panel));
        QVERIFY(waitForIndex(p.panel));
        // Only the wish lojinha.com matches, and its long notes must be shortened to fit the row
        // rather than widen it.
        QTest::keyClicks(p.field, QStringLiteral("lojinha"));
        auto* list = p.panel.findChild<QListWidget*>(QStringLiteral("quickFindResults"));
        QCOMPARE(list->count(), 1);
        QWidget* row = list->itemWidget(list->item(0));
        auto* kind = row->findChild<QLabel*>(QStringLiteral("kind"));
        // QTRY_VERIFY waits for the row's layout to settle before any size is read.
        QTRY_VERIFY(row->width() > 0 && row->width() <= list->viewport()->width());
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        // The kind label stays whole and inside the row, so it is not the label that gets
        // shortened.
        QVERIFY(kind->geometry().right() < row->width());
        QVERIFY(kind->width() >= kind->sizeHint().width());
    }

    // The desktop switching to dark while the panel is open over its window: the field, the caption, the
    // rows' details and the footer all read on the new window colour.
    void coloursFollowALiveSwitch()
    {
        Window w;
        QuickFindPanel* panel = w.open();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(waitForIndex(*panel));
        const LivePaletteSwitch dark;
        // The panel must already use the switched window colour, which each text colour below is
        // measured against.
        const QColor window = panel->palette().color(QPalette::Window);
        QCOMPARE(window, LivePaletteSwitch::window);
        const auto reads = [&](QWidget* widget, QPalette::ColorRole role) {
            return AppArtwork::contrast(widget->palette().color(role), window) >=
                   AppArtwork::readableContrast;
        };
        QVERIFY(reads(panel->findChild<QLineEdit*>(QStringLiteral("quickFindField")), QPalette::Text));
        QVERIFY(reads(panel->findChild<QLabel*>(QStringLiteral("quickFindCaption")), QPalette::WindowText));
        QVERIFY(reads(panel->findChild<QWidget*>(QStringLiteral("quickFindFooter")), QPalette::WindowText));
        auto* list = panel->findChild<QListWidget*>(QStringLiteral("quickFindResults"));
        QVERIFY(list->count() > 0);
        for (const char* name : {"detail", "kind"}) {
            auto* label = list->itemWidget(list->item(0))->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY2(reads(label, QPalette::WindowText), name);
        }
        panel->reject();
    }

    void routing_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("alert");
        // Rows index the targets array in routing. Freshly created ids are in no library, so those
        // targets route to overview with an alert; the stored wish, the provider and the page
        // route without one.
        QTest::newRow("gone domain") << 0 << int(Destination::overview)
                                     << "Esse domínio foi removido da biblioteca.";
        QTest::newRow("gone wish") << 1 << int(Destination::overview)
                                   << "Esse nome foi removido da lista de interesse.";
        QTest::newRow("wish") << 2 << int(Destination::wishlist) << "";
        QTest::newRow("provider") << 3 << int(Destination::domains) << "";
        QTest::newRow("page") << 4 << int(Destination::payments) << "";
    }
    void routing()
    {
        QFETCH(int, which);
        QFETCH(int, page);
        QFETCH(QString, alert);
        Window w;
        const QuickFindTarget targets[] = {
            QuickFindTarget::domain(Uuids::create()), QuickFindTarget::wish(Uuids::create()),
            QuickFindTarget::wish(w.store.data().wishes[0].id), QuickFindTarget::providerNamed("Registro.br"),
            QuickFindTarget::section(Destination::payments)};
        // route is called directly, with no panel open.
        QuickFindPanel::route(w.window, targets[which]);
        QCOMPARE(int(w.window.navigation().destination()), page);
        QCOMPARE(m_alerts.shown.size(), alert.isEmpty() ? 0 : 1);
        if (!alert.isEmpty()) {
            QCOMPARE(m_alerts.shown[0].title, QStringLiteral("Kestrivane"));
            QCOMPARE(m_alerts.shown[0].text, alert);
        }
        // A provider target opens the domains page filtered to that provider's name.
        if (which == 3)
            QCOMPARE(w.window.navigation().providerFilter(), QStringLiteral("Registro.br"));
    }

private:
    // Records alerts instead of showing them; installed in initTestCase and cleared in init.
    ScriptedMessageDialog m_alerts;
};

// The widget tests need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(QuickFindPanelTest)
#include "tst_quickfindpanel.moc"
