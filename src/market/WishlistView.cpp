/*
 * The wishlist page: a title with a save button, a filter field, and a stack that switches between
 * the list, a no-results notice and an empty notice. Store changes reach the model through
 * setLibrary and the filter through setQuery; after either, evaluate picks the panel. Editors, the
 * comparison sheet and the portfolio editor share the single m_sheet slot, so only one is open at
 * a time. Navigation requests are served by reveal when the page is shown or a new request arrives
 * while visible; m_revealNumber lets a queued scroll drop itself after a later reveal or a hide.
 */
#include "market/WishlistView.h"

#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/RegistrationLookup.h"
#include "core/TextKit.h"
#include "entry/DomainEditor.h"
#include "market/MarketComparisonSheet.h"
#include "market/WishEditor.h"
#include "market/WishRowDelegate.h"
#include "market/WishlistListModel.h"
#include "market/sources/MarketRegistrationLinksView.h"
#include "portfolio/ContentCardWidget.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/KeyboardScroll.h"
#include "shell/MessageDialog.h"
#include "shell/PageTitle.h"
#include "shell/RingedRow.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString noResultsTitle(const QString& query)
{
    // A pasted paragraph would stretch the notice: the query is named, not reproduced at any length.
    const QString shown =
        TextKit::characterCount(query) > 60 ? TextKit::leftCharacters(query, 60) + u'…' : query;
    return QStringLiteral("Nenhum resultado para “%1”").arg(shown);
}

} // namespace

WishlistView::WishlistView(LibraryStore& store, const WorkspaceNavigation& navigation, QWidget* parent)
    : QWidget(parent), m_store(store), m_navigation(navigation), m_model(new WishlistListModel(this))
{
    setObjectName(QStringLiteral("page-wishlist"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(inset, 20, inset, 20);
    header->setSpacing(16);
    header->addWidget(
        new PageTitle(QStringLiteral("Lista de interesse"),
                      QStringLiteral("Domínios que você quer acompanhar para uma futura compra."), this),
        0, Qt::AlignVCenter);
    header->addStretch(1);
    m_add = new QPushButton(QStringLiteral("Salvar domínio"), this);
    m_add->setObjectName(QStringLiteral("saveWish"));
    AppArtwork::setButtonSymbol(m_add, QStringLiteral("plus"));
    m_add->setDefault(true);
    // The tooltip below shows this shortcut in the platform's own notation.
    m_add->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    m_add->setToolTip(
        QStringLiteral("Salvar domínio (%1)").arg(m_add->shortcut().toString(QKeySequence::NativeText)));
    connect(m_add, &QPushButton::clicked, this, &WishlistView::addWish);
    header->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_filterRow = new QWidget(this);
    auto* filterRow = new QHBoxLayout(m_filterRow);
    filterRow->setContentsMargins(inset, 0, inset, 14);
    m_filter = new QLineEdit(m_filterRow);
    m_filter->setObjectName(QStringLiteral("wishFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filtrar por domínio ou anotação"));
    m_filter->setAccessibleName(QStringLiteral("Filtrar por domínio ou anotação"));
    m_filter->setMaximumWidth(filterWidth);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The model goes first: evaluate reads its row count to choose between the list and the
        // no-results notice.
        m_model->setQuery(text);
        evaluate();
    });
    filterRow->addWidget(m_filter, 1);
    filterRow->addStretch(0);
    column->addWidget(m_filterRow);

    m_content = new QStackedWidget(this);
    m_content->setObjectName(QStringLiteral("wishContent"));
    m_listPanel = new QWidget(m_content);
    auto* listColumn = new QVBoxLayout(m_listPanel);
    // An inset list: the rows lie on a rounded card, its corners clear of the rows, and its edges at the
    // page's margins, level with the title, the filter and the button above.
    listColumn->setContentsMargins(inset, 0, inset, 16);
    auto* card = new ContentCardWidget(m_listPanel);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(6, 6, 6, 6);
    m_list = new QListView(card);
    m_list->setObjectName(QStringLiteral("wishList"));
    m_list->setAccessibleName(QStringLiteral("Lista de interesse"));
    m_list->setModel(m_model);
    m_delegate = new WishRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // Valid because WishRowDelegate::sizeHint ignores the index.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves without a pressed button would not reach eventFilter, and the hover
    // fills would not follow the pointer.
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // Right-clicks then arrive as customContextMenuRequested, handled by showContextMenu.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    // The list itself is filtered for keys and keyboard context menus, and its viewport for mouse
    // moves.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    cardColumn->addWidget(m_list);
    listColumn->addWidget(card);
    m_content->addWidget(m_listPanel);

    m_noResults = new EmptyStateWidget(
        QStringLiteral("magnifyingglass"), QString(),
        QStringLiteral("Confira a grafia ou busque por outra parte do nome ou da anotação."), m_content);
    m_noResults->setObjectName(QStringLiteral("wishNoResults"));
    m_content->addWidget(m_noResults);
    m_empty =
        new EmptyStateWidget(QStringLiteral("bookmark"), QStringLiteral("Nenhum domínio salvo"),
                             QStringLiteral("Salve um domínio aqui ou nos resultados da busca."), m_content);
    m_empty->setObjectName(QStringLiteral("wishEmpty"));
    m_content->addWidget(m_empty);
    column->addWidget(m_content, 1);

    RingedRow::follow(m_list, WishlistListModel::WishIdRole);
    connect(m_delegate, &WishRowDelegate::compareClicked, this,
            [this](const QModelIndex& index) { comparePrices(index.data().toString()); });
    connect(m_delegate, &WishRowDelegate::optionsClicked, this,
            [this](const QModelIndex& index, const QRect& at) { popupOptions(index, at, false); });
    // Double-click opens the editor, as Return does.
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        primaryAction({index.data(WishlistListModel::WishIdRole).toUuid()});
    });
    connect(m_list, &QListView::customContextMenuRequested, this, &WishlistView::showContextMenu);
    // Every store change re-feeds the model; setLibrary returns early when nothing it shows
    // changed.
    connect(&m_store, &LibraryStore::dataChanged, this, [this] {
        m_model->setLibrary(m_store.data());
        evaluate();
    });
    connect(&m_navigation, &WorkspaceNavigation::stateChanged, this, [this] {
        const auto& request = m_navigation.wishRequest();
        // Only a request not yet served, and only on a visible page; a hidden page serves it from
        // showEvent.
        if (request && request->id != m_servedRequest && isVisible())
            reveal();
    });

    // Initial fill, since dataChanged only reports later changes.
    m_model->setLibrary(m_store.data());
    evaluate();
}

WishlistView::~WishlistView()
{
    // Cuts the sheet's connections to this view before its members are destroyed.
    if (m_sheet)
        m_sheet->disconnect(this);
}

QDialog* WishlistView::sheet() const
{
    return m_sheet;
}

void WishlistView::evaluate()
{
    // Any wish at all, listed or not; with none, the filter row is hidden.
    const bool any = m_model->hasWishes();
    m_filterRow->setVisible(any);
    if (!any) {
        m_content->setCurrentWidget(m_empty);
    } else if (m_model->rowCount() == 0) {
        m_noResults->setTitle(noResultsTitle(m_model->query()));
        m_content->setCurrentWidget(m_noResults);
    } else {
        m_content->setCurrentWidget(m_listPanel);
    }
}

std::optional<QUuid> WishlistView::selected() const
{
    // The list uses single selection, so the first index is the only one.
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().data(WishlistListModel::WishIdRole).toUuid();
}

void WishlistView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the app caused, such as switching pages, not a window being restored.
    if (!event->spontaneous())
        reveal();
}

void WishlistView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Bumping the number voids any scroll reveal has queued.
    if (!event->spontaneous())
        ++m_revealNumber;
}

void WishlistView::reveal()
{
    // Taken before the early returns, so every call voids earlier queued scrolls.
    const quint64 number = ++m_revealNumber;
    const std::optional<WishOpenRequest>& request = m_navigation.wishRequest();
    if (!request)
        return;
    // Marked served even if the wish no longer exists, so stateChanged does not retry it.
    m_servedRequest = request->id;
    const QUuid id = request->wishID;
    const QList<WishItem>& wishes = m_store.data().wishes;
    if (std::none_of(wishes.cbegin(), wishes.cend(), [&](const WishItem& w) { return w.id == id; }))
        return;
    // A wish hidden by the filter: clearing it fires textChanged, which resets the model to every
    // wish, so the next lookup finds it.
    if (!m_model->row(id))
        m_filter->clear();
    if (const std::optional<int> row = m_model->row(id))
        m_list->selectionModel()->setCurrentIndex(m_model->index(*row), QItemSelectionModel::ClearAndSelect);
    // Once the list has taken the new rows and selection, the row is brought to the middle, unless a newer
    // request or leaving the page came first.
    QMetaObject::invokeMethod(
        this,
        [this, number, id] {
            // A later reveal or a hide bumped the number, or the page is gone from view: the
            // scroll is dropped.
            if (number != m_revealNumber || !isVisible())
                return;
            if (const std::optional<int> row = m_model->row(id))
                m_list->scrollTo(m_model->index(*row), QAbstractItemView::PositionAtCenter);
        },
        Qt::QueuedConnection);
}

void WishlistView::openSheet(QDialog* dialog)
{
    // With a sheet already open, the new dialog is deleted unused, so callers never own it.
    if (m_sheet) {
        delete dialog;
        return;
    }
    m_sheet = dialog;
    // The slot frees as the sheet closes, not when it is finally deleted.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_sheet == dialog)
            m_sheet = nullptr;
    });
    // Deleted when closed; finished has cleared m_sheet by then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks only this window, as a sheet.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void WishlistView::addWish()
{
    WishItem wish;
    // A fresh id and creation time, so the editor starts from a new wish.
    wish.id = Uuids::create();
    wish.createdAt = Clock::now();
    editWish(wish);
}

void WishlistView::editWish(const WishItem& wish)
{
    // Checked before constructing the editor, so none is built just to be deleted.
    if (m_sheet)
        return;
    openSheet(new WishEditor(m_store, wish, this));
}

void WishlistView::comparePrices(const QString& name)
{
    if (m_sheet)
        return;
    openSheet(new MarketComparisonSheet(m_store, {name}, this));
}

void WishlistView::addToPortfolio(const QString& name)
{
    if (m_sheet)
        return;
    openSheet(new DomainEditor(m_store, std::nullopt, name, this));
}

void WishlistView::confirmRemoval(const WishItem& wish)
{
    // One confirmation at a time; the open one keeps the name it asks about.
    if (m_confirming)
        return;
    AlertMessage confirm;
    confirm.title = QStringLiteral("Remover domínio da lista?");
    confirm.text = wish.name;
    confirm.buttons = {{QStringLiteral("Cancelar"), AlertMessage::Role::cancel},
                       {QStringLiteral("Remover"), AlertMessage::Role::destructive}};
    // Set before asking; the callback clears it for any answer, including a dismissal, so the next
    // request can ask again.
    m_confirming = true;
    MessageDialog::instance().ask(this, confirm, [this, wish](const std::optional<QString>& answer) {
        m_confirming = false;
        // The answer is compared with the button's label.
        if (answer == QStringLiteral("Remover"))
            removeWish(wish);
    });
}

void WishlistView::removeWish(const WishItem& named)
{
    std::optional<QString> issue;
    try {
        // Success shows nothing; the store's errors below become one alert.
        m_store.removeWish(named);
    } catch (const StaleCopy&) {
        issue = QStringLiteral("Este item mudou em outra janela e não foi removido da lista.");
    } catch (const LibraryIssue& error) {
        issue = error.message();
    } catch (const RegistrationError& error) {
        issue = error.message();
    }
    if (!issue)
        return;
    AlertMessage alert;
    alert.title = QStringLiteral("Não foi possível remover");
    alert.text = *issue;
    alert.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
    MessageDialog::instance().ask(this, alert);
}

QMenu* WishlistView::optionsMenu(const WishItem& wish, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("wishOptions"));
    menu->setAccessibleName(QStringLiteral("Opções de ") + wish.name);
    // Registration links come first, then add to portfolio, edit, a separator and remove.
    MarketRegistrationLinks::addTo(menu, wish.name, std::nullopt);
    QAction* own = menu->addAction(QStringLiteral("Adicionar ao portfólio…"));
    own->setObjectName(QStringLiteral("addToPortfolio"));
    // Disabled when the portfolio already holds a domain of exactly this name.
    own->setEnabled(!m_model->isOwned(wish.name));
    connect(own, &QAction::triggered, this, [this, name = wish.name] { addToPortfolio(name); });
    QAction* edit = menu->addAction(QStringLiteral("Editar anotação…"));
    edit->setObjectName(QStringLiteral("editNote"));
    // Each action holds a copy of the wish as it was when the menu was built.
    connect(edit, &QAction::triggered, this, [this, wish] { editWish(wish); });
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Remover da lista…"));
    remove->setObjectName(QStringLiteral("removeWish"));
    connect(remove, &QAction::triggered, this, [this, wish] { confirmRemoval(wish); });
    return menu;
}

QMenu* WishlistView::contextMenu(const IdSet& ids, QWidget* parent)
{
    // Only listed wishes count; if none of the ids is listed, there is no menu.
    const std::optional<WishItem> wish = MarketWishlist::firstIn(m_model->visible(), ids);
    if (!wish)
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("wishContextMenu"));
    QAction* edit = menu->addAction(QStringLiteral("Editar nome salvo…"));
    edit->setObjectName(QStringLiteral("editSaved"));
    connect(edit, &QAction::triggered, this, [this, wish = *wish] { editWish(wish); });
    QAction* compare = menu->addAction(QStringLiteral("Comparar preços"));
    compare->setObjectName(QStringLiteral("compareSaved"));
    connect(compare, &QAction::triggered, this, [this, name = wish->name] { comparePrices(name); });
    return menu;
}

void WishlistView::primaryAction(const IdSet& ids)
{
    // Same rule as the context menu: the first listed wish among the ids.
    if (const std::optional<WishItem> wish = MarketWishlist::firstIn(m_model->visible(), ids))
        editWish(*wish);
}

void WishlistView::showContextMenu(const QPoint& at)
{
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    IdSet ids;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    // A right-click on a selected row acts on the selection; on any other row, only on that row.
    if (selected.contains(index)) {
        for (const QModelIndex& row : selected)
            ids.insert(row.data(WishlistListModel::WishIdRole).toUuid());
    } else {
        ids.insert(index.data(WishlistListModel::WishIdRole).toUuid());
    }
    QMenu* menu = contextMenu(ids, this);
    if (!menu)
        return;
    // Freed when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(at));
}

bool WishlistView::eventFilter(QObject* watched, QEvent* event)
{
    // The row controls light up under the pointer: the row repaints as the pointer moves within it.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The row being left repaints so its hover fill goes.
        if (index != m_hoveredRow) {
            if (m_hoveredRow.isValid())
                m_list->viewport()->update(m_list->visualRect(m_hoveredRow));
            m_hoveredRow = index;
        }
        // Repainted on every move, since hover depends on where in the row the pointer is.
        if (index.isValid())
            m_list->viewport()->update(m_list->visualRect(index));
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Copy, Delete, Return and Enter act on a row; KeyboardScroll::chooseRingedRow runs for
        // them before the selection is read.
        const bool acts = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Delete) ||
                          key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (acts)
            KeyboardScroll::chooseRingedRow(m_list);
        const std::optional<QUuid> chosen = selected();
        const std::optional<int> row = chosen ? m_model->row(*chosen) : std::nullopt;
        // Copy puts the wish's name on the clipboard and consumes the key.
        if (row && key->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(m_model->wish(*row)->name);
            return true;
        }
        if (row && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            primaryAction({*chosen});
            return true;
        }
        // Delete asks for confirmation first; other keys reach the list as usual.
        if (row && key->matches(QKeySequence::Delete)) {
            confirmRemoval(*m_model->wish(*row));
            return true;
        }
    }
    // A keyboard context menu opens the options menu under the row; it is consumed even with
    // nothing selected.
    if (watched == m_list && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        KeyboardScroll::chooseRingedRow(m_list);
        if (const std::optional<QUuid> chosen = selected())
            if (const std::optional<int> row = m_model->row(*chosen))
                showOptionsUnder(*row);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WishlistView::showOptionsUnder(int row)
{
    // The menu the row's "…" opens, below the row and level with that button.
    const QModelIndex index = m_model->index(row);
    // Scrolled first, so visualRect gives the row on screen.
    m_list->scrollTo(index);
    QStyleOptionViewItem option;
    // initFrom gives the list's font, which optionsButton sizes the button from.
    option.initFrom(m_list);
    option.rect = m_list->visualRect(index);
    const QRect button = m_delegate->optionsButton(option);
    // The button's column at the row's full height, so the menu opens below the row, not the
    // button.
    popupOptions(index, QRect(button.left(), option.rect.top(), button.width(), option.rect.height()), true);
}

void WishlistView::popupOptions(const QModelIndex& index, const QRect& at, bool fromKeys)
{
    const WishItem* wish = m_model->wish(index.row());
    if (!wish)
        return;
    QMenu* menu = optionsMenu(*wish, this);
    // Tab reaches neither the row's "Comparar preços" nor its context menu: the keys' menu offers it first.
    if (fromKeys) {
        // value(0) gives nullptr on an empty menu, and inserting before nullptr appends.
        QAction* first = menu->actions().value(0);
        auto* compare = new QAction(QStringLiteral("Comparar preços"), menu);
        compare->setObjectName(QStringLiteral("compareSaved"));
        connect(compare, &QAction::triggered, this, [this, name = wish->name] { comparePrices(name); });
        menu->insertAction(first, compare);
        menu->insertSeparator(first);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opens 2 px below the bottom-left corner, mapped from viewport coordinates.
    menu->popup(m_list->viewport()->mapToGlobal(at.bottomLeft() + QPoint(0, 2)));
}
