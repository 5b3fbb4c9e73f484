/*
 * Builds the review page and keeps it in step with a ReviewWorkspace, which holds the queue items,
 * the selection, the feedback text and the open sheet, while the page only draws that state. A
 * store data change, or a navigation change that refreshDay accepts, runs evaluate. evaluate
 * recomputes the items, fills the list model and subtitle, picks the empty state or the
 * list/detail split, then runs showSelection and showBanner. Edit, payment, portal and add
 * requests go through open or present, which allow one modal sheet at a time in m_sheetDialog.
 * When the sheet finishes, sheetClosed reports the result to the workspace and refreshes the
 * banner.
 */
#include "overview/ReviewWorkspacePage.h"

#include "core/LibraryStore.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "overview/OverviewStyle.h"
#include "overview/ReviewDetailPanel.h"
#include "overview/ReviewListModel.h"
#include "overview/ReviewRowDelegate.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/BusyFocus.h"
#include "shell/PageTitle.h"
#include "shell/ProviderAccessEditor.h"
#include "shell/RingedRow.h"
#include "shell/WorkspaceNavigation.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Shared left and right margin of the header and banner rows, so their contents line up.
constexpr int inset = 28;

// Smaller font for the position label and the banner text, applied in applyStyle.
QFont callout(const QFont& base)
{
    return AppArtwork::scaledFont(base, 12);
}

// With Qt::TabFocus a mouse click does not take focus, so clicking a chevron leaves focus free for
// select() to hand to the list.
QToolButton* navigatorButton(const QString& name, const QString& label, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setIconSize(QSize(12, 12));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The workspace starts from the navigation's review day, before any widget exists.
ReviewWorkspacePage::ReviewWorkspacePage(LibraryStore& store, const WorkspaceNavigation& navigation,
                                         QWidget* parent)
    : QWidget(parent), m_store(store), m_navigation(navigation), m_workspace(navigation.reviewDay())
{
    setObjectName(QStringLiteral("page-review"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(inset, 20, inset, 20);
    header->setSpacing(16);
    // The count of 0 here is replaced by evaluate at the end of the constructor.
    m_title = new PageTitle(QStringLiteral("Para revisar"), ReviewWorkspace::subtitle(0), this);
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_navigator = new QWidget(this);
    m_navigator->setObjectName(QStringLiteral("review-navigator"));
    auto* navigatorRow = new QHBoxLayout(m_navigator);
    navigatorRow->setContentsMargins(0, 0, 0, 0);
    navigatorRow->setSpacing(8);
    m_position = new QLabel(m_navigator);
    m_position->setObjectName(QStringLiteral("review-position"));
    m_position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AppArtwork::setTone(m_position, AppArtwork::Tone::secondary);
    m_previous =
        navigatorButton(QStringLiteral("review-previous"), QStringLiteral("Domínio anterior"), m_navigator);
    m_next = navigatorButton(QStringLiteral("review-next"), QStringLiteral("Próximo domínio"), m_navigator);
    connect(m_previous, &QToolButton::clicked, this, &ReviewWorkspacePage::selectPrevious);
    connect(m_next, &QToolButton::clicked, this, &ReviewWorkspacePage::selectNext);
    navigatorRow->addWidget(m_position);
    navigatorRow->addWidget(m_previous);
    navigatorRow->addWidget(m_next);
    header->addWidget(m_navigator, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("review-banner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(inset, 0, inset, 12);
    bannerRow->setSpacing(8);
    m_bannerSymbol = new QLabel(m_banner);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(QStringLiteral("review-feedback"));
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    m_bannerClose = new QToolButton(m_banner);
    m_bannerClose->setObjectName(QStringLiteral("review-feedback-close"));
    m_bannerClose->setAutoRaise(true);
    m_bannerClose->setAccessibleName(QStringLiteral("Fechar confirmação"));
    m_bannerClose->setToolTip(QStringLiteral("Fechar confirmação"));
    m_bannerClose->setIconSize(QSize(12, 12));
    // Closing clears the feedback in the workspace, and showBanner then derives visibility from it
    // rather than hiding the widget directly.
    connect(m_bannerClose, &QToolButton::clicked, this, [this] {
        m_workspace.closeFeedback();
        showBanner();
    });
    bannerRow->addWidget(m_bannerSymbol, 0, Qt::AlignVCenter);
    bannerRow->addWidget(m_bannerText, 1, Qt::AlignVCenter);
    bannerRow->addWidget(m_bannerClose, 0, Qt::AlignVCenter);
    m_banner->hide();
    column->addWidget(m_banner);

    column->addWidget(AppArtwork::divider(this));

    m_body = new QStackedWidget(this);
    // Symbol, title and description are set for each case in evaluate.
    m_empty = new EmptyStateWidget(QStringLiteral("checkmark.circle"), QString(), std::nullopt, m_body);
    m_empty->setObjectName(QStringLiteral("review-empty"));
    m_emptyAdd = m_empty->addButton(QStringLiteral("Adicionar domínio"));
    m_emptyAdd->setObjectName(QStringLiteral("review-add"));
    // present is called rather than open, so showBanner does not run; the m_sheetDialog check
    // still keeps it to one sheet.
    connect(m_emptyAdd, &QPushButton::clicked, this, [this] {
        if (m_sheetDialog)
            return;
        // Straight to the form: the banner and the baseline stay as they are.
        m_workspace.openAdd();
        present(ReviewSheet::add());
    });
    m_body->addWidget(m_empty);

    m_split = new QWidget(m_body);
    auto* split = new QHBoxLayout(m_split);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    m_list = new QListView(m_split);
    m_list->setObjectName(QStringLiteral("review-list"));
    m_list->setAccessibleName(QStringLiteral("Domínios para revisão"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new ReviewListModel(this);
    m_list->setModel(m_model);
    RingedRow::follow(m_list, ReviewListModel::DomainIdRole);
    m_list->setItemDelegate(new ReviewRowDelegate(m_list));
    // Runs both for user moves and for showSelection's own setCurrentIndex; the equality check
    // stops the second case from selecting again, and a null id, from an invalid index, is
    // ignored.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                const QUuid id = current.data(ReviewListModel::DomainIdRole).toUuid();
                if (!id.isNull() && m_workspace.selected() != id) {
                    m_workspace.select(id);
                    showSelection();
                }
            });
    split->addWidget(m_list);
    m_divider = AppArtwork::divider(m_split, Qt::Vertical);
    m_divider->setFixedWidth(1);
    split->addWidget(m_divider);
    m_details = new ReviewDetailPanel(m_store, m_split);
    connect(m_details, &ReviewDetailPanel::actionRequested, this, &ReviewWorkspacePage::act);
    connect(m_details, &ReviewDetailPanel::configureRequested, this,
            [this](const QString& provider) { open(ReviewSheet::portal(provider)); });
    split->addWidget(m_details, 1);
    m_body->addWidget(m_split);
    column->addWidget(m_body, 1);

    // Both shortcuts go through act, which does nothing on the empty state or without a detail
    // item.
    auto* edit = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), this);
    connect(edit, &QShortcut::activated, this, [this] { act(ReviewAction::edit); });
    auto* pay = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this);
    connect(pay, &QShortcut::activated, this, [this] { act(ReviewAction::payment); });

    connect(&m_store, &LibraryStore::dataChanged, this, &ReviewWorkspacePage::evaluate);
    connect(&m_navigation, &WorkspaceNavigation::stateChanged, this, [this] {
        // Re-evaluates only when refreshDay reports that the review day actually changed.
        if (m_workspace.refreshDay(m_navigation.reviewDay(), Calendar::current()))
            evaluate();
    });

    applyStyle();
    // Sized before the first resize event, from whatever width the page has now.
    m_list->setFixedWidth(listWidth(width()));
    evaluate();
}

ReviewWorkspacePage::~ReviewWorkspacePage() = default;

int ReviewWorkspacePage::listWidth(int available)
{
    // Example: at 700 px, 0.36 × 700 = 252; at 400 px, 144 is raised to 182; at 1000 px, 360 is
    // capped at 290.
    return int(std::lround(std::min(std::max(0.36 * available, 182.0), 290.0)));
}

void ReviewWorkspacePage::evaluate()
{
    const QList<OwnedDomain>& domains = m_store.data().domains;
    // The workspace must be evaluated before items() is read, and the model must be filled before
    // showSelection looks up rows in it.
    m_workspace.evaluate(domains, Calendar::current());
    const QList<ReviewItem>& items = m_workspace.items();
    m_model->setItems(items);
    m_title->setSubtitle(ReviewWorkspace::subtitle(int(items.size())));

    if (items.isEmpty()) {
        // An empty library gets a different message and the add button; a library with nothing due
        // only gets the all-clear.
        const bool emptyLibrary = domains.isEmpty();
        m_empty->setSymbol(emptyLibrary ? QStringLiteral("globe") : QStringLiteral("checkmark.circle"));
        m_empty->setTitle(emptyLibrary ? QStringLiteral("Portfólio vazio")
                                       : QStringLiteral("Revisão em dia"));
        m_empty->setDescription(
            emptyLibrary ? QStringLiteral("Adicione seu primeiro domínio para acompanhar o vencimento.")
                         : QStringLiteral("A fila está vazia pelos critérios de data e renovação do "
                                          "cadastro."));
        m_emptyAdd->setVisible(emptyLibrary);
        m_body->setCurrentWidget(m_empty);
    } else {
        m_body->setCurrentWidget(m_split);
    }
    // Both run in either branch, so the navigator and banner also follow an empty queue.
    showSelection();
    showBanner();
}

void ReviewWorkspacePage::showSelection()
{
    const std::optional<QUuid>& selected = m_workspace.selected();
    // -1 when nothing is selected or the selected domain is not in the model; the list's current
    // row is then left alone.
    const int row = selected ? m_model->rowOf(*selected) : -1;
    // Skipping an unchanged row avoids a needless currentChanged round trip.
    if (row >= 0 && m_list->currentIndex().row() != row) {
        const QModelIndex index = m_model->index(row);
        // The list brings its ring into view itself, and a list not shown yet does so once it shows, at its
        // height. Scrolled here, the list of a page being built would scroll in a view one row high and keep
        // the heading above the first record out of view.
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    // Without a detail item the panel keeps whatever it showed last.
    if (const ReviewItem* item = m_workspace.detailItem())
        m_details->showItem(*item, ReviewDetails::of(*item, m_store, Clock::now(), Calendar::current()));

    m_navigator->setVisible(m_workspace.showsNavigator());
    if (m_workspace.showsNavigator()) {
        m_position->setText(m_workspace.positionText());
        // Room for the widest position of this count, so the chevrons keep their place while moving.
        const QString digits(QString::number(m_workspace.items().size()).size(), u'8');
        m_position->setMinimumWidth(
            m_position->fontMetrics().horizontalAdvance(digits + QStringLiteral(" de ") + digits));
        // The second argument is true at the first or last item, where that direction has no
        // neighbour.
        keepFocusWhileBusy(m_previous, !m_workspace.previous().has_value());
        keepFocusWhileBusy(m_next, !m_workspace.next().has_value());
    }
}

void ReviewWorkspacePage::select(const QUuid& id, bool focusList)
{
    m_workspace.select(id);
    showSelection();
    // Only the navigator passes true, so keyboard use can continue in the list.
    if (focusList)
        m_list->setFocus(Qt::OtherFocusReason);
}

void ReviewWorkspacePage::selectPrevious()
{
    if (const auto id = m_workspace.previous())
        select(*id, true);
}

void ReviewWorkspacePage::selectNext()
{
    if (const auto id = m_workspace.next())
        select(*id, true);
}

void ReviewWorkspacePage::showBanner()
{
    const bool shown = m_workspace.showsBanner(m_store.data().domains);
    // The text is set even while hidden; visibility depends on the workspace's judgment of the
    // current domains.
    m_bannerText->setText(m_workspace.feedback().value_or(QString()));
    m_banner->setVisible(shown);
}

void ReviewWorkspacePage::act(ReviewAction action)
{
    // Shortcuts can fire while the empty state is shown, where there is no detail to act on.
    if (m_body->currentWidget() != m_split)
        return;
    const ReviewItem* item = m_workspace.detailItem();
    if (!item)
        return;
    // Any action other than edit opens the payment sheet.
    open(action == ReviewAction::edit ? ReviewSheet::edit(item->domain) : ReviewSheet::payment(item->domain));
}

void ReviewWorkspacePage::open(const ReviewSheet& sheet)
{
    // m_sheetDialog is a QPointer, so it is null again once the dialog is finished or deleted.
    if (m_sheetDialog)
        return;
    // The workspace records the sheet before the dialog exists, and the banner is refreshed
    // against that state.
    m_workspace.open(sheet);
    showBanner();
    present(sheet);
}

void ReviewWorkspacePage::present(const ReviewSheet& sheet)
{
    QDialog* dialog = nullptr;
    switch (sheet.kind) {
    case ReviewSheet::Kind::edit:
        // Edit and payment sheets are dereferenced for their domain; the add case passes no domain
        // to create a new one.
        dialog = new DomainEditor(m_store, *sheet.domain(), QString(), this);
        break;
    case ReviewSheet::Kind::payment:
        dialog = new PaymentSheetDialog(m_store, *sheet.domain(), this);
        break;
    case ReviewSheet::Kind::portal:
        // The portal editor gets the provider and the store's saved profile for that provider.
        dialog = new ProviderAccessEditor(m_store, sheet.provider(), m_store.profile(sheet.provider()), this);
        break;
    case ReviewSheet::Kind::add:
        dialog = new DomainEditor(m_store, std::nullopt, QString(), this);
        break;
    }
    dialog->setProperty("reviewSheet", sheet.id());
    // Delete-on-close plus the QPointer means no dangling dialog pointer remains.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() does not block; the result comes back through finished into sheetClosed.
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, &ReviewWorkspacePage::sheetClosed);
    m_sheetDialog = dialog;
    dialog->open();
}

void ReviewWorkspacePage::sheetClosed(int result)
{
    // Cleared first, so any code run from reportChange onwards can open a new sheet.
    m_sheetDialog = nullptr;
    // The workspace gets the post-sheet domains and whether the sheet was accepted, and derives
    // the feedback from them.
    m_workspace.reportChange(m_store.data().domains, Calendar::current(), result == QDialog::Accepted);
    showBanner();
}

void ReviewWorkspacePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The page paints its own background, with the dark or light colour chosen from the palette.
    painter.fillRect(rect(), OverviewStyle::pageBackground(AppArtwork::isDark(palette())));
}

void ReviewWorkspacePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the list width in step with the page width through listWidth's bounds.
    m_list->setFixedWidth(listWidth(width()));
}

void ReviewWorkspacePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Icons and pixmaps are coloured once in applyStyle, so they must be rebuilt when the palette
    // or font changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyStyle();
}

void ReviewWorkspacePage::applyStyle()
{
    const bool dark = AppArtwork::isDark(palette());
    const QColor accent = AppArtwork::accent(dark);
    const QFont small = callout(font());
    m_position->setFont(small);
    const QColor control = palette().color(QPalette::ButtonText);
    m_previous->setIcon(AppArtwork::symbol(QStringLiteral("chevron.up"), control));
    m_next->setIcon(AppArtwork::symbol(QStringLiteral("chevron.down"), control));

    m_bannerText->setFont(small);
    QPalette banner = m_bannerText->palette();
    banner.setColor(QPalette::WindowText, accent);
    m_bannerText->setPalette(banner);
    // The check symbol is as tall as one line of the banner font and is rendered at the screen's
    // pixel ratio.
    const int side = QFontMetrics(small).height();
    m_bannerSymbol->setPixmap(AppArtwork::symbol(QStringLiteral("checkmark.circle"), accent)
                                  .pixmap(QSize(side, side), devicePixelRatioF()));
    m_bannerClose->setIcon(AppArtwork::symbol(QStringLiteral("xmark"), AppArtwork::secondaryText(palette())));
    // Repaints the background, whose colour may have changed with the palette.
    update();
}
