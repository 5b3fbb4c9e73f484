#include "shell/SidebarView.h"

#include "core/LibraryStore.h"
#include "overview/ReviewQueue.h"
#include "shell/AppArtwork.h"
#include "shell/BrandMark.h"
#include "shell/WorkspaceNavigation.h"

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

namespace {

// Draws the count badge at the trailing end of a row; section headers are drawn plain and small.
class SidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int count = index.data(SidebarView::badgeRole).toInt();
        if (count <= 0)
            return;
        const QString text = QString::number(count);
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        const QFontMetrics metrics(font);
        const int h = metrics.height() + 2;
        const int w = std::max(h, metrics.horizontalAdvance(text) + 12);
        const QRect badge(option.rect.right() - w - 8, option.rect.center().y() - h / 2, w, h);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = option.palette.color(QPalette::WindowText);
        fill.setAlphaF(0.12f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(badge, h / 2.0, h / 2.0);
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->setFont(font);
        painter->drawText(badge, Qt::AlignCenter, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 28));
        return size;
    }
};

QString shortcutText(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::NativeText);
}

} // namespace

SidebarView::SidebarView(LibraryStore& store, WorkspaceNavigation& navigation, QWidget* parent)
    : QWidget(parent), m_store(store), m_navigation(navigation), m_list(new QTreeWidget(this)),
      m_footerIcon(new QLabel(this)), m_footerText(new QLabel(this)), m_settings(new QToolButton(this))
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(196);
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
    m_list->viewport()->setAutoFillBackground(false);
    for (const Destinations::Section& section : Destinations::sidebarSections()) {
        auto* header = new QTreeWidgetItem(m_list, {section.header});
        header->setFlags(Qt::ItemIsEnabled);
        QFont font = m_list->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        header->setFont(0, font);
        header->setForeground(0, palette().brush(QPalette::PlaceholderText));
        for (Destination page : section.rows) {
            auto* item = new QTreeWidgetItem(m_list, {Destinations::title(page)});
            item->setData(0, pageRole, static_cast<int>(page));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    column->addWidget(m_list, 1);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_following || !item || !item->data(0, pageRole).isValid())
            return;
        m_navigation.select(static_cast<Destination>(item->data(0, pageRole).toInt()));
    });

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(17, 4, 10, 8);
    footer->setSpacing(8);
    m_footerIcon->setObjectName(QStringLiteral("footerIcon"));
    m_footerIcon->setAccessibleName(QString());
    m_footerText->setObjectName(QStringLiteral("footerText"));
    m_footerText->setTextFormat(Qt::PlainText);
    m_footerText->setForegroundRole(QPalette::PlaceholderText);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    m_settings->setAutoRaise(true);
    m_settings->setFixedSize(28, 28);
    m_settings->setAccessibleName(QStringLiteral("Ajustes do Kestrivane"));
    m_settings->setToolTip(QStringLiteral("Abrir ajustes (%1)").arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Comma))));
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
    applyIcons();
    refresh();
    followSelection();
}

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
    return row(Destination::review)->data(0, badgeRole).toInt();
}

void SidebarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
}

void SidebarView::applyIcons()
{
    const QColor tint = palette().color(QPalette::WindowText);
    for (Destination page : Destinations::allCases())
        row(page)->setIcon(0, AppArtwork::symbol(Destinations::symbol(page), tint));
    m_settings->setIcon(AppArtwork::symbol(QStringLiteral("gearshape"), tint));
    m_settings->setIconSize(QSize(18, 18));
    refresh();
}

void SidebarView::refresh()
{
    const int count = ReviewQueue::count(m_store.data().domains, m_navigation.reviewDay(), Calendar::current());
    row(Destination::review)->setData(0, badgeRole, count);

    const bool example = m_store.isExample();
    const QString symbol = example ? QStringLiteral("rectangle.on.rectangle") : QStringLiteral("internaldrive");
    m_footerIcon->setProperty("symbol", symbol);
    m_footerIcon->setPixmap(AppArtwork::symbol(symbol, palette().color(QPalette::PlaceholderText)).pixmap(16, 16));
    m_footerText->setText(example ? QStringLiteral("Dados de exemplo") : QStringLiteral("Biblioteca local"));
}

void SidebarView::followSelection()
{
    m_following = true;
    const std::optional<Destination> page = m_navigation.selection();
    if (page)
        m_list->setCurrentItem(row(*page));
    else
        m_list->setCurrentItem(nullptr);
    m_following = false;
}
