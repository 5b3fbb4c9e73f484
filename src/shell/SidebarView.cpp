/*
 * Builds the sidebar column: a brand button that leads to the overview, a tree of section headers
 * and destination rows painted by SidebarDelegate, and a footer with the library's kind and a
 * settings button. Selection flows both ways with WorkspaceNavigation. A current-row change made
 * by the person calls select, and the navigation's selectionChanged calls followSelection, whose
 * m_following flag stops that echo from being sent back. refresh recomputes the review badge and
 * the footer on store and navigation changes. applyIcons runs again on each palette change and
 * ends in refresh.
 */
#include "shell/SidebarView.h"

#include "core/LibraryStore.h"
#include "overview/ReviewQueue.h"
#include "shell/AppArtwork.h"
#include "shell/BrandMark.h"
#include "shell/WorkspaceNavigation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Paints the rows the way a desktop sidebar does: an inset, rounded selection with the icon and text in
// the selection's text colour, a quiet hover, small muted section headers, and the count badge at the
// trailing end. Colours are read at paint time so that a palette change needs no rebuild.
class SidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int outerInset = 8; // between the column's edges and the selection
    static constexpr int innerInset = 8; // between the selection's edges and the icon, text or badge
    // The icon is 18 by 18 px, matching the list's icon size, with 8 px between it and the text.
    static constexpr int iconSide = 18;
    static constexpr int iconGap = 8;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Worked trace for a row 200 px wide at x = 0: the pill spans 8 to 191, content spans 16
        // to 183, the icon takes 16 to 33, and the text starts at 42, leaving 142 px when there is
        // no badge.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // A row without pageRole is a section header. It never gets the selection or hover fill,
        // an icon or a focus ring.
        const bool header = !index.data(SidebarView::pageRole).isValid();
        const bool selected = !header && opt.state.testFlag(QStyle::State_Selected);
        const bool hovered = !header && opt.state.testFlag(QStyle::State_MouseOver);
        // The colour group follows the window's active state, so the rows of an inactive window
        // are painted with the inactive palette.
        const QPalette::ColorGroup group =
            opt.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        const QRect pill = opt.rect.adjusted(outerInset, 1, -outerInset, -1);
        QRect content = pill.adjusted(innerInset, 0, -innerInset, 0);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (selected || hovered) {
            QColor fill = opt.palette.color(group, QPalette::Highlight);
            // Hover is not the highlight colour but the text colour at 7% opacity: a faint wash
            // that works on both light and dark palettes.
            if (!selected) {
                fill = opt.palette.color(group, QPalette::Text);
                fill.setAlphaF(0.07f);
            }
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(pill, 6, 6);
        }

        QColor textColour = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        if (header) {
            textColour = AppArtwork::secondaryText(opt.palette, group);
            // Together with the 8 px that sizeHint adds to header rows, this pushes the header
            // text toward the rows below it.
            content.setTop(content.top() + 6); // headers sit close to their rows, apart from the rows above
        } else {
            const QRect iconRect(content.left(), content.center().y() - iconSide / 2 + 1, iconSide, iconSide);
            opt.icon.paint(painter, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
            content.setLeft(iconRect.right() + 1 + iconGap);
        }

        // toInt gives 0 for a row with no badge value, so rows with a zero or missing count draw
        // no badge.
        if (const int count = index.data(SidebarView::badgeRole).toInt(); count > 0) {
            const QString number = QString::number(count);
            QFont font = opt.font;
            font.setPointSizeF(font.pointSizeF() * 0.85);
            font.setWeight(QFont::DemiBold);
            const QFontMetrics metrics(font);
            const int h = metrics.height() + 2;
            // The width is never less than the height, so short numbers sit in a circle. For
            // example, with h = 16 and a one-digit advance of 3, w = max(16, 15) = 16; longer
            // numbers stretch the badge into a pill.
            const int w = std::max(h, metrics.horizontalAdvance(number) + 12);
            // Right-aligned to the content's trailing edge and centred vertically, with the same 1
            // px drop as the icon.
            const QRect badge(content.right() - w + 1, content.center().y() - h / 2 + 1, w, h);
            QColor fill = opt.palette.color(group, QPalette::Text);
            fill.setAlphaF(0.10f);
            if (selected) {
                // On the selection the patch moves away from the number's colour, as far as the number
                // needs to read.
                const QColor highlight = opt.palette.color(group, QPalette::Highlight);
                // The patch moves toward the side opposite the text: dark text pushes it toward
                // white, light text toward black.
                const QColor away = textColour.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
                // Mixes the highlight toward that colour by 20%, 30% and so on up to 60%, keeping
                // the first mix whose contrast clears the readable threshold by 0.05. If none
                // does, the 60% mix stays.
                for (int step = 2; step <= 6; ++step) {
                    const float a = step / 10.0f;
                    fill = QColor::fromRgbF(highlight.redF() + (away.redF() - highlight.redF()) * a,
                                            highlight.greenF() + (away.greenF() - highlight.greenF()) * a,
                                            highlight.blueF() + (away.blueF() - highlight.blueF()) * a);
                    if (AppArtwork::contrast(textColour, fill) >= AppArtwork::readableContrast + 0.05)
                        break;
                }
            }
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(badge, h / 2.0, h / 2.0);
            painter->setPen(textColour);
            painter->setFont(font);
            painter->drawText(badge, Qt::AlignCenter, number);
            // The text then ends iconGap short of the badge.
            content.setRight(badge.left() - iconGap);
        }

        painter->setFont(opt.font);
        painter->setPen(textColour);
        // Elided to whatever width the icon and badge have left.
        const QString text = QFontMetrics(opt.font).elidedText(opt.text, Qt::ElideRight, content.width());
        painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        if (!header)
            AppArtwork::drawRowFocus(painter, opt, pill, 6);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const bool header = !index.data(SidebarView::pageRole).isValid();
        // Header rows are at least 22 px plus 8 px of space above their text, so at least 30 px;
        // destination rows are at least 28 px.
        size.setHeight(header ? std::max(size.height(), 22) + 8 : std::max(size.height(), 28));
        return size;
    }
};

QString shortcutText(const QKeySequence& keys)
{
    // NativeText renders the keys the way the platform names them, for the tooltip.
    return keys.toString(QKeySequence::NativeText);
}

} // namespace

SidebarView::SidebarView(LibraryStore& store, WorkspaceNavigation& navigation, QWidget* parent)
    : QWidget(parent), m_store(store), m_navigation(navigation), m_list(new QTreeWidget(this)),
      m_footerIcon(new QLabel(this)), m_footerText(new QLabel(this)), m_settings(new QToolButton(this))
{
    setObjectName(QStringLiteral("sidebar"));
    setMaximumWidth(280);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* brand = new QPushButton(this);
    brand->setObjectName(QStringLiteral("brandButton"));
    brand->setFlat(true);
    brand->setFixedSize(40, 40);
    brand->setAccessibleName(QStringLiteral("Kestrivane, visão geral"));
    brand->setToolTip(QStringLiteral("Ir para a visão geral"));
    brand->setCursor(Qt::PointingHandCursor);
    auto* brandLayout = new QHBoxLayout(brand);
    brandLayout->setContentsMargins(2, 2, 2, 2);
    auto* mark = new BrandMark(36, brand);
    // Clicks pass through the mark to the brand button under it.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    brandLayout->addWidget(mark, 0, Qt::AlignCenter);
    auto* brandRow = new QHBoxLayout;
    brandRow->setContentsMargins(14, 6, 0, 8);
    brandRow->addWidget(brand);
    brandRow->addStretch();
    column->addLayout(brandRow);
    connect(brand, &QPushButton::clicked, this, [this] { m_navigation.show(Destination::overview); });

    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new SidebarDelegate(m_list));
    m_list->setIconSize(QSize(18, 18));
    m_list->setFocusPolicy(Qt::StrongFocus);
    // With the viewport unfilled, the tint painted in paintEvent shows behind the list.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setMouseTracking(true);
    for (const Destinations::Section& section : Destinations::sidebarSections()) {
        auto* header = new QTreeWidgetItem(m_list, {section.header});
        // Neither selectable nor current: clicks and the arrow keys pass over the headers.
        header->setFlags(Qt::NoItemFlags);
        QFont font = m_list->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        header->setFont(0, font);
        for (Destination page : section.rows) {
            auto* item = new QTreeWidgetItem(m_list, {Destinations::title(page)});
            // The destination is stored as an int in pageRole; the presence of that value is what
            // marks a row as selectable in the handlers and the delegate.
            item->setData(0, pageRole, static_cast<int>(page));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    column->addWidget(m_list, 1);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Ignored while followSelection is applying the navigation's choice, when the current row
        // is cleared, and for headers.
        if (m_following || !item || !item->data(0, pageRole).isValid())
            return;
        m_navigation.select(static_cast<Destination>(item->data(0, pageRole).toInt()));
    });
    // A Ctrl-click on the selected row would leave the shown page without its highlighted row.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_following && m_list->selectedItems().isEmpty())
            followSelection();
    });

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(17, 4, 10, 8);
    footer->setSpacing(8);
    m_footerIcon->setObjectName(QStringLiteral("footerIcon"));
    m_footerIcon->setAccessibleName(QString());
    m_footerText->setObjectName(QStringLiteral("footerText"));
    m_footerText->setTextFormat(Qt::PlainText);
    AppArtwork::setTone(m_footerText, AppArtwork::Tone::secondary);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    m_settings->setAutoRaise(true);
    m_settings->setFixedSize(28, 28);
    m_settings->setAccessibleName(QStringLiteral("Ajustes do Kestrivane"));
    m_settings->setToolTip(
        QStringLiteral("Abrir ajustes (%1)").arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Comma))));
    connect(m_settings, &QToolButton::clicked, this, &SidebarView::settingsRequested);
    footer->addWidget(m_footerIcon);
    footer->addWidget(m_footerText);
    footer->addStretch(1);
    footer->addSpacing(4);
    footer->addWidget(m_settings);
    column->addLayout(footer);

    connect(&m_store, &LibraryStore::dataChanged, this, &SidebarView::refresh);
    connect(&m_navigation, &WorkspaceNavigation::stateChanged, this, &SidebarView::refresh);
    connect(&m_navigation, &WorkspaceNavigation::selectionChanged, this, &SidebarView::followSelection);
    // applyIcons and refresh call row() without a null check for every destination in
    // Destinations::allCases(), so each of those destinations has to be a row built by the loop
    // above.
    applyIcons(); // and the badge and footer with them
    followSelection();
}

// A linear scan of the top-level items. Headers never match because they carry no pageRole; a page
// without a row gives nullptr.
QTreeWidgetItem* SidebarView::row(Destination page) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, pageRole).isValid() && item->data(0, pageRole).toInt() == static_cast<int>(page))
            return item;
    }
    return nullptr;
}

int SidebarView::reviewBadge() const
{
    // Returns the count that refresh last stored, not a fresh one.
    return row(Destination::review)->data(0, badgeRole).toInt();
}

void SidebarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The icons are built with colours taken from the palette, so a palette change needs new ones.
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
}

bool SidebarView::event(QEvent* event)
{
    // A modal dialog takes the pointer without a leave event: the row under it would stay lit after it.
    if (event->type() == QEvent::WindowBlocked) {
        // A synthetic Leave sent to the viewport clears the hover state that WA_Hover keeps for
        // the row under the pointer.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_list->viewport(), &leave);
    }
    return QWidget::event(event);
}

void SidebarView::paintEvent(QPaintEvent* event)
{
    // A column set apart from the page: a faint tint of the text colour and a hairline at its trailing edge.
    QPainter painter(this);
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(0.035f);
    // The window colour is laid down first so that the translucent tint over it gives the same
    // shade whatever lies behind the widget.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), tint);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.14f);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), line);
    QWidget::paintEvent(event);
}

void SidebarView::applyIcons()
{
    const QColor tint = palette().color(QPalette::WindowText);
    const QColor onSelection = palette().color(QPalette::HighlightedText);
    for (Destination page : Destinations::allCases())
        row(page)->setIcon(0, AppArtwork::symbol(Destinations::symbol(page), tint, onSelection));
    // The gear belongs to the footer row and takes its colour.
    m_settings->setIcon(
        AppArtwork::symbol(QStringLiteral("gearshape"), AppArtwork::secondaryText(palette())));
    m_settings->setIconSize(QSize(18, 18));
    refresh();
}

void SidebarView::refresh()
{
    // Counts the review queue from the store's domains, the navigation's review day and today's
    // calendar.
    const int count =
        ReviewQueue::count(m_store.data().domains, m_navigation.reviewDay(), Calendar::current());
    row(Destination::review)->setData(0, badgeRole, count);

    const bool example = m_store.isExample();
    const QString symbol =
        example ? QStringLiteral("rectangle.on.rectangle") : QStringLiteral("internaldrive");
    m_footerIcon->setProperty("symbol", symbol);
    m_footerIcon->setPixmap(AppArtwork::symbol(symbol, AppArtwork::secondaryText(palette())).pixmap(16, 16));
    m_footerText->setText(example ? QStringLiteral("Dados de exemplo") : QStringLiteral("Biblioteca local"));
}

QSize SidebarView::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    // Keeps the width between leastWidth and the 280 px maximum set in the constructor.
    least.setWidth(std::clamp(least.width(), leastWidth, maximumWidth()));
    return least;
}

void SidebarView::followSelection()
{
    // While this flag is set, the currentItemChanged and itemSelectionChanged handlers ignore the
    // changes made here, so nothing is sent back to the navigation.
    m_following = true;
    const std::optional<Destination> page = m_navigation.selection();
    if (page) {
        m_list->setCurrentItem(row(*page));
        // The row is also selected explicitly, so it is highlighted whatever selection command
        // setCurrentItem applies.
        row(*page)->setSelected(true);
    } else {
        // With no page chosen, no row is current.
        m_list->setCurrentItem(nullptr);
    }
    m_following = false;
}
