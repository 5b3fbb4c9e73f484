/*
 * Builds the domains page and keeps it in step with `PortfolioModel`, which holds the page's
 * state. A splitter holds the main column and a collapsible inspector column. The main column has
 * a title, a filter bar, and a stack that switches between an empty state and the table with its
 * action bar. User input is forwarded to the model, and `refresh()`, run on stateChanged, show and
 * resize, redraws everything from it. Selection is synchronised in both directions, with
 * `m_syncingSelection` guarding the echo. Column widths come from `columnIdeal` and `columnLeast`
 * and are refitted on font changes, filter changes, viewport resizes and new costs, with
 * `m_fittingColumns` marking resizes the view makes itself. Sheets and alerts are opened later
 * through `presentPending`, one sheet and one alert at a time.
 */
#include "portfolio/PortfolioView.h"

#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "portfolio/ContentCardWidget.h"
#include "portfolio/DomainDetailsSheet.h"
#include "portfolio/DomainMark.h"
#include "portfolio/EmptyStateWidget.h"
#include "portfolio/PortfolioDomainPanel.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioRowReveal.h"
#include "portfolio/PortfolioTableDelegate.h"
#include "portfolio/PortfolioTableModel.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"
#include "shell/KeyboardScroll.h"
#include "shell/MessageDialog.h"
#include "shell/PageTitle.h"
#include "shell/PortfolioFormat.h"
#include "shell/RingedRow.h"
#include "shell/WorkspaceNavigation.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QString withShortcut(const QString& text, const QKeySequence& keys)
{
    return QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText));
}

// The search field's rounded, faintly filled box, ringed in the accent while the field has focus (the
// field itself has no frame to show it).
class SearchBox : public QWidget {
public:
    explicit SearchBox(QWidget* parent) : QWidget(parent)
    {
        // Repaints on every focus change in the application, so the ring appears and disappears as
        // focus enters or leaves the field.
        connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        // WindowText at an alpha of 0.081, a faint tint that follows the palette.
        fill.setAlphaF(0.18 * 0.45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(ContentCardWidget::continuousRect(QRectF(rect()), 7));
        const QWidget* focus = QApplication::focusWidget();
        // The ring is drawn while focus is on a widget inside the box.
        if (focus && isAncestorOf(focus))
            AppArtwork::drawFocusRing(&painter, QRectF(rect()), AppArtwork::focusColour(palette()), 7);
    }
};

// The provider menu: at most 174 wide, unless a larger desktop font needs more for "Todos os provedores".
class ProviderMenu : public QComboBox {
public:
    static constexpr int widest = 174;

    // Sized in the constructor, then again whenever the font or style changes.
    explicit ProviderMenu(QWidget* parent) : QComboBox(parent) { fit(); }

protected:
    void changeEvent(QEvent* event) override
    {
        QComboBox::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit();
    }

    // A provider too long for the menu is cut with "…", its whole name in the tooltip.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QComboBox::event(event);
        // The tooltip appears only while the chosen entry is cut. Returning true consumes the
        // event, so the combobox's own tooltip handling never runs.
        if (ElidedText::isCut(currentText(), font(), labelRoom()))
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), currentText(), this);
        else
            QToolTip::hideText();
        return true;
    }
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The frame and arrow are drawn with the full text, then the label is drawn again with the
        // text elided to the field's room.
        option.currentText = ElidedText::cut(option.currentText, font(), labelRoom(), Qt::ElideRight);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    // The width the style gives the chosen entry's text: its field, less a pixel on each side.
    int labelRoom() const
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // One pixel is kept clear on each side of the style's edit field.
        return field.width() - 2;
    }

    void fit()
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QFontMetrics metrics = fontMetrics();
        // As the menu measures its items for its own size hint.
        const QSize text(metrics.horizontalAdvance(QStringLiteral("Todos os provedores")),
                         std::max(metrics.height(), 14) + 2);
        const int needed = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width();
        // The maximum width never falls below 174, and grows only when the style needs more for
        // the widest label.
        setMaximumWidth(std::max(widest, needed));
    }
};

// The page's own table, as the row reveal sees it.
class TableAdapter : public PortfolioRevealTable {
public:
    TableAdapter(QTableView* table, PortfolioTableModel* model) : m_table(table), m_model(model) {}

    int rowCount() const override { return m_model->rowCount(); }
    void selectRow(int row) override { m_table->selectRow(row); }
    int selectedRow() const override
    {
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    bool isRowShown(int row) override
    {
        // Runs any pending layout first, so `visualRect` reflects the current rows.
        m_table->doItemsLayout();
        const QRect rect = m_table->visualRect(m_model->rowIndex(row));
        const QRect visible = m_table->viewport()->rect();
        // A row counts as shown only when it lies wholly inside the viewport; a partly clipped row
        // is not.
        return rect.isValid() && rect.top() >= visible.top() && rect.bottom() <= visible.bottom();
    }
    void scrollToRow(int row) override
    {
        m_table->scrollTo(m_model->rowIndex(row), QAbstractItemView::EnsureVisible);
    }

private:
    QTableView* m_table;
    PortfolioTableModel* m_model;
};

} // namespace

PortfolioView::PortfolioView(LibraryStore& store, WorkspaceNavigation& navigation, std::function<void()> add,
                             QWidget* parent)
    : QWidget(parent), m_navigation(navigation),
      m_model(new PortfolioModel(store, navigation, std::move(add), this)),
      m_tableModel(new PortfolioTableModel(*m_model, this))
{
    setObjectName(QStringLiteral("page-domains"));

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("portfolioSplit"));
    m_split->setHandleWidth(1);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_split);

    m_column = new QWidget(m_split);
    m_column->setObjectName(QStringLiteral("portfolioColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(15);
    m_title = new PageTitle(QStringLiteral("Meus domínios"), QString(), m_column);
    m_columnLayout->addWidget(m_title);
    m_columnLayout->addWidget(buildFilterBar());

    m_content = new QStackedWidget(m_column);
    m_content->setObjectName(QStringLiteral("portfolioContent"));
    m_empty = new EmptyStateWidget(QStringLiteral("globe"), QString(), QString(), m_content);
    m_emptyAction = m_empty->addButton(QString());
    m_emptyAction->setObjectName(QStringLiteral("emptyStateAction"));
    // The empty state's single button adds a domain when the library is empty. Otherwise the rows
    // are empty because of filters, so it clears them.
    connect(m_emptyAction, &QPushButton::clicked, this, [this] {
        if (m_model->emptyState().libraryEmpty) {
            m_model->add();
        } else {
            m_model->clearFilters();
        }
    });
    m_content->addWidget(m_empty);

    m_listPage = new QWidget(m_content);
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(8);
    m_table = new QTableView(m_listPage);
    m_table->setObjectName(QStringLiteral("domainTable"));
    m_table->setAccessibleName(QStringLiteral("Domínios do portfólio"));
    m_table->setModel(m_tableModel);
    RingedRow::follow(m_table, PortfolioTableModel::IdRole);
    m_table->setItemDelegate(new PortfolioTableDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->setTabKeyNavigation(false);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->verticalHeader()->hide();
    // A fixed row height that matches the delegate's `sizeHint`.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(PortfolioTableDelegate::rowHeight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header's floor applies to every section; each column's own larger floor is enforced in
    // the `sectionResized` handler below.
    header->setMinimumSectionSize(PortfolioTableModel::widths(PortfolioTableModel::costColumn).minimum);
    header->setStretchLastSection(false);
    resetColumns();
    connect(header, &QHeaderView::sectionResized, this, [this, header](int section, int, int size) {
        // Skips resizes made by the view itself and the stretched name column. A user drag of the
        // provider or cost column stops that column from being fitted automatically until
        // `resetColumns` runs again.
        if (m_fittingColumns || header->sectionResizeMode(section) != QHeaderView::Interactive)
            return;
        if (section == PortfolioTableModel::providerColumn)
            m_providerFollowsWidth = false;
        if (section == PortfolioTableModel::costColumn)
            m_costFollowsValues = false;
        // Each column keeps its own least width.
        if (const int least = columnLeast(section); size < least)
            header->resizeSection(section, least);
    });
    // The filters cover keys on the table, resizes of its viewport and font changes on the header,
    // all handled in `eventFilter`.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    header->installEventFilter(this);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PortfolioView::tableSelectionChanged);
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { m_model->primaryAction({m_tableModel->idAt(index.row())}); });
    connect(m_table, &QTableView::customContextMenuRequested, this, &PortfolioView::showContextMenu);
    listLayout->addWidget(m_table, 1);
    listLayout->addWidget(buildActionBar());
    m_content->addWidget(m_listPage);
    m_columnLayout->addWidget(m_content, 1);

    m_split->addWidget(m_column);
    m_split->addWidget(buildInspector());
    // The main column cannot collapse; the inspector can be dragged down to zero.
    m_split->setCollapsible(0, false);
    m_split->setCollapsible(1, true);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        // Sizes set by `refresh` are skipped. A drag that leaves the inspector at zero width
        // reports it hidden to the model.
        if (m_applyingInspector)
            return;
        m_model->inspectorColumnShown(m_split->sizes().value(1) > 0);
    });

    m_reveal = new PortfolioRowReveal(
        [adapter = std::make_shared<TableAdapter>(m_table, m_tableModel)]() -> PortfolioRevealTable* {
            return adapter.get();
        },
        this);

    connect(m_tableModel, &PortfolioTableModel::costsReplaced, this, &PortfolioView::fitCostColumn);
    connect(m_model, &PortfolioModel::stateChanged, this, &PortfolioView::refresh);
    connect(m_model, &PortfolioModel::rowsChanged, this, &PortfolioView::rowsChanged);
    connect(m_model, &PortfolioModel::providersChanged, this, &PortfolioView::refreshProviders);

    // Seeded from the current filter so the first `refresh` does not reset the columns a second
    // time.
    m_tableIdentity = providerKey(m_model->providerFilter());
    applyIcons();
    // `refreshProviders` ends by calling `refresh`, so the page is drawn once here.
    refreshProviders();
}

PortfolioView::~PortfolioView()
{
    // Stop the reveal before the table it points at goes.
    m_reveal->cancel();
    // Disconnected so that a sheet closing after this point does not call back into the view.
    if (m_sheet)
        m_sheet->disconnect(this);
}

PortfolioInspectorPanel* PortfolioView::inspectorPanel() const
{
    return m_inspectorPanel;
}

QDialog* PortfolioView::sheet() const
{
    return m_sheet;
}

QWidget* PortfolioView::buildFilterBar()
{
    auto* bar = new QWidget(m_column);
    bar->setObjectName(QStringLiteral("filterBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);

    auto* box = new SearchBox(bar);
    box->setObjectName(QStringLiteral("searchBox"));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(8, 6, 8, 6);
    boxRow->setSpacing(6);
    m_searchSymbol = new QLabel(box);
    m_searchSymbol->setAccessibleName(QString());
    boxRow->addWidget(m_searchSymbol);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Buscar por nome, provedor ou nota"));
    m_search->setAccessibleName(QStringLiteral("Buscar por nome, provedor ou nota"));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = m_search->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(clear);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, m_model, &PortfolioModel::setSearch);
    boxRow->addWidget(m_search, 1);
    m_clearSearch = new QToolButton(box);
    m_clearSearch->setObjectName(QStringLiteral("clearSearch"));
    m_clearSearch->setAutoRaise(true);
    m_clearSearch->setAccessibleName(QStringLiteral("Limpar busca"));
    m_clearSearch->setFocusPolicy(Qt::NoFocus);
    m_clearSearch->setIconSize(QSize(14, 14));
    m_clearSearch->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(m_clearSearch, &QToolButton::clicked, m_model, &PortfolioModel::clearSearch);
    boxRow->addWidget(m_clearSearch);
    row->addWidget(box, 1);

    m_providers = new ProviderMenu(bar);
    m_providers->setObjectName(QStringLiteral("providerFilter"));
    m_providers->setAccessibleName(QStringLiteral("Filtrar por provedor"));
    m_providers->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_providers, &QComboBox::activated, this,
            [this](int index) { m_model->chooseProvider(m_providers->itemData(index).toString()); });
    row->addWidget(m_providers);

    m_sortButton = new QToolButton(bar);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setAutoRaise(true);
    m_sortButton->setIconSize(QSize(16, 16));
    auto* sortMenu = new QMenu(QStringLiteral("Ordenar por"), m_sortButton);
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    auto* sorts = new QActionGroup(sortMenu);
    sorts->setExclusive(true);
    // Each sort is a checkable action in an exclusive group; its data holds the enum as an int,
    // which `refresh` compares to tick the current one.
    for (PortfolioSort sort : PortfolioSorts::allCases()) {
        QAction* choice = sortMenu->addAction(PortfolioSorts::rawValue(sort));
        choice->setCheckable(true);
        choice->setData(static_cast<int>(sort));
        sorts->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, sort] { m_model->setSort(sort); });
    }
    m_sortButton->setMenu(sortMenu);
    row->addWidget(m_sortButton);

    QFrame* divider = AppArtwork::divider(bar, Qt::Vertical);
    divider->setFixedHeight(17);
    row->addWidget(divider);

    m_inspectorButton = new QToolButton(bar);
    m_inspectorButton->setObjectName(QStringLiteral("inspectorButton"));
    m_inspectorButton->setAutoRaise(true);
    m_inspectorButton->setIconSize(QSize(16, 16));
    m_inspectorButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_inspectorButton, &QToolButton::clicked, m_model, &PortfolioModel::pressInspectorButton);
    row->addWidget(m_inspectorButton);
    return bar;
}

QWidget* PortfolioView::buildActionBar()
{
    m_actionBar = new QWidget(m_listPage);
    m_actionBar->setObjectName(QStringLiteral("actionBar"));
    m_actionBar->setMinimumHeight(27);
    QFont callout = m_actionBar->font();
    // A scale of 12/13, for example 13 pt down to 12 pt, applied to the whole bar.
    callout.setPointSizeF(callout.pointSizeF() * 12.0 / 13.0);
    m_actionBar->setFont(callout);
    auto* row = new QHBoxLayout(m_actionBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_idleText = new QLabel(m_actionBar);
    m_idleText->setObjectName(QStringLiteral("actionBarText"));
    AppArtwork::setTone(m_idleText, AppArtwork::Tone::secondary);
    row->addWidget(m_idleText);
    auto* name = new ElidedLabel(QString(), m_actionBar);
    name->setElideMode(Qt::ElideMiddle);
    name->setObjectName(QStringLiteral("actionBarName"));
    AppArtwork::setTone(name, AppArtwork::Tone::secondary);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_selectedName = name;
    row->addWidget(m_selectedName, 1);

    m_edit = new QPushButton(QStringLiteral("Editar"), m_actionBar);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_edit->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    // Each button acts only with a selection, then shows whatever sheet or alert the model now
    // asks for.
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (const auto d = m_model->selection()) {
            m_model->edit(*d);
            presentPending();
        }
    });
    row->addWidget(m_edit);
    m_pay = new QPushButton(QStringLiteral("Registrar pagamento"), m_actionBar);
    m_pay->setObjectName(QStringLiteral("payButton"));
    m_pay->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    connect(m_pay, &QPushButton::clicked, this, [this] {
        if (const auto d = m_model->selection()) {
            m_model->pay(*d);
            presentPending();
        }
    });
    row->addWidget(m_pay);
    // The stretch pushes Remove to the bar's far edge, away from Edit and Pay.
    row->addStretch(1);
    row->addSpacing(4);
    m_remove = new QPushButton(QStringLiteral("Remover"), m_actionBar);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (const auto d = m_model->selection()) {
            m_model->askRemove(*d);
            presentPending();
        }
    });
    row->addWidget(m_remove);
    return m_actionBar;
}

QWidget* PortfolioView::buildInspector()
{
    m_inspector = new QWidget(m_split);
    m_inspector->setObjectName(QStringLiteral("inspectorColumn"));
    m_inspector->setMinimumWidth(inspectorMinimum);
    m_inspector->setMaximumWidth(inspectorMaximum);
    m_inspector->setAutoFillBackground(true);
    m_inspector->setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(m_inspector);
    layout->setContentsMargins(0, 0, 0, 0);
    m_inspectorStack = new QStackedWidget(m_inspector);
    layout->addWidget(m_inspectorStack);
    m_inspectorPlaceholder =
        new EmptyStateWidget(QStringLiteral("sidebar.trailing"), QStringLiteral("Selecione um domínio"),
                             std::nullopt, m_inspectorStack);
    m_inspectorPlaceholder->setObjectName(QStringLiteral("inspectorPlaceholder"));
    m_inspectorStack->addWidget(m_inspectorPlaceholder);

    // Starts hidden; `refresh` shows it when the model says the inspector is visible.
    m_inspector->hide();
    return m_inspector;
}

// A column's widths, widened where the font needs more for the title, or for the expiry's date and its
// due line; the name column's ideal also keeps room for a readable name, the cost column's fits the longest
// cost.
int PortfolioView::columnIdeal(int column) const
{
    // At least the fixed ideal and at least what the font needs for the title, or for the date and
    // its due line.
    const int ideal = std::max(PortfolioTableModel::widths(column).ideal, fontLeast(column));
    if (column == PortfolioTableModel::nameColumn)
        return std::max(ideal, PortfolioTableDelegate::readableNameWidth(m_table->font()));
    if (column != PortfolioTableModel::costColumn)
        return ideal;
    // The cost column also covers the longest cost over the whole library.
    return std::max(ideal, PortfolioTableDelegate::costWidth(m_table->font(), m_tableModel->widestCosts()));
}

int PortfolioView::columnLeast(int column) const
{
    return std::max(PortfolioTableModel::widths(column).minimum, fontLeast(column));
}

int PortfolioView::fontLeast(int column) const
{
    // The header's size hint for the section, which covers its title in the current font.
    const int title = m_table->horizontalHeader()->sectionSizeHint(column);
    if (column != PortfolioTableModel::expiryColumn)
        return title;
    return std::max(title, PortfolioTableDelegate::expiryWidth(m_table->font()));
}

void PortfolioView::resetColumns()
{
    QHeaderView* header = m_table->horizontalHeader();
    // While the flag is set, `sectionResized` ignores these resizes. The name column stretches and
    // the other three take their ideals.
    m_fittingColumns = true;
    header->setSectionResizeMode(PortfolioTableModel::nameColumn, QHeaderView::Stretch);
    for (int column = PortfolioTableModel::providerColumn; column < PortfolioTableModel::columnCount_;
         ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, columnIdeal(column));
    }
    m_fittingColumns = false;
    // A reset returns both the provider and cost columns to automatic fitting.
    m_providerFollowsWidth = true;
    m_costFollowsValues = true;
    fitProviderColumn();
    int least = 0;
    for (int column = 0; column < PortfolioTableModel::columnCount_; ++column)
        least += columnLeast(column);
    // With the base minimums, 134 + 80 + 93 + 76 = 383, plus the frame on both sides; font needs
    // can raise each term.
    m_table->setMinimumWidth(least + 2 * m_table->frameWidth());
}

// New costs: the cost column takes the width of the longest, unless the user sized it.
void PortfolioView::fitCostColumn()
{
    QHeaderView* header = m_table->horizontalHeader();
    const int column = PortfolioTableModel::costColumn;
    const int ideal = columnIdeal(column);
    // Nothing changes if the user sized the column or it already has its ideal width.
    if (!m_costFollowsValues || header->sectionSize(column) == ideal)
        return;
    m_fittingColumns = true;
    header->resizeSection(column, ideal);
    m_fittingColumns = false;
    // The cost column's width changed, and the provider's share of spare room depends on it.
    fitProviderColumn();
}

void PortfolioView::fitProviderColumn()
{
    if (!m_providerFollowsWidth)
        return;
    // All four ideals are passed, because `providerWidth` divides the viewport width left over
    // after them.
    std::array<int, PortfolioTableModel::columnCount_> ideals{};
    for (int column = 0; column < PortfolioTableModel::columnCount_; ++column)
        ideals[size_t(column)] = columnIdeal(column);
    m_fittingColumns = true;
    m_table->horizontalHeader()->resizeSection(
        PortfolioTableModel::providerColumn,
        PortfolioTableModel::providerWidth(m_table->viewport()->width(), ideals,
                                           columnLeast(PortfolioTableModel::providerColumn)));
    m_fittingColumns = false;
}

void PortfolioView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The model gets the current width before `refresh` reads its state.
    m_model->setWidth(width());
    m_model->shown();
    refresh();
}

void PortfolioView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_model->setWidth(width());
    refresh();
}

void PortfolioView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
}

bool PortfolioView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        // A wider or narrower viewport changes the spare room the provider column shares.
        fitProviderColumn();
    } else if (watched == m_table->horizontalHeader() && event->type() == QEvent::FontChange) {
        // The titles' widths follow the font.
        resetColumns();
    } else if (watched == m_search) {
        if (event->type() == QEvent::FocusIn)
            m_model->setSearchFocused(true);
        else if (event->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            // The field's own menu, over it, leaves the search going and the focus where it comes back.
            m_model->setSearchFocused(false);
    } else if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter and Delete first make the ringed row the selection, so the command acts on the row
        // the keyboard marks.
        if (enter || key->matches(QKeySequence::Delete))
            KeyboardScroll::chooseRingedRow(m_table);
        if (enter) {
            if (const auto selected = m_model->selected())
                m_model->primaryAction({*selected});
            presentPending();
            // Returning true consumes the key, so the table does not handle Enter itself.
            return true;
        }
        if (key->matches(QKeySequence::Delete)) {
            m_model->deleteCommand();
            presentPending();
            return true;
        }
    } else if (watched == m_table && event->type() == QEvent::ShortcutOverride) {
        // The row commands' keys (the action bar's, and the inspector's alike) act on the ringed row as
        // Enter does; the shortcut runs once the row is chosen.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // Only the Edit and Pay key combinations choose the ringed row; the shortcut itself then
        // runs as usual.
        if (pressed == m_edit->shortcut() || pressed == m_pay->shortcut())
            KeyboardScroll::chooseRingedRow(m_table);
    }
    return QWidget::eventFilter(watched, event);
}

void PortfolioView::applyIcons()
{
    // Icons are tinted from the palette and are rebuilt by `changeEvent` when the palette changes.
    const QColor tint = palette().color(QPalette::WindowText);
    const QColor faint = AppArtwork::secondaryText(palette());
    m_searchSymbol->setPixmap(AppArtwork::symbol(QStringLiteral("magnifyingglass"), faint).pixmap(14, 14));
    m_clearSearch->setIcon(AppArtwork::symbol(QStringLiteral("xmark.circle.fill"), faint));
    m_sortButton->setIcon(AppArtwork::symbol(QStringLiteral("arrow.up.arrow.down"), tint));
    m_inspectorButton->setIcon(AppArtwork::symbol(m_model->inspectorButton().symbol, tint));
    // The property records which symbol the icon shows, so `refresh` rebuilds it only when the
    // model's symbol changes.
    m_inspectorButton->setProperty("symbol", m_model->inspectorButton().symbol);
    m_remove->setIcon(AppArtwork::symbol(QStringLiteral("trash"), tint));
}

void PortfolioView::refreshProviders()
{
    const QStringList& entries = m_model->providers();
    // Signals are blocked so that rebuilding the list does not report index changes.
    QSignalBlocker block(m_providers);
    m_providers->clear();
    // `clear` also removes any extra entry added for an unknown filter.
    m_extraProviderItem = false;
    m_providers->addItem(QStringLiteral("Todos os provedores"), QString());
    for (const QString& entry : entries)
        m_providers->addItem(entry, entry);
    refresh();
}

void PortfolioView::refresh()
{
    const PortfolioModel& model = *m_model;
    const bool inspectorVisible = model.inspectorVisible();

    // Frame: narrower sides when the page is narrow or shares its width with the inspector.
    const int side = (width() < 740 || inspectorVisible) ? 20 : 28;
    m_columnLayout->setContentsMargins(side, 20, side, 16);

    m_title->setSubtitle(model.subtitle());

    // Filter bar.
    if (m_search->text() != model.search())
        m_search->setText(model.search());
    m_clearSearch->setVisible(!model.search().isEmpty());
    {
        QSignalBlocker block(m_providers);
        const QString filter = model.providerFilter();
        // Any earlier extra entry is removed first, so at most one exists.
        if (m_extraProviderItem) {
            m_providers->removeItem(m_providers->count() - 1);
            m_extraProviderItem = false;
        }
        // The entry the filter lets through; a filter that names none is shown as it is.
        int current = filter.isEmpty() ? 0 : -1;
        // Starts after the "all" entry and matches the provider names without regard to case.
        for (int i = 1; current < 0 && i < m_providers->count(); ++i) {
            if (TextKit::equalIgnoringCase(m_providers->itemData(i).toString(), filter))
                current = i;
        }
        // A filter matching no entry, such as one for a provider no longer listed, is appended as
        // the last entry and flagged for removal next time.
        if (current < 0) {
            m_providers->addItem(filter, filter);
            m_extraProviderItem = true;
            current = m_providers->count() - 1;
        }
        m_providers->setCurrentIndex(current);
    }
    // A new provider filter makes a new table: it starts at the top with its columns as first laid out.
    if (const QString identity = providerKey(model.providerFilter()); identity != m_tableIdentity) {
        m_tableIdentity = identity;
        resetColumns();
        m_table->scrollToTop();
    }
    const QString sortText = QStringLiteral("Ordenar por ") + PortfolioSorts::rawValue(model.sort());
    m_sortButton->setToolTip(sortText);
    m_sortButton->setAccessibleName(sortText);
    for (QAction* choice : m_sortButton->menu()->actions())
        choice->setChecked(choice->data().toInt() == static_cast<int>(model.sort()));
    const PortfolioModel::InspectorButton button = model.inspectorButton();
    m_inspectorButton->setAccessibleName(button.label);
    m_inspectorButton->setAccessibleDescription(button.accessibilityValue);
    m_inspectorButton->setToolTip(withShortcut(button.label, m_inspectorButton->shortcut()));
    m_inspectorButton->setEnabled(button.enabled);
    // The icon is rebuilt only when the symbol differs from the one recorded in the property.
    if (m_inspectorButton->property("symbol").toString() != button.symbol) {
        m_inspectorButton->setProperty("symbol", button.symbol);
        m_inspectorButton->setIcon(AppArtwork::symbol(button.symbol, palette().color(QPalette::WindowText)));
    }

    // Content.
    const bool empty = model.rowCount() == 0;
    if (empty) {
        const PortfolioModel::EmptyState state = model.emptyState();
        m_empty->setTitle(state.title);
        m_empty->setDescription(state.description);
        m_emptyAction->setText(state.action);
        m_content->setCurrentWidget(m_empty);
    } else {
        m_content->setCurrentWidget(m_listPage);
    }

    // Action bar.
    const std::optional<OwnedDomain> selection = model.selection();
    m_idleText->setVisible(!selection);
    m_idleText->setText(model.idleText());
    // With the inspector showing, the bar shows the selected name and Remove. Without it, Edit and
    // Pay join Remove.
    m_selectedName->setVisible(selection && inspectorVisible);
    if (selection)
        m_selectedName->setText(selection->name);
    m_edit->setVisible(selection && !inspectorVisible);
    m_pay->setVisible(selection && !inspectorVisible);
    m_remove->setVisible(selection.has_value());

    // Inspector column.
    if (selection) {
        // Each selected domain gets an inspector of its own, with its groups closed.
        if (!m_inspectorPanel || m_inspectorPanel->domainID() != selection->id) {
            // The old panel leaves the stack and is deleted through the event loop rather than at
            // once.
            if (m_inspectorPanel) {
                m_inspectorStack->removeWidget(m_inspectorPanel);
                m_inspectorPanel->deleteLater();
            }
            m_inspectorPanel = new PortfolioInspectorPanel(
                m_model->store(), selection->id, PortfolioInspectorPanel::Presentation::inspector,
                [model = m_model] { model->closeInspector(); }, m_inspectorStack, &m_navigation);
            m_inspectorStack->addWidget(m_inspectorPanel);
        }
        m_inspectorStack->setCurrentWidget(m_inspectorPanel);
    } else {
        m_inspectorStack->setCurrentWidget(m_inspectorPlaceholder);
    }
    // The column is at least as wide as its panel's buttons need, within its bounds; a font so large that
    // they no longer fit the widest column widens it to them.
    const int needed = m_inspectorStack->currentWidget()->minimumSizeHint().width();
    const int least = std::max(inspectorMinimum, needed);
    m_inspector->setMaximumWidth(std::max(inspectorMaximum, needed));
    m_inspector->setMinimumWidth(least);
    if (m_inspector->isVisible() != inspectorVisible) {
        // Set while the splitter is changed here, so the `splitterMoved` handler ignores it.
        m_applyingInspector = true;
        m_inspector->setVisible(inspectorVisible);
        if (inspectorVisible) {
            const int total = m_split->width();
            const int width = std::max(inspectorIdeal, least);
            // With a 1000 px splitter, a 280 px inspector and a 1 px handle, the sizes are 719 and
            // 280; the first is held at zero or above.
            m_split->setSizes({std::max(0, total - width - m_split->handleWidth()), width});
        }
        m_applyingInspector = false;
    }

    // Focus follows the page's flag both ways.
    if (model.searchFocused() && !m_search->hasFocus() && isVisible())
        m_search->setFocus(Qt::OtherFocusReason);
    else if (!model.searchFocused() && m_search->hasFocus())
        m_table->setFocus(Qt::OtherFocusReason);

    // The table's selection, the reveal and any pending sheet are brought in line after every
    // state change.
    syncTableSelection();
    updateReveal();
    // Any pending detail, edit, payment, removal or error is shown through the deferred path.
    if (model.detail() || model.editing() || model.paying() || model.removing() || model.error())
        presentPending();
}

void PortfolioView::rowsChanged()
{
    syncTableSelection();
}

void PortfolioView::syncTableSelection()
{
    const std::optional<QUuid> selected = m_model->selected();
    const std::optional<qsizetype> row = selected ? m_model->rowOf(*selected) : std::nullopt;
    const QModelIndexList current = m_table->selectionModel()->selectedRows();
    const int shownRow = current.isEmpty() ? -1 : current.first().row();
    // Nothing to do when the model's row already matches the table's, including -1 for no
    // selection on both sides.
    if (row.value_or(-1) == shownRow)
        return;
    // The flag stops `tableSelectionChanged` from sending this change back to the model.
    m_syncingSelection = true;
    if (row) {
        m_table->selectionModel()->setCurrentIndex(m_tableModel->rowIndex(int(*row)),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    } else {
        m_table->selectionModel()->clearSelection();
    }
    m_syncingSelection = false;
}

void PortfolioView::tableSelectionChanged()
{
    // Ignores selection changes that `syncTableSelection` made.
    if (m_syncingSelection)
        return;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    m_model->setSelected(rows.isEmpty() ? std::nullopt
                                        : std::optional(m_tableModel->idAt(rows.first().row())));
}

void PortfolioView::updateReveal()
{
    // With no rows there is nothing to reveal, and the reveal is left as it was.
    if (m_model->rowCount() == 0)
        return;
    PortfolioRowReveal::Inputs inputs;
    inputs.request = [model = m_model] {
        return model->pendingReveal();
    };
    inputs.clearRequest = [model = m_model] {
        model->clearPendingReveal();
    };
    if (const std::optional<qsizetype> row = m_model->revealRow())
        inputs.row = int(*row);
    inputs.rowCount = int(m_model->rowCount());
    // The docked state is captured now, when the inputs are built, not when the reveal runs.
    inputs.revealDetails = [model = m_model, docked = m_model->docked()](const QUuid& id) {
        model->revealDetails(id, docked);
    };
    m_reveal->update(inputs);
}

void PortfolioView::showContextMenu(const QPoint& at)
{
    const QModelIndex index = m_table->indexAt(at);
    if (!index.isValid())
        return;
    // The model may decline the row, in which case no menu appears.
    const std::optional<OwnedDomain> target = m_model->contextTarget({m_tableModel->idAt(index.row())});
    if (!target)
        return;
    auto* menu = new QMenu(this);
    // `popup` returns at once, and the menu deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("rowMenu"));
    // Each action keeps its own copy of the domain.
    const OwnedDomain d = *target;
    const auto entry = [this, menu](const QString& text, std::function<void()> act) {
        connect(menu->addAction(text), &QAction::triggered, this, [this, act = std::move(act)] {
            act();
            presentPending();
        });
    };
    entry(QStringLiteral("Ver detalhes"), [this, d] { m_model->openDetails(d, m_model->docked()); });
    entry(QStringLiteral("Editar domínio"), [this, d] { m_model->edit(d); });
    entry(QStringLiteral("Registrar pagamento"), [this, d] { m_model->pay(d); });
    menu->addSeparator();
    entry(QStringLiteral("Remover do portfólio"), [this, d] { m_model->askRemove(d); });
    menu->popup(m_table->viewport()->mapToGlobal(at));
}

void PortfolioView::presentPending()
{
    // Alerts wait for the event loop, so none runs inside the handler that asked for it.
    if (m_presentScheduled)
        return;
    // A zero-delay single-shot timer; further calls before it fires merge into this one run.
    m_presentScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_presentScheduled = false;
        PortfolioModel& model = *m_model;
        // A new sheet opens only when none is open, checking detail, then editing, then paying.
        if (!m_sheet) {
            if (const std::optional<OwnedDomain> d = model.detail())
                openSheet(new DomainDetailsSheet(model.store(), d->id, this, &m_navigation),
                          [this] { m_model->endDetail(); });
            else if (const std::optional<OwnedDomain> d = model.editing())
                openSheet(new DomainEditor(model.store(), *d, QString(), this),
                          [this] { m_model->endEditing(); });
            else if (const std::optional<OwnedDomain> d = model.paying())
                openSheet(new PaymentSheetDialog(model.store(), *d, this), [this] { m_model->endPaying(); });
        }
        // One alert at a time: a request made while one is open waits for it to be answered.
        if (m_alerting)
            return;
        // A removal confirmation takes precedence over an error alert.
        if (const std::optional<OwnedDomain> d = model.removing()) {
            AlertMessage confirm;
            confirm.title = QStringLiteral("Remover domínio?");
            confirm.text =
                QStringLiteral("“%1” será removido do portfólio local. O histórico de pagamentos será "
                               "preservado.")
                    .arg(d->name);
            confirm.buttons = {{QStringLiteral("Cancelar"), AlertMessage::Role::cancel},
                               {QStringLiteral("Remover"), AlertMessage::Role::destructive}};
            m_alerting = true;
            MessageDialog::instance().ask(this, confirm,
                                          [this, named = *d](const std::optional<QString>& answer) {
                                              m_alerting = false;
                                              // The answer is the chosen button's text; any other
                                              // answer, or none, cancels the removal.
                                              if (answer == QStringLiteral("Remover"))
                                                  m_model->confirmRemoval(named);
                                              else
                                                  m_model->cancelRemoval();
                                          });
        } else if (const std::optional<QString> failure = model.error()) {
            AlertMessage alert;
            alert.title = QStringLiteral("Não foi possível remover");
            alert.text = *failure;
            alert.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
            m_alerting = true;
            MessageDialog::instance().ask(this, alert, [this](const std::optional<QString>&) {
                m_alerting = false;
                m_model->dismissError();
            });
        }
    });
}

void PortfolioView::openSheet(QDialog* dialog, std::function<void()> end)
{
    m_sheet = dialog;
    // The dialog deletes itself on close, blocks only its window, and `open` returns without
    // waiting.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, end = std::move(end)] {
        // `m_sheet` is cleared before the end callback, so the next `presentPending` can open
        // another sheet.
        m_sheet = nullptr;
        end();
    });
    dialog->open();
}
