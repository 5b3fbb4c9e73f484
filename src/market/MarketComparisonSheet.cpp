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
#include "shell/PageTitle.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// The framed box of the names without a price: the tables' frame with 14 of padding all round.
class UnquotedBox : public MarketTableWidget {
public:
    explicit UnquotedBox(QWidget* parent) : MarketTableWidget(2, 8, 14, parent) {}
};

} // namespace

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

    m_refreshBar = new MarketPriceRefreshView(m_store, {}, false, {}, std::nullopt, m_body);
    column->addWidget(m_refreshBar);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* periodTitle = new QLabel(QStringLiteral("Período"), m_body);
    header->addWidget(periodTitle);
    m_period = new MarketSegmentedControl(m_body);
    m_period->setObjectName(QStringLiteral("comparisonPeriod"));
    m_period->setAccessibleName(QStringLiteral("Período"));
    for (const MarketCostHorizon h : MarketCostHorizons::allCases())
        m_period->addSegment(MarketCostHorizons::label(h), MarketCostHorizons::rawValue(h));
    m_period->setCurrentId(MarketCostHorizons::rawValue(m_shownHorizon));
    connect(m_period, &MarketSegmentedControl::currentIdChanged, this, [this](int years) {
        const std::optional<MarketCostHorizon> chosen = MarketCostHorizons::fromRawValue(years);
        if (chosen && *chosen != m_horizon() && m_setHorizon)
            m_setHorizon(*chosen);
    });
    header->addWidget(m_period);
    header->addStretch(1);
    m_manualButton = new QPushButton(QStringLiteral("Adicionar preço manual…"), m_body);
    m_manualButton->setObjectName(QStringLiteral("manualPriceButton"));
    m_manualButton->setAutoDefault(false);
    MarketStyle::setSymbol(m_manualButton, QStringLiteral("plus"));
    connect(m_manualButton, &QPushButton::clicked, this, [this] {
        if (m_comparison.extensions.size() == 1)
            openManualPrice(*m_comparison.extensions.cbegin());
    });
    header->addWidget(m_manualButton);
    m_manualMenu = new QPushButton(QStringLiteral("Adicionar preço manual…"), m_body);
    m_manualMenu->setObjectName(QStringLiteral("manualPriceMenu"));
    m_manualMenu->setAutoDefault(false);
    MarketStyle::setSymbol(m_manualMenu, QStringLiteral("plus"));
    m_manualMenu->setMenu(new QMenu(m_manualMenu));
    header->addWidget(m_manualMenu);
    column->addLayout(header);

    m_groups = new QWidget(m_body);
    m_groupsLayout = new QVBoxLayout(m_groups);
    m_groupsLayout->setContentsMargins(0, 0, 0, 0);
    m_groupsLayout->setSpacing(16);
    column->addWidget(m_groups);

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

    connect(&m_store, &LibraryStore::dataChanged, this, &MarketComparisonContent::recompute);
    recompute();
}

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

void MarketComparisonContent::recompute()
{
    const LibraryData& library = m_store.data();
    const MarketCostHorizon horizon = m_horizon();
    MarketComparison next(m_domains, library.quotes, horizon,
                          library.priceCatalogChecks.value_or(PriceCatalogChecks()));
    const bool extensionsChanged = !m_built || next.extensions != m_comparison.extensions;
    const bool groupsChanged = !m_built || next.groups != m_comparison.groups || horizon != m_shownHorizon;
    const bool unquotedChanged = !m_built || next.unquoted != m_comparison.unquoted;
    m_comparison = std::move(next);
    m_shownHorizon = horizon;
    m_built = true;

    const bool empty = m_comparison.extensions.isEmpty();
    m_empty->setVisible(empty);
    m_body->setVisible(!empty);
    m_period->setCurrentId(MarketCostHorizons::rawValue(horizon));
    if (extensionsChanged) {
        m_refreshBar->setTlds(m_comparison.extensions);
        rebuildManualPrice();
    }
    if (groupsChanged)
        rebuildGroups();
    m_conflicts->setQuotes(m_comparison.conflicts);
    if (unquotedChanged)
        rebuildUnquoted();
}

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

void MarketComparisonContent::rebuildGroups()
{
    MarketStyle::clear(m_groupsLayout);
    for (const MarketComparison::CurrencyGroup& group : std::as_const(m_comparison.groups)) {
        auto* block = new QWidget(m_groups);
        block->setObjectName(QStringLiteral("currencyGroup"));
        block->setProperty("currency", group.currency);
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->setSpacing(8);
        // A heading before it has a text: assistive technologies may describe a label as soon as it reads.
        auto* code = new QLabel(block);
        PageTitle::markHeading(code);
        code->setObjectName(QStringLiteral("groupCurrency"));
        code->setTextFormat(Qt::PlainText);
        code->setFont(MarketStyle::headline(font()));
        code->setText(group.currency);
        header->addWidget(code, 0, Qt::AlignBaseline);
        if (const std::optional<QString> line = MarketPrices::sameTotalLine(group)) {
            QLabel* same = plainLabel(*line, MarketStyle::callout(font()), block);
            same->setObjectName(QStringLiteral("sameTotal"));
            AppArtwork::setTone(same, AppArtwork::Tone::secondary);
            header->addWidget(same, 0, Qt::AlignBaseline);
        }
        header->addStretch(1);
        stack->addLayout(header);
        stack->addWidget(offerTable(group, block));
        m_groupsLayout->addWidget(block);
        block->show();
    }
    m_groups->setVisible(!m_comparison.groups.isEmpty());
}

QWidget* MarketComparisonContent::offerTable(const MarketComparison::CurrencyGroup& group, QWidget* parent)
{
    auto* table = new MarketTableWidget(5, 14, 14, parent);
    table->setObjectName(QStringLiteral("offerTable"));
    const QFont headerFont = MarketStyle::caption(font(), QFont::DemiBold);
    const auto header = [&](const QString& text) {
        QLabel* label = plainLabel(text, headerFont, table);
        AppArtwork::setTone(label, AppArtwork::Tone::secondary);
        return label;
    };
    auto* placeholder = new QWidget(table);
    placeholder->setFixedSize(18, 1);
    placeholder->setFocusPolicy(Qt::NoFocus);
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment trailing = Qt::AlignRight | Qt::AlignVCenter;
    table->addPadding(9);
    QLabel* totalHeader = header(QStringLiteral("Total em ") + MarketCostHorizons::label(m_shownHorizon));
    totalHeader->setObjectName(QStringLiteral("totalHeader"));
    table->addRow({header(QStringLiteral("Domínio e provedor")), header(QStringLiteral("Registro")),
                   header(QStringLiteral("Renovação/ano")), totalHeader, placeholder},
                  {leading, trailing, trailing, trailing, Qt::AlignCenter});
    table->addPadding(9);

    for (qsizetype i = 0; i < group.offers.size(); ++i) {
        const MarketComparison::Offer& offer = group.offers[i];
        table->addDivider();
        table->addPadding(9);
        auto* who = new QWidget(table);
        who->setObjectName(QStringLiteral("offerRow"));
        who->setProperty("offerID", offer.id());
        auto* lines = new QVBoxLayout(who);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto* domain = new MarketStyle::ElidedLabel(offer.domain, MarketStyle::headline(font()), who);
        domain->setObjectName(QStringLiteral("offerDomain"));
        lines->addWidget(domain);
        auto* provider =
            new MarketStyle::ElidedLabel(offer.quote.provider, MarketStyle::callout(font()), who);
        provider->setObjectName(QStringLiteral("offerProvider"));
        lines->addWidget(provider);
        lines->addWidget(new QuoteConfirmationLabelWidget(offer.quote, who));

        auto* total = new QWidget(table);
        auto* totalLines = new QVBoxLayout(total);
        totalLines->setContentsMargins(0, 0, 0, 0);
        totalLines->setSpacing(2);
        QLabel* amount = MarketStyle::moneyLabel(offer.total, group.currency, total, QFont::DemiBold);
        amount->setObjectName(QStringLiteral("offerTotal"));
        totalLines->addWidget(amount, 0, Qt::AlignRight);
        if (MarketPrices::isLowestTotal(group, i)) {
            QLabel* lowest = plainLabel(QStringLiteral("Menor total"), MarketStyle::caption(font()), total);
            lowest->setObjectName(QStringLiteral("lowestTotal"));
            lowest->setForegroundRole(QPalette::Link); // the accent, in light and dark alike
            totalLines->addWidget(lowest, 0, Qt::AlignRight);
        }
        table->addRow({who, MarketStyle::moneyLabel(offer.quote.registration, group.currency, table),
                       MarketStyle::moneyLabel(offer.quote.renewal, group.currency, table), total,
                       rowMenu(offer, table)},
                      {leading, trailing, trailing, trailing, Qt::AlignCenter});
        table->addPadding(9);
    }
    return table;
}

QToolButton* MarketComparisonContent::rowMenu(const MarketComparison::Offer& offer, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("offerMenu"));
    button->setAutoRaise(true);
    button->setAccessibleName(QStringLiteral("Opções de ") + offer.domain + QStringLiteral(" em ") +
                              offer.quote.provider);
    button->setToolTip(button->accessibleName());
    MarketStyle::setSymbol(button, QStringLiteral("ellipsis.circle"));
    // The menu is made when asked for: a table rebuilds every row on each change of the library.
    connect(button, &QToolButton::clicked, this, [this, button, offer] {
        QMenu* menu = offerMenu(offer, button);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

QMenu* MarketComparisonContent::offerMenu(const MarketComparison::Offer& offer, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("offerMenuList"));
    const QString tld = MarketData::suffix(offer.domain);
    QAction* tariffs =
        menu->addAction(QStringLiteral("Tarifas de .") + offer.quote.tld + QStringLiteral("…"));
    connect(tariffs, &QAction::triggered, this, [this, tld] { openTariffs(tld); });
    if (const std::optional<WebAddress> source = MarketData::website(offer.quote.sourceURL)) {
        QAction* open = menu->addAction(QStringLiteral("Abrir fonte da cotação"));
        connect(open, &QAction::triggered, this, [url = source->url()] { QDesktopServices::openUrl(url); });
    }
    menu->addSeparator();
    MarketRegistrationLinks::addTo(menu, offer.domain, offer.quote.provider);
    return menu;
}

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
    box->grid()->addWidget(title, box->addRow({}, {}), 0, 1, 2);
    for (const QString& name : std::as_const(m_comparison.unquoted)) {
        box->addPadding(10);
        QLabel* label = plainLabel(name, font(), box);
        label->setObjectName(QStringLiteral("unquotedName"));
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
    : QDialog(parent)
{
    setObjectName(QStringLiteral("marketComparisonSheet"));
    setWindowTitle(QStringLiteral("Comparar domínios"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSheetSize);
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
    m_content = new MarketComparisonContent(
        store, domains, [this] { return m_horizon; },
        [this](MarketCostHorizon horizon) {
            m_horizon = horizon;
            m_content->horizonChanged();
        },
        body);
    body->layout()->addWidget(m_content);
    static_cast<QVBoxLayout*>(body->layout())->addStretch(1);
}

MarketComparisonSheet* MarketComparisonSheet::present(LibraryStore& store, const QStringList& domains,
                                                      QWidget* parent)
{
    auto* sheet = new MarketComparisonSheet(store, domains, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}
