/*
 * Shows the providers page: a title over a stack that switches between an empty state and a scroll
 * area of cards, one for each group from ProviderGroups::make. The store's dataChanged signal
 * reruns refresh, which builds the whole card list anew while keeping the scroll position and
 * focus. Each card shows a tile, the name, the count line, one cost for each currency or "Custo
 * não informado", and a "Ver domínios" button that calls the openProvider callback. Groups that
 * name a provider also get "Configurar acesso", which opens one window-modal access editor at a
 * time, and a portal link.
 */
#include "portfolio/ProvidersView.h"

#include "core/LibraryStore.h"
#include "portfolio/ContentCardWidget.h"
#include "portfolio/DomainMark.h"
#include "portfolio/EmptyStateWidget.h"
#include "portfolio/ProviderGroups.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"
#include "shell/KeyboardScroll.h"
#include "shell/PageTitle.h"
#include "shell/ProviderAccessEditor.h"
#include "shell/ProviderPortalLink.h"
#include "shell/RingedRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The DomainMark color slot the tile uses. Its light or dark variant is chosen from the palette on
// every paint.
constexpr int blueIndex = 4;

// The provider's symbol on a faint blue rounded tile.
class ProviderTile : public QWidget {
public:
    static constexpr int side = 40;

    explicit ProviderTile(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("providerTile"));
        setFixedSize(side, side);
    }

protected:
    // The fill is the blue at 9% opacity, drawn as a continuous rounded rect of radius 10. The
    // 22-pixel symbol is centred by a (40 - 22) / 2 = 9 pixel offset on each side, and its color
    // is chosen against that tint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor blue = DomainMark::color(blueIndex, AppArtwork::isDark(palette()));
        QColor fill = blue;
        fill.setAlphaF(0.09);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(ContentCardWidget::continuousRect(QRectF(rect()), 10));
        const int symbol = 22;
        AppArtwork::symbol(QStringLiteral("server.rack"),
                           AppArtwork::readableOnTint(blue, fill.alphaF(), palette()))
            .paint(&painter, QRect((side - symbol) / 2, (side - symbol) / 2, symbol, symbol));
    }
};

// Takes the font by value, so the widget's own font is untouched. For example, 13 pt with factor
// 0.85 gives 11.05 pt.
QFont scaled(QFont font, qreal factor, QFont::Weight weight = QFont::Normal)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

} // namespace

ProvidersView::ProvidersView(LibraryStore& store, std::function<void(const QString&)> openProvider,
                             QWidget* parent)
    : QWidget(parent), m_store(store), m_openProvider(std::move(openProvider))
{
    setObjectName(QStringLiteral("page-providers"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(22);
    column->addWidget(new PageTitle(QStringLiteral("Provedores"),
                                    QStringLiteral("Domínios e custos anuais por provedor."), this));

    m_content = new QStackedWidget(this);
    m_empty =
        new EmptyStateWidget(QStringLiteral("server.rack"), QStringLiteral("Nenhum provedor cadastrado"),
                             QStringLiteral("O provedor informado em cada domínio aparece aqui."), m_content);
    m_content->addWidget(m_empty);
    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("providerCards"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    KeyboardScroll::pageCards(m_scroll, "provider");
    m_content->addWidget(m_scroll);
    column->addWidget(m_content, 1);

    // Connected before the first refresh, so every later store change rebuilds the cards.
    connect(&m_store, &LibraryStore::dataChanged, this, &ProvidersView::refresh);
    refresh();
}

void ProvidersView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_scroll)
        update();
}

void ProvidersView::refresh()
{
    // Groups are derived afresh on each call, costed against the current clock and calendar.
    const QList<ProviderGroup> groups = ProviderGroups::make(m_store);
    if (groups.isEmpty()) {
        m_content->setCurrentWidget(m_empty);
        // deleteLater defers destruction to the event loop, so a card widget still handling an
        // event is not destroyed under it.
        if (QWidget* old = m_scroll->takeWidget())
            old->deleteLater();
        return;
    }
    // Saved before the list is swapped out. For example, a value of 240 is reapplied to the new
    // list.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    // Every change builds the cards anew: the focus stays on the card's control, or goes to the card in the
    // place of one that went, or to one that comes back.
    const RingedCards focus(m_scroll, "provider");
    // Created without a parent, because the scroll area takes it over in setWidget.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("providerList"));
    list->setAutoFillBackground(false);
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(9);
    for (const ProviderGroup& group : groups)
        cards->addWidget(card(group, list));
    // The trailing stretch keeps the cards at the top when they are shorter than the viewport.
    cards->addStretch(1);
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(list);
    m_content->setCurrentWidget(m_scroll);
    // Sizing the list first gives the scroll bar its full range. Otherwise the saved value could
    // be clamped, for example 240 to 0.
    list->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
    focus.restore(m_scroll);
}

QWidget* ProvidersView::card(const ProviderGroup& group, QWidget* parent)
{
    auto* card = new ContentCardWidget(parent);
    card->setObjectName(QStringLiteral("providerCard"));
    // Tags the card with the group name under the same property key that is passed to
    // KeyboardScroll::pageCards and RingedCards.
    card->setProperty("provider", group.name);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new ProviderTile(card), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    // A long name or account label shortens, so the card keeps to the list's width.
    auto* name = new ElidedLabel(group.name, scaled(font(), 1.0, QFont::Bold), card);
    name->setObjectName(QStringLiteral("providerName"));
    names->addWidget(name);
    auto* count = new ElidedLabel(group.countLine, scaled(font(), 0.85), card);
    count->setObjectName(QStringLiteral("providerCount"));
    AppArtwork::setTone(count, AppArtwork::Tone::secondary);
    names->addWidget(count);
    header->addLayout(names, 1);
    auto* costs = new QVBoxLayout;
    costs->setSpacing(2);
    if (group.totals.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Custo não informado"), card);
        none->setObjectName(QStringLiteral("providerCost"));
        none->setFont(scaled(font(), 0.96));
        AppArtwork::setTone(none, AppArtwork::Tone::secondary);
        costs->addWidget(none, 0, Qt::AlignRight);
    } else {
        // One right-aligned label for each currency total, each tagged with its currency code.
        for (const FinanceFormat::CurrencyAmount& total : group.totals) {
            auto* cost = new QLabel(FinanceFormat::money(total.amount, total.currency), card);
            cost->setObjectName(QStringLiteral("providerCost"));
            cost->setProperty("currency", total.currency);
            costs->addWidget(cost, 0, Qt::AlignRight);
        }
    }
    header->addLayout(costs);
    column->addLayout(header);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(14);
    const QFont callout = scaled(font(), 0.96);
    auto* open = new QPushButton(QStringLiteral("Ver domínios"), card);
    open->setObjectName(QStringLiteral("openProvider"));
    open->setFont(callout);
    open->setAutoDefault(false);
    // The name is captured by value because the group list is discarded when refresh returns. The
    // callback may be empty, so it is checked first.
    connect(open, &QPushButton::clicked, this, [this, name = group.name] {
        if (m_openProvider)
            m_openProvider(name);
    });
    actions->addWidget(open);
    // Only groups whose first domain names a provider get the access button and the portal link.
    // Other groups only get the stretch after "Ver domínios".
    if (group.hasProvider()) {
        auto* access = new QPushButton(QStringLiteral("Configurar acesso"), card);
        access->setObjectName(QStringLiteral("configureAccess"));
        access->setFont(callout);
        access->setAutoDefault(false);
        connect(access, &QPushButton::clicked, this, [this, name = group.name] { editAccess(name); });
        actions->addWidget(access);
        actions->addStretch(1);
        auto* link = new ProviderPortalLink(m_store, group.name, card);
        link->setFont(callout);
        actions->addWidget(link);
    } else {
        actions->addStretch(1);
    }
    column->addLayout(actions);
    return card;
}

void ProvidersView::editAccess(const QString& name)
{
    // Only one editor at a time. The guarded pointer goes null once the delete-on-close sheet is
    // destroyed, which lets another open.
    if (m_sheet)
        return;
    const ProviderAccess held = ProviderGroups::accessProfile(m_store, name);
    // The editor receives the profile's name and the stored profile for it, which is absent when
    // accessProfile had to make a new one.
    auto* sheet = new ProviderAccessEditor(m_store, held.provider, m_store.profile(held.provider), this);
    m_sheet = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // open() shows the window-modal sheet and returns at once, so the page keeps running its event
    // loop.
    sheet->open();
}
