#include "shell/KestrivaneApp.h"

#include "core/LibraryStore.h"
#include "platform/DesktopNotificationCenter.h"
#include "shell/AppArtwork.h"
#include "shell/ButtonKeys.h"
#include "shell/ContextMenuKey.h"
#include "shell/ExampleLibrary.h"
#include "shell/FieldWheel.h"
#include "shell/HeldKeys.h"
#include "shell/KeyboardScroll.h"
#include "shell/LocalReminders.h"
#include "shell/PortfolioFormat.h"
#include "shell/SettingsWindow.h"
#include "shell/SheetDialog.h"
#include "shell/WindowPlacement.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

KestrivaneApp::KestrivaneApp(std::optional<QString> libraryPath, QObject* parent)
    : QObject(parent),
      m_store(new LibraryStore(libraryPath.value_or(LibraryStore::defaultURL()), LibraryData{}, false,
                               LibraryStore::applicationByteLimit, this))
{
}

namespace {

// Calls `drawn` on the next turn of the event loop after the window's first paint, when the frame has
// gone to the screen.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* window, std::function<void()> drawn) : QObject(window), m_drawn(std::move(drawn))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_drawn();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_drawn;
};

// The desktop's style, with the side padding a desktop gives a push button also when its label is long
// (the style pads only up to its least width).
//
// Qt's own styles show keyboard focus faintly: a rectangle tinted with the selection colour (about 1.1:1
// on a dark palette), or the outline of a button or field in a shade of it, which no more than doubles its
// contrast. On those, each control is ringed as the program's own controls are; a desktop's style keeps its
// own indicator.
class ApplicationStyle : public QProxyStyle {
public:
    explicit ApplicationStyle(const QString& key) : QProxyStyle(key)
    {
        // Through the proxies a platform theme puts around the style (qt6ct's, around Fusion).
        const QStyle* style = baseStyle();
        while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
            style = proxy->baseStyle();
        m_ringed = style->name().compare(u"fusion", Qt::CaseInsensitive) == 0 ||
                   style->name().compare(u"windows", Qt::CaseInsensitive) == 0;
    }
    static constexpr int sidePadding = 10;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect && m_ringed) {
            if (option->state & State_KeyboardFocusChange) {
                // An item of a list: on the selection, the ring stands apart from it.
                const QPalette::ColorGroup group =
                    option->state & State_Active ? QPalette::Active : QPalette::Inactive;
                std::optional<QColor> under;
                if (option->state & State_Selected)
                    under = option->palette.color(group, QPalette::Highlight);
                // A control's ring goes round the whole of it, outside its text and symbol, where the base
                // style would draw it round its label (a button's, a check box's) or just inside its edge
                // (a tool button's); an item's goes round the item.
                const bool control = widget && !qobject_cast<const QAbstractItemView*>(widget);
                AppArtwork::drawFocusRing(painter, control ? widget->rect() : option->rect,
                                          AppArtwork::focusColour(option->palette, under), 3);
            }
            return;
        }
        // A tool button or a check box keeps the style's own mark of the focus beside the ring.
        if ((element == PE_PanelButtonCommand || element == PE_IndicatorCheckBox ||
             element == PE_IndicatorRadioButton) &&
            showsRing(option)) {
            const auto draw = [&](const QStyleOption* plain) {
                QProxyStyle::drawPrimitive(element, plain, painter, widget);
            };
            if (!unfocused<QStyleOptionButton>(option, draw))
                unfocused<QStyleOption>(option, draw);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_FrameLineEdit)
            ring(option, painter, true);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // While Enter presses another button, the default one looks like any other: its frame would read
        // as a second focus ring.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element == CE_PushButton && button && (button->features & QStyleOptionButton::DefaultButton) &&
            widget && ButtonKeys::defaultPassedOver(widget)) {
            QStyleOptionButton plain(*button);
            plain.features &= ~QStyleOptionButton::DefaultButton;
            QProxyStyle::drawControl(element, &plain, painter, widget);
        } else {
            QProxyStyle::drawControl(element, option, painter, widget);
        }
        if (element == CE_PushButton)
            ring(option, painter);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ComboBox && control != CC_SpinBox) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The ring covers the frame; the separator inside it would keep the style's mark of the focus.
        const auto draw = [&](const QStyleOption* plain) {
            QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(plain), painter,
                                            widget);
        };
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        const bool typed = control == CC_SpinBox || (combo && combo->editable);
        if (!showsRing(option, typed) ||
            !(unfocused<QStyleOptionComboBox>(option, draw) || unfocused<QStyleOptionSpinBox>(option, draw)))
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        ring(option, painter, typed);
    }

    // A multi-line text box: its frame lies under the text's viewport but for one pixel, so the ring goes
    // round the viewport, as round a scroll area that is a stop; not where the box's own box rings it.
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (m_ringed && editsLines(widget) && !widget->property("ringed").toBool()) {
            widget->setProperty("ringed", true);
            AppArtwork::showFocus(widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_PushButton)
            size.rwidth() += 2 * sidePadding;
        return size;
    }

private:
    static bool editsLines(const QWidget* widget)
    {
        if (const auto* text = qobject_cast<const QTextEdit*>(widget))
            return !text->isReadOnly();
        const auto* plain = qobject_cast<const QPlainTextEdit*>(widget);
        return plain && !plain->isReadOnly();
    }

    // Whether the ring shows the focus of the control `option` draws. A field that takes typing shows it
    // however the focus came (a sheet opening on it, a click), as the multi-line boxes do: what is typed
    // goes there; a button shows it once the keys move the focus.
    bool showsRing(const QStyleOption* option, bool typed = false) const
    {
        return m_ringed && (option->state & State_HasFocus) &&
               (typed || (option->state & State_KeyboardFocusChange));
    }

    // Over the frame of a control that has the keyboard's focus.
    void ring(const QStyleOption* option, QPainter* painter, bool typed = false) const
    {
        if (showsRing(option, typed))
            AppArtwork::drawFocusRing(painter, option->rect, AppArtwork::focusColour(option->palette), 3);
    }

    // Has the base style `draw` an `option` of type `Option` as if its control had no focus, where the ring
    // shows it: the style's own outline, separator or box in a shade of the selection, kept beside the
    // ring, fades into a dark window. False for an option of another type.
    template <typename Option, typename Draw> static bool unfocused(const QStyleOption* option, Draw draw)
    {
        const auto* typed = qstyleoption_cast<const Option*>(option);
        if (!typed)
            return false;
        Option plain(*typed);
        plain.state &= ~State_HasFocus;
        draw(&plain);
        return true;
    }

    bool m_ringed = false;
};

// On a screen too small for the window's size (a small laptop's), the window opens maximised: the desktop
// then fits it and its frame to the screen, and restoring it gives a size that fits too.
void fitToScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QMargins frame = SheetDialog::frameMargins(window);
    // Before the desktop framed a first window: at least a title bar.
    if (frame.isNull())
        frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    const QSize fitted = WindowPlacement::fitted(window->size(), window->minimumSize(), frame, area);
    if (fitted == window->size())
        return;
    window->resize(fitted);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

} // namespace

bool KestrivaneApp::setUpApplication()
{
#ifdef __GLIBC__
    // Large blocks (the library file read and written at every change, the lists of records) straight from
    // the system and back to it when freed. By default glibc raises its threshold past the first such block
    // and then keeps tens of megabytes resident after each change.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    QApplication::setApplicationName(QStringLiteral("Kestrivane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kestrivane"));
    QApplication::setOrganizationName(QStringLiteral("Kestrivane"));
    QApplication::setDesktopFileName(QStringLiteral("kestrivane"));
    // Every window's, the settings window and the desktop's own dialogs included.
    AppArtwork::initialize();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kestrivane.svg")));
    QLocale::setDefault(PortfolioFormat::locale());
    if (!dynamic_cast<ApplicationStyle*>(QApplication::style()))
        QApplication::setStyle(new ApplicationStyle(QApplication::style()->name()));
    FieldWheel::install();
    KeyboardScroll::install();
    ButtonKeys::install();
    ContextMenuKey::install();
    // Last, so that a held key's repeats are taken before the filters above see them.
    HeldKeys::install();

    static QTranslator* qtTexts = nullptr;
    if (qtTexts)
        return !qtTexts->isEmpty();
    qtTexts = new QTranslator(qApp);
    if (!qtTexts->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QApplication::installTranslator(qtTexts);
    return true;
}

KestrivaneApp::~KestrivaneApp()
{
    // Windows refer to the stores; close them before the user's store goes.
    delete m_example;
    for (const QPointer<WorkspaceWindow>& window : std::as_const(m_windows))
        delete window;
}

QList<WorkspaceWindow*> KestrivaneApp::libraryWindows() const
{
    QList<WorkspaceWindow*> open;
    for (const QPointer<WorkspaceWindow>& window : m_windows)
        if (window)
            open.append(window);
    return open;
}

WorkspaceWindow* KestrivaneApp::newLibraryWindow()
{
    m_windows.removeAll(nullptr);
    auto* window = new WorkspaceWindow(*m_store);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(mainWidth, mainHeight);
    fitToScreen(window);
    m_windows.append(window);
    connect(window, &WorkspaceWindow::settingsRequested, this,
            [this, window] { emit settingsRequested(window); });
    connect(window, &WorkspaceWindow::exampleRequested, this, [this] { showExample(); });
    closeSettingsAfter(window);
    emit windowCreated(window);
    window->show();
    feedReminders(window);
    watchFirstFrame(window);
    return window;
}

void KestrivaneApp::closeSettingsAfter(WorkspaceWindow* window)
{
    ++m_openWindows;
    // Counted, not looked up: the window is no WorkspaceWindow any more by then.
    connect(window, &QObject::destroyed, this, [this] {
        if (--m_openWindows == 0 && m_settings)
            m_settings->close();
    });
}

void KestrivaneApp::setReminders(std::function<std::unique_ptr<LocalReminders>()> make)
{
    m_makeReminders = std::move(make);
    connect(this, &KestrivaneApp::remindersUpdate, this, [this](const QList<OwnedDomain>& domains) {
        if (m_reminders)
            m_reminders->update(domains);
        else
            m_waitingDomains = domains;
    });
}

LocalReminders* KestrivaneApp::reminders()
{
    if (!m_reminders && m_makeReminders) {
        m_reminders = m_makeReminders();
        m_reminders->setLibrary([store = m_store] {
            using Library = LocalReminders::Library;
            if (store->loadIssue())
                return Library::unread;
            return store->changedOnDisk() ? Library::changedOnDisk : Library::current;
        });
        if (m_waitingDomains)
            m_reminders->update(*std::exchange(m_waitingDomains, std::nullopt));
    }
    return m_reminders.get();
}

void KestrivaneApp::attachDesktop()
{
    setReminders([this] {
        // The session bus is reached only here, once the window is up.
        auto* notifications = new DesktopNotificationCenter(DesktopNotificationCenter::defaultPendingFile(),
                                                            QDBusConnection::sessionBus(), this);
        return std::make_unique<LocalReminders>(*notifications);
    });
    connect(this, &KestrivaneApp::settingsRequested, this, &KestrivaneApp::showSettings);
    connect(this, &KestrivaneApp::windowCreated, this, [this](WorkspaceWindow* window) {
        WorkspaceMenuView::install(
            *window, [this] { showExample(); }, [this] { newLibraryWindow(); });
    });
}

SettingsWindow* KestrivaneApp::showSettings(QWidget* from)
{
    if (!m_settings) {
        LocalReminders* shown = reminders();
        if (!shown)
            return nullptr;
        m_settings = std::make_unique<SettingsWindow>(*m_store, *shown);
    }
    m_settings->present(from);
    return m_settings.get();
}

void KestrivaneApp::watchFirstFrame(WorkspaceWindow* window)
{
    if (std::exchange(m_watchingFirstFrame, true))
        return;
    new FirstFrameWatch(window, [this] { reminders(); });
    // A window that is never drawn (started minimised, closed at once) must not keep the reminders away.
    QTimer::singleShot(std::chrono::seconds(3), this, [this] { reminders(); });
}

WorkspaceWindow* KestrivaneApp::showExample()
{
    if (!m_example) {
        // The example's store lives exactly as long as its window and never has a file.
        auto* store = new LibraryStore(std::nullopt, ExampleLibrary::data(Clock::now()), true,
                                       LibraryStore::applicationByteLimit);
        m_example = new WorkspaceWindow(*store);
        store->setParent(m_example); // the last child: it goes after the widgets that use it
        m_example->setAttribute(Qt::WA_DeleteOnClose);
        m_example->setObjectName(QStringLiteral("example"));
        m_example->resize(exampleWidth, exampleHeight);
        // Centred on the screen, and smaller where the screen is: the desktop would put it aside otherwise.
        SheetDialog::place(m_example, nullptr);
        connect(m_example, &WorkspaceWindow::settingsRequested, this,
                [this, window = m_example.data()] { emit settingsRequested(window); });
        connect(m_example, &WorkspaceWindow::exampleRequested, this, [this] { showExample(); });
        closeSettingsAfter(m_example);
        emit windowCreated(m_example);
    }
    // Brought forward also from the task bar, when the person had minimised it.
    m_example->setWindowState(m_example->windowState() & ~Qt::WindowMinimized);
    m_example->show();
    m_example->raise();
    m_example->activateWindow();
    return m_example;
}

void KestrivaneApp::feedReminders(WorkspaceWindow* window)
{
    // Each window keeps its own subscription, dropping lists equal to the one it delivered last.
    auto last = std::make_shared<std::optional<QList<OwnedDomain>>>();
    auto deliver = [this, last] {
        const QList<OwnedDomain>& domains = m_store->data().domains;
        if (*last && **last == domains)
            return;
        *last = domains;
        emit remindersUpdate(domains);
    };
    connect(m_store, &LibraryStore::dataChanged, window, deliver);
    // Becoming active at launch is not a return to the application: the first delivery covers it.
    auto launching = std::make_shared<bool>(QGuiApplication::applicationState() != Qt::ApplicationActive);
    connect(qApp, &QGuiApplication::applicationStateChanged, window,
            [this, launching](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    return;
                if (std::exchange(*launching, false))
                    return;
                emit remindersUpdate(m_store->data().domains);
            });
    deliver();
}
