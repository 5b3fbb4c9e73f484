#include "core/LibraryStore.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

OwnedDomain sampleDomain()
{
    OwnedDomain d;
    d.name = QStringLiteral("loja-azul.com.br");
    d.provider = QStringLiteral("Registro.br");
    return d;
}

} // namespace

class WorkspaceMenuTest : public QObject {
    Q_OBJECT

    struct Fixture {
        LibraryStore store{std::nullopt, LibraryData{}, true};
        WorkspaceWindow window{store};
        int examples = 0;
        int newWindows = 0;
        WorkspaceMenuView* menu = WorkspaceMenuView::install(
            window, [this] { ++examples; }, [this] { ++newWindows; });

        QAction* command(const QString& name) const
        {
            return menu->findChild<QAction*>(QStringLiteral("command.") + name);
        }
        QList<QAction*> commands() const
        {
            QList<QAction*> out;
            for (QAction* a : menu->findChildren<QAction*>())
                if (a->objectName().startsWith(QStringLiteral("command.")) &&
                    a->objectName() != "command.example")
                    out << a;
            return out;
        }
    };

private slots:
    void titlesAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("keys");
        QTest::newRow("add") << "add"
                             << "Adicionar domínio…"
                             << "Ctrl+Shift+N";
        QTest::newRow("batch") << "batch"
                               << "Adicionar em lote…"
                               << "Ctrl+Alt+N";
        QTest::newRow("export") << "export"
                                << "Exportar backup…"
                                << "Ctrl+Shift+S";
        QTest::newRow("restore") << "restore"
                                 << "Importar backup…"
                                 << "";
        QTest::newRow("undo") << "undo"
                              << "Desfazer alteração no portfólio"
                              << "Ctrl+Alt+Z";
        QTest::newRow("redo") << "redo"
                              << "Refazer alteração no portfólio"
                              << "Ctrl+Alt+Shift+Z";
        QTest::newRow("quick find") << "quickFind"
                                    << "Busca rápida…"
                                    << "Ctrl+K";
        QTest::newRow("search") << "search"
                                << "Buscar no portfólio"
                                << "Ctrl+Alt+F";
        QTest::newRow("first page") << "section.overview"
                                    << "Visão geral"
                                    << "Ctrl+1";
        QTest::newRow("domains page") << "section.domains"
                                      << "Meus domínios"
                                      << "Ctrl+2";
        QTest::newRow("last page") << "section.review"
                                   << "Para revisar"
                                   << "Ctrl+9";
    }
    void titlesAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, keys);
        Fixture f;
        QAction* action = f.command(name);
        QVERIFY(action);
        QCOMPARE(action->text(), title);
        QCOMPARE(action->shortcut(), QKeySequence(keys));
        QCOMPARE(f.commands().size(), 17);
    }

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

    void undoAndRedoFollowTheStore()
    {
        Fixture f;
        QAction* undo = f.command(QStringLiteral("undo"));
        QAction* redo = f.command(QStringLiteral("redo"));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        f.store.saveDomain(sampleDomain());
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
        QCOMPARE(f.window.navigation().destination(), Destination::overview);

        f.window.sheetDialog()->reject();
        QVERIFY(!f.window.sheet());
        QVERIFY(f.command(QStringLiteral("add"))->isEnabled());
        QVERIFY(f.command(QStringLiteral("section.payments"))->isEnabled());
        QVERIFY(!f.command(QStringLiteral("undo"))->isEnabled());
    }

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

    void shortcutsActOnTheWindow()
    {
        Fixture f;
        f.store.saveDomain(sampleDomain());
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
            bool eventFilter(QObject*, QEvent* event) override
            {
                closes += event->type() == QEvent::Close;
                return false;
            }
        } counter;
        f.window.installEventFilter(&counter);
        QTest::keyClick(&f.window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!f.window.isVisible());
        QCOMPARE(counter.closes, 1);
    }

    void helpOpensTheExample()
    {
        Fixture f;
        f.menu->findChild<QAction*>(QStringLiteral("command.example"))->trigger();
        QCOMPARE(f.examples, 1);
    }
};

QTEST_MAIN(WorkspaceMenuTest)
#include "tst_workspacemenu.moc"
