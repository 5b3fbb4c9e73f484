/*
 * Shows what a list of domains costs with each provider, one block per currency, and keeps that
 * view in step with the library. MarketComparisonContent builds a fresh MarketComparison on every
 * store change, domain list change or horizon change. It compares each part with the value it last
 * showed and rebuilds only what differs: the refresh bar and manual-price buttons when the
 * extensions change, the currency blocks when the groups or the horizon change, and the unquoted
 * box and conflicts on their own. GroupBlock and its rows are reused by currency and by Offer::id,
 * so unchanged offers keep their widgets and focus. MarketComparisonSheet wraps the content in a
 * dialog and owns the horizon: the content reads it through one callback and changes it through
 * another, which calls horizonChanged back.
 */
#include "market/MarketComparisonSheet.h"

#include "core/LibraryStore.h"
#include "core/MarketData.h"
#include "core/MarketReference.h"
#include "market/MarketPriceRefreshView.h"
#include "market/MarketPriceSheet.h"
#include "market/MarketPrices.h"
#include "market/MarketSegmentedControl.h"
#include "market/MarketTableWidget.h"
#include "market/QuoteConfirmationLabelWidget.h"
#include "market/QuoteConflicts.h"
#include "market/QuoteEditor.h"
#include "market/QuoteHistorySheet.h"
#include "market/sources/MarketRegistrationLinksView.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/DesktopOpen.h"
#include "shell/ElidedLabel.h"
#include "shell/PageTitle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Plain text, so a domain or provider name is never read as rich text.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Its items on one line while they fit there at their own widths, the last one at the trailing edge; else
// each on a line of its own at the leading edge, so that a larger font never holds the page wider than its
// view.
class WrappingRowLayout : public MarketStyle::ArrangedLayout {
public:
    // No margins, so the row lines up with the column it sits in.
    explicit WrappingRowLayout(int spacing)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }

    // addChildLayout makes this layout the nested one's parent before addItem lists it among the
    // items that arrange and the size methods walk.
    void addLayout(QLayout* layout)
    {
        addChildLayout(layout);
        addItem(layout);
    }
    // The one-line size is the sum of the visible items' widths plus a spacing between each pair,
    // as tall as the tallest. For example, items 120 and 200 wide with spacing 8 give 328.
    QSize sizeHint() const override
    {
        QSize row(0, 0);
        const QList<QLayoutItem*> items = shown();
        for (const QLayoutItem* item : items)
            row = QSize(row.width() + item->sizeHint().width(),
                        std::max(row.height(), item->sizeHint().height()));
        row.rwidth() += spacing() * std::max<int>(0, int(items.size()) - 1);
        return row;
    }
    // In the stacked form each item has a line of its own, so the least width is the widest single
    // item; the height is what heightForWidth reports at that width.
    QSize minimumSize() const override
    {
        int width = 0;
        for (const QLayoutItem* item : shown())
            width = std::max(width, item->minimumSize().width());
        return {width, heightForWidth(width)};
    }

private:
    // Hidden widgets report isEmpty, so whichever manual-price button is hidden takes neither room
    // nor spacing.
    QList<QLayoutItem*> shown() const
    {
        QList<QLayoutItem*> out;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty())
                out.append(item);
        return out;
    }

    // With place false this only measures: it returns the height the items need in `rect` and
    // moves nothing.
    int arrange(const QRect& rect, bool place) const override
    {
        const QList<QLayoutItem*> items = shown();
        const QSize row = sizeHint();
        // The whole one-line width must fit; otherwise every item goes to a line of its own, never
        // a partial wrap.
        if (row.width() <= rect.width()) {
            int x = rect.x();
            for (qsizetype i = 0; place && i < items.size(); ++i) {
                const QSize hint = items[i]->sizeHint();
                // The last of two or more items sits flush at the trailing edge; a lone item stays
                // at the leading edge. QRect::right is x + width − 1, hence the +1: for x 0, width
                // 500 and a last item 200 wide, left is 300.
                const int left = i > 0 && i == items.size() - 1 ? rect.right() + 1 - hint.width() : x;
                items[i]->setGeometry(
                    QRect(left, rect.y() + (row.height() - hint.height()) / 2, hint.width(), hint.height()));
                x += hint.width() + spacing();
            }
            return row.height();
        }
        int y = rect.y();
        for (QLayoutItem* item : items) {
            const QSize hint = item->sizeHint();
            if (place)
                item->setGeometry(QRect(rect.x(), y, std::min(hint.width(), rect.width()), hint.height()));
            y += hint.height() + spacing();
        }
        // The loop adds a spacing after the last item too, so one is taken back; no items need no
        // height.
        return items.isEmpty() ? 0 : y - spacing() - rect.y();
    }
};

// The framed box of the names without a price: the tables' frame with 14 of padding all round.
class UnquotedBox : public MarketTableWidget {
public:
    explicit UnquotedBox(QWidget* parent) : MarketTableWidget(2, 8, 14, parent) {}
};

} // namespace

// m_comparison starts from empty inputs so it is valid before the first recompute; the first
// recompute treats every part as changed anyway, because m_built is still false.
MarketComparisonContent::MarketComparisonContent(LibraryStore& store, const QStringList& domains,
                                                 std::function<MarketCostHorizon()> horizon,
                                                 std::function<void(MarketCostHorizon)> setHorizon,
                                                 QWidget* parent)
    : QWidget(parent), m_store(store), m_domains(domains), m_horizon(std::move(horizon)),
      m_setHorizon(std::move(setHorizon)), m_comparison({}, {}, MarketCostHorizon::three, {}),
      m_shownHorizon(m_horizon())
{
    setObjectName(QStringLiteral("comparisonContent"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Shown instead of the body while the comparison has no extension, that is, while no entry is
    // a usable domain name.
    m_empty = new EmptyStateWidget(
        QStringLiteral("tag"), QStringLiteral("Escolha domínios para comparar"),
        QStringLiteral("Adicione um domínio para ver os valores de registro e renovação."), this);
    m_empty->setObjectName(QStringLiteral("comparisonEmpty"));
    outer->addWidget(m_empty);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("comparisonBody"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    outer->addWidget(m_body);

    // The bar gets the extensions to refresh through setTlds in recompute.
    m_refreshBar = new MarketPriceRefreshView(m_store, {}, false, {}, std::nullopt, m_body);
    column->addWidget(m_refreshBar);

    // The period picker and the manual-price buttons share one row that stacks when the page is
    // too narrow for it.
    auto* header = new WrappingRowLayout(8);
    auto* period = new QHBoxLayout;
    period->setSpacing(8);
    auto* periodTitle = new QLabel(QStringLiteral("Período"), m_body);
    period->addWidget(periodTitle);
    m_period = new MarketSegmentedControl(m_body);
    m_period->setObjectName(QStringLiteral("comparisonPeriod"));
    m_period->setAccessibleName(QStringLiteral("Período"));
    // Each segment's id is the horizon's raw value, which fromRawValue turns back into a horizon
    // below.
    for (const MarketCostHorizon h : MarketCostHorizons::allCases())
        m_period->addSegment(MarketCostHorizons::label(h), MarketCostHorizons::rawValue(h));
    m_period->setCurrentId(MarketCostHorizons::rawValue(m_shownHorizon));
    // The choice goes out only when it differs from the current horizon. recompute also sets the
    // current id, and any signal that raises finds it equal and stops here, so no loop forms. The
    // new horizon comes back in through horizonChanged.
    connect(m_period, &MarketSegmentedControl::currentIdChanged, this, [this](int years) {
        const std::optional<MarketCostHorizon> chosen = MarketCostHorizons::fromRawValue(years);
        if (chosen && *chosen != m_horizon() && m_setHorizon)
            m_setHorizon(*chosen);
    });
    period->addWidget(m_period);
    header->addLayout(period);
    // Two buttons share one label: this one opens the editor directly when there is one extension,
    // and the menu version lists two or more. rebuildManualPrice shows only one of them.
    m_manualButton = new QPushButton(QStringLiteral("Adicionar preço manual…"), m_body);
    m_manualButton->setObjectName(QStringLiteral("manualPriceButton"));
    m_manualButton->setAutoDefault(false);
    AppArtwork::setButtonSymbol(m_manualButton, QStringLiteral("plus"));
    connect(m_manualButton, &QPushButton::clicked, this, [this] {
        // Re-checked on click, since the set may have changed since the button was last shown.
        if (m_comparison.extensions.size() == 1)
            openManualPrice(*m_comparison.extensions.cbegin());
    });
    header->addWidget(m_manualButton);
    m_manualMenu = new QPushButton(QStringLiteral("Adicionar preço manual…"), m_body);
    m_manualMenu->setObjectName(QStringLiteral("manualPriceMenu"));
    m_manualMenu->setAutoDefault(false);
    AppArtwork::setButtonSymbol(m_manualMenu, QStringLiteral("plus"));
    // Filled, and refilled, by rebuildManualPrice.
    m_manualMenu->setMenu(new QMenu(m_manualMenu));
    header->addWidget(m_manualMenu);
    column->addLayout(header);

    m_groups = new QWidget(m_body);
    m_groupsLayout = new QVBoxLayout(m_groups);
    m_groupsLayout->setContentsMargins(0, 0, 0, 0);
    m_groupsLayout->setSpacing(16);
    column->addWidget(m_groups);

    // Pressing a conflicting quote opens that quote's history.
    m_conflicts = new QuoteConflicts(
        [this](const PriceQuote& quote) { QuoteHistorySheet::present(m_store, quote, this); }, m_body);
    column->addWidget(m_conflicts);

    m_unquoted = new QWidget(m_body);
    m_unquotedLayout = new QVBoxLayout(m_unquoted);
    m_unquotedLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_unquoted);

    QLabel* note = MarketStyle::note(
        QStringLiteral("A estimativa usa a tarifa padrão da extensão no primeiro ano e a "
                       "renovação atual nos demais. Confirme disponibilidade, preços premium, "
                       "impostos e prazo mínimo no provedor."),
        m_body);
    note->setObjectName(QStringLiteral("comparisonNote"));
    column->addWidget(note);

    // Every store change recomputes the whole comparison; the per-part checks in recompute keep
    // the widget updates small.
    connect(&m_store, &LibraryStore::dataChanged, this, &MarketComparisonContent::recompute);
    recompute();
}

// The raw list is compared, so the same names in another order, or repeated, still trigger a
// recompute.
void MarketComparisonContent::setDomains(const QStringList& domains)
{
    if (domains == m_domains)
        return;
    m_domains = domains;
    recompute();
}

void MarketComparisonContent::horizonChanged()
{
    recompute();
}

// The new comparison is built completely and compared part by part with the shown one before it
// replaces it, because the flags need both values.
void MarketComparisonContent::recompute()
{
    const LibraryData& library = m_store.data();
    const MarketCostHorizon horizon = m_horizon();
    MarketComparison next(m_domains, library.quotes, horizon,
                          library.priceCatalogChecks.value_or(PriceCatalogChecks()));
    const bool extensionsChanged = !m_built || next.extensions != m_comparison.extensions;
    // The horizon counts on its own, because the "Total em" column title depends on it even when
    // the groups compare equal.
    const bool groupsChanged = !m_built || next.groups != m_comparison.groups || horizon != m_shownHorizon;
    const bool unquotedChanged = !m_built || next.unquoted != m_comparison.unquoted;
    const bool conflictsChanged = !m_built || next.conflicts != m_comparison.conflicts;
    m_comparison = std::move(next);
    m_shownHorizon = horizon;
    m_built = true;

    const bool empty = m_comparison.extensions.isEmpty();
    m_empty->setVisible(empty);
    m_body->setVisible(!empty);
    // Any signal this raises is ignored by the period lambda, since the id equals m_horizon().
    m_period->setCurrentId(MarketCostHorizons::rawValue(horizon));
    if (extensionsChanged) {
        m_refreshBar->setTlds(m_comparison.extensions);
        rebuildManualPrice();
    }
    // updateGroups runs only when the groups or the horizon changed; rowsChanged is true only when
    // blocks or rows were made, removed or reordered, not when texts merely changed.
    const bool rowsChanged = groupsChanged && updateGroups();
    // Handed over on every recompute; conflictsChanged is only used for the tab order.
    m_conflicts->setQuotes(m_comparison.conflicts);
    if (unquotedChanged)
        rebuildUnquoted();
    // Focusable widgets can only have come, gone or moved in these cases, so the tab chain is
    // rebuilt only then.
    if (rowsChanged || conflictsChanged || unquotedChanged)
        orderTabs();
}

// Extensions come in the order MarketPrices::sortedExtensions gives; the menu is cleared and
// refilled with one ".tld" action each, and every action captures its own extension by value.
void MarketComparisonContent::rebuildManualPrice()
{
    const QStringList extensions = MarketPrices::sortedExtensions(m_comparison);
    m_manualButton->setVisible(extensions.size() == 1);
    m_manualMenu->setVisible(extensions.size() >= 2);
    QMenu* menu = m_manualMenu->menu();
    menu->clear();
    for (const QString& tld : extensions) {
        QAction* action = menu->addAction(u'.' + tld);
        connect(action, &QAction::triggered, this, [this, tld] { openManualPrice(tld); });
    }
}

// The "…" button of an offer's row: it holds the offer its row shows now and makes the menu when pressed.
class MarketComparisonContent::OfferMenuButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    // The offer the row shows now; rowMenu's click handler builds the menu from it, and refill
    // compares new offers against it.
    const MarketComparison::Offer& offer() const { return m_offer; }
    // Sets the accessible name and tooltip only when the text differs. The offer is stored last,
    // after the name is worked out from the incoming offer.
    void setOffer(const MarketComparison::Offer& offer)
    {
        const QString name =
            QStringLiteral("Opções de ") + offer.domain + QStringLiteral(" em ") + offer.quote.provider;
        if (name != accessibleName()) {
            setAccessibleName(name);
            setToolTip(name);
        }
        m_offer = offer;
    }

private:
    MarketComparison::Offer m_offer;
};

// One currency's block: the code as heading, the same-total line and the offer table. Its rows follow their
// offers: a row stays while its offer is in the group, its texts change when the quote or the total does
// and it moves when the order does; only the rows of offers that come or go are made or deleted.
class MarketComparisonContent::GroupBlock : public QWidget {
public:
    // The header table row is added once here; m_firstOfferRow records the grid row after it, so
    // placeRows can take back and re-add only the offer rows.
    GroupBlock(MarketComparisonContent* content, const QString& currency, QWidget* parent)
        : QWidget(parent), m_content(content), m_currency(currency)
    {
        setObjectName(QStringLiteral("currencyGroup"));
        setProperty("currency", currency);
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->setSpacing(8);
        // A heading before it has a text: assistive technologies may describe a label as soon as it reads.
        auto* code = new QLabel(this);
        PageTitle::markHeading(code);
        code->setObjectName(QStringLiteral("groupCurrency"));
        code->setTextFormat(Qt::PlainText);
        code->setFont(MarketStyle::headline(font()));
        code->setText(currency);
        header->addWidget(code, 0, Qt::AlignBaseline);
        // Hidden until showGroup finds a same-total line for the group.
        m_same = plainLabel(QString(), MarketStyle::callout(font()), this);
        m_same->setObjectName(QStringLiteral("sameTotal"));
        AppArtwork::setTone(m_same, AppArtwork::Tone::secondary);
        m_same->hide();
        header->addWidget(m_same, 0, Qt::AlignBaseline);
        header->addStretch(1);
        stack->addLayout(header);

        m_table = new MarketTableWidget(5, columnGap, 14, this);
        m_table->setObjectName(QStringLiteral("offerTable"));
        // As tall as its rows at the width it has: a title wrapped there needs more than its size hint.
        m_table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        const QFont headerFont = MarketStyle::caption(font(), QFont::DemiBold);
        const auto headerLabel = [&](const QString& text) {
            QLabel* label = plainLabel(text, headerFont, m_table);
            AppArtwork::setTone(label, AppArtwork::Tone::secondary);
            return label;
        };
        // Fills the menu column's header cell; it is 18 wide and takes no focus, so Tab skips it.
        auto* placeholder = new QWidget(m_table);
        placeholder->setFixedSize(18, 1);
        placeholder->setFocusPolicy(Qt::NoFocus);
        m_table->addPadding(9);
        m_totalHeader = headerLabel(QString());
        m_totalHeader->setObjectName(QStringLiteral("totalHeader"));
        // The first column's title wraps rather than holding the table wider than a narrow page; it takes
        // the column's whole width, where a wrapping label would rather be narrow.
        QLabel* who = headerLabel(QStringLiteral("Domínio e provedor"));
        who->setWordWrap(true);
        m_table->addRow({who, headerLabel(QStringLiteral("Registro")),
                         headerLabel(QStringLiteral("Renovação/ano")), m_totalHeader, placeholder},
                        {Qt::AlignVCenter, trailing, trailing, trailing, Qt::AlignCenter});
        m_table->addPadding(9);
        // Rows before this index, the header and its padding, are never taken back.
        m_firstOfferRow = m_table->nextRow();
        stack->addWidget(m_table);
    }

    const QString& currency() const { return m_currency; }

    // Shows `group` over `horizon`. True when rows came, went or changed places.
    bool showGroup(const MarketComparison::CurrencyGroup& group, MarketCostHorizon horizon)
    {
        // The line is set only when it has a text that differs from the shown one; otherwise the
        // label is just hidden.
        const std::optional<QString> same = MarketPrices::sameTotalLine(group);
        if (same && *same != m_same->text())
            m_same->setText(*same);
        m_same->setVisible(same.has_value());
        const QString total = QStringLiteral("Total em ") + MarketCostHorizons::label(horizon);
        if (total != m_totalHeader->text())
            m_totalHeader->setText(total);

        // Indexes the rows shown now by offer id. A new order of rows is then built by taking the
        // matching old row for each offer or making a new one.
        QHash<QString, qsizetype> shown;
        shown.reserve(qsizetype(m_rows.size()));
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            shown.insert(m_rows[i]->id, qsizetype(i));
        std::vector<std::unique_ptr<Row>> rows;
        rows.reserve(std::size_t(group.offers.size()));
        QList<Row*> made;
        // A change in count means rows came or went, so a relayout is needed whatever the ids say.
        bool moved = qsizetype(m_rows.size()) != group.offers.size();
        for (qsizetype i = 0; i < group.offers.size(); ++i) {
            const MarketComparison::Offer& offer = group.offers[i];
            QString id = offer.id();
            const auto found = shown.constFind(id);
            std::unique_ptr<Row> row;
            // The null check covers a repeated id: the first offer takes the old row, and a later
            // one with the same id gets a new row.
            if (found != shown.cend() && m_rows[std::size_t(*found)]) {
                row = std::move(m_rows[std::size_t(*found)]);
                // An old row at a new index is a move. For example, old [A, B] and new [B, A]: B
                // is found at 1 while placed at 0.
                moved = moved || *found != i;
                refill(*row, offer);
            } else {
                row = makeRow(std::move(id), offer);
                made.append(row.get());
                moved = true;
            }
            // The "lowest" mark is updated even when nothing moves, since totals can change in
            // place.
            markLowest(*row, MarketPrices::isLowestTotal(group, i));
            rows.push_back(std::move(row));
        }
        // After the swap, `rows` is the old vector: entries taken above are null, and the rest
        // belong to offers no longer in the group.
        std::swap(m_rows, rows); // `rows` now holds what is left of the old ones: the offers gone
        // Same count and every row found at its own index means no row was made or left over, so
        // the layout stays as it is.
        if (!moved)
            return false;
        // placeRows takes all offer rows out of the grid and re-adds only the current ones, so the
        // old rows are no longer placed when they are deleted below.
        placeRows();
        for (const std::unique_ptr<Row>& gone : rows) {
            if (!gone)
                continue;
            for (QWidget* widget : gone->widgets()) {
                // Hidden at once, because deleteLater frees them only when control returns to the
                // event loop.
                widget->hide();
                widget->deleteLater();
            }
        }
        // Shown once in place, so no new row is drawn where the layout has not put it yet.
        if (m_table->isVisible()) {
            for (Row* row : std::as_const(made)) {
                for (QWidget* widget : row->widgets())
                    widget->show();
            }
        }
        return true;
    }

    // The rows' menu buttons, top to bottom.
    QList<QWidget*> menus() const
    {
        QList<QWidget*> out;
        out.reserve(qsizetype(m_rows.size()));
        for (const std::unique_ptr<Row>& row : m_rows)
            out.append(row->menu);
        return out;
    }

protected:
    // The room for the names depends on the table's width, so the gap is rechecked on every
    // resize.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fitColumns();
    }

private:
    static constexpr Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    static constexpr int columnGap = 14;
    static constexpr int narrowGap = 8;

    // The columns stand 14 apart while the names' column keeps room for each name cut with its extension
    // whole; a table too narrow for that, as a larger font makes it at the least window, brings them closer.
    void fitColumns()
    {
        QGridLayout* grid = m_table->grid();
        int room = m_table->width() - grid->contentsMargins().left() - grid->contentsMargins().right() -
                   columnGap * (m_table->columns() - 1);
        for (int column = 1; column < m_table->columns(); ++column) {
            int widest = 0;
            for (int row = 0; row < grid->rowCount(); ++row)
                if (const QLayoutItem* item = grid->itemAtPosition(row, column); item && !item->isEmpty())
                    widest = std::max(widest, item->sizeHint().width());
            room -= widest;
        }
        const bool roomy =
            std::all_of(m_rows.cbegin(), m_rows.cend(), [room](const std::unique_ptr<Row>& row) {
                const QString name = row->domain->text();
                const qsizetype dot = name.indexOf(u'.');
                // A name without a dot counts as fitting. Otherwise the name, elided to `room`,
                // must still end with everything from its first dot on.
                return dot < 0 || ElidedText::domain(name, row->domain->font(), room).endsWith(name.mid(dot));
            });
        const int gap = roomy ? columnGap : narrowGap;
        // Set only when it differs, since this runs on every resize and after each placeRows.
        if (grid->horizontalSpacing() != gap)
            grid->setHorizontalSpacing(gap);
    }

    static constexpr Qt::Alignment trailing = Qt::AlignRight | Qt::AlignVCenter;

    // widgets() lists the cells the row puts in the grid plus its divider. domain, provider,
    // caption, amount and lowest are children of `who` or `total`, so they are shown, hidden and
    // deleted with those.
    struct Row {
        QString id;
        QWidget* divider = nullptr;
        QWidget* who = nullptr;
        ElidedLabel* domain = nullptr;
        ElidedLabel* provider = nullptr;
        QuoteConfirmationLabelWidget* caption = nullptr;
        QLabel* registration = nullptr;
        QLabel* renewal = nullptr;
        QWidget* total = nullptr;
        QLabel* amount = nullptr;
        QLabel* lowest = nullptr; // made the first time the row is the lowest
        OfferMenuButton* menu = nullptr;

        QList<QWidget*> widgets() const { return {divider, who, registration, renewal, total, menu}; }
    };

    // The widgets are parented to the table but neither placed nor shown. placeRows places them,
    // and showGroup or the block's first show makes them visible.
    std::unique_ptr<Row> makeRow(QString id, const MarketComparison::Offer& offer)
    {
        auto row = std::make_unique<Row>();
        row->id = std::move(id);
        row->divider = m_table->addDivider();
        row->who = new QWidget(m_table);
        row->who->setObjectName(QStringLiteral("offerRow"));
        row->who->setProperty("offerID", row->id);
        auto* lines = new QVBoxLayout(row->who);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        row->domain = new ElidedLabel(offer.domain, MarketStyle::headline(font()), row->who);
        row->domain->setObjectName(QStringLiteral("offerDomain"));
        row->domain->setElideMode(Qt::ElideMiddle);
        lines->addWidget(row->domain);
        row->provider = new ElidedLabel(offer.quote.provider, MarketStyle::callout(font()), row->who);
        row->provider->setObjectName(QStringLiteral("offerProvider"));
        lines->addWidget(row->provider);
        row->caption = new QuoteConfirmationLabelWidget(offer.quote, row->who);
        lines->addWidget(row->caption);

        row->total = new QWidget(m_table);
        auto* totalLines = new QVBoxLayout(row->total);
        totalLines->setContentsMargins(0, 0, 0, 0);
        totalLines->setSpacing(2);
        // The money labels take the block's currency. refill uses the quote's currency, which is
        // the same, since a group holds one currency's offers.
        row->amount = MarketStyle::moneyLabel(offer.total, m_currency, row->total, QFont::DemiBold);
        row->amount->setObjectName(QStringLiteral("offerTotal"));
        totalLines->addWidget(row->amount, 0, Qt::AlignRight);
        row->registration = MarketStyle::moneyLabel(offer.quote.registration, m_currency, m_table);
        row->registration->setObjectName(QStringLiteral("offerRegistration"));
        row->renewal = MarketStyle::moneyLabel(offer.quote.renewal, m_currency, m_table);
        row->renewal->setObjectName(QStringLiteral("offerRenewal"));
        // Made by the content so the button's click reaches the content's offerMenu.
        row->menu = m_content->rowMenu(m_table);
        row->menu->setOffer(offer);
        return row;
    }

    // What changed since the row last showed its offer: the provider's spelling, the quote, the total.
    static void refill(Row& row, const MarketComparison::Offer& offer)
    {
        const MarketComparison::Offer& was = row.menu->offer();
        if (offer.domain != was.domain)
            row.domain->setText(offer.domain);
        if (offer.quote.provider != was.quote.provider)
            row.provider->setText(offer.quote.provider);
        if (!(offer.quote == was.quote)) {
            row.caption->setQuote(offer.quote);
            if (offer.quote.registration != was.quote.registration)
                MarketStyle::setMoney(row.registration, offer.quote.registration, offer.quote.currency);
            if (offer.quote.renewal != was.quote.renewal)
                MarketStyle::setMoney(row.renewal, offer.quote.renewal, offer.quote.currency);
        }
        if (offer.total != was.total)
            MarketStyle::setMoney(row.amount, offer.total, offer.quote.currency);
        row.menu->setOffer(offer);
    }

    // The label is made the first time the row is lowest, then only shown or hidden; a row never
    // lowest makes none.
    void markLowest(Row& row, bool lowest)
    {
        if (lowest && !row.lowest) {
            row.lowest = plainLabel(QStringLiteral("Menor total"), MarketStyle::caption(font()), row.total);
            row.lowest->setObjectName(QStringLiteral("lowestTotal"));
            AppArtwork::setTone(row.lowest, AppArtwork::Tone::link); // the accent, in light and dark alike
            static_cast<QVBoxLayout*>(row.total->layout())->addWidget(row.lowest, 0, Qt::AlignRight);
        }
        if (row.lowest)
            row.lowest->setVisible(lowest);
    }

    // Lays the rows out in their order under the header.
    void placeRows()
    {
        m_table->takeRowsFrom(m_firstOfferRow);
        for (const std::unique_ptr<Row>& row : m_rows) {
            m_table->addDivider(row->divider);
            m_table->addPadding(9);
            m_table->addRow({row->who, row->registration, row->renewal, row->total, row->menu},
                            {leading, trailing, trailing, trailing, Qt::AlignCenter});
            m_table->addPadding(9);
        }
        fitColumns();
    }

    MarketComparisonContent* m_content;
    QString m_currency;
    QLabel* m_same;
    MarketTableWidget* m_table;
    QLabel* m_totalHeader;
    int m_firstOfferRow = 0;
    std::vector<std::unique_ptr<Row>> m_rows; // in the group's order
};

// The same reuse as showGroup, one level up: blocks are matched by currency, and the ones left in
// `previous` afterwards belong to currencies gone.
bool MarketComparisonContent::updateGroups()
{
    QHash<QString, GroupBlock*> previous;
    for (GroupBlock* block : std::as_const(m_blocks))
        previous.insert(block->currency(), block);
    QList<GroupBlock*> blocks;
    QList<GroupBlock*> made;
    bool changed = false;
    for (const MarketComparison::CurrencyGroup& group : std::as_const(m_comparison.groups)) {
        GroupBlock* block = previous.take(group.currency);
        if (!block) {
            block = new GroupBlock(this, group.currency, m_groups);
            made.append(block);
            changed = true;
        }
        // showGroup comes first in the ||, so every block is updated even after `changed` is
        // already true.
        changed = block->showGroup(group, m_shownHorizon) || changed;
        blocks.append(block);
    }
    for (GroupBlock* gone : std::as_const(previous)) {
        m_groupsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
        changed = true;
    }
    // A new block is not yet in the layout; indexOf gives −1 for it, so it is inserted at its
    // place here.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (m_groupsLayout->indexOf(blocks[i]) != i) {
            m_groupsLayout->removeWidget(blocks[i]);
            m_groupsLayout->insertWidget(int(i), blocks[i]);
            changed = true;
        }
    }
    // New blocks are shown only once they are in place, and their rows show with them.
    for (GroupBlock* block : std::as_const(made))
        block->show();
    m_blocks = std::move(blocks);
    m_groups->setVisible(!m_comparison.groups.isEmpty());
    return changed;
}

// Rows and buttons made after the rest of the window would come last on Tab: the tables' menus, the
// conflicts' and the unquoted names' buttons follow the header row in the order they are shown.
void MarketComparisonContent::orderTabs()
{
    // The chain starts at the menu version of the manual-price button, the last widget of the
    // header row.
    QWidget* previous = m_manualMenu;
    const auto follow = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (const GroupBlock* block : std::as_const(m_blocks)) {
        for (QWidget* menu : block->menus())
            follow(menu);
    }
    for (QWidget* section : {static_cast<QWidget*>(m_conflicts), m_unquoted}) {
        for (QWidget* widget : section->findChildren<QWidget*>()) {
            // Only widgets that take focus from Tab and are not hidden inside their section join
            // the chain.
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(section))
                follow(widget);
        }
    }
}

MarketComparisonContent::OfferMenuButton* MarketComparisonContent::rowMenu(QWidget* parent)
{
    auto* button = new OfferMenuButton(parent);
    button->setObjectName(QStringLiteral("offerMenu"));
    button->setAutoRaise(true);
    AppArtwork::setButtonSymbol(button, QStringLiteral("ellipsis.circle"));
    // The menu is made when asked for, from the offer the row shows at that moment.
    connect(button, &QToolButton::clicked, this, [this, button] {
        QMenu* menu = offerMenu(button->offer(), button);
        // Deleted when closed, so each click's menu lives only while it is open.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

QMenu* MarketComparisonContent::offerMenu(const MarketComparison::Offer& offer, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("offerMenuList"));
    // The tariffs sheet opens for the suffix of the domain, while the action's text shows the
    // quote's own extension.
    const QString tld = MarketData::suffix(offer.domain);
    QAction* tariffs =
        menu->addAction(QStringLiteral("Tarifas de .") + offer.quote.tld + QStringLiteral("…"));
    connect(tariffs, &QAction::triggered, this, [this, tld] { openTariffs(tld); });
    // The source action appears only when the quote's source URL is read as a web address.
    if (const std::optional<WebAddress> source = MarketData::website(offer.quote.sourceURL)) {
        QAction* open = menu->addAction(QStringLiteral("Abrir fonte da cotação"));
        // The open menu is passed to DesktopOpen along with the address.
        connect(open, &QAction::triggered, this,
                [menu, url = source->url()] { DesktopOpen::webAddress(url, menu); });
    }
    menu->addSeparator();
    MarketRegistrationLinks::addTo(menu, offer.domain, offer.quote.provider);
    return menu;
}

// The whole box is cleared and rebuilt whenever the list of unquoted names changes; with no names
// the section is hidden and left empty.
void MarketComparisonContent::rebuildUnquoted()
{
    MarketStyle::clear(m_unquotedLayout);
    m_unquoted->setVisible(!m_comparison.unquoted.isEmpty());
    if (m_comparison.unquoted.isEmpty())
        return;
    auto* box = new UnquotedBox(m_unquoted);
    box->setObjectName(QStringLiteral("unquotedBox"));
    box->addPadding(14);
    auto* title = new MarketStyle::SymbolLabel(QStringLiteral("tag"), QStringLiteral("Sem cotação"),
                                               MarketStyle::headline(font()), box);
    title->setObjectName(QStringLiteral("unquotedTitle"));
    // The title takes an empty row of its own and spans both columns.
    box->grid()->addWidget(title, box->addRow({}, {}), 0, 1, 2);
    for (const QString& name : std::as_const(m_comparison.unquoted)) {
        box->addPadding(10);
        auto* label = new ElidedLabel(name, font(), box);
        label->setObjectName(QStringLiteral("unquotedName"));
        label->setElideMode(Qt::ElideMiddle);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* tariffs = new QPushButton(QStringLiteral("Ver tarifas…"), box);
        tariffs->setObjectName(QStringLiteral("unquotedTariffs"));
        tariffs->setAutoDefault(false);
        tariffs->setAccessibleName(QStringLiteral("Ver tarifas para ") + name);
        connect(tariffs, &QPushButton::clicked, this,
                [this, tld = MarketData::suffix(name)] { openTariffs(tld); });
        box->addRow({label, tariffs}, {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter});
    }
    box->addPadding(14);
    m_unquotedLayout->addWidget(box);
    // Shown explicitly, since it is added to a section that may already be visible.
    box->show();
}

void MarketComparisonContent::openTariffs(const QString& tld)
{
    MarketPriceSheet::present(m_store, tld, this);
}

void MarketComparisonContent::openManualPrice(const QString& tld)
{
    QuoteEditor::present(m_store, tld, this);
}

MarketComparisonSheet::MarketComparisonSheet(LibraryStore& store, const QStringList& domains, QWidget* parent)
    : SheetDialog(parent)
{
    setObjectName(QStringLiteral("marketComparisonSheet"));
    setWindowTitle(QStringLiteral("Comparar domínios"));
    // The dialog starts at the ideal size and can shrink no further than the least one.
    setLeastSize(minimumSheetSize);
    resize(idealSheetSize);

    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(24, 22, 24, 16);
    auto* title = new QLabel(header);
    PageTitle::markHeading(title);
    title->setObjectName(QStringLiteral("comparisonSheetTitle"));
    title->setFont(MarketStyle::scaled(font(), 17, QFont::Bold));
    title->setText(QStringLiteral("Comparar domínios"));
    headerLayout->addWidget(title);
    QWidget* body = MarketStyle::sheetBody(this, header, {24, 0, 24, 20});
    // The getter reads the sheet's own horizon. The setter stores the new value and makes the
    // content recompute, and it is called only from the period control after m_content has been
    // assigned. During construction the current id equals the horizon, so it is not called then.
    m_content = new MarketComparisonContent(
        store, domains, [this] { return m_horizon; },
        [this](MarketCostHorizon horizon) {
            m_horizon = horizon;
            m_content->horizonChanged();
        },
        body);
    body->layout()->addWidget(m_content);
    // The stretch keeps the content at the top when the sheet is taller than it.
    static_cast<QVBoxLayout*>(body->layout())->addStretch(1);
}

// open() returns at once; the sheet frees itself when closed, so the returned pointer is good only
// until then.
MarketComparisonSheet* MarketComparisonSheet::present(LibraryStore& store, const QStringList& domains,
                                                      QWidget* parent)
{
    auto* sheet = new MarketComparisonSheet(store, domains, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}
