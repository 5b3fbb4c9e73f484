/*
 * Builds one library window: a sidebar beside a detail column that holds a toolbar, a load-issue
 * banner and a stack with the current page. It wires all of these to the store and to a
 * WorkspaceNavigation. Commands, toolbar, sidebar and pages change the navigation object, and its
 * selectionChanged makes rebuildPage replace the page. Store changes refresh the banner, the title
 * and the undo and redo labels. Sheets (add, batch, quick find) are window-modal dialogs, at most
 * one at a time, tracked from open until they finish. Store calls that can throw go through
 * attempt, which shows the failure as an alert.
 */
#include "shell/WorkspaceWindow.h"

#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "entry/BulkDomainEditor.h"
#include "entry/DomainEditor.h"
#include "finance/PaymentsView.h"
#include "finance/RenewalsView.h"
#include "market/DiscoverView.h"
#include "market/PricesView.h"
#include "market/WishlistView.h"
#include "overview/OverviewView.h"
#include "overview/ReviewWorkspacePage.h"
#include "portfolio/PortfolioView.h"
#include "portfolio/ProvidersView.h"
#include "shell/AppArtwork.h"
#include "shell/FileDialog.h"
#include "shell/MessageDialog.h"
#include "shell/PortfolioFormat.h"
#include "shell/QuickFindPanel.h"
#include "shell/RingedRow.h"
#include "shell/SidebarView.h"
#include "shell/WorkspaceNavigation.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A splitter whose handle can be grabbed over a few pixels but draws nothing: the sidebar draws its own edge.
class QuietSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    // The handle keeps the splitter's width of 5 pixels as a grab area, while its empty paintEvent
    // draws nothing.
    QSplitterHandle* createHandle() override
    {
        class Handle : public QSplitterHandle {
        public:
            using QSplitterHandle::QSplitterHandle;

        protected:
            void paintEvent(QPaintEvent*) override {}
        };
        return new Handle(orientation(), this);
    }
};

QString withShortcut(const QString& text, const QKeySequence& keys)
{
    // NativeText writes the keys as the platform shows them.
    return QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText));
}

} // namespace

WorkspaceWindow::WorkspaceWindow(LibraryStore& store, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_navigation(new WorkspaceNavigation(this)),
      m_sidebar(new SidebarView(store, *m_navigation, this)), m_pages(new QStackedWidget(this)),
      m_banner(new QFrame(this)), m_bannerText(new QLabel(this)), m_dayTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("workspaceWindow"));
    setMinimumSize(870, 580);
    // Pages format dates, numbers and money for pt_BR whatever the desktop's language.
    setLocale(PortfolioFormat::locale());
    AppArtwork::initialize();
    setWindowIcon(QIcon(QStringLiteral(":/icons/kestrivane.svg")));

    auto* detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("detailColumn"));
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);

    auto* toolbar = new QToolBar(detail);
    toolbar->setObjectName(QStringLiteral("kestrivane.workspace"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(18, 18));
    // The expanding spacer pushes the actions to the toolbar's right end.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    QAction* find = toolbar->addAction(QStringLiteral("Busca rápida"), this, &WorkspaceWindow::showQuickFind);
    find->setObjectName(QStringLiteral("quick-find"));
    find->setToolTip(
        withShortcut(QStringLiteral("Buscar na biblioteca"), QKeySequence(Qt::CTRL | Qt::Key_K)));
    QAction* add = toolbar->addAction(QStringLiteral("Adicionar domínio"), this,
                                      [this] { presentSheet(WorkspaceSheet::add); });
    add->setObjectName(QStringLiteral("add-domain"));
    add->setToolTip(
        withShortcut(QStringLiteral("Adicionar domínio"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)));
    // Not shown on a fresh toolbar; the toolbar's context menu adds it (and removes the others).
    QAction* batch = toolbar->addAction(QStringLiteral("Adicionar em lote"), this,
                                        [this] { presentSheet(WorkspaceSheet::batch); });
    batch->setObjectName(QStringLiteral("add-batch"));
    batch->setToolTip(withShortcut(QStringLiteral("Adicionar domínios em lote"),
                                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)));
    batch->setVisible(false);
    // This action is on the window, not the toolbar, so Ctrl+F works without a visible button.
    auto* findKey = new QAction(this);
    findKey->setObjectName(QStringLiteral("find"));
    findKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(findKey, &QAction::triggered, this, &WorkspaceWindow::findInPage);
    addAction(findKey);
    // applyToolbarIcons reads these properties, so they must be set before its call below.
    find->setProperty("symbol", QStringLiteral("magnifyingglass"));
    add->setProperty("symbol", QStringLiteral("plus"));
    batch->setProperty("symbol", QStringLiteral("plus.rectangle.on.rectangle"));
    // This order is the order of the toolbar's context menu.
    m_toolbarActions = {find, add, batch};
    applyToolbarIcons();
    toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built fresh on each request and deleted on close. Each item's check starts from
    // the action's current visibility, and toggling it shows or hides that action.
    connect(toolbar, &QToolBar::customContextMenuRequested, this, [this, toolbar](const QPoint& at) {
        auto* menu = new QMenu(toolbar);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* item : std::as_const(m_toolbarActions)) {
            QAction* toggle = menu->addAction(item->text());
            toggle->setCheckable(true);
            toggle->setChecked(item->isVisible());
            connect(toggle, &QAction::toggled, item, &QAction::setVisible);
        }
        menu->popup(toolbar->mapToGlobal(at));
    });
    detailLayout->addWidget(toolbar);

    m_banner->setObjectName(QStringLiteral("loadIssueBanner"));
    m_banner->setAutoFillBackground(true);
    m_banner->setBackgroundRole(QPalette::Window);
    m_banner->setFrameShape(QFrame::StyledPanel);
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setSpacing(10);
    auto* warning = new QLabel(m_banner);
    warning->setPixmap(AppArtwork::symbol(QStringLiteral("exclamationmark.triangle.fill")).pixmap(18, 18));
    bannerRow->addWidget(warning);
    m_bannerText->setParent(m_banner);
    m_bannerText->setObjectName(QStringLiteral("loadIssueText"));
    // Plain text, so the store's sentence is never read as markup.
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    m_bannerImport = new QPushButton(QStringLiteral("Importar backup"), m_banner);
    m_bannerImport->setObjectName(QStringLiteral("bannerImport"));
    connect(m_bannerImport, &QPushButton::clicked, this, &WorkspaceWindow::pickBackup);
    bannerRow->addWidget(m_bannerImport);
    detailLayout->addWidget(m_banner);

    m_pages->setObjectName(QStringLiteral("pages"));
    detailLayout->addWidget(m_pages, 1);

    // The children cannot collapse, and stretch factor 1 gives extra width to the detail column,
    // not to the 216-pixel sidebar.
    auto* split = new QuietSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("split"));
    split->setChildrenCollapsible(false);
    split->setHandleWidth(5);
    split->addWidget(m_sidebar);
    split->addWidget(detail);
    split->setStretchFactor(1, 1);
    split->setSizes({216, 974});
    setCentralWidget(split);

    connect(m_navigation, &WorkspaceNavigation::selectionChanged, this, &WorkspaceWindow::rebuildPage);
    connect(&m_store, &LibraryStore::dataChanged, this, &WorkspaceWindow::storeChanged);
    connect(m_sidebar, &SidebarView::settingsRequested, this, &WorkspaceWindow::settingsRequested);
    // When the application becomes active again, the day is re-checked, apart from the timer.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            updateReviewDay();
    });
    // Single-shot: each timeout re-arms it for the next midnight.
    m_dayTimer->setSingleShot(true);
    connect(m_dayTimer, &QTimer::timeout, this, [this] {
        updateReviewDay();
        scheduleDayChange();
    });
    scheduleDayChange();

    // The labels are taken first, so the storeChanged call below finds no difference and does not
    // emit actionsChanged during construction.
    m_undoLabel = m_store.undoLabel();
    m_redoLabel = m_store.redoLabel();
    storeChanged();
    // The first page is built directly, since no selectionChanged has fired yet.
    rebuildPage();
}

WorkspaceWindow::~WorkspaceWindow() = default;

QString WorkspaceWindow::windowTitleText() const
{
    QString title = Destinations::title(m_navigation->destination());
    if (m_store.isExample())
        title += QStringLiteral(" · Exemplo");
    return title;
}

WorkspaceActions WorkspaceWindow::actions()
{
    // The closures act on this window later, but the labels and the restorable flag are read now.
    // A holder must ask again after actionsChanged to see new values.
    WorkspaceActions a;
    a.navigate = [this](Destination page) {
        showPage(page);
    };
    a.add = [this] {
        presentSheet(WorkspaceSheet::add);
    };
    a.bulk = [this] {
        presentSheet(WorkspaceSheet::batch);
    };
    a.search = [this] {
        beginSearch();
    };
    a.quickFind = [this] {
        showQuickFind();
    };
    a.exportBackup = [this] {
        exportBackup();
    };
    a.restore = [this] {
        pickBackup();
    };
    a.undo = [this] {
        undo();
    };
    a.redo = [this] {
        redo();
    };
    a.undoLabel = m_store.undoLabel();
    a.redoLabel = m_store.redoLabel();
    a.restorable = m_store.restorable();
    return a;
}

void WorkspaceWindow::showPage(Destination page)
{
    m_navigation->show(page);
}

void WorkspaceWindow::presentSheet(WorkspaceSheet sheet)
{
    // While a sheet is open, any further request is ignored.
    if (m_sheet)
        return;
    QDialog* dialog = nullptr;
    switch (sheet) {
    case WorkspaceSheet::add:
        dialog = new DomainEditor(m_store, std::nullopt, QString(), this);
        break;
    case WorkspaceSheet::batch:
        dialog = new BulkDomainEditor(m_store, this);
        break;
    case WorkspaceSheet::find:
        dialog = QuickFindPanel::sheetFor(*this);
        break;
    }
    // The sheet stays recorded until its dialog finishes; WA_DeleteOnClose then deletes it.
    m_sheet = sheet;
    m_sheetDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // A finish from an earlier dialog cannot clear the record of a newer sheet.
        if (m_sheetDialog != dialog)
            return;
        m_sheet.reset();
        m_sheetDialog = nullptr;
        emit sheetClosed();
    });
    dialog->open();
}

void WorkspaceWindow::showQuickFind()
{
    if (m_sheet)
        return;
    // Another window's sheet, or a window that is itself a dialog over its parent, keeps the key focus.
    if (QWidget* key = QApplication::activeWindow(); key && key != this) {
        // For example, a dialog with a parent window, or a window with a visible direct child
        // dialog, keeps the focus and no sheet opens here.
        if (qobject_cast<QDialog*>(key) && key->parentWidget())
            return;
        const auto dialogs = key->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
        if (std::any_of(dialogs.cbegin(), dialogs.cend(), [](QDialog* d) { return d->isVisible(); }))
            return;
    }
    presentSheet(WorkspaceSheet::find);
}

void WorkspaceWindow::beginSearch()
{
    m_navigation->beginSearch();
}

void WorkspaceWindow::findInPage()
{
    if (m_sheet)
        return;
    // m_pageSearch is set only by the domains, payments and wishlist pages; everywhere else Ctrl+F
    // opens quick find.
    if (m_pageSearch && m_pageSearch->isVisible() && m_pageSearch->isEnabled()) {
        // What was sought before is selected, so typing starts a new search.
        m_pageSearch->setFocus(Qt::ShortcutFocusReason);
        m_pageSearch->selectAll();
    } else {
        showQuickFind();
    }
}

template <typename Operation> void WorkspaceWindow::attempt(Operation operation)
{
    // Only LibraryIssue and std::exception are caught; other exceptions pass through. The alert is
    // shown after the try block, not inside a handler.
    std::optional<QString> failure;
    try {
        operation();
    } catch (const LibraryIssue& issue) {
        failure = issue.message();
    } catch (const std::exception& error) {
        // The registration errors carry their sentence as UTF-8 too.
        failure = QString::fromUtf8(error.what());
    }
    if (failure)
        showIssue(*failure);
}

void WorkspaceWindow::exportBackup()
{
    // Cancel (no path) and an empty path do nothing.
    FileDialog::instance().saveJson(this, QStringLiteral("Exportar backup"), backupFileName(Clock::now()),
                                    [this](const std::optional<QString>& path) {
                                        if (path && !path->isEmpty())
                                            attempt([&] { m_store.exportBackup(*path); });
                                    });
}

void WorkspaceWindow::pickBackup()
{
    // No chooser and no confirmation for an import that can only fail: the load issue says what to do.
    if (!m_store.restorable()) {
        showIssue(m_store.loadIssue().value_or(QString()));
        return;
    }
    // Two steps: pick a file, then confirm. Only the answer "Importar" imports, and the path is
    // captured by value for the second callback.
    FileDialog::instance().openJson(
        this, QStringLiteral("Importar backup do Kestrivane"), [this](const std::optional<QString>& path) {
            if (!path || path->isEmpty())
                return;
            AlertMessage confirm;
            confirm.title = QStringLiteral("Substituir a biblioteca por este backup?");
            confirm.text = QStringLiteral("O conteúdo de “%1” será carregado nesta biblioteca. Você pode "
                                          "desfazer a importação pelo menu Editar.")
                               .arg(QFileInfo(*path).fileName());
            confirm.buttons = {{QStringLiteral("Cancelar"), AlertMessage::Role::cancel},
                               {QStringLiteral("Importar"), AlertMessage::Role::destructive}};
            MessageDialog::instance().ask(this, confirm,
                                          [this, path = *path](const std::optional<QString>& answer) {
                                              if (answer == QStringLiteral("Importar"))
                                                  attempt([&] { m_store.importBackup(path); });
                                          });
        });
}

void WorkspaceWindow::undo()
{
    // The guard is held for the whole store call.
    const RingedRow::OwnChange own(this);
    attempt([&] { m_store.undo(); });
}

void WorkspaceWindow::redo()
{
    const RingedRow::OwnChange own(this);
    attempt([&] { m_store.redo(); });
}

void WorkspaceWindow::showIssue(const QString& sentence)
{
    AlertMessage alert;
    alert.title = QStringLiteral("Kestrivane");
    alert.text = sentence;
    alert.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
    MessageDialog::instance().ask(this, alert);
}

void WorkspaceWindow::updateReviewDay()
{
    m_navigation->updateReviewDay(Clock::now());
}

QString WorkspaceWindow::backupFileName(Instant now)
{
    // The date is the UTC date of `now` as YYYY-MM-DD. Late in the evening west of UTC, it is
    // already the next day's date.
    return QStringLiteral("Kestrivane-") + now.toDateTime().toUTC().date().toString(Qt::ISODate);
}

void WorkspaceWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Makes the market session on the first show; later calls return the same one.
    m_navigation->market();
}

void WorkspaceWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A palette change re-tints the symbols.
    if (event->type() == QEvent::PaletteChange)
        applyToolbarIcons();
}

void WorkspaceWindow::applyToolbarIcons()
{
    // Tinted with the text colour, so a dark palette gets light symbols.
    const QColor tint = palette().color(QPalette::WindowText);
    for (QAction* action : std::as_const(m_toolbarActions))
        action->setIcon(AppArtwork::symbol(action->property("symbol").toString(), tint));
}

void WorkspaceWindow::rebuildPage()
{
    // A page left is discarded with its state, so that it opens from its defaults next time.
    m_pageSearch = nullptr;
    QWidget* fresh = buildPage(m_navigation->destination());
    // The new page is added and shown before the old one is removed. deleteLater waits for the
    // event loop, so a page whose own signal led here is not deleted while that code still runs.
    m_pages->addWidget(fresh);
    m_pages->setCurrentWidget(fresh);
    if (m_page) {
        m_pages->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = fresh;
    setWindowTitle(windowTitleText());
}

QWidget* WorkspaceWindow::buildPage(Destination page)
{
    if (page == Destination::overview) {
        OverviewView::Callbacks callbacks;
        callbacks.add = [this] {
            presentSheet(WorkspaceSheet::add);
        };
        callbacks.addBatch = [this] {
            presentSheet(WorkspaceSheet::batch);
        };
        callbacks.review = [this] {
            showPage(Destination::review);
        };
        callbacks.openExample = [this] {
            emit exampleRequested();
        };
        return new OverviewView(m_store, *m_navigation, std::move(callbacks), m_pages);
    }
    if (page == Destination::domains) {
        auto* view = new PortfolioView(
            m_store, *m_navigation, [this] { presentSheet(WorkspaceSheet::add); }, m_pages);
        m_pageSearch = view->searchField();
        return view;
    }
    // The callbacks capture the navigation pointer, not the window.
    if (page == Destination::providers)
        return new ProvidersView(
            m_store, [navigation = m_navigation](const QString& name) { navigation->openProvider(name); },
            m_pages);
    if (page == Destination::renewals)
        return new RenewalsView(m_store, *m_navigation, m_navigation->renewalPeriod(), m_pages);
    if (page == Destination::payments) {
        auto* view = new PaymentsView(m_store, *m_navigation, m_pages);
        m_pageSearch = view->searchField();
        return view;
    }
    if (page == Destination::prices)
        return new PricesView(
            m_store, m_navigation->market(), m_navigation->priceTLD(),
            [navigation = m_navigation] { navigation->openDiscovery(); }, m_pages);
    if (page == Destination::wishlist) {
        auto* view = new WishlistView(m_store, *m_navigation, m_pages);
        m_pageSearch = view->filter();
        return view;
    }
    if (page == Destination::review)
        return new ReviewWorkspacePage(m_store, *m_navigation, m_pages);
    // The last of the nine destinations.
    Q_ASSERT(page == Destination::discover);
    // Q_ASSERT checks only in debug builds; in others any remaining value also builds the
    // discovery page.
    return new DiscoverView(
        m_store, m_navigation->market(), [navigation = m_navigation] { navigation->openComparison(); },
        m_pages);
}

void WorkspaceWindow::storeChanged()
{
    const std::optional<QString>& issue = m_store.loadIssue();
    // The banner shows exactly when the store has a load issue.
    m_banner->setVisible(issue.has_value());
    m_bannerText->setText(issue.value_or(QString()));
    // A library that could not be examined cannot be replaced by a backup: its sentence says what to do.
    m_bannerImport->setVisible(m_store.restorable());
    setWindowTitle(windowTitleText());

    // actionsChanged fires only when either label differs from the last one seen.
    if (m_store.undoLabel() != m_undoLabel || m_store.redoLabel() != m_redoLabel) {
        m_undoLabel = m_store.undoLabel();
        m_redoLabel = m_store.redoLabel();
        emit actionsChanged();
    }
}

void WorkspaceWindow::scheduleDayChange()
{
    // Waits until one second past the next local midnight, clamped to between 1 s and 25 h so a
    // long DST day still fits. At 23:59:30 the wait is 30 000 + 1 000 = 31 000 ms.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime next = now.date().addDays(1).startOfDay();
    m_dayTimer->start(
        static_cast<int>(std::clamp<qint64>(now.msecsTo(next) + 1000, 1000, 86'400'000 + 3'600'000)));
}
