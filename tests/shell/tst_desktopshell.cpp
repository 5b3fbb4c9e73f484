/*
 * Tests the desktop shell on a small offscreen screen: alerts and file panels, window and sheet
 * placement, how sheets fit at several font sizes, keyboard focus and scrolling inside scroll
 * areas, colour tones on light and dark palettes, and the elided label. The anonymous namespace
 * holds the shared helpers. A static initializer points the offscreen platform at a small-screen
 * fixture before the application exists. `misplacement` and `availableArea` check where windows
 * land. `whenModal` queues a step for the next modal widget, and `answerOf` waits for a callback's
 * answer, so a test queues its modal step first and then opens the alert or panel. Each `_data`
 * slot feeds rows to the test slot of the same name, and every test shares the temporary directory
 * `m_dir` and the translation flag set once in `initTestCase`.
 */
#include "DesktopPalettes.h"
#include "StoreWrites.h"
#include "SystemWheel.h"
#include "TestSupport.h"
#include "TextFit.h"
#include "WidgetLookup.h"
#include "core/LibraryStore.h"
#include "entry/BulkDomainEditor.h"
#include "entry/ChoosePaymentDomainView.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "market/MarketComparisonSheet.h"
#include "market/QuoteEditor.h"
#include "market/QuoteHistorySheet.h"
#include "market/WishEditor.h"
#include "platform/MemoryNotificationCenter.h"
#include "portfolio/DomainDetailsSheet.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"
#include "shell/ExampleLibrary.h"
#include "shell/FileDialog.h"
#include "shell/KestrivaneApp.h"
#include "shell/LocalReminders.h"
#include "shell/MessageDialog.h"
#include "shell/ProviderAccessEditor.h"
#include "shell/QuickFindPanel.h"
#include "shell/SettingsWindow.h"
#include "shell/WindowPlacement.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <map>

using Role = AlertMessage::Role;

namespace {

// The windows are placed on a small screen, 1024 by 700, as on a small laptop.
const bool smallScreen = [] {
    // Runs during static initialization, so before QTEST_MAIN constructs the application and the
    // platform reads this variable; only a plain "offscreen" platform gets the small-screen config
    // file, and any other platform keeps its own screens.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" +
                    TestSupport::ownFixture(QStringLiteral("shell/small-screen.json")).toLocal8Bit());
    // The value only lets the lambda initialize a const at namespace scope; the side effect on the
    // environment is what matters.
    return true;
}();

// Every placement check in this file measures against this rectangle, which is the primary
// screen's geometry minus any reserved areas.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Empty when `window`'s frame is centred over `over` (or on the screen) and inside the screen.
QString misplacement(const QWidget* window, const QRect& over)
{
    // The frame geometry includes the title bar and borders, so a window whose title bar sits
    // above the screen's top counts as leaving it.
    const QRect frame = window->frameGeometry();
    // Leaving the screen is reported before any centring check, so a window that is centred but
    // partly off screen still fails.
    if (!availableArea().contains(frame))
        return QStringLiteral("%1,%2 %3x%4 leaves the screen")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    // Centres are compared with a tolerance of 2 pixels on each axis to allow for rounding; for
    // example, a frame centred at 512,350 over a rectangle centred at 510,349 gives an offset of
    // 2,1 and passes.
    const QPoint offset = frame.center() - over.center();
    if (qAbs(offset.x()) > 2 || qAbs(offset.y()) > 2)
        return QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y());
    // An empty string means the window is well placed, so callers compare the result with
    // QString() and print it otherwise.
    return {};
}

// Several tests share this confirmation. Cancel comes first and the destructive button second, so
// by the first row of the default-button data both Return and Escape go to Cancel.
AlertMessage importConfirmation()
{
    AlertMessage confirm;
    confirm.title = QStringLiteral("Substituir a biblioteca por este backup?");
    confirm.text =
        QStringLiteral("O conteúdo de “exemplo.json” será carregado nesta biblioteca. Você pode desfazer a "
                       "importação pelo menu Editar.");
    confirm.buttons = {{QStringLiteral("Cancelar"), Role::cancel},
                       {QStringLiteral("Importar"), Role::destructive}};
    return confirm;
}

// Runs `step` on the modal dialog once it is shown.
void whenModal(std::function<void(QWidget*)> step)
{
    // A zero-delay timer runs only once control returns to an event loop, which here is the loop
    // the alert or panel spins or the wait in answerOf, so the step must be queued before the
    // modal widget is opened.
    QTimer::singleShot(0, [step = std::move(step)] {
        // If no modal widget shows in time, the failing QTRY_VERIFY returns from this lambda and
        // the step never runs; the waiting caller then times out on its own.
        QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible());
        step(QApplication::activeModalWidget());
    });
}

// What a desktop alert or file panel answered, once answered; `open` shows it and passes on the answer.
std::optional<QString> answerOf(const std::function<void(std::function<void(std::optional<QString>)>)>& open)
{
    // The outer optional tells whether any answer came and the inner one is the answer itself,
    // with nullopt meaning a cancel. The shared pointer keeps the slot alive for a callback that
    // fires after this function has returned.
    auto answer = std::make_shared<std::optional<std::optional<QString>>>();
    open([answer](std::optional<QString> given) { *answer = given; });
    // qWaitFor spins the event loop until the answer arrives or its default timeout passes. A
    // missing answer becomes the text "(no answer)" so that it fails comparisons against nullopt
    // and against real button texts alike.
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }))
        return QStringLiteral("(no answer)");
    return **answer;
}

std::optional<QString> alertAnswer(QWidget* parent, const AlertMessage& alert)
{
    // A temporary desktop dialog object is enough, because the answer comes back through the
    // callback and not from this object.
    return answerOf([&](auto answer) { DesktopMessageDialog().ask(parent, alert, answer); });
}

// A style whose alerts leave their text unselectable, as the common style does (and so the desktops whose
// styles build on it), where Fusion lets the mouse select it.
class UnselectableAlertStyle : public QProxyStyle {
public:
    // Building on Fusion means this style differs from Fusion only in the one hint below.
    UnselectableAlertStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // Text marked accessible to links but not selectable, so any selection the alert allows
        // must come from the application's own setup.
        if (hint == SH_MessageBox_TextInteractionFlags)
            return Qt::LinksAccessibleByMouse;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QPalette darkPalette()
{
    // The single-colour constructor derives the remaining roles from this one colour, and the
    // lines below override only the text and field roles the tests read.
    QPalette p(QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    // A desktop's usual half-transparent placeholder, too faint on dark.
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 100));
    // Used by the tone tests and the link tests as the dark case, and as the second palette in
    // aToneFollowsThePalette.
    return p;
}

} // namespace

// QtTest runs the private slots in declaration order, each `_data` slot before its test. m_dir
// lives for the whole run, so the settings file and the library file in it are shared by every
// test that opens them.
class DesktopShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Every later test writes its files into this directory, so the run stops here if it could
        // not be made.
        QVERIFY(m_dir.isValid());
        // The return value says whether Qt's Portuguese translations loaded;
        // qtOwnTextsArePortuguese skips itself on false.
        m_translated = KestrivaneApp::setUpApplication();
    }

    void destructiveButtonIsNeverTheDefault_data()
    {
        // Each row lists an alert's buttons and the index Return and Escape should pick, with -1
        // standing for no button at all.
        QTest::addColumn<QList<AlertMessage::Button>>("buttons");
        QTest::addColumn<int>("returnKey"); // -1: no button
        QTest::addColumn<int>("escape");
        const AlertMessage::Button cancel{QStringLiteral("Cancelar"), Role::cancel};
        const AlertMessage::Button remove{QStringLiteral("Remover"), Role::destructive};
        const AlertMessage::Button ok{QStringLiteral("OK"), Role::accept};
        const AlertMessage::Button save{QStringLiteral("Salvar"), Role::accept};
        // These rows trace the rule: the destructive button never takes Return. Whenever a cancel
        // button is present it takes Escape, and it takes Return too whenever a destructive button
        // sits beside it, even when an accept button is also present.
        QTest::newRow("cancel and destructive") << QList{cancel, remove} << 0 << 0;
        QTest::newRow("destructive first") << QList{remove, cancel} << 1 << 1;
        QTest::newRow("accept, destructive and cancel") << QList{save, remove, cancel} << 2 << 2;
        // Without a destructive button the accept button takes Return (index 1) while Cancel still
        // takes Escape (index 0).
        QTest::newRow("accept and cancel") << QList{cancel, save} << 1 << 0;
        QTest::newRow("single OK") << QList{ok} << 0 << 0;
        // A destructive button alone gets neither key, so the alert cannot be confirmed or
        // dismissed by a stray keystroke.
        QTest::newRow("destructive alone") << QList{remove} << -1 << -1;
    }

    void destructiveButtonIsNeverTheDefault()
    {
        QFETCH(QList<AlertMessage::Button>, buttons);
        QFETCH(int, returnKey);
        QFETCH(int, escape);
        AlertMessage alert;
        alert.buttons = buttons;
        // value_or(-1) turns "no button" into -1 so the optional compares with the integer column.
        QCOMPARE(alert.defaultButton().value_or(-1), returnKey);
        QCOMPARE(alert.escapeButton().value_or(-1), escape);
    }

    // Both keys must land on Cancel for the import confirmation, so neither may replace the
    // library.
    void returnOrEscapeOnTheImportConfirmationKeepsTheLibrary_data()
    {
        QTest::addColumn<ScriptedMessageDialog::Key>("key");
        QTest::newRow("Return") << ScriptedMessageDialog::Key::returnKey;
        QTest::newRow("Escape") << ScriptedMessageDialog::Key::escape;
    }

    void returnOrEscapeOnTheImportConfirmationKeepsTheLibrary()
    {
        QFETCH(ScriptedMessageDialog::Key, key);
        // The backup is written by a throwaway store holding one wish, so an import that went
        // through would leave the test's store non-empty.
        const QString backup = m_dir.filePath(QStringLiteral("backup.json"));
        {
            // The braces end this store's life before the window under test exists.
            LibraryStore example(std::nullopt, LibraryData{}, true);
            WishItem wish{Uuids::create(), QStringLiteral("ideia.dev"), {}, Clock::now()};
            StoreWrites::saveWish(example, wish);
            example.exportBackup(backup);
        }
        // Scripted dialogs stand in for the desktop ones through the global install points, so
        // pickBackup runs without real windows.
        ScriptedFileDialog files;
        ScriptedMessageDialog alerts;
        FileDialog::install(&files);
        MessageDialog::install(&alerts);
        LibraryStore store(std::nullopt, LibraryData{}, true);
        WorkspaceWindow window(store);
        // The file name and the key are primed before pickBackup asks for them.
        files.setNextFileName(backup);
        alerts.setNextKey(key);
        window.pickBackup();
        // Both installs are undone before any check, so a failing comparison below never leaves
        // scripted dialogs in place for later tests.
        FileDialog::install(nullptr);
        MessageDialog::install(nullptr);
        // Exactly one alert shows, the confirmation; the store stays empty and gains no undo
        // entry, so nothing was imported.
        QCOMPARE(alerts.shown.size(), 1);
        QVERIFY(store.data().wishes.isEmpty());
        QVERIFY(!store.undoLabel());
    }

    void realKeysOnTheDesktopAlert_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("answer");
        // All three keys cancel because the confirmation's Return and Escape both go to Cancel.
        QTest::newRow("Return cancels") << int(Qt::Key_Return) << "Cancelar";
        QTest::newRow("Enter cancels") << int(Qt::Key_Enter) << "Cancelar";
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << "Cancelar";
    }

    void realKeysOnTheDesktopAlert()
    {
        QFETCH(int, key);
        QFETCH(QString, answer);
        // The parent is shown and exposed first so the alert has a visible window to be modal
        // over.
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The key is sent to the real desktop alert once it is up, and the answer must be Cancel's
        // text.
        whenModal([key](QWidget* box) { QTest::keyClick(box, Qt::Key(key)); });
        QCOMPARE(alertAnswer(&parent, importConfirmation()), std::optional(answer));
    }

    // Closing the window an alert or a file panel belongs to ends it as a cancel: nothing acts on it later.
    // A window deleted with its alert open hears nothing, least of all inside its own destructor.
    void aModalMomentEndsWithItsWindow_data()
    {
        // Each row opens either an alert or a file panel, and either closes its window or deletes
        // it outright.
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("alert") << false << false;
        QTest::newRow("file panel") << true << false;
        QTest::newRow("alert, window deleted") << false << true;
        QTest::newRow("file panel, window deleted") << true << true;
    }

    // The window deletes itself on close, so both paths destroy it, but only the delete path runs
    // the destructor while the modal is still open.
    void aModalMomentEndsWithItsWindow()
    {
        QFETCH(bool, panel);
        QFETCH(bool, deleted);
        // Tells the answer whether the window is being torn down, as a page's window would be.
        struct Window : QWidget {
            // The flag is shared so the answer callback can still read it after the window is
            // gone.
            std::shared_ptr<bool> dying = std::make_shared<bool>(false);
            ~Window() override { *dying = true; }
        };
        auto* window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto answers = std::make_shared<QList<std::optional<QString>>>();
        // The callback checks that it is never called from inside the window's destructor and
        // records each answer it gets.
        const auto answer = [answers, dying = window->dying](std::optional<QString> given) {
            QVERIFY(!*dying);
            answers->append(given);
        };
        if (panel)
            DesktopFileDialog().openJson(window, QStringLiteral("Importar backup do Kestrivane"), answer);
        else
            DesktopMessageDialog().ask(window, importConfirmation(), answer);
        // The modal widget is captured through a QPointer, which becomes null once Qt destroys the
        // alert or panel.
        QTRY_VERIFY(QApplication::activeModalWidget());
        const QPointer<QWidget> moment = QApplication::activeModalWidget();
        // A direct delete runs the destructor at once, while close goes through WA_DeleteOnClose.
        if (deleted)
            delete window;
        else
            window->close();
        QTRY_VERIFY(!moment);
        // A closed window hears exactly one nullopt, a cancel; a deleted one hears nothing at all.
        QCOMPARE(*answers,
                 deleted ? QList<std::optional<QString>>{} : QList<std::optional<QString>>{std::nullopt});
    }

    // Focus starts on Cancelar, the button Return would press, and one Tab then moves it to
    // Importar, which Space presses.
    void tabToTheDestructiveButtonThenSpaceConfirms()
    {
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        whenModal([](QWidget* box) {
            QVERIFY(qobject_cast<QPushButton*>(box->focusWidget()));
            QCOMPARE(qobject_cast<QPushButton*>(box->focusWidget())->text(), QStringLiteral("Cancelar"));
            QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(box->focusWidget(), Qt::Key_Space);
        });
        // The answer is the destructive button's text, so a deliberate keyboard path still
        // confirms.
        QCOMPARE(alertAnswer(&parent, importConfirmation()), std::optional(QStringLiteral("Importar")));
    }

    void alertsShowTheirTitleOnceInReadableLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Each row gives the title, the text and the lines that must show, in order.
        const AlertMessage confirm = importConfirmation();
        const QString sentence = QStringLiteral(
            "Não foi possível abrir a biblioteca. O arquivo foi preservado e nada foi alterado. Importe um "
            "backup para continuar. <b>Detalhe</b>: o arquivo não contém um JSON válido.");
        // A title other than the application's name shows as its own line above the text.
        QTest::newRow("confirmation")
            << confirm.title << confirm.text << QStringList{confirm.title, confirm.text};
        // A title equal to the application's name is not shown again inside the alert, and the
        // markup in the sentence must show literally as plain text.
        QTest::newRow("error alert") << "Kestrivane" << sentence << QStringList{sentence};
        QTest::newRow("short error") << "Kestrivane"
                                     << "O arquivo não contém um JSON válido."
                                     << QStringList{"O arquivo não contém um JSON válido."};
        // An address with a token no line can break: the alert is as wide as the token.
        const QString address = QStringLiteral("Copie o endereço:\nhttps://loja.example/oferta?ref=") +
                                QString(60, u'x') + QStringLiteral("&origem=cotacao");
        QTest::newRow("address with a long token")
            << "Não foi possível abrir o endereço" << address
            << QStringList{"Não foi possível abrir o endereço", address};
    }

    void alertsShowTheirTitleOnceInReadableLines()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QStringList cut;
        // The cut texts are gathered while the alert is up and checked after it closes, since a
        // failing check inside this lambda only returns from it.
        whenModal([lines, &cut](QWidget* box) {
            cut = TextFit::cutTexts(box);
            // The window title is always the application's name, whatever the alert's own title
            // is.
            QCOMPARE(box->windowTitle(), QStringLiteral("Kestrivane"));
            QStringList shown;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                // Hidden labels and empty ones, such as an icon label, are left out of the lines
                // that are compared.
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                shown << label->text();
                QCOMPARE(label->textFormat(), Qt::PlainText);
                // Every text label is at least the dialog's own text width, so short messages do
                // not make a narrow alert.
                QVERIFY2(label->width() >= DesktopMessageDialog::textWidth,
                         qPrintable(QString::number(label->width())));
                // Wrapped, or whole on its line: never cut at the alert's edge.
                QVERIFY(label->wordWrap() ||
                        label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
            }
            QCOMPARE(shown, lines);
            // Escape closes the alert so that the waiting alertAnswer returns.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        AlertMessage alert;
        alert.title = title;
        alert.text = text;
        alert.buttons = {{QStringLiteral("OK"), Role::accept}};
        alertAnswer(&parent, alert);
        // Checked only after the alert is gone, for the reason given at the start of the lambda.
        QCOMPARE(cut, QStringList());
    }

    // An alert's sentence can name an address or a folder to copy: the mouse selects it, and Tab reaches it
    // so the keyboard can select its last line (the address) alone.
    void alertSentenceCanBeCopied_data()
    {
        // Rows select the text with the mouse or with the keyboard.
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }

    void alertSentenceCanBeCopied()
    {
        QFETCH(bool, keyboard);
        const QString address = QStringLiteral("https://painel.example/contas");
        AlertMessage alert;
        alert.title = QStringLiteral("Não foi possível abrir o endereço");
        alert.text = QStringLiteral("Copie o endereço:\n") + address;
        alert.buttons = {{QStringLiteral("OK"), Role::accept}};
        // Clearing first means whatever is on the clipboard afterwards came from this alert.
        QGuiApplication::clipboard()->clear();
        // The application takes ownership of the style. The guard puts Fusion back and reruns the
        // application setup even when a check fails, so later tests start from the usual setup.
        QApplication::setStyle(new UnselectableAlertStyle);
        const auto restoreStyle = qScopeGuard([] {
            QApplication::setStyle(QStringLiteral("Fusion"));
            KestrivaneApp::setUpApplication();
        });
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        bool tabReachedIt = false;
        // Nothing is checked while the alert is up, so that it always closes.
        whenModal([keyboard, &tabReachedIt](QWidget* box) {
            // The name is the one Qt's message box gives its informative text label; the text goes
            // there.
            auto* sentence = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
            if (sentence && keyboard) {
                // One Tab from the focused button must land on the sentence itself.
                QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
                tabReachedIt = box->focusWidget() == sentence;
                // Ctrl+End moves to the end of the text and Shift+Home selects back to the start
                // of that last line, which is the address alone.
                QTest::keyClick(sentence, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClick(sentence, Qt::Key_Home, Qt::ShiftModifier);
            } else if (sentence) {
                // Dragging from the top-left to the bottom-right of the label's contents selects
                // the whole text.
                const QRect text = sentence->contentsRect();
                QTest::mousePress(sentence, Qt::LeftButton, {}, text.topLeft());
                QTest::mouseMove(sentence, text.bottomRight());
                QTest::mouseRelease(sentence, Qt::LeftButton, {}, text.bottomRight());
            }
            // Ctrl+C on the label copies whatever the gesture selected.
            if (sentence)
                QTest::keyClick(sentence, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        alertAnswer(&parent, alert);
        QCOMPARE(tabReachedIt, keyboard);
        // The keyboard copies only the address; the mouse copies the whole text, including the
        // first line and the line break.
        QCOMPARE(QGuiApplication::clipboard()->text(), keyboard ? address : alert.text);
    }

    void qtOwnTextsArePortuguese()
    {
        // Without the translations Qt's own texts stay in English, so the test cannot say
        // anything.
        if (!m_translated)
            QSKIP("Qt's Portuguese translations are not installed");
        QLineEdit field(QStringLiteral("exemplo.com.br"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().remove(u'&').section(u'\t', 0, 0);
        QCOMPARE(texts, (QStringList{"Desfazer", "Refazer", "Recortar", "Copiar", "Colar", "Excluir",
                                     "Selecionar tudo"}));
        // A standard button box checks a second source of Qt's own texts.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    }

    void windowTitleNamesTheApplication()
    {
        // The desktop then shows "Visão geral — Kestrivane" in the title bar and the task switcher.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Kestrivane"));
        // The locale must be Brazilian Portuguese for the dates and numbers shown elsewhere.
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        LibraryStore store(std::nullopt, LibraryData{}, true);
        WorkspaceWindow window(store);
        // The title pairs the current page's name with the library's name and follows showPage.
        QCOMPARE(window.windowTitle(), QStringLiteral("Visão geral · Exemplo"));
        window.showPage(Destination::payments);
        QCOMPARE(window.windowTitle(), QStringLiteral("Pagamentos · Exemplo"));
    }

    void settingsOpenCentredOnTheAskingWindow()
    {
        LibraryStore store(std::nullopt, LibraryData{}, true);
        WorkspaceWindow window(store);
        // The window fits the small screen, so the panel only has to be centred on it.
        window.setGeometry(60, 40, 900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MemoryNotificationCenter center;
        QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        LocalReminders reminders(center, &settings);
        SettingsWindow panel(store, reminders);
        // present is given the asking window, and the panel's frame must centre on that window's
        // frame within the same 2 pixels misplacement allows.
        panel.present(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QPoint offset = panel.frameGeometry().center() - window.frameGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // "Ajustes" goes with the last window, library or example, so that it never stays alone with no way
    // back to a library, and it stays while one of them is open, whichever window asked for it.
    void theSettingsWindowClosesWithTheLastWindow_data()
    {
        // askedFrom 0 and 1 ask for the settings before the first window closes; 2 asks from the
        // second window once it is alone.
        QTest::addColumn<bool>("example");  // the second window is the example
        QTest::addColumn<int>("askedFrom"); // 0: the first window, 1: the second, 2: the second once alone
        QTest::newRow("two library windows") << false << 0;
        QTest::newRow("asked from the example, the library window closed first") << true << 1;
        QTest::newRow("the library window closed, then asked from the example") << true << 2;
    }
    void theSettingsWindowClosesWithTheLastWindow()
    {
        QFETCH(bool, example);
        QFETCH(int, askedFrom);
        MemoryNotificationCenter center;
        QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        // A real application object over a library file in the shared directory.
        KestrivaneApp app(m_dir.filePath(QStringLiteral("Biblioteca.json")));
        // The application builds its reminders from this factory, here over an in-memory
        // notification centre.
        app.setReminders([&] { return std::make_unique<LocalReminders>(center, &settings); });
        // The QPointer turns null once the closed window is deleted, which the QTRY_VERIFY below
        // waits for.
        QPointer<WorkspaceWindow> first = app.newLibraryWindow();
        WorkspaceWindow* second = example ? app.showExample() : app.newLibraryWindow();
        SettingsWindow* panel = nullptr;
        if (askedFrom < 2)
            panel = app.showSettings(askedFrom == 0 ? first.data() : second);
        first->close();
        QTRY_VERIFY(!first);
        // Only the third row reaches this, asking from the second window after the first has gone.
        if (!panel)
            panel = app.showSettings(second);
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // The settings must still show after the first window has gone.
        QVERIFY(panel->isVisible());
        // Closed while the application runs, the last window takes "Ajustes" along, and with nothing left
        // on screen the application ends by itself (0); the timer only ends a run that would not (1).
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // The close is queued so it happens inside the event loop started below, as it would while
        // the application runs.
        QTimer::singleShot(0, second, &QWidget::close);
        // A five-second safety timer exits with 1, so exec returning 0 proves the application
        // ended by itself.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stuck.start(std::chrono::seconds(5));
        QCOMPARE(QApplication::exec(), 0);
        // The last-window signal fires exactly once, with the settings window gone along with the
        // last library or example window.
        QCOMPARE(lastClosed.count(), 1);
        QVERIFY(app.libraryWindows().isEmpty());
        QVERIFY(!app.exampleWindow());
        QVERIFY(!panel->isVisible());
    }

    // The settings window shows the application's icon, as the library windows do.
    void theSettingsWindowCarriesTheIcon()
    {
        LibraryStore store(std::nullopt, LibraryData{}, true);
        MemoryNotificationCenter center;
        QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        LocalReminders reminders(center, &settings);
        SettingsWindow panel(store, reminders);
        QVERIFY(!panel.windowIcon().isNull());
        // The two icons are compared as 32-pixel images, which would catch a different icon even
        // if both were set.
        QCOMPARE(panel.windowIcon().pixmap(32).toImage(),
                 WorkspaceWindow(store).windowIcon().pixmap(32).toImage());
    }

    void placementRule_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QRect>("expected");
        // The placement area in every row is 1024 by 700. The first row centres 400 by 300 on 800
        // by 600 at 100,50: its centre is 500,350, giving 300,200.
        const QRect over(100, 50, 800, 600);
        QTest::newRow("centred") << QSize(400, 300) << over << QRect(300, 200, 400, 300);
        // The centre x of 1000 would put the left edge at 800, which is clamped to 1024 - 400 =
        // 624 so the right edge stays on the area.
        QTest::newRow("over a window past the right edge")
            << QSize(400, 300) << QRect(600, 50, 800, 600) << QRect(624, 200, 400, 300);
        // The centre y of 800 would give 650, which is clamped to 700 - 300 = 400.
        QTest::newRow("over a window past the bottom")
            << QSize(400, 300) << QRect(100, 500, 800, 600) << QRect(300, 400, 400, 300);
        // The centre y of -200 would give -350, which is clamped to the area's top at 0.
        QTest::newRow("over a window above the area")
            << QSize(400, 300) << QRect(100, -500, 800, 600) << QRect(300, 0, 400, 300);
        // A 900-pixel height cannot fit 700, so the top is pinned at 0 and the title bar stays
        // reachable while the bottom runs off.
        QTest::newRow("taller than the area keeps its title bar")
            << QSize(400, 900) << over << QRect(300, 0, 400, 900);
    }
    void placementRule()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, over);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::centred(size, over, QRect(0, 0, 1024, 700)), expected);
    }

    void fittingRule_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("expected");
        const QRect small(0, 0, 1024, 700);
        QTest::newRow("fits") << QSize(900, 600) << small << QSize(900, 600);
        // The area minus the frame margins gives 1024 - 1 - 1 = 1022 wide and 700 - 20 - 2 = 678
        // high.
        QTest::newRow("too tall and too wide") << QSize(1120, 760) << small << QSize(1022, 678);
        QTest::newRow("never below its least")
            << QSize(1120, 760) << QRect(0, 0, 800, 500) << QSize(870, 580);
    }
    void fittingRule()
    {
        QFETCH(QSize, wanted);
        QFETCH(QRect, area);
        QFETCH(QSize, expected);
        // The least size and frame margins are the same for every row: 870 by 580, with a border
        // of 1 pixel on the sides, 20 on top and 2 below.
        QCOMPARE(WindowPlacement::fitted(wanted, QSize(870, 580), QMargins(1, 20, 1, 2), area), expected);
    }

    // Every sheet is a dialog of its window, with only a title and a close button, centred over the window.
    void sheetsAreDialogsOfTheirWindow_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("domain form") << "add";
        QTest::newRow("batch") << "batch";
        QTest::newRow("quick find") << "find";
        QTest::newRow("payment chooser") << "payment";
    }
    void sheetsAreDialogsOfTheirWindow()
    {
        QFETCH(QString, sheet);
        LibraryStore store(std::nullopt, LibraryData{}, true);
        WorkspaceWindow window(store);
        // The window fits the small screen, so each sheet can be centred on it exactly.
        window.setGeometry(80, 60, 870, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDialog* dialog = nullptr;
        if (sheet == "add") {
            window.presentSheet(WorkspaceSheet::add);
            dialog = window.sheetDialog();
        } else if (sheet == "batch") {
            window.presentSheet(WorkspaceSheet::batch);
            dialog = window.sheetDialog();
        } else if (sheet == "find") {
            window.presentSheet(WorkspaceSheet::find);
            dialog = window.sheetDialog();
        } else {
            // The payment chooser is created directly and shown through present, not through
            // presentSheet.
            dialog = PaymentSheetDialog::present(new PaymentSheetDialog(store, &window));
        }
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // A sheet must be a window-modal dialog with a title bar and a close button only, attached
        // to its window's native window.
        QCOMPARE(dialog->windowType(), Qt::Dialog);
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->windowHandle()->transientParent(), window.windowHandle());
        // QTRY allows the placement to arrive after the sheet is first exposed.
        QTRY_COMPARE(misplacement(dialog, window.frameGeometry()), QString());
        // Rejecting closes the sheet before the window goes out of scope.
        dialog->reject();
    }

    // A window partly off the screen still gets its sheet whole on the screen.
    void aSheetStaysOnTheScreen()
    {
        LibraryStore store(std::nullopt, LibraryData{}, true);
        WorkspaceWindow window(store);
        // At 450,380 and 870 by 600, the window runs past both the right and the bottom edge of
        // the 1024 by 700 screen.
        window.setGeometry(450, 380, 870, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.presentSheet(WorkspaceSheet::add);
        QDialog* dialog = window.sheetDialog();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Only containment is required here, since a sheet centred on this window would itself
        // leave the screen; the misplacement text only explains a failure.
        QTRY_VERIFY2(availableArea().contains(dialog->frameGeometry()),
                     qPrintable(misplacement(dialog, window.frameGeometry())));
        dialog->reject();
    }

    void everySheetFits_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("longNames");
        // Every sheet is tried at 9, 11 and 12 points, once with the example's names and once, for
        // the sheets that show names, with long ones.
        for (const int points : {9, 11, 12}) {
            for (const char* sheet :
                 {"domain form", "batch", "payment form", "domain details", "quote editor", "wish editor",
                  "provider access", "quick find", "settings"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 pt").arg(QLatin1String(sheet)).arg(points)))
                    << QString::fromLatin1(sheet) << points << false;
            for (const char* sheet :
                 {"domain form", "payment form", "payment chooser", "domain details", "quote editor",
                  "quote history", "comparison", "wish editor", "provider access"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, long names, %2 pt").arg(QLatin1String(sheet)).arg(points)))
                    << QString::fromLatin1(sheet) << points << true;
        }
        // Five-digit prices beside a long provider's name, in a larger font.
        for (const char* sheet : {"quote history", "comparison"})
            QTest::newRow(qPrintable(QStringLiteral("%1, long names, 13 pt").arg(QLatin1String(sheet))))
                << QString::fromLatin1(sheet) << 13 << true;
        // Sheets of a fixed size at the usual font grow to a larger one, also for an error line.
        for (const char* sheet :
             {"domain form", "batch review", "quote editor", "provider access", "quick find"})
            QTest::newRow(qPrintable(QStringLiteral("%1, 13 pt").arg(QLatin1String(sheet))))
                << QString::fromLatin1(sheet) << 13 << false;
        // The two extra rows ("batch review", "provider access refused", and below "quote editor
        // without provider") show a second state of a sheet: a review step or an error line.
        for (const char* sheet :
             {"domain form", "quote editor", "provider access", "provider access refused"})
            QTest::newRow(qPrintable(QStringLiteral("%1, long names, 13 pt").arg(QLatin1String(sheet))))
                << QString::fromLatin1(sheet) << 13 << true;
        // A sheet the person may resize is never narrower than its text at an even larger font.
        for (const char* sheet : {"quote history", "comparison"})
            QTest::newRow(qPrintable(QStringLiteral("%1, long names, 15 pt").arg(QLatin1String(sheet))))
                << QString::fromLatin1(sheet) << 15 << true;
        // Leaving the provider empty brings up the editor's error line, which must also fit at 13
        // points.
        QTest::newRow("quote editor without provider, 13 pt")
            << "quote editor without provider" << 13 << false;
        // The settings window grows for a note that comes while it shows.
        for (const int points : {13, 15, 20})
            QTest::newRow(qPrintable(QStringLiteral("settings without notifications, %1 pt").arg(points)))
                << QStringLiteral("settings without notifications") << points << false;
    }

    // Each sheet over a window of the example library, in the desktop's usual font sizes, stays on the small
    // screen and shows every text and control whole, also with a long provider and a long domain name.
    void everySheetFits()
    {
        QFETCH(QString, sheet);
        QFETCH(int, points);
        QFETCH(bool, longNames);
        // The desktop font object is held for the whole test, so the sheet is built and measured
        // at the row's size.
        const TextFit::DesktopFont font(points);
        const LibraryData example = ExampleLibrary::data(Clock::now());
        LibraryStore store(std::nullopt, longNames ? TextFit::withLongNames(example) : example, false);
        // The first domain is copied out so the sheets can be given a value that later store
        // changes cannot affect.
        const OwnedDomain domain = store.data().domains.constFirst();
        WorkspaceWindow window(store);
        window.setGeometry(40, 40, 870, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MemoryNotificationCenter center;
        QSettings settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        LocalReminders reminders(center, &settings);
        std::unique_ptr<QWidget> shown;
        // Names with startsWith take the state rows too: "batch review", "quote editor without
        // provider" and "provider access refused" build the same sheet as their plain row.
        if (sheet == "domain form")
            shown = std::make_unique<DomainEditor>(store, domain, QString(), &window);
        else if (sheet.startsWith("batch"))
            shown = std::make_unique<BulkDomainEditor>(store, &window);
        else if (sheet == "payment form")
            shown = std::make_unique<PaymentSheetDialog>(store, domain, &window);
        else if (sheet == "payment chooser")
            shown = std::make_unique<PaymentSheetDialog>(store, &window);
        else if (sheet == "domain details")
            shown = std::make_unique<DomainDetailsSheet>(store, domain.id, &window);
        else if (sheet.startsWith("quote editor"))
            shown =
                std::make_unique<QuoteEditor>(store, QLatin1String(longNames ? "com.br" : "com"), &window);
        else if (sheet == "quote history")
            shown = std::make_unique<QuoteHistorySheet>(
                store, longNames ? store.data().quotes.constLast() : store.data().quotes.constFirst(),
                &window);
        else if (sheet == "comparison")
            shown = std::make_unique<MarketComparisonSheet>(store, QStringList{domain.name}, &window);
        else if (sheet == "wish editor")
            shown = std::make_unique<WishEditor>(
                store, longNames ? store.data().wishes.constLast() : WishItem(), &window);
        else if (sheet.startsWith("provider access"))
            shown = std::make_unique<ProviderAccessEditor>(
                store, longNames ? domain.provider : QStringLiteral("Porkbun"),
                longNames ? store.profile(domain.provider) : std::nullopt, &window);
        else if (sheet == "quick find")
            shown = std::make_unique<QuickFindPanel>(store, &window);
        else
            shown = std::make_unique<SettingsWindow>(store, reminders);
        // The quote editor opens with no provider, so the long name is typed in to be measured.
        if (longNames && sheet == "quote editor")
            shown->findChild<QLineEdit*>(QStringLiteral("provider"))->setText(domain.provider);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        if (sheet == "settings without notifications") {
            // Notifications go unavailable only after the settings are up, so the note arrives
            // while the window shows and it must grow for it.
            center.isAvailable = false;
            auto* toggle = shown->findChild<QCheckBox*>(QStringLiteral("remindersSwitch"));
            // The click lands 8 pixels in from the left, on the switch's indicator rather than its
            // text.
            QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
            QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("remindersStatus"))->text(),
                     LocalReminders::unavailableText());
        }
        QWidget* error = nullptr;
        if (sheet == "provider access refused") {
            // An address the editor refuses, so save shows its feedback label, which then becomes
            // the error to check.
            shown->findChild<QLineEdit*>(QStringLiteral("address"))->setText(QStringLiteral("http://painel"));
            static_cast<ProviderAccessEditor*>(shown.get())->save();
            error = shown->findChild<QLabel*>(QStringLiteral("feedback"));
        } else if (sheet == "quote editor without provider") {
            // The sheet must be active for the focus widget below to be one of its fields.
            QApplication::setActiveWindow(shown.get());
            QVERIFY(QTest::qWaitForWindowActive(shown.get()));
            shown->findChild<QLineEdit*>(QStringLiteral("registration"))->setText(QStringLiteral("12,00"));
            // Ctrl+Return with a price but no provider must move the focus to the provider field
            // and show the editor's error.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(QApplication::focusWidget(), shown->findChild<QLineEdit*>(QStringLiteral("provider")));
            error = shown->findChild<QWidget*>(QStringLiteral("editorError"));
        } else if (sheet == "batch review") {
            // A single pasted name followed by save takes the batch to its review step, whose
            // subtitle is checked below.
            shown->findChild<QPlainTextEdit*>(QStringLiteral("pastedText"))->setPlainText(u"a.com.br"_qs);
            shown->findChild<QPushButton*>(QStringLiteral("save"))->click();
        } else if (sheet == "quick find") {
            auto* panel = static_cast<QuickFindPanel*>(shown.get());
            // The panel builds its index after showing, so results are only checked once it is
            // ready.
            QTRY_VERIFY(panel->hasIndex());
            QVERIFY(!panel->results().isEmpty());
        }
        // QTRY allows the sheet to be moved or resized after showing; on failure the message says
        // where it went wrong.
        QTRY_VERIFY2(availableArea().contains(shown->frameGeometry()),
                     qPrintable(misplacement(shown.get(), window.frameGeometry())));
        // The layouts settle from posted requests.
        QCoreApplication::processEvents();
        // The error must be visible and lie whole inside whatever scroll areas hold it.
        if (error) {
            QVERIFY(error->isVisible());
            QCOMPARE(outOfView(error), QString());
        }
        // The batch's subtitle is a sentence of its own, not a name: it reads whole.
        if (sheet == "batch review") {
            // The subtitle must draw its text at full width, never elided.
            const auto* line = shown->findChild<QLabel*>(QStringLiteral("subtitle"));
            // The sheet grows once the new text has reached it through the layouts.
            QTRY_VERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width(),
                         qPrintable(line->text()));
        }
        if (sheet == "quick find") {
            // The results keep their room: a larger font makes the panel taller rather than cut a row.
            const auto* list = shown->findChild<QListWidget*>(QStringLiteral("quickFindResults"));
            // Counts the rows whose rectangle lies wholly inside the list's viewport; at least as
            // many as the panel's visible row count, or every row when there are fewer, must be
            // whole.
            int whole = 0;
            for (int row = 0; row < list->count(); ++row)
                whole += list->viewport()->rect().contains(list->visualItemRect(list->item(row))) ? 1 : 0;
            QVERIFY2(whole >= std::min(list->count(), QuickFindPanel::shownRows),
                     qPrintable(QStringLiteral("%1 of %2 rows whole").arg(whole).arg(list->count())));
        }
        // At the usual font, Qt's own, a sheet that grows for a larger one keeps its size.
        const std::map<QString, QSize> usual{
            {u"domain form"_qs, DomainEditor::sheetSize},
            {u"batch"_qs, BulkDomainEditor::sheetSize},
            {u"quote editor"_qs, QuoteEditor::sheetSize},
            {u"provider access"_qs, ProviderAccessEditor::sheetSize},
            {u"quick find"_qs, QSize(QuickFindPanel::panelWidth, QuickFindPanel::panelHeight)}};
        // Only at 9 points with the example's names, the default font, must the sheet keep its
        // fixed size exactly.
        if (points == 9 && !longNames && usual.count(sheet))
            QCOMPARE(shown->size(), usual.at(sheet));
        // Where the screen has room, it grows rather than scroll.
        if (usual.count(sheet.section(u' ', 0, 1)) &&
            shown->frameGeometry().height() < availableArea().height())
            for (const QScrollArea* area : shown->findChildren<QScrollArea*>())
                QVERIFY2(area->verticalScrollBar()->maximum() == 0, qPrintable(area->objectName()));
        // No text anywhere in the sheet may be cut, and the failure message lists the ones that
        // are.
        const QStringList cut = TextFit::cutTexts(shown.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        // Lists the tab stops inside scroll areas that do not show their focus.
        const QStringList silent = scrollAreasOnTab(shown.get());
        QVERIFY2(silent.isEmpty(), qPrintable(u"Tab stops showing no focus: "_qs + silent.join(u", ")));
        // A name cut short is whole in its tooltip.
        if (longNames && sheet == "payment form")
            QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("provider"))->toolTip(), domain.provider);
        if (longNames && sheet == "payment chooser") {
            const auto* list = shown->findChild<QListView*>(QStringLiteral("domains"));
            // The chooser's list must hold the long domain name exactly once, with the full name
            // as its tooltip.
            const QModelIndexList items = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                               domain.name, -1, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            QCOMPARE(items.constFirst().data(Qt::ToolTipRole).toString(), domain.name);
        }
    }

    void tabStopsShowInTheirScrollArea_data()
    {
        QTest::addColumn<QString>("subject");
        // Three sheets and two pages of the main window at its least size.
        for (const char* subject : {"payment form", "domain details", "domain form", "overview", "prices"})
            QTest::newRow(subject) << QString::fromLatin1(subject);
    }

    // Tab and Shift+Tab round every stop of a sheet, or of the window showing a page at its least size, in a
    // larger font: each control the focus reaches, also from outside its scroll area and round from the last
    // stop to the first, shows whole in the scroll areas around it.
    void tabStopsShowInTheirScrollArea()
    {
        QFETCH(QString, subject);
        // At 13 points the long content below runs past every view, so the focus has places to
        // scroll to.
        const TextFit::DesktopFont font(13);
        // Long names, a domain with notes and name servers, and a name compared: pages and sheets run past
        // their views.
        LibraryData library = TextFit::withLongNames(ExampleLibrary::data(Clock::now()));
        OwnedDomain& first = library.domains.first();
        first.notes = QStringLiteral("Conta do estúdio.\nRenovar com o certificado.\nProjeto Farol.");
        // Four name servers lengthen the domain's sheets.
        for (int n = 1; n <= 4; ++n)
            first.nameservers.append(QStringLiteral("ns%1.hospedagem-exemplo.com.br").arg(n));
        LibraryStore store(std::nullopt, library, false);
        const OwnedDomain domain = store.data().domains.constFirst();
        WorkspaceWindow window(store);
        window.setGeometry(40, 40, 870, 580);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A name in the comparison gives the prices page a comparison to show.
        window.navigation().market().addToComparison(QStringLiteral("loja.com.br"), {});
        std::unique_ptr<QWidget> sheet;
        if (subject == "payment form")
            sheet = std::make_unique<PaymentSheetDialog>(store, domain, &window);
        else if (subject == "domain details")
            sheet = std::make_unique<DomainDetailsSheet>(store, domain.id, &window);
        else if (subject == "domain form")
            sheet = std::make_unique<DomainEditor>(store, domain, QString(), &window);
        else
            window.showPage(subject == "overview" ? Destination::overview : Destination::prices);
        // From here on the test deals only with the sheet or the window, whichever it made.
        QWidget* shown = sheet ? sheet.get() : &window;
        shown->show();
        // The window must be active so that Tab goes through its focus chain.
        QApplication::setActiveWindow(shown);
        QVERIFY(QTest::qWaitForWindowActive(shown));
        // The rows' layouts settle over a few posted requests.
        QTest::qWait(100);
        // Twice round each way, from areas scrolled to their end as a wheel leaves them: the second round
        // enters each area as the first left it.
        for (const Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
            // Each scroll area starts scrolled to its end on both bars, so every stop must pull
            // its area back into view.
            for (QScrollArea* area : shown->findChildren<QScrollArea*>())
                for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                    bar->setValue(bar->maximum());
            QList<const QWidget*> reached;
            qsizetype round = 0;
            // round stays 0 until the focus first returns to a stop already reached; its value is
            // then the length of one loop, and the walk goes on until twice that many stops are
            // reached. With five stops A to E, the return to A sets round to 5, and the walk stops
            // at 10 entries. The 400-step cap ends a chain that never loops.
            for (int step = 0; step < 400 && (round == 0 || reached.size() < 2 * round); ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
                const QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus);
                // After every key the focused widget must lie whole inside each scroll area around
                // it.
                const QString hidden = outOfView(focus);
                QVERIFY2(hidden.isEmpty(), qPrintable(hidden));
                // A date field's Tab moves between its day, month and year.
                if (!reached.isEmpty() && reached.constLast() == focus)
                    continue;
                if (round == 0 && reached.contains(focus))
                    round = reached.size();
                reached.append(focus);
            }
        }
    }

    void keysScrollReadOnlyContent_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("scrolls");
        // Rows with no field keep the focus where the sheet put it. A check box leaves the
        // scrolling keys to the sheet, while the notes and the currency field use them themselves.
        QTest::newRow("quote history of catalog records") << "quote history" << QString() << true;
        QTest::newRow("domain form with name servers") << "domain form" << QString() << true;
        QTest::newRow("domain form, keys a check box leaves") << "domain form"
                                                              << "autoRenew" << true;
        QTest::newRow("domain form, keys the notes take") << "domain form"
                                                          << "notes" << false;
        QTest::newRow("domain form, keys the currency takes") << "domain form"
                                                              << "currency" << false;
    }

    // In a larger font, PageDown, End, PageUp and Home scroll what runs past a sheet's view from wherever the
    // focus is, also where nothing in the view takes the focus, and leave the keys that a field uses to it.
    void keysScrollReadOnlyContent()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, field);
        QFETCH(bool, scrolls);
        const TextFit::DesktopFont font(13);
        LibraryData library = ExampleLibrary::data(Clock::now());
        OwnedDomain& domain = library.domains.first();
        // Eight name servers make the domain form run past its view.
        for (int n = 1; n <= 8; ++n)
            domain.nameservers.append(QStringLiteral("ns%1.hospedagem-exemplo.com.br").arg(n));
        // Twelve catalog records for one provider and extension give registration prices 10 to 21
        // and renewals 12 to 23, observed 1 to 12 days ago, so the history sheet has many rows.
        for (int n = 0; n < 12; ++n) {
            PriceQuote record;
            record.provider = QStringLiteral("Registradora Exemplo");
            record.tld = QStringLiteral("dev");
            record.currency = QStringLiteral("USD");
            record.registration = Decimal(10 + n);
            record.renewal = Decimal(12 + n);
            record.observedAt = Clock::now().addingSeconds(-86400.0 * (n + 1));
            record.origin = QuoteOrigin::catalog;
            library.quotes.append(record);
        }
        LibraryStore store(std::nullopt, library, false);
        WorkspaceWindow window(store);
        window.setGeometry(40, 40, 870, 580);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::unique_ptr<QDialog> shown;
        // The last quote is the last record added above, so the history opens on those records.
        if (sheet == "quote history")
            shown = std::make_unique<QuoteHistorySheet>(store, store.data().quotes.constLast(), &window);
        else
            shown =
                std::make_unique<DomainEditor>(store, store.data().domains.constFirst(), QString(), &window);
        shown->show();
        QApplication::setActiveWindow(shown.get());
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        if (!field.isEmpty())
            child<QWidget>(shown.get(), qPrintable(field))->setFocus(Qt::TabFocusReason);
        // Pending layout events run first so the scroll range is final.
        QCoreApplication::processEvents();
        auto* area = shown->findChild<QScrollArea*>();
        QScrollBar* bar = area->verticalScrollBar();
        // Without a scroll range the keys would have nothing to move, so this is required first.
        QVERIFY2(bar->maximum() > 0, "the sheet does not scroll");
        QVERIFY(QApplication::focusWidget());
        // Each key goes to whatever has the focus, and the bar's value afterwards is returned.
        const auto press = [bar](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            return bar->value();
        };
        const int start = bar->value();
        if (scrolls) {
            // End and Home reach the two ends of the range, and PageDown moves off the top before
            // PageUp brings it back.
            QCOMPARE(press(Qt::Key_End), bar->maximum());
            QCOMPARE(press(Qt::Key_Home), 0);
            QVERIFY(press(Qt::Key_PageDown) > 0);
            QCOMPARE(press(Qt::Key_PageUp), 0);
        } else {
            // A field that uses these keys keeps them: the view stays where it started and the
            // focus stays on the field.
            for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp})
                QCOMPARE(press(key), start);
            QCOMPARE(QApplication::focusWidget(), shown->findChild<QWidget*>(field));
        }
    }

    // A click on a field cut at the edge of the view gives it the focus and leaves the view where it is.
    void aClickLeavesTheViewWhereItIs()
    {
        const TextFit::DesktopFont font(13);
        LibraryStore store(std::nullopt, ExampleLibrary::data(Clock::now()), false);
        PaymentSheetDialog shown(store, store.data().domains.constFirst());
        shown.show();
        QApplication::setActiveWindow(&shown);
        QVERIFY(QTest::qWaitForWindowActive(&shown));
        auto* area = shown.findChild<QScrollArea*>();
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the sheet does not scroll");
        // Gives a widget's top edge in the scroll content's coordinates, which is also the scroll
        // value that puts that edge at the view's top.
        const auto top = [area](const QWidget* widget) {
            return widget->mapTo(area->widget(), QPoint(0, 0)).y();
        };
        QLineEdit* field = nullptr;
        // Picks the first visible, unfocused line edit whose middle can be scrolled up to the top
        // of the view.
        for (QLineEdit* candidate : area->widget()->findChildren<QLineEdit*>())
            if (!field && candidate->isVisible() && !candidate->hasFocus() &&
                top(candidate) + candidate->height() / 2 <= bar->maximum())
                field = candidate;
        QVERIFY(field);
        // Only its lower half shows, at the top of the view.
        bar->setValue(top(field) + field->height() / 2);
        // The value actually reached is recorded, because the bar clamps what it is given.
        const int at = bar->value();
        QVERIFY(!outOfView(field).isEmpty());
        // The click lands 3 pixels above the field's bottom, in the half that shows.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() - 3));
        QVERIFY(field->hasFocus());
        // Taking the focus must not scroll the half-hidden field into view.
        QCOMPARE(bar->value(), at);
    }

    void theWheelScrollsPastFieldsWithoutTheFocus_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("field");
        // "addedNumber" is a spin box the test adds itself after the sheet is built, so fields
        // added later must behave the same.
        QTest::newRow("payment form, previous expiry") << "payment form"
                                                       << "previousExpiry";
        QTest::newRow("payment form, currency") << "payment form"
                                                << "currency";
        QTest::newRow("payment form, a number field added later") << "payment form"
                                                                  << "addedNumber";
        QTest::newRow("domain form, expiry") << "domain form"
                                             << "expiry";
        QTest::newRow("domain form, currency") << "domain form"
                                               << "currency";
        QTest::newRow("quote editor, currency") << "quote editor"
                                                << "currency";
    }

    // The wheel over a date, number or choice field the user has not clicked or tabbed into scrolls the sheet
    // and leaves the value and the focus alone; once the field has the focus, the wheel changes its value.
    void theWheelScrollsPastFieldsWithoutTheFocus()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, field);
        const TextFit::DesktopFont font(12);
        LibraryStore store(std::nullopt, ExampleLibrary::data(Clock::now()), false);
        const OwnedDomain domain = store.data().domains.constFirst();
        WorkspaceWindow window(store);
        window.setGeometry(40, 40, 870, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::unique_ptr<QWidget> shown;
        if (sheet == "payment form")
            shown = std::make_unique<PaymentSheetDialog>(store, domain, &window);
        else if (sheet == "domain form")
            shown = std::make_unique<DomainEditor>(store, domain, QString(), &window);
        else
            shown = std::make_unique<QuoteEditor>(store, QStringLiteral("com"), &window);
        auto* area = shown->findChild<QScrollArea*>();
        QVERIFY(area);
        if (field == "addedNumber") {
            // The added spin box starts at 5, inside its range, so the wheel can change it either
            // way.
            auto* number = new QSpinBox(area->widget());
            number->setObjectName(field);
            number->setValue(5);
            area->widget()->layout()->addWidget(number);
        }
        // Room below the fields, so that every sheet scrolls whatever the font.
        auto* below = new QWidget(area->widget());
        below->setFixedHeight(700);
        area->widget()->layout()->addWidget(below);
        shown->show();
        QApplication::setActiveWindow(shown.get());
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        // Pending layout events run first so the scroll range is final.
        QCoreApplication::processEvents();
        auto* target = shown->findChild<QWidget*>(field);
        QVERIFY(target);
        // Only spin boxes and combo boxes are meant here; the next check needs the field inside
        // the scroll area.
        QVERIFY(qobject_cast<QAbstractSpinBox*>(target) || qobject_cast<QComboBox*>(target));
        QVERIFY(area->isAncestorOf(target));
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the sheet does not scroll");
        // The shown text stands for the value of either kind of field.
        const auto valueOf = [target] {
            if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(target))
                return spin->text();
            return static_cast<const QComboBox*>(target)->currentText();
        };
        // A notch that can move the sheet where the field stands.
        const auto scrollable = [&] {
            area->ensureWidgetVisible(target);
            QCoreApplication::processEvents();
            return bar->value() < bar->maximum() ? -120 : 120;
        };

        QWidget* focus = QApplication::focusWidget();
        // The focus must start outside the field, so the first turn tests a field without the
        // focus.
        QVERIFY(focus != target && !target->isAncestorOf(focus));
        const QString before = valueOf();
        int scrolled = bar->value();
        // turnWheel turns the wheel over the field; the value and the focus must stay the same
        // while the sheet scrolls.
        turnWheel(target, scrollable());
        scrolled = bar->value() - scrolled;
        QCOMPARE(valueOf(), before);
        QCOMPARE(QApplication::focusWidget(), focus);
        QVERIFY2(scrolled != 0, "the sheet did not scroll");

        // With the focus, the wheel now belongs to the field.
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        const int angle = scrollable();
        const int at = bar->value();
        turnWheel(target, angle);
        // A value at the end of its range does not move one way, so the wheel is turned back the
        // other way.
        if (valueOf() == before)
            turnWheel(target, -angle);
        QVERIFY(valueOf() != before);
        // While the field takes the wheel, the sheet must not scroll.
        QCOMPARE(bar->value(), at);
    }

    // The chooser's sheet grows into the taller payment form: centred again, it stays over the window.
    void thePaymentFormIsCentredAgain()
    {
        LibraryStore store(std::nullopt, LibraryData{}, true);
        // Two domains make the sheet open as a chooser with a list, rather than straight on the
        // form.
        for (const char* name : {"a.com.br", "b.com.br"}) {
            OwnedDomain d;
            d.name = QString::fromLatin1(name);
            StoreWrites::saveDomain(store, d);
        }
        WorkspaceWindow window(store);
        window.setGeometry(80, 40, 870, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The chooser is first placed centred on the window.
        PaymentSheetDialog* sheet = PaymentSheetDialog::present(new PaymentSheetDialog(store, &window));
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_COMPARE(misplacement(sheet, window.frameGeometry()), QString());
        auto* list = sheet->findChild<QListView*>(QStringLiteral("domains"));
        // Choosing the first domain and continuing turns the same dialog into the payment form.
        list->setCurrentIndex(list->model()->index(0, 0));
        sheet->findChild<QPushButton*>(QStringLiteral("continue"))->click();
        QVERIFY(sheet->editor());
        // QTRY waits for the dialog to reach the form's size, and the check after it requires it
        // to be centred again at that size.
        QTRY_COMPARE(sheet->size(), QSize(510, 620));
        QTRY_COMPARE(misplacement(sheet, window.frameGeometry()), QString());
        sheet->reject();
    }

    // The example window opens in the middle of the screen, made smaller to fit a small one.
    void theExampleWindowFitsTheScreen()
    {
        KestrivaneApp app(m_dir.filePath(QStringLiteral("Biblioteca.json")));
        // A library window is opened and exposed first, so the example opens beside it.
        QVERIFY(QTest::qWaitForWindowExposed(app.newLibraryWindow()));
        WorkspaceWindow* example = app.showExample();
        QVERIFY(QTest::qWaitForWindowExposed(example));
        // The example is centred on the screen itself, not over the library window.
        QTRY_COMPARE(misplacement(example, availableArea()), QString());
        // It must be smaller than its wanted size, since that size does not fit the small screen.
        QVERIFY(example->width() < KestrivaneApp::exampleWidth);
        QVERIFY(example->height() < KestrivaneApp::exampleHeight);
        // The least size is the same 870 by 580 used in fittingRule.
        QCOMPARE(example->minimumSize(), QSize(870, 580));
    }

    // The library window is larger than a small screen: it opens whole on it, and no smaller than it can be.
    void theLibraryWindowFitsTheScreen()
    {
        KestrivaneApp app(m_dir.filePath(QStringLiteral("Biblioteca.json")));
        WorkspaceWindow* window = app.newLibraryWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The frame must lie whole on the screen while the window keeps at least its minimum size.
        QTRY_VERIFY2(availableArea().contains(window->frameGeometry()),
                     qPrintable(misplacement(window, availableArea())));
        QVERIFY(window->width() >= window->minimumWidth() && window->height() >= window->minimumHeight());
    }

    void backupPanelsStartInTheDocumentsFolder()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Panels start in the documents folder, or in the home folder where there is none.
        const QString expected = QDir(documents).exists() ? documents : QDir::homePath();
        const QString before = QDir::currentPath();
        // The working folder becomes the temporary one, so a panel that started in the working
        // folder would fail the comparison.
        QDir::setCurrent(m_dir.path());
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QStringList folders;
        // Records the panel's folder in canonical form, so links do not matter, and rejects the
        // panel.
        const auto look = [&folders](QWidget* panel) {
            folders << QDir(qobject_cast<QFileDialog*>(panel)->directory()).canonicalPath();
            qobject_cast<QDialog*>(panel)->reject();
        };
        whenModal(look);
        // A rejected save panel answers nullopt.
        QCOMPARE(answerOf([&](auto chosen) {
                     DesktopFileDialog().saveJson(&parent, QStringLiteral("Exportar backup"),
                                                  QStringLiteral("x"), chosen);
                 }),
                 std::nullopt);
        whenModal(look);
        QCOMPARE(answerOf([&](auto chosen) {
                     DesktopFileDialog().openJson(&parent, QStringLiteral("Importar backup do Kestrivane"),
                                                  chosen);
                 }),
                 std::nullopt);
        // The working folder is put back before the final comparison.
        QDir::setCurrent(before);
        const QString canonical = QDir(expected).canonicalPath();
        // Both the save and the open panel must start in the same folder.
        QCOMPARE(folders, (QStringList{canonical, canonical}));
    }

    void backupPanelsShowTheirColumnTitlesWhole_data()
    {
        QTest::addColumn<int>("points");
        // 0 means the desktop font is left as it is.
        QTest::newRow("usual font") << 0;
        QTest::newRow("13 pt") << 13;
    }

    // The file list of "Exportar backup" shows each column's title whole, at a larger font too, and leaves
    // the names a column as wide as its title.
    void backupPanelsShowTheirColumnTitlesWhole()
    {
        QFETCH(int, points);
        // The font object is made only for a given size and lasts until the test ends.
        std::optional<TextFit::DesktopFont> font;
        if (points > 0)
            font.emplace(points);
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QStringList cut;
        bool seen = false;
        whenModal([&cut, &seen](QWidget* panel) {
            // "treeView" is the file list of Qt's own file dialog; seen proves the panel was that
            // dialog and that its header was looked at.
            if (auto* list = panel->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                seen = true;
                const QHeaderView* header = list->header();
                // Any column narrower than the width its title needs is listed with both widths.
                for (int column = 0; column < header->count(); ++column)
                    if (header->sectionSize(column) < header->sectionSizeHint(column))
                        cut << QStringLiteral("%1 (%2 < %3)")
                                   .arg(header->model()->headerData(column, Qt::Horizontal).toString())
                                   .arg(header->sectionSize(column))
                                   .arg(header->sectionSizeHint(column));
            }
            qobject_cast<QDialog*>(panel)->reject();
        });
        // The panel is rejected, so the answer is nullopt.
        QCOMPARE(answerOf([&](auto chosen) {
                     DesktopFileDialog().saveJson(&parent, QStringLiteral("Exportar backup"),
                                                  QStringLiteral("x"), chosen);
                 }),
                 std::nullopt);
        QVERIFY(seen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    void tonesReadOnLightAndDark_data()
    {
        QTest::addColumn<QPalette>("palette");
        // The light row uses the style's standard palette and the dark row the palette built
        // above.
        QTest::newRow("light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << darkPalette();
    }

    void tonesReadOnLightAndDark()
    {
        QFETCH(QPalette, palette);
        // Both the secondary and the error tone are checked against each background.
        for (const QColor& tone : {AppArtwork::secondaryText(palette), AppArtwork::errorText(palette)}) {
            // The window, the base, and the sidebar's window faintly tinted with the text colour.
            QColor sidebar = palette.color(QPalette::WindowText);
            // The sidebar is approximated by painting the text colour at 3.5 percent opacity over
            // the window colour in a one-pixel image.
            sidebar.setAlphaF(0.035f);
            QImage surface(1, 1, QImage::Format_RGB32);
            surface.fill(palette.color(QPalette::Window));
            QPainter(&surface).fillRect(0, 0, 1, 1, sidebar);
            for (const QColor& background :
                 {palette.color(QPalette::Window), palette.color(QPalette::Base), surface.pixelColor(0, 0)}) {
                // Each tone must reach the readable contrast on the window, on the fields and on
                // the tinted sidebar.
                const double ratio = AppArtwork::contrast(tone, background);
                QVERIFY2(ratio >= AppArtwork::readableContrast, qPrintable(QString::number(ratio)));
            }
        }
        // Secondary text stays quieter than the text itself, and an error reads as red.
        const QColor secondary = AppArtwork::secondaryText(palette);
        // Secondary text must contrast less with the window than the window's own text does.
        QVERIFY(AppArtwork::contrast(secondary, palette.color(QPalette::Window)) <
                AppArtwork::contrast(palette.color(QPalette::WindowText), palette.color(QPalette::Window)));
        const QColor error = AppArtwork::errorText(palette).toHsv();
        // The error tone's hue must lie within 10 degrees of red, on either side of 0.
        QVERIFY(error.hue() <= 10 || error.hue() >= 350);
    }

    void linkToneReadsAndKeepsAReadableLink_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("unchanged");
        // "unchanged" says whether the palette's own link colour is kept as the link tone.
        QTest::newRow("light, default link") << QApplication::style()->standardPalette() << true;
        // A dark palette made from its window colours alone keeps the default dark blue link.
        QTest::newRow("dark, default link") << darkPalette() << false;
        // A light link on the dark palette already reads and so is kept.
        QPalette lightLink = darkPalette();
        lightLink.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        QTest::newRow("dark, light link") << lightLink << true;
        // Grey windows with white fields: one a shade too dark to lighten the link enough, one light enough
        // to darken it.
        for (const auto& [window, text] : {std::pair{QColor(0x77, 0x77, 0x77), QColor(Qt::white)},
                                           std::pair{QColor(0x8c, 0x8c, 0x8c), QColor(Qt::black)}}) {
            QPalette grey(window);
            grey.setColor(QPalette::Window, window);
            grey.setColor(QPalette::Base, Qt::white);
            grey.setColor(QPalette::WindowText, text);
            grey.setColor(QPalette::Text, Qt::black);
            QTest::newRow(qPrintable(QStringLiteral("grey window %1").arg(window.name()))) << grey << false;
        }
        // Alternate rows lighter than the fields, where no link is drawn; buttons lighter than the window.
        QTest::newRow("qt6ct darker") << DesktopPalettes::qt6ctDarker() << false;
        QTest::newRow("Breeze Dark") << DesktopPalettes::breezeDark() << false;
    }

    // The link tone, and the selection colour drawn as an accent, read on the window, the fields and the
    // sidebar; a colour that needs it keeps its hue and moves only about as far as reading needs.
    void linkToneReadsAndKeepsAReadableLink()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, unchanged);
        // The link tone equals the palette's link colour exactly on the rows marked unchanged.
        QCOMPARE(AppArtwork::linkText(palette) == palette.color(QPalette::Link), unchanged);
        // The window, the base, and the sidebar's window tinted with the text colour.
        const QColor window = palette.color(QPalette::Window), text = palette.color(QPalette::WindowText);
        // Mixes each channel from the window colour toward the text colour by surfaceTint: at 0
        // the sidebar would be the window colour and at 1 the text colour.
        const auto tint = [&](float a, float b) {
            return a + (b - a) * float(AppArtwork::surfaceTint);
        };
        const QColor sidebar =
            QColor::fromRgbF(tint(window.redF(), text.redF()), tint(window.greenF(), text.greenF()),
                             tint(window.blueF(), text.blueF()));
        // The link and the highlight accent are each held to the same rule.
        for (const auto& [role, tone] :
             {std::pair{QPalette::Link, AppArtwork::linkText(palette)},
              std::pair{QPalette::Highlight, AppArtwork::highlightText(palette)}}) {
            const QColor colour = palette.color(role);
            // least starts at 21 so the first measured ratio replaces it; it ends as the lowest
            // ratio over the three backgrounds.
            double least = 21;
            for (const QColor& background : {window, palette.color(QPalette::Base), sidebar})
                least = std::min(least, AppArtwork::contrast(tone, background));
            QVERIFY2(least >= AppArtwork::readableContrast, qPrintable(QString::number(least)));
            // A tone that was moved keeps its hue and must stay below one step above the readable
            // contrast, so it moves no further than reading needs.
            if (tone != colour) {
                QCOMPARE(tone.toHsv().hue(), colour.toHsv().hue());
                QVERIFY2(
                    least < AppArtwork::readableContrast + 1,
                    qPrintable(QStringLiteral("%1 for %2: %3").arg(tone.name(), colour.name()).arg(least)));
            }
        }
    }

    void aToneFollowsThePalette()
    {
        QWidget holder;
        holder.setPalette(QApplication::style()->standardPalette());
        // The label is a child of holder, so it inherits holder's palette.
        auto* label = new QLabel(QStringLiteral("Informe o nome do provedor."), &holder);
        // setTone gives the label the error tone for the palette it currently has.
        AppArtwork::setTone(label, AppArtwork::Tone::error);
        const QColor light = label->palette().color(label->foregroundRole());
        QCOMPARE(light, AppArtwork::errorText(holder.palette()));

        // A new palette on the parent must bring the label a new error colour, which still reads
        // on the dark window.
        holder.setPalette(darkPalette());
        const QColor dark = label->palette().color(label->foregroundRole());
        QCOMPARE(dark, AppArtwork::errorText(darkPalette()));
        QVERIFY(dark != light);
        QVERIFY(AppArtwork::contrast(dark, darkPalette().color(QPalette::Window)) >=
                AppArtwork::readableContrast);
    }

    // A cut label draws its shortened text itself, with no selection: while cut, a mouse or the keyboard
    // selects and copies nothing, whenever and however the owner asked for selectable text. Widened to its
    // text it selects as a label does, and cut again it drops the selection.
    void aCutLabelSelectsNothing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("asked");
        // Nine rows: each gesture with selection asked for before showing, while cut, and while
        // cut through the base QLabel setter.
        for (const char* gesture : {"double click", "drag", "keyboard"})
            for (const char* asked : {"before", "while cut", "through QLabel while cut"})
                QTest::addRow("%s, selectable %s", gesture, asked) << gesture << asked;
    }
    // An elided label 120 pixels wide is made to select text, and then must refuse all selection
    // while its text is cut.
    void aCutLabelSelectsNothing()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, asked);
        const Qt::TextInteractionFlags selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        QWidget window;
        window.resize(600, 60);
        auto* label = new ElidedLabel(TextFit::longProvider, &window);
        // 120 pixels is too narrow for the long provider's name, so the label shows it cut.
        label->setGeometry(10, 10, 120, label->sizeHint().height());
        if (asked == "before")
            label->setTextInteractionFlags(selectable);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (asked == "while cut")
            label->setTextInteractionFlags(selectable);
        else if (asked == "through QLabel while cut")
            static_cast<QLabel*>(label)->setTextInteractionFlags(selectable);
        // While cut, the tooltip holds the full name.
        QCOMPARE(label->toolTip(), TextFit::longProvider);

        QClipboard* clipboard = QGuiApplication::clipboard();
        const auto selectAndCopy = [&] {
            // The clipboard is primed with a known text, so an unchanged clipboard afterwards
            // proves nothing was copied.
            clipboard->setText(QStringLiteral("antes"));
            const QRect area = label->rect();
            if (gesture == "double click") {
                QTest::mouseDClick(label, Qt::LeftButton, {}, area.center());
            } else if (gesture == "drag") {
                QTest::mousePress(label, Qt::LeftButton, {}, QPoint(area.left() + 2, area.center().y()));
                QTest::mouseMove(label, QPoint(area.right() - 2, area.center().y()));
                QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(area.right() - 2, area.center().y()));
            } else {
                label->setFocus(Qt::OtherFocusReason);
                // The keyboard path focuses the label and selects all with Ctrl+A.
                QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
            }
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        };
        selectAndCopy();
        QVERIFY(!label->hasSelectedText());
        QCOMPARE(label->selectedText(), QString());
        QCOMPARE(clipboard->text(), QStringLiteral("antes"));
        // While cut the label must not take the focus. Its accessible name is left unset, yet the
        // accessible interface still gives the full name.
        QVERIFY(!label->hasFocus());
        QCOMPARE(label->accessibleName(), QString());
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                 TextFit::longProvider);

        // Widened to its full width, the label drops the tooltip, regains the flags the owner
        // asked for, and copies what it selects.
        label->resize(label->sizeHint().width(), label->height());
        QCOMPARE(label->toolTip(), QString());
        QCOMPARE(label->textInteractionFlags(), selectable);
        selectAndCopy();
        QVERIFY(label->hasSelectedText());
        QCOMPARE(clipboard->text(), label->selectedText());

        // Cut again, the selection made at full width is dropped and the tooltip returns.
        label->resize(120, label->height());
        QVERIFY(!label->hasSelectedText());
        QCOMPARE(label->selectedText(), QString());
        QCOMPARE(label->toolTip(), TextFit::longProvider);
    }

    // What the owner sets, also through QLabel and while the text is cut, holds once it fits again: no
    // interaction at all, or a focus policy of its own.
    void aLabelKeepsWhatItsOwnerSet_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("policy");
        const int selectable = int(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Rows give the owner's change and the flags and focus policy expected once the text fits
        // again.
        QTest::newRow("no interaction through QLabel while cut") << "none" << 0 << int(Qt::NoFocus);
        QTest::newRow("Tab focus before the cut") << "focus before" << selectable << int(Qt::StrongFocus);
        QTest::newRow("Tab focus while cut") << "focus while cut" << selectable << int(Qt::StrongFocus);
    }
    // The owner's interaction flags and focus policy are set or changed while the text fits and
    // while it is cut, and must show again once it fits.
    void aLabelKeepsWhatItsOwnerSet()
    {
        QFETCH(QString, asked);
        QFETCH(int, flags);
        QFETCH(int, policy);
        QWidget window;
        window.resize(600, 60);
        auto* label = new ElidedLabel(TextFit::longProvider, &window);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        if (asked == "focus before")
            label->setFocusPolicy(Qt::StrongFocus);
        // At its full width the text is not cut.
        label->setGeometry(10, 10, label->sizeHint().width(), label->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With selectable flags the label takes click focus unless the owner set strong focus
        // before.
        QCOMPARE(label->focusPolicy(), asked == "focus before" ? Qt::StrongFocus : Qt::ClickFocus);

        // Cut, the label takes no focus and shows the full name in its tooltip.
        label->resize(120, label->height());
        QCOMPARE(label->toolTip(), TextFit::longProvider);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        if (asked == "none")
            static_cast<QLabel*>(label)->setTextInteractionFlags(Qt::NoTextInteraction);
        else if (asked == "focus while cut")
            label->setFocusPolicy(Qt::StrongFocus);
        // 130 pixels is still too narrow, so a change made while cut must not restore the focus
        // early.
        label->resize(130, label->height());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);

        // At full width the label shows the flags and the policy from the row, which is what the
        // owner last set.
        label->resize(label->sizeHint().width(), label->height());
        QCOMPARE(label->toolTip(), QString());
        QCOMPARE(int(label->textInteractionFlags()), flags);
        QCOMPARE(int(label->focusPolicy()), policy);
    }

    // A change of font or margins that cuts the text, or lets it fit, where the width stays, brings the
    // tooltip and the selection with it.
    void aLabelFollowsItsFontAtTheSameWidth_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("cuts");
        for (const char* change : {"desktop font", "own font", "margins"}) {
            // Each change is tried twice: once turning a fitting text into a cut one, and once the
            // other way.
            QTest::addRow("%s, cutting", change) << change << true;
            QTest::addRow("%s, fitting", change) << change << false;
        }
    }
    void aLabelFollowsItsFontAtTheSameWidth()
    {
        QFETCH(QString, change);
        QFETCH(bool, cuts);
        // A 10-point desktop font, with a 12-point font as the larger one.
        const TextFit::DesktopFont desktop(10);
        const QFont regular = QApplication::font();
        QFont larger = regular;
        larger.setPointSize(12);
        const Qt::TextInteractionFlags selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        QWidget window;
        auto* label = new ElidedLabel(TextFit::longProvider, &window);
        label->setTextInteractionFlags(selectable);
        // Room for the text in the regular font and no margins, and no more.
        label->setFixedWidth(QFontMetrics(regular).horizontalAdvance(TextFit::longProvider) + 4);
        // Switches the application font, the label's own font or its margins to make the text cut
        // or fit.
        const auto make = [&](bool cut) {
            if (change == "desktop font")
                QApplication::setFont(cut ? larger : regular);
            else if (change == "own font")
                label->setFont(cut ? larger : regular);
            else
                label->setContentsMargins(cut ? QMargins(12, 0, 12, 0) : QMargins());
            // The desktop's font reaches the widgets from a posted event.
            QCoreApplication::processEvents();
        };
        // The label starts in the state opposite to the one the change brings.
        make(!cuts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->toolTip(), cuts ? QString() : TextFit::longProvider);
        // The fixed width stays the same, so only the font or the margins decide the cut.
        const int width = label->width();

        make(cuts);
        QCOMPARE(label->width(), width);
        QCOMPARE(label->toolTip(), cuts ? TextFit::longProvider : QString());
        // While cut the selectable flags are withheld; once it fits they show again.
        QCOMPARE(label->textInteractionFlags() & selectable, cuts ? Qt::TextInteractionFlags() : selectable);
    }

private:
    // Set once in initTestCase.
    bool m_translated = false;
};

// Creates the application and runs each private slot; the moc include is needed because the test
// class with Q_OBJECT is declared in this file.
QTEST_MAIN(DesktopShellTest)
#include "tst_desktopshell.moc"
