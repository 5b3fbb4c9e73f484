/*
 * Builds the price comparison page inside one scroll area: a segmented mode control above a
 * section layout holding either the long-lived domain section or an extension-prices section
 * created on demand. The names, mode and horizon live in MarketSearchSession. The mode control and
 * the chips' remove buttons write to it, and its priceModeChanged, shortlistChanged and
 * comparisonHorizonChanged signals drive showMode, refreshDomains and the comparison. Within the
 * domain section, an empty shortlist shows a discovery panel under a refresh bar, while a
 * non-empty one shows removable chips in a grid above the comparison. The wishlist menu is
 * refilled each time it opens, and the discover buttons are restyled on palette changes.
 */
#include "market/PricesView.h"

#include "core/LibraryStore.h"
#include "market/ExtensionPrices.h"
#include "market/MarketComparisonSheet.h"
#include "market/MarketPriceRefresh.h"
#include "market/MarketPriceRefreshView.h"
#include "market/MarketPrices.h"
#include "market/MarketSearchSession.h"
#include "market/MarketSegmentedControl.h"
#include "market/MarketTableWidget.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"
#include "shell/PageTitle.h"
#include "shell/TabChain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Segment ids of m_mode, mapped to PriceComparisonMode in the constructor's handler and back to a
// segment in showMode.
constexpr int modeDomains = 0;
constexpr int modeExtensions = 1;

// Columns of at least `minimum` pixels, as many as fit, sharing the width equally; items fill them row by
// row.
class ChipGridLayout : public MarketStyle::ArrangedLayout {
public:
    ChipGridLayout(QWidget* parent, int minimum, int spacing)
        : ArrangedLayout(parent), m_minimum(minimum), m_gap(spacing)
    {
        setContentsMargins(0, 0, 0, 0);
    }

    // Prefers one column's width and the height the items need when stacked in that single column.
    QSize sizeHint() const override { return {m_minimum, heightForWidth(m_minimum)}; }
    QSize minimumSize() const override { return {m_minimum, 0}; }

private:
    int arrange(const QRect& rect, bool place) const override
    {
        if (m_items.isEmpty())
            return 0;
        // Column count counts the gap after each column, including a virtual one after the last:
        // at 600 px with minimum 180 and gap 8, (600 + 8) / 188 gives 3 columns. A rect narrower
        // than the minimum still gets one column.
        const int columns = std::max(1, (rect.width() + m_gap) / (m_minimum + m_gap));
        // Remaining width split equally: (600 - 2 × 8) / 3 gives 194 px columns, placed at x
        // offsets 0, 202 and 404.
        const int width = std::max(1, (rect.width() - (columns - 1) * m_gap) / columns);
        int y = rect.y();
        for (qsizetype start = 0; start < m_items.size(); start += columns) {
            int height = 0;
            for (qsizetype i = start; i < std::min(m_items.size(), start + columns); ++i) {
                QLayoutItem* item = m_items[i];
                // A row is as tall as its tallest item, asking height-for-width items (such as
                // ChipName) at the column width.
                height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(width)
                                                                    : item->sizeHint().height());
            }
            // With place false the same walk only measures, so heightForWidth and setGeometry
            // share one rule.
            if (place) {
                for (qsizetype i = start; i < std::min(m_items.size(), start + columns); ++i) {
                    const int column = int(i - start);
                    m_items[i]->setGeometry(QRect(rect.x() + column * (width + m_gap), y, width, height));
                }
            }
            y += height + m_gap;
        }
        // Drops the gap added after the last row: row heights 20 and 36 give 20 + 8 + 36 = 64.
        return y - m_gap - rect.y();
    }

    int m_minimum;
    int m_gap;
};

// A chip's name in at most two lines, broken after its dots and hyphens where it must; when even two are not
// enough, the second line is cut in its middle as every domain name is, keeping the extension, and the whole
// name is in the tooltip.
class ChipName : public QWidget {
public:
    ChipName(const QString& name, const QFont& font, QWidget* parent) : QWidget(parent), m_name(name)
    {
        setObjectName(QStringLiteral("chipName"));
        setFont(font);
        setAccessibleName(name);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_name; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // At most two lines are ever drawn, so longer names are still given two lines' height; an
        // empty name yields no lines and zero height.
        return int(std::min<qsizetype>(2, lines(width).size())) * fontMetrics().lineSpacing();
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_name) + 1, fontMetrics().lineSpacing()};
    }
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().averageCharWidth() * 6, fontMetrics().lineSpacing()};
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        // The whole name is offered only when it breaks into more than two lines, the case where
        // paintEvent crowds the leftover into the second line.
        if (lines(width()).size() > 2) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_name, this);
        } else {
            QToolTip::hideText();
            // Ignoring the event while returning true lets Qt pass the tooltip request on to the
            // parent widgets instead of showing one here.
            event->ignore();
        }
        return true;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList parts = lines(width());
        const int spacing = fontMetrics().lineSpacing();
        // Centres the one or two lines vertically; clamped to 0 when the widget is shorter than
        // the text.
        const int top = std::max(0, (height() - int(std::min<qsizetype>(2, parts.size())) * spacing) / 2);
        for (qsizetype i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) {
            // The second line carries everything left over.
            const QString line = i == 1 ? parts.mid(1).join(QString()) : parts[i];
            painter.drawText(QRect(0, top + int(i) * spacing, width(), spacing),
                             Qt::AlignLeft | Qt::AlignVCenter, ElidedText::domain(line, font(), width()));
        }
    }

private:
    // The name cut into lines that fit `width`, at a dot or hyphen when one fits, else anywhere.
    QStringList lines(int width) const
    {
        const QFontMetrics metrics = fontMetrics();
        QStringList out;
        QString rest = m_name;
        while (!rest.isEmpty()) {
            qsizetype fit = rest.size();
            // Shrinks the prefix one character at a time until it fits, but never below one
            // character, so each pass consumes text and the loop ends even when a single glyph is
            // wider than `width`.
            while (fit > 1 && metrics.horizontalAdvance(rest.left(fit)) > width)
                --fit;
            // Only a prefix cut short looks for a break point; a rest that fits whole becomes the
            // last line as it is.
            if (fit < rest.size()) {
                const qsizetype dot =
                    std::max(rest.lastIndexOf(u'.', fit - 1), rest.lastIndexOf(u'-', fit - 1));
                // Breaks after the last dot or hyphen inside the fitting prefix. With
                // "meu-site.com.br" and ten characters fitting, the dot at index 8 beats the
                // hyphen at 3, giving "meu-site." then "com.br". A separator at index 0 is not
                // used.
                if (dot > 0)
                    fit = dot + 1;
            }
            out.append(rest.left(fit));
            rest = rest.mid(fit);
        }
        return out;
    }

    QString m_name;
};

// One name of the comparison on the faintest fill, with its remove button.
class Chip : public QWidget {
public:
    Chip(const QString& name, std::function<void()> remove, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("comparisonChip"));
        setProperty("domain", name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(3);
        auto* label = new ChipName(name, MarketStyle::scaled(font(), 12, QFont::Medium), this);
        row->addWidget(label, 1);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("removeChip"));
        close->setAutoRaise(true);
        // The name in the accessible name and tooltip tells the remove buttons of different chips
        // apart.
        close->setAccessibleName(QStringLiteral("Remover da comparação: ") + name);
        close->setToolTip(close->accessibleName());
        close->setCursor(Qt::PointingHandCursor);
        AppArtwork::setButtonSymbol(close, QStringLiteral("xmark.circle"));
        connect(close, &QToolButton::clicked, this, std::move(remove));
        row->addWidget(close, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        // The fill is the text colour made nearly transparent: 8% on a dark window (lightness
        // under 0.5), 5% on a light one.
        fill.setAlphaF(palette().color(QPalette::Window).lightnessF() < 0.5 ? 0.08f : 0.05f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(ContentCardWidget::continuousRect(QRectF(rect()), 7));
    }
};

// Its colour follows the page's palette (`paintDiscoverButtons`).
QPushButton* linkButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

PricesView::PricesView(LibraryStore& store, MarketSearchSession& session, const QString& initialTLD,
                       std::function<void()> discover, QWidget* parent)
    : QWidget(parent), m_store(store), m_session(session), m_initialTLD(initialTLD),
      m_discover(std::move(discover))
{
    setObjectName(QStringLiteral("page-prices"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pricesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area's own focus is turned off.
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    // A page wider than the least window (a larger font, five-digit prices) scrolls sideways, never cut.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("pricesContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(20);
    scroll->setWidget(content);

    column->addWidget(new PageTitle(
        QStringLiteral("Comparar preços"),
        QStringLiteral("Compare nomes, provedores e o custo de manter cada domínio."), content));

    m_mode = new MarketSegmentedControl(content);
    m_mode->setObjectName(QStringLiteral("priceMode"));
    m_mode->setAccessibleName(QStringLiteral("Comparar"));
    m_mode->addSegment(QStringLiteral("Por domínio"), modeDomains);
    m_mode->addSegment(QStringLiteral("Por extensão"), modeExtensions);
    column->addWidget(m_mode, 0, Qt::AlignLeft);

    // Holds the domain section and, only in extension mode, the ExtensionPrices section after it;
    // showMode adds and removes the latter here.
    m_sections = new QVBoxLayout;
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(0);
    column->addLayout(m_sections);
    // The stretch keeps short sections at the top instead of spreading them over the page.
    column->addStretch(1);

    // The domain section lives as long as the page, so that its text and message survive a mode switch.
    m_domains = new QWidget(content);
    m_domains->setObjectName(QStringLiteral("domainSection"));
    auto* domains = new QVBoxLayout(m_domains);
    domains->setContentsMargins(0, 0, 0, 0);
    domains->setSpacing(14);
    m_sections->addWidget(m_domains);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Domínios para comparar"), m_domains);
    heading->setObjectName(QStringLiteral("domainsHeading"));
    heading->setFont(MarketStyle::scaled(font(), 15, QFont::Bold));
    header->addWidget(heading);
    header->addStretch(1);
    m_headerDiscover = linkButton(QStringLiteral("Descobrir nomes"), m_domains);
    m_headerDiscover->setObjectName(QStringLiteral("headerDiscover"));
    connect(m_headerDiscover, &QPushButton::clicked, this, [this] {
        if (m_discover)
            m_discover();
    });
    header->addWidget(m_headerDiscover);
    domains->addLayout(header);

    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    m_input = new QLineEdit(m_domains);
    m_input->setObjectName(QStringLiteral("domainInput"));
    m_input->setPlaceholderText(QStringLiteral("exemplo.com.br"));
    m_input->setAccessibleName(QStringLiteral("Domínio para comparar"));
    m_input->setMinimumHeight(30);
    // Add is enabled only while the field holds non-blank text.
    connect(m_input, &QLineEdit::textChanged, this, &PricesView::updateAddButton);
    // Enter and the Add button take the same path, with fromWishlist false so a successful add
    // clears and refocuses the field.
    connect(m_input, &QLineEdit::returnPressed, this, [this] { add(m_input->text(), false); });
    inputRow->addWidget(m_input, 1);
    m_add = new QPushButton(QStringLiteral("Adicionar"), m_domains);
    m_add->setObjectName(QStringLiteral("addDomain"));
    m_add->setAutoDefault(false);
    m_add->setMinimumHeight(30);
    connect(m_add, &QPushButton::clicked, this, [this] { add(m_input->text(), false); });
    inputRow->addWidget(m_add);
    m_wishes = new QPushButton(QStringLiteral("Lista de interesse"), m_domains);
    m_wishes->setObjectName(QStringLiteral("wishMenu"));
    m_wishes->setAutoDefault(false);
    m_wishes->setMinimumHeight(30);
    // The menu is filled on aboutToShow, so each opening reflects the store's wishes and the
    // shortlist at that moment.
    m_wishMenu = new QMenu(m_wishes);
    m_wishMenu->setObjectName(QStringLiteral("wishMenuList"));
    connect(m_wishMenu, &QMenu::aboutToShow, this, &PricesView::fillWishMenu);
    m_wishes->setMenu(m_wishMenu);
    inputRow->addWidget(m_wishes);
    domains->addLayout(inputRow);

    // Hidden until add reports an issue; add sets its text and visibility together.
    m_issue = new MarketStyle::SymbolLabel(QStringLiteral("exclamationmark.circle"), QString(),
                                           MarketStyle::callout(font()), m_domains);
    m_issue->setObjectName(QStringLiteral("domainIssue"));
    m_issue->setVisible(false);
    domains->addWidget(m_issue);

    // Without names: the refresh bar of the featured and wished extensions, and the way to discovery.
    m_emptyArea = new QWidget(m_domains);
    m_emptyArea->setObjectName(QStringLiteral("domainsEmpty"));
    m_emptyLayout = new QVBoxLayout(m_emptyArea);
    m_emptyLayout->setContentsMargins(0, 0, 0, 0);
    m_emptyLayout->setSpacing(14);
    auto* panel = new ContentCardWidget(m_emptyArea);
    panel->setObjectName(QStringLiteral("discoverPanel"));
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(18, 18, 18, 18);
    panelColumn->setSpacing(9);
    auto* still = new QLabel(QStringLiteral("Ainda procurando um nome?"), panel);
    still->setObjectName(QStringLiteral("discoverTitle"));
    QFont serif = MarketStyle::scaled(font(), 23, QFont::Medium);
    serif.setFamilies({QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    still->setFont(serif);
    panelColumn->addWidget(still);
    QLabel* describe =
        MarketStyle::note(QStringLiteral("Descreva seu projeto para encontrar nomes que combinem com ele e "
                                         "comparar os custos aqui."),
                          panel);
    panelColumn->addWidget(describe);
    m_discoverButton = new QPushButton(QStringLiteral("Descobrir nomes"), panel);
    m_discoverButton->setObjectName(QStringLiteral("discoverButton"));
    m_discoverButton->setAutoDefault(false);
    m_discoverButton->setCursor(Qt::PointingHandCursor);
    connect(m_discoverButton, &QPushButton::clicked, this, [this] {
        if (m_discover)
            m_discover();
    });
    panelColumn->addWidget(m_discoverButton, 0, Qt::AlignLeft);
    m_emptyLayout->addWidget(panel);
    domains->addWidget(m_emptyArea);
    // Needs both discover buttons already built; later palette changes restyle them through
    // changeEvent.
    paintDiscoverButtons();

    m_chips = new QWidget(m_domains);
    m_chips->setObjectName(QStringLiteral("comparisonChips"));
    // The grid becomes m_chips' layout, which rebuildChips later reaches through layout(): columns
    // of at least 180 px with 8 px gaps.
    new ChipGridLayout(m_chips, 180, 8);
    domains->addWidget(m_chips);

    // The comparison reads and writes the horizon only through the session, and hears changes
    // through the horizonChanged connection below.
    m_comparison = new MarketComparisonContent(
        m_store, m_session.shortlist(), [this] { return m_session.comparisonHorizon(); },
        [this](MarketCostHorizon horizon) { m_session.setComparisonHorizon(horizon); }, m_domains);
    domains->addWidget(m_comparison);

    // The control only writes the mode to the session; showMode, driven by priceModeChanged, is
    // what switches the sections.
    connect(m_mode, &MarketSegmentedControl::currentIdChanged, this, [this](int id) {
        m_session.setPriceMode(id == modeExtensions ? PriceComparisonMode::extensions
                                                    : PriceComparisonMode::domains);
    });
    connect(&m_session, &MarketSearchSession::priceModeChanged, this, &PricesView::showMode);
    connect(&m_session, &MarketSearchSession::shortlistChanged, this, &PricesView::refreshDomains);
    connect(&m_session, &MarketSearchSession::comparisonHorizonChanged, m_comparison,
            &MarketComparisonContent::horizonChanged);
    // The scope bar exists only while the shortlist is empty, so store changes refresh it only
    // then; otherwise refreshScope would build a bar for a page showing names.
    connect(&m_store, &LibraryStore::dataChanged, this, [this] {
        m_wishes->setVisible(!m_store.data().wishes.isEmpty());
        if (m_session.shortlist().isEmpty())
            refreshScope();
    });

    // Order of the first pass: Add's state from the empty field, then visibilities, scope bar,
    // chips and comparison from the session, and last the mode, which may hide the domain section
    // already filled.
    updateAddButton();
    refreshDomains();
    showMode();
}

void PricesView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintDiscoverButtons();
}

void PricesView::showMode()
{
    const bool extensions = m_session.priceMode() == PriceComparisonMode::extensions;
    m_mode->setCurrentId(extensions ? modeExtensions : modeDomains);
    // The domain section is only hidden, never destroyed, in extension mode.
    m_domains->setVisible(!extensions);
    if (extensions && !m_extensionPrices) {
        // Created anew at each switch, from the window's price extension.
        m_extensionPrices = new ExtensionPrices(m_store, m_initialTLD, this);
        m_sections->addWidget(m_extensionPrices);
        m_extensionPrices->show();
    } else if (!extensions && m_extensionPrices) {
        // Removed from the layout and hidden at once, and deleted only when control returns to the
        // event loop; the pointer is cleared so extensionPrices() gives null in domain mode.
        m_sections->removeWidget(m_extensionPrices);
        m_extensionPrices->hide();
        m_extensionPrices->deleteLater();
        m_extensionPrices = nullptr;
    }
}

void PricesView::add(const QString& name, bool fromWishlist)
{
    // The outcome decides the message: its issue is shown, and an absent issue clears and hides
    // the label.
    const MarketPrices::AddOutcome outcome = MarketPrices::add(m_session, m_store.data(), name);
    m_issue->setText(outcome.issue.value_or(QString()));
    m_issue->setVisible(outcome.issue.has_value());
    // A name picked from the wishlist menu leaves whatever the user was typing in place.
    if (outcome.added && !fromWishlist) {
        m_input->clear();
        m_input->setFocus(Qt::OtherFocusReason);
    }
}

void PricesView::refreshDomains()
{
    const QStringList& shortlist = m_session.shortlist();
    const bool empty = shortlist.isEmpty();
    // With no names the discovery panel carries its own button, so the header's copy is shown only
    // beside a list.
    m_headerDiscover->setVisible(!empty);
    m_wishes->setVisible(!m_store.data().wishes.isEmpty());
    m_emptyArea->setVisible(empty);
    m_chips->setVisible(!empty);
    m_comparison->setVisible(!empty);
    if (empty) {
        refreshScope();
    } else if (m_scopeBar) {
        // The bar of the empty page is built only while there are no names.
        m_emptyLayout->removeWidget(m_scopeBar);
        m_scopeBar->hide();
        m_scopeBar->deleteLater();
        m_scopeBar = nullptr;
    }
    // Chips rebuild only when the shortlist differs from the one last shown, but the comparison
    // always receives the current list.
    rebuildChips();
    m_comparison->setDomains(shortlist);
}

void PricesView::refreshScope()
{
    const MarketPrices::RefreshScope scope =
        MarketPrices::emptyPageRefreshScope(m_store.data(), &m_reductions);
    // The first call builds the bar with the scope and puts it at the top of the empty area, so it
    // returns without updating; later calls update the existing bar in place.
    if (!m_scopeBar) {
        m_scopeBar =
            new MarketPriceRefreshView(m_store, scope.tlds, false, {}, scope.description, m_emptyArea);
        m_scopeBar->setObjectName(QStringLiteral("scopeRefresh"));
        m_emptyLayout->insertWidget(0, m_scopeBar);
        m_scopeBar->show();
        // Above "Descobrir nomes", it comes before it on Tab too.
        TabChain::precede(m_discoverButton, TabChain::stops(m_scopeBar));
        return;
    }
    m_scopeBar->controller()->setScopeDescription(scope.description);
    m_scopeBar->setTlds(scope.tlds);
}

void PricesView::rebuildChips()
{
    const QStringList& shortlist = m_session.shortlist();
    // Skips rebuilding when the list is unchanged, which keeps existing chips and their focus.
    if (shortlist == m_shownChips)
        return;
    m_shownChips = shortlist;
    QLayout* grid = m_chips->layout();
    // MarketStyle::clear empties the grid before the chips are created again in shortlist order.
    MarketStyle::clear(grid);
    for (const QString& name : shortlist) {
        auto* chip = new Chip(
            name, [this, name] { m_session.removeFromComparison(name); }, m_chips);
        grid->addWidget(chip);
        chip->show();
    }
    // The chips lie above the comparison: their "×" come before its controls on Tab.
    TabChain::follow(m_discoverButton, TabChain::stops(m_chips));
}

void PricesView::fillWishMenu()
{
    const QList<MarketPrices::WishMenuItem> items =
        MarketPrices::wishMenu(m_store.data(), m_session.shortlist(), &m_reductions);
    // Thousands of wishes make thousands of entries: kept while the same wishes are listed in the same order.
    const QList<QAction*> actions = m_wishMenu->actions();
    // Reuse needs the menu's actions, the new items and the last shown items all to be the same
    // length, and the ids and titles to match pairwise. A renamed or reordered wish forces a full
    // rebuild.
    const bool same =
        actions.size() == items.size() && m_shownWishItems.size() == items.size() &&
        std::equal(items.cbegin(), items.cend(), m_shownWishItems.cbegin(),
                   [](const auto& a, const auto& b) { return a.wishID == b.wishID && a.title == b.title; });
    if (same) {
        for (qsizetype i = 0; i < items.size(); ++i)
            actions[i]->setEnabled(items[i].enabled);
        // The stored items are replaced even on reuse, so the next comparison sees the enabled
        // states just applied.
        m_shownWishItems = items;
        return;
    }
    m_shownWishItems = items;
    m_wishMenu->clear();
    for (const MarketPrices::WishMenuItem& item : items) {
        QAction* action = m_wishMenu->addAction(item.title);
        action->setEnabled(item.enabled);
        // The action captures the title, which add receives as the domain name, with fromWishlist
        // true.
        connect(action, &QAction::triggered, this, [this, name = item.title] { add(name, true); });
    }
}

void PricesView::updateAddButton()
{
    // Trimmed first, so blanks alone leave Add disabled.
    m_add->setEnabled(!m_input->text().trimmed().isEmpty());
}

void PricesView::paintDiscoverButtons()
{
    // %1 is the palette's link colour and %2 the ring room used as padding; the button has no
    // border or fill, only link-coloured text underlined on hover.
    m_headerDiscover->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; padding: %2px; color: %1; }"
                       "QPushButton:hover { text-decoration: underline; }")
            .arg(AppArtwork::linkText(palette()).name(), QString::number(AppArtwork::ringRoom)));
    // The prominent button: the accent filled, its text and symbol in the colour drawn on the accent.
    m_discoverButton->setIcon(
        AppArtwork::symbol(QStringLiteral("sparkles"), palette().color(QPalette::HighlightedText)));
    // Hover and press states use the highlight colour 10% lighter and 10% darker, so the button
    // stays in the palette's accent.
    m_discoverButton->setStyleSheet(
        QStringLiteral("QPushButton { background: palette(highlight); color: palette(highlighted-text);"
                       " border: none; border-radius: 6px; padding: 6px 14px; }"
                       "QPushButton:hover { background: %1; }"
                       "QPushButton:pressed { background: %2; }")
            .arg(palette().color(QPalette::Highlight).lighter(110).name(),
                 palette().color(QPalette::Highlight).darker(110).name()));
}
