/*
 * Tests the workspace menu installed on a workspace window: each command's title and keys, how
 * undo and redo follow the library store, how a sheet or a modal dialog disables the commands, and
 * how shortcuts, menu letters and Enter reach their target. Each test builds a Fixture, which
 * holds an in-memory store, a window on that store and the menu installed on the window, and
 * counts calls to the example and new-window callbacks. The helper widgets in the anonymous
 * namespace imitate text fields under other desktops' key bindings. This lets the redo keys be
 * checked both where a field takes them and where it does not. Tests that send keys first show the
 * window and make it active.
 */
#include "StoreWrites.h"
#include "core/LibraryStore.h"
#include "shell/ButtonKeys.h"
#include "shell/SidebarView.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

// A field that claims none of its keys before the shortcuts, as a field claims Ctrl+Y on a desktop whose
// key bindings give redo to Ctrl+Shift+Z alone (the X11 desktops; the offscreen tests follow Windows').
class UnclaimingField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // On ShortcutOverride this skips QLineEdit's handler and goes to QWidget's, so the field does
    // not claim its editing keys before the window's shortcuts see them. All other events, key
    // presses included, still go through QLineEdit.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride)
            return QWidget::event(event);
        return QLineEdit::event(event);
    }
};

// The redo key the desktop's key bindings leave out of its texts (Ctrl+Y in X11's, Ctrl+Shift+Z in KDE's and
// GNOME's); a SchemeText neither claims it before the shortcuts nor takes it as a key.
QKeyCombination keyLeftOut = Qt::CTRL | Qt::Key_Y;

// Wraps any text widget type (line, plain or rich). Both event types must be refused: refusing
// only ShortcutOverride would still let the base class act on the KeyPress. Returning false with
// the event ignored lets the press travel on to the parent instead of being eaten.
template <class Text> class SchemeText : public Text {
public:
    using Text::Text;

protected:
    bool event(QEvent* event) override
    {
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
            static_cast<QKeyEvent*>(event)->keyCombination() == keyLeftOut) {
            event->ignore();
            return false;
        }
        return Text::event(event);
    }
};

class SchemeSpinBox : public QSpinBox {
public:
    // Swapping in the inner editor makes the spin box's typed keys pass through a SchemeText.
    // QAbstractSpinBox::setLineEdit takes ownership of the new editor.
    explicit SchemeSpinBox(QWidget* parent) : QSpinBox(parent) { setLineEdit(new SchemeText<QLineEdit>); }
};

// Reads what the user sees in each kind of editor the redo test builds; a spin box reports its
// displayed text, suffix and prefix included. Any widget that is none of the first four is read as
// a combo box's current text.
QString textOf(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->toPlainText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    return qobject_cast<const QComboBox*>(widget)->currentText();
}

// Shows the window of `widget`, makes it active and gives `widget` the focus.
bool focusOn(QWidget* widget)
{
    // The window is shown and made active before focus is set, so that setFocus makes the widget
    // the application's focus widget. Otherwise it would only be the remembered focus of an
    // inactive window. Returns false if either wait times out, so callers wrap the call in
    // QVERIFY.
    QWidget* window = widget->window();
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // A child created after its parent was shown stays hidden until shown itself, and a hidden
    // widget cannot take focus.
    widget->show();
    widget->setFocus();
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

// Only name and provider are set. Saving it through StoreWrites gives the store one domain and one
// undo step to work with.
OwnedDomain sampleDomain()
{
    OwnedDomain d;
    d.name = QStringLiteral("loja-azul.com.br");
    d.provider = QStringLiteral("Registro.br");
    return d;
}

} // namespace

// Slots that have a matching _data slot run once per row that the _data slot adds.
class WorkspaceMenuTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in declaration order: the store first, then the window that takes it,
        // and the menu last, on the finished window. The lambdas capture this, so the counters
        // belong to this fixture alone.
        LibraryStore store{std::nullopt, LibraryData{}, true};
        WorkspaceWindow window{store};
        int examples = 0;
        int newWindows = 0;
        // The first callback is the help example (see helpOpensTheExample) and the second is the
        // new-window item (see newWindowLeadsTheFileMenu).
        WorkspaceMenuView* menu = WorkspaceMenuView::install(
            window, [this] { ++examples; }, [this] { ++newWindows; });

        QAction* command(const QString& name) const
        {
            // Returns null if no action has that object name; callers QVERIFY the result or
            // trigger it directly.
            return menu->findChild<QAction*>(QStringLiteral("command.") + name);
        }
        QList<QAction*> commands() const
        {
            // The help example is left out, so it is neither counted in the 17 commands nor
            // required to be disabled under a sheet.
            QList<QAction*> out;
            for (QAction* a : menu->findChildren<QAction*>())
                if (a->objectName().startsWith(QStringLiteral("command.")) &&
                    a->objectName() != "command.example")
                    out << a;
            return out;
        }
    };

private slots:
    // Each row gives the command's name after the prefix, its menu title, its first shortcut and
    // any further shortcuts in order. An empty key string makes an empty QKeySequence, so the
    // restore command must have no shortcut. The section rows sample the first, second and last
    // number keys.
    void titlesAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("otherKeys");
        QTest::newRow("add") << "add"
                             << "Adicionar domínio…"
                             << "Ctrl+Shift+N" << QStringList();
        QTest::newRow("batch") << "batch"
                               << "Adicionar em lote…"
                               << "Ctrl+Alt+N" << QStringList();
        QTest::newRow("export") << "export"
                                << "Exportar backup…"
                                << "Ctrl+Shift+S" << QStringList();
        QTest::newRow("restore") << "restore"
                                 << "Importar backup…"
                                 << "" << QStringList();
        // The menu shows the desktop's usual keys; the keys with Alt work too, also in a text field.
        QTest::newRow("undo") << "undo"
                              << "Desfazer alteração no portfólio"
                              << "Ctrl+Z" << QStringList{"Ctrl+Alt+Z"};
        QTest::newRow("redo") << "redo"
                              << "Refazer alteração no portfólio"
                              << "Ctrl+Shift+Z" << QStringList{"Ctrl+Y", "Ctrl+Alt+Shift+Z"};
        QTest::newRow("quick find") << "quickFind"
                                    << "Busca rápida…"
                                    << "Ctrl+K" << QStringList();
        QTest::newRow("search") << "search"
                                << "Buscar no portfólio"
                                << "Ctrl+Alt+F" << QStringList();
        QTest::newRow("first page") << "section.overview"
                                    << "Visão geral"
                                    << "Ctrl+1" << QStringList();
        QTest::newRow("domains page") << "section.domains"
                                      << "Meus domínios"
                                      << "Ctrl+2" << QStringList();
        QTest::newRow("last page") << "section.review"
                                   << "Para revisar"
                                   << "Ctrl+9" << QStringList();
    }
    // shortcut() is the first entry of shortcuts(), and mid(1) takes the rest. For redo, for
    // example, that gives ["Ctrl+Y", "Ctrl+Alt+Shift+Z"] as strings.
    void titlesAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, keys);
        QFETCH(QStringList, otherKeys);
        Fixture f;
        QAction* action = f.command(name);
        QVERIFY(action);
        QCOMPARE(action->text(), title);
        QCOMPARE(action->shortcut(), QKeySequence(keys));
        QStringList others;
        for (const QKeySequence& other : action->shortcuts().mid(1))
            others.append(other.toString());
        QCOMPARE(others, otherKeys);
        // The count does not depend on the row, so every row also checks that no command was added
        // or lost.
        QCOMPARE(f.commands().size(), 17);
    }

    // The menu does not open settings itself; triggering the item must emit the window's
    // settingsRequested exactly once.
    void settingsItemAsksForTheSettingsWindow()
    {
        Fixture f;
        auto* settings = f.menu->findChild<QAction*>(QStringLiteral("app.settings"));
        QVERIFY(settings);
        QCOMPARE(settings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QSignalSpy asked(&f.window, &WorkspaceWindow::settingsRequested);
        settings->trigger();
        QCOMPARE(asked.count(), 1);
    }

    // The file menu must begin with the new-window item followed by a separator. Triggering it
    // goes to the fixture's callback, not to the window.
    void newWindowLeadsTheFileMenu()
    {
        Fixture f;
        auto* file = f.menu->findChild<QMenu*>(QStringLiteral("menu.file"));
        QAction* first = file->actions().value(0);
        QCOMPARE(first->objectName(), QStringLiteral("app.newWindow"));
        QCOMPARE(first->text(), QStringLiteral("Nova janela"));
        QCOMPARE(first->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QVERIFY(file->actions().value(1)->isSeparator());
        first->trigger();
        QCOMPARE(f.newWindows, 1);
    }

    // Undo and redo texts name the step they would take and fall back to the general titles when
    // there is none; enabled state follows the same history. Trace: save, then undo names the
    // save; after undo, undo is generic and disabled while redo names the save; after redo, redo
    // is generic again.
    void undoAndRedoFollowTheStore()
    {
        Fixture f;
        QAction* undo = f.command(QStringLiteral("undo"));
        QAction* redo = f.command(QStringLiteral("redo"));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        StoreWrites::saveDomain(f.store, sampleDomain());
        QCOMPARE(undo->text(), QStringLiteral("Desfazer cadastro de domínio"));
        QVERIFY(undo->isEnabled());

        undo->trigger();
        QVERIFY(f.store.data().domains.isEmpty());
        QCOMPARE(undo->text(), QStringLiteral("Desfazer alteração no portfólio"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->text(), QStringLiteral("Refazer cadastro de domínio"));
        QVERIFY(redo->isEnabled());

        redo->trigger();
        QCOMPARE(f.store.data().domains.size(), 1);
        QCOMPARE(redo->text(), QStringLiteral("Refazer alteração no portfólio"));
    }

    // The window is shown first, since the sheet is presented on a window that is showing.
    void aSheetDisablesEveryCommand()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.window.presentSheet(WorkspaceSheet::add);
        QVERIFY(f.window.sheetDialog());
        for (QAction* a : f.commands())
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // A command that still fires (a stale shortcut) does nothing.
        f.command(QStringLiteral("section.payments"))->trigger();
        // The window starts on the overview, so still being there proves the payments command had
        // no effect.
        QCOMPARE(f.window.navigation().destination(), Destination::overview);

        // Once the sheet is rejected the commands come back, except undo, which stays disabled
        // because the store has no history.
        f.window.sheetDialog()->reject();
        QVERIFY(!f.window.sheet());
        QVERIFY(f.command(QStringLiteral("add"))->isEnabled());
        QVERIFY(f.command(QStringLiteral("section.payments"))->isEnabled());
        QVERIFY(!f.command(QStringLiteral("undo"))->isEnabled());
    }

    // Neither check waits, so the commands must change state as soon as the dialog's show() or
    // hide() returns.
    void aModalDialogDisablesEveryCommand()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QDialog alert;
        alert.setWindowModality(Qt::ApplicationModal);
        alert.show();
        QVERIFY(!f.command(QStringLiteral("quickFind"))->isEnabled());
        alert.hide();
        QVERIFY(f.command(QStringLiteral("quickFind"))->isEnabled());
    }

    // The keys are sent to the window, not to a child. Ctrl+2 must also clear the provider filter
    // set just before, Ctrl+Alt+Z undoes the save, and Ctrl+Shift+N opens the add sheet. That
    // sheet is rejected before the fixture goes away.
    void shortcutsActOnTheWindow()
    {
        Fixture f;
        StoreWrites::saveDomain(f.store, sampleDomain());
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        f.window.navigation().setProviderFilter(QStringLiteral("Registro.br"));
        QTest::keyClick(&f.window, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(f.window.navigation().destination(), Destination::domains);
        QCOMPARE(f.window.navigation().providerFilter(), QString());

        QTest::keyClick(&f.window, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(f.store.data().domains.isEmpty());

        QTest::keyClick(&f.window, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.window.sheet(), std::optional(WorkspaceSheet::add));
        f.window.sheetDialog()->reject();
    }

    // The library's undo and redo take the desktop's keys wherever the focus is not in an editable text;
    // a text keeps Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y for itself, and the keys with Alt act everywhere. The
    // menu bars' own Alt handling, with a letter or alone, leaves that so in every window.
    void undoAndRedoKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("redo");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("secondWindow");
        const struct {
            const char* name;
            QKeySequence keys;
            bool redo;
        } keys[] = {{"Ctrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
                    {"Ctrl+Shift+Z", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true},
                    {"Ctrl+Y", QKeySequence(Qt::CTRL | Qt::Key_Y), true},
                    {"Ctrl+Alt+Z", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), false},
                    {"Ctrl+Alt+Shift+Z", QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Z), true}};
        const struct {
            const char* name;
            bool editable;
        } focuses[] = {{"button", false},          {"read-only field", false},
                       {"plain combo", false},     {"field", true},
                       {"unclaiming field", true}, {"notes", true},
                       {"spin box", true},         {"date", true},
                       {"editable combo", true}};
        for (const auto& focus : focuses)
            for (const auto& key : keys) {
                // A QKeySequence holds up to four combinations, and these rows use only the first.
                const bool alt = key.keys[0].keyboardModifiers() & Qt::AltModifier;
                QTest::addRow("%s, %s", focus.name, key.name)
                    << QString::fromLatin1(focus.name) << key.keys << key.redo << (alt || !focus.editable)
                    << QString() << false;
            }
        for (const char* before : {"an Alt chord", "a plain Alt tap"})
            for (const bool second : {false, true})
                for (const auto& key : {keys[0], keys[2]})
                    QTest::addRow("unclaiming field, %s, after %s%s", key.name, before,
                                  second ? ", in a second window" : "")
                        << "unclaiming field" << key.keys << key.redo << false << QString::fromLatin1(before)
                        << second;
    }
    // For redo rows the save is undone first so there is something to redo. The count is taken
    // after that. An undo row then expects 1 → 0 and a redo row 0 → 1 when the library acts, and
    // no change otherwise.
    void undoAndRedoKeys()
    {
        QFETCH(QString, focus);
        QFETCH(QKeySequence, keys);
        QFETCH(bool, redo);
        QFETCH(bool, acts);
        QFETCH(QString, before);
        QFETCH(bool, secondWindow);
        Fixture f;
        StoreWrites::saveDomain(f.store, sampleDomain());
        if (redo)
            f.store.undo();
        const qsizetype domains = f.store.data().domains.size();
        std::unique_ptr<WorkspaceWindow> second;
        QWidget* home = &f.window;
        if (secondWindow) {
            // The second window shares the store and gets a menu with no callbacks. The target is
            // built there, so the keys must work through that window's own menu.
            second = std::make_unique<WorkspaceWindow>(f.store);
            WorkspaceMenuView::install(*second, {});
            home = second.get();
        }

        QWidget* target = nullptr;
        if (focus == "button") {
            target = new QPushButton(QStringLiteral("Botão"), home);
        } else if (focus == "read-only field") {
            auto* field = new QLineEdit(QStringLiteral("abc"), home);
            field->setReadOnly(true);
            target = field;
        } else if (focus == "plain combo") {
            auto* combo = new QComboBox(home);
            combo->addItems({"BRL", "USD"});
            target = combo;
        } else if (focus == "field") {
            target = new QLineEdit(home);
        } else if (focus == "unclaiming field") {
            target = new UnclaimingField(home);
        } else if (focus == "notes") {
            target = new QPlainTextEdit(home);
        } else if (focus == "spin box") {
            target = new QSpinBox(home);
        } else if (focus == "date") {
            target = new QDateEdit(QDate(2026, 12, 14), home);
        } else {
            auto* combo = new QComboBox(home);
            combo->setEditable(true);
            target = combo;
        }
        target->move(300, 300);
        if (!before.isEmpty()) {
            // Alt in a field of the first window, with both windows open.
            if (second)
                second->show();
            // With two windows the Alt press goes to a new field in the first window while the
            // target lives in the second; with one window it goes to the target itself.
            QWidget* first = second ? new QLineEdit(&f.window) : target;
            QVERIFY(focusOn(first));
            if (before == "an Alt chord") {
                QTest::keyClick(first, Qt::Key_X, Qt::AltModifier);
            } else {
                // Alone, Alt still marks the first menu, and Escape goes back to the field.
                QTest::keyClick(first, Qt::Key_Alt);
                // An Alt tap must make the menu's first item active, and Escape must clear it and
                // give focus back to the field before the real key is sent.
                QCOMPARE(f.menu->activeAction(), f.menu->actions().value(0));
                QTest::keyClick(f.menu, Qt::Key_Escape);
                QVERIFY(!f.menu->activeAction());
                QTRY_VERIFY(first->hasFocus());
            }
        }
        QVERIFY(focusOn(target));
        // A field's own undo still works: it takes back what was typed.
        auto* field = qobject_cast<QLineEdit*>(target);
        // Only the "field, Ctrl+Z" row types. That row expects no library action, so the field
        // must take the key and clear "abc"; this proves the key went to the field and was not
        // just lost.
        const bool typed = focus == "field" && !redo && !acts;
        if (typed)
            QTest::keyClicks(field, "abc");

        QTest::keySequence(target, keys);
        QCOMPARE(f.store.data().domains.size(), acts ? (redo ? domains + 1 : domains - 1) : domains);
        if (typed)
            QCOMPARE(field->text(), QString());
    }

    // Ctrl+Y and Ctrl+Shift+Z redo what was typed in any editable text, also where the desktop's key bindings
    // leave one of them out; never the library.
    void redoKeysRedoTheTyping_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QKeyCombination>("redo");
        const QList<std::pair<const char*, QKeyCombination>> keys{
            {"Ctrl+Y", Qt::CTRL | Qt::Key_Y}, {"Ctrl+Shift+Z", Qt::CTRL | Qt::SHIFT | Qt::Key_Z}};
        for (const auto& [name, key] : keys)
            for (const char* focus : {"field", "notes", "rich text", "spin box", "editable combo",
                                      "field of another window", "field with its completion list open"})
                QTest::addRow("%s, %s", focus, name) << QString::fromLatin1(focus) << key;
    }
    // The row's redo key becomes the one every SchemeText turns away. The test still demands that
    // the typing comes back, so that redo has to come from outside the widget's own key handling.
    // The store holds one undone save, so a library redo would bring a domain back; the last check
    // makes sure it did not.
    void redoKeysRedoTheTyping()
    {
        QFETCH(QString, focus);
        QFETCH(QKeyCombination, redo);
        keyLeftOut = redo;
        Fixture f;
        StoreWrites::saveDomain(f.store, sampleDomain());
        f.store.undo();
        // A separate top-level widget with no menu installed, used for the "field of another
        // window" row. It is declared before the target so it outlives it, and it deletes that
        // field when it goes.
        QWidget other;
        QWidget* target = nullptr;
        if (focus == "field") {
            target = new SchemeText<QLineEdit>(&f.window);
        } else if (focus == "notes") {
            target = new SchemeText<QPlainTextEdit>(&f.window);
        } else if (focus == "rich text") {
            target = new SchemeText<QTextEdit>(&f.window);
        } else if (focus == "spin box") {
            target = new SchemeSpinBox(&f.window);
        } else if (focus == "editable combo") {
            auto* combo = new QComboBox(&f.window);
            combo->setEditable(true);
            combo->setLineEdit(new SchemeText<QLineEdit>);
            target = combo;
        } else if (focus == "field of another window") {
            target = new SchemeText<QLineEdit>(&other);
        } else {
            auto* line = new SchemeText<QLineEdit>(&f.window);
            auto* completer =
                new QCompleter(QStringList{QStringLiteral("Registro.br"), QStringLiteral("Porkbun")}, line);
            completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
            line->setCompleter(completer);
            target = line;
        }
        target->move(300, 300);
        QVERIFY(focusOn(target));
        // The maximum is raised and the text selected so that typing "42" replaces the whole value
        // instead of adding to it.
        if (auto* spin = qobject_cast<QSpinBox*>(target)) {
            spin->setMaximum(999);
            spin->selectAll();
        }
        const QString start = textOf(target);
        QTest::keyClicks(target, "42");
        const QString typed = textOf(target);
        // If typing left the text unchanged, the undo and redo checks below would pass without
        // proving anything.
        QVERIFY(typed != start);
        QTest::keySequence(target, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(textOf(target), start);

        // An open completion list takes the keys of its field.
        QWidget* keys = target;
        if (auto* line = qobject_cast<QLineEdit*>(target); line && line->completer()) {
            // complete() opens the list on the next turns of the event loop, hence the waiting
            // check. The redo keys then go to that popup rather than the field.
            line->completer()->complete();
            QTRY_VERIFY(QApplication::activePopupWidget());
            keys = QApplication::activePopupWidget();
        }
        QTest::keySequence(keys, QKeySequence(redo));
        QCOMPARE(textOf(target), typed);
        QVERIFY(f.store.data().domains.isEmpty());
    }

    // Ctrl+F reaches the page's own search field, with what was sought before selected; a page without one
    // opens quick find.
    void ctrlFFindsInThePage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::newRow("domains") << "domains"
                                 << "searchField";
        QTest::newRow("payments") << "payments"
                                  << "paymentSearch";
        QTest::newRow("wishlist") << "wishlist"
                                  << "wishFilter";
        QTest::newRow("overview") << "overview" << QString();
        QTest::newRow("providers") << "providers" << QString();
        QTest::newRow("renewals") << "renewals" << QString();
    }
    // One domain, one payment and one wish are stored so that the domains, payments and wishlist
    // pages each have an entry. The payment, made at 780,000,000 seconds, comes before the old
    // expiry of 820,000,000 and moves it to 851,000,000, which is 31,000,000 seconds later.
    void ctrlFFindsInThePage()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        Fixture f;
        OwnedDomain d = sampleDomain();
        d.expiry = Instant::fromSecondsSinceReference(820'000'000);
        StoreWrites::saveDomain(f.store, d);
        // Reads back the stored copy, whose id and fields the payment then refers to.
        d = f.store.data().domains.first();
        Payment p;
        p.domainID = d.id;
        p.domainName = d.name;
        p.provider = d.provider;
        p.amount = Decimal(40);
        p.paidAt = Instant::fromSecondsSinceReference(780'000'000);
        p.newExpiry = Instant::fromSecondsSinceReference(851'000'000);
        StoreWrites::recordPayment(f.store, p, d.expiry);
        WishItem wish;
        wish.name = QStringLiteral("ideia-nova.dev");
        StoreWrites::saveWish(f.store, wish);
        f.window.showPage(*Destinations::fromRawValue(page));
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        auto* search = field.isEmpty() ? nullptr : f.window.page()->findChild<QLineEdit*>(field);
        if (search) {
            // Something sought before, then the focus elsewhere on the page.
            search->setFocus();
            QTest::keyClicks(search, "azul");
            f.window.sidebar()->setFocus();
            QTRY_VERIFY(!search->hasFocus());
        }
        // Ctrl+F goes to whatever has focus, such as the sidebar, not to the window, so the
        // shortcut must work from anywhere on the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        if (search) {
            QTRY_VERIFY(search->hasFocus());
            QCOMPARE(search->selectedText(), QStringLiteral("azul"));
            QVERIFY(!f.window.sheet());
        } else {
            QCOMPARE(f.window.sheet(), std::optional(WorkspaceSheet::find));
            f.window.sheetDialog()->reject();
        }
        // From inside the field it selects again, so that typing replaces the search.
        if (search) {
            // With the selection cleared, a second Ctrl+F from inside the field itself must select
            // the earlier text again.
            search->deselect();
            QTest::keyClick(search, Qt::Key_F, Qt::ControlModifier);
            QCOMPARE(search->selectedText(), QStringLiteral("azul"));
        }
    }

    void altAndTheUnderlinedLetterOpenEachMenu_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Arquivo") << Qt::Key_A << "menu.file"
                                 << "Arquivo";
        QTest::newRow("Editar") << Qt::Key_E << "menu.edit"
                                << "Editar";
        QTest::newRow("Navegar") << Qt::Key_N << "menu.navigate"
                                 << "Navegar";
        QTest::newRow("Ajuda") << Qt::Key_U << "menu.help"
                               << "Ajuda";
    }

    // The '&' in a title marks its letter. Arquivo and Ajuda both start with A, so the rows give A
    // to Arquivo and U to Ajuda. Each opened menu is closed so that no popup is left over.
    void altAndTheUnderlinedLetterOpenEachMenu()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, menu);
        QFETCH(QString, shown);
        Fixture f;
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* opened = f.menu->findChild<QMenu*>(menu);
        // The mark only underlines a letter: the menu still reads as before.
        QCOMPARE(opened->title().remove(u'&'), shown);

        QTest::keyClick(&f.window, key, Qt::AltModifier);
        QTRY_VERIFY(opened->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), opened);
        opened->close();
    }

    // Enter on a focused button of a page presses it, as Space does, also once Alt has marked the menu bar
    // and Escape has left it.
    void enterPressesAFocusedPageButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("alt");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Return after Alt") << int(Qt::Key_Return) << true;
    }

    // A domain expiring 20 days ahead (86400 × 20 = 1,728,000 seconds) gives the overview
    // something upcoming. The agenda button must exist and lead to the renewals page.
    void enterPressesAFocusedPageButton()
    {
        QFETCH(int, key);
        QFETCH(bool, alt);
        ButtonKeys::install();
        Fixture f;
        OwnedDomain soon = sampleDomain();
        soon.expiry = Clock::now().addingSeconds(86400.0 * 20);
        StoreWrites::saveDomain(f.store, soon);
        f.window.showPage(Destination::overview);
        auto* agenda = f.window.page()->findChild<QPushButton*>(QStringLiteral("overview-agenda"));
        QVERIFY(agenda);
        QVERIFY(focusOn(agenda));
        if (alt) {
            QTest::keyClick(agenda, Qt::Key_Alt);
            QCOMPARE(f.menu->activeAction(), f.menu->actions().value(0));
            QTest::keyClick(f.menu, Qt::Key_Escape);
            QTRY_VERIFY(agenda->hasFocus());
        }
        // A real keypad Enter carries KeypadModifier, so the keypad row sends it with one.
        QTest::keyClick(agenda, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(f.window.navigation().destination(), Destination::renewals);
    }

    void ctrlWClosesTheWindowAsItsCloseButtonDoes()
    {
        Fixture f;
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* close = f.menu->findChild<QAction*>(QStringLiteral("app.closeWindow"));
        QCOMPARE(close->text(), QStringLiteral("Fechar janela"));
        QCOMPARE(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));

        // The window manager's button asks the window to close with a close event; so does the key.
        struct CloseCounter : QObject {
            int closes = 0;
            // Returning false lets the window still handle the event; the filter only counts it.
            bool eventFilter(QObject*, QEvent* event) override
            {
                closes += event->type() == QEvent::Close;
                return false;
            }
        } counter;
        f.window.installEventFilter(&counter);
        QTest::keyClick(&f.window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!f.window.isVisible());
        // Exactly one Close event must be sent: the key closes the window through the same event
        // path the title-bar button uses.
        QCOMPARE(counter.closes, 1);
    }

    // The desktop's items take fixed keys, shown in the menu whatever keyboard scheme the platform theme
    // reports: a standard key such as QKeySequence::Quit is empty in some (qt6ct's).
    void desktopItemsTakeFixedKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("closes");
        QTest::newRow("new window") << "app.newWindow"
                                    << "Nova janela" << QKeySequence(Qt::CTRL | Qt::Key_N) << false;
        QTest::newRow("settings") << "app.settings"
                                  << "Ajustes…" << QKeySequence(Qt::CTRL | Qt::Key_Comma) << false;
        QTest::newRow("close") << "app.closeWindow"
                               << "Fechar janela" << QKeySequence(Qt::CTRL | Qt::Key_W) << true;
        QTest::newRow("quit") << "app.quit"
                              << "Sair do Kestrivane" << QKeySequence(Qt::CTRL | Qt::Key_Q) << true;
    }
    void desktopItemsTakeFixedKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QKeySequence, keys);
        QFETCH(bool, closes);
        Fixture f;
        auto* action = f.menu->findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), title);
        // The list must hold exactly the one fixed key, with nothing added from the platform's
        // standard keys.
        QCOMPARE(action->shortcuts(), QList<QKeySequence>{keys});

        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keySequence(&f.window, keys);
        QCOMPARE(triggered.count(), 1);
        if (closes)
            QTRY_VERIFY(!f.window.isVisible());
    }

    // The example item calls the fixture's first callback exactly once.
    void helpOpensTheExample()
    {
        Fixture f;
        f.menu->findChild<QAction*>(QStringLiteral("command.example"))->trigger();
        QCOMPARE(f.examples, 1);
    }
};

// QTEST_MAIN supplies main(), creates the application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(WorkspaceMenuTest)
#include "tst_workspacemenu.moc"
