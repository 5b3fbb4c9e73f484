/*
 * Builds and keeps current the panel for one domain extension: a field and menu to pick it, an
 * optional currency picker, a title with a manual-price button, a refresh bar, the offers table or
 * an empty state, and the disagreeing quotes. Each user action changes m_state and then calls
 * refresh, which recomputes the offers from the store's library and redraws only what differs.
 * refresh also runs on each dataChanged from the store, so a quote saved from the history sheet or
 * the editor shows up here. The offers widget is replaced as a whole by rebuildOffers, and only
 * when the kind shown or the offer list changes.
 */
#include "market/ExtensionPrices.h"

#include "core/LibraryStore.h"
#include "market/MarketPriceRefresh.h"
#include "market/MarketPriceRefreshView.h"
#include "market/MarketTableWidget.h"
#include "market/QuoteConfirmationLabelWidget.h"
#include "market/QuoteConflicts.h"
#include "market/QuoteEditor.h"
#include "market/QuoteHistorySheet.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"
#include "shell/PageTitle.h"
#include "shell/TabChain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ExtensionPrices::ExtensionPrices(LibraryStore& store, const QString& initialTLD, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(initialTLD)
{
    setObjectName(QStringLiteral("extensionPrices"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    // The extension row.
    auto* extensionRow = new QHBoxLayout;
    extensionRow->setSpacing(8);
    // The field starts from the state's text; textEdited fires only for user edits, not for
    // setText, so each keystroke reaches the state without refresh's own writes echoing back.
    m_field = new QLineEdit(m_state.field, this);
    m_field->setObjectName(QStringLiteral("extensionField"));
    m_field->setPlaceholderText(QStringLiteral(".com"));
    m_field->setAccessibleName(QStringLiteral("Extensão para comparar"));
    m_field->setToolTip(QStringLiteral("Extensão"));
    m_field->setMaximumWidth(170);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.field = text; });
    // Return in the field and the "Comparar" button apply the same way; autoDefault is off so
    // Return cannot also press a button as a dialog default.
    connect(m_field, &QLineEdit::returnPressed, this, &ExtensionPrices::applyField);
    extensionRow->addWidget(m_field);
    auto* apply = new QPushButton(QStringLiteral("Comparar"), this);
    apply->setObjectName(QStringLiteral("applyExtension"));
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &ExtensionPrices::applyField);
    extensionRow->addWidget(apply);
    m_extensions = new QPushButton(QStringLiteral("Extensões"), this);
    m_extensions->setObjectName(QStringLiteral("extensionMenu"));
    m_extensions->setAutoDefault(false);
    m_extensionMenu = new QMenu(m_extensions);
    // The menu is refilled each time it opens, so it lists the extensions of the library at that
    // moment rather than at construction.
    connect(m_extensionMenu, &QMenu::aboutToShow, this, &ExtensionPrices::fillExtensionMenu);
    m_extensions->setMenu(m_extensionMenu);
    extensionRow->addWidget(m_extensions);
    extensionRow->addStretch(1);
    m_currencyBox = new QWidget(this);
    auto* currencyRow = new QHBoxLayout(m_currencyBox);
    currencyRow->setContentsMargins(0, 0, 0, 0);
    currencyRow->setSpacing(6);
    auto* currencyTitle = new QLabel(QStringLiteral("Moeda"), m_currencyBox);
    currencyRow->addWidget(currencyTitle);
    m_currency = new QComboBox(m_currencyBox);
    m_currency->setObjectName(QStringLiteral("currencyPicker"));
    m_currency->setAccessibleName(QStringLiteral("Moeda"));
    m_currency->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    currencyTitle->setBuddy(m_currency);
    // activated fires only on a user choice, not on the setCurrentIndex in refresh, so refresh
    // cannot loop through here; each item's data holds its code and the "Todas" item carries an
    // empty one.
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        m_state.currency = m_currency->itemData(index).toString();
        refresh();
    });
    currencyRow->addWidget(m_currency);
    // Hidden until refresh finds that the offers call for a currency picker.
    m_currencyBox->setVisible(false);
    extensionRow->addWidget(m_currencyBox);
    column->addLayout(extensionRow);

    // The title row.
    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("extensionTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(MarketStyle::scaled(font(), 17, QFont::Bold));
    PageTitle::markHeading(m_title);
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    m_addManual = new QPushButton(QStringLiteral("Adicionar preço manual…"), this);
    m_addManual->setObjectName(QStringLiteral("addManualPrice"));
    m_addManual->setAutoDefault(false);
    AppArtwork::setButtonSymbol(m_addManual, QStringLiteral("plus"));
    connect(m_addManual, &QPushButton::clicked, this, &ExtensionPrices::openNote);
    titleRow->addWidget(m_addManual);
    column->addLayout(titleRow);

    m_notice = new MarketStyle::SymbolLabel(QStringLiteral("exclamationmark.circle"), QString(),
                                            MarketStyle::callout(font()), this);
    m_notice->setObjectName(QStringLiteral("extensionNotice"));
    m_notice->setVisible(false);
    column->addWidget(m_notice);

    // Built with the first selection; refresh replaces its extensions and additional TLDs each
    // time, since both can change after construction.
    m_refreshBar = new MarketPriceRefreshView(
        m_store, {m_state.selected}, true, MarketPrices::additionalTLDs(m_store.data()), std::nullopt, this);
    column->addWidget(m_refreshBar);

    m_offersLayout = new QVBoxLayout;
    m_offersLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_offersLayout);

    m_conflicts = new QuoteConflicts([this](const PriceQuote& quote) { openHistory(quote); }, this);
    column->addWidget(m_conflicts);

    QLabel* note =
        MarketStyle::note(QStringLiteral("As tarifas de registro e renovação são anuais. Nomes premium, "
                                         "impostos e o prazo mínimo podem alterar o total na compra."),
                          this);
    note->setObjectName(QStringLiteral("extensionNote"));
    column->addWidget(note);

    // refresh needs every widget above, so the first call comes last, after the store connection.
    connect(&m_store, &LibraryStore::dataChanged, this, &ExtensionPrices::refresh);
    refresh();
}

void ExtensionPrices::select(const QString& tld)
{
    m_state.select(tld);
    refresh();
}

void ExtensionPrices::applyField()
{
    m_state.field = m_field->text();
    m_state.applyField();
    refresh();
}

void ExtensionPrices::refresh()
{
    const LibraryData& library = m_store.data();
    // The state may rewrite the field (select, applyField); writing only when the texts differ
    // leaves the cursor and selection of an unchanged field alone.
    if (m_field->text() != m_state.field)
        m_field->setText(m_state.field);
    m_title->setText(u'.' + m_state.selected);
    m_notice->setText(m_state.notice);
    m_notice->setVisible(!m_state.notice.isEmpty());
    m_refreshBar->controller()->setAdditionalTLDs(MarketPrices::additionalTLDs(library));
    m_refreshBar->setTlds({m_state.selected});

    const MarketPrices::ExtensionOffers offers =
        MarketPrices::extensionOffers(library, m_state.selected, m_state.currency);
    m_currencyBox->setVisible(offers.showsCurrencyPicker());
    if (offers.showsCurrencyPicker()) {
        QStringList shown;
        for (int i = 0; i < m_currency->count(); ++i)
            shown.append(m_currency->itemData(i).toString());
        // Items are rebuilt only when their codes differ from an empty code followed by the
        // offered currencies, e.g. currencies {BRL, USD} expect {"", BRL, USD}; otherwise the list
        // and its open popup stay as they are.
        if (shown != QStringList{QString()} + offers.currencies) {
            m_currency->clear();
            m_currency->addItem(QStringLiteral("Todas"), QString());
            for (const QString& code : offers.currencies)
                m_currency->addItem(code, code);
        }
        // findData gives -1 when the effective currency is not listed; std::max turns that into 0,
        // the "Todas" item.
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(offers.effectiveCurrency)));
    }

    // The table only while there are offers; the empty state only without conflicts either.
    const OffersShown shown = !offers.offers.isEmpty()      ? OffersShown::table
                              : !offers.conflicts.isEmpty() ? OffersShown::nothing
                                                            : OffersShown::empty;
    // m_offersShown starts as none, which no computed value equals, so the first refresh always
    // builds the offers widget.
    if (shown != m_offersShown || offers.offers != m_shownOffers) {
        m_offersShown = shown;
        m_shownOffers = offers.offers;
        // A price saved or removed from an offer's history rebuilds the table under the focus.
        const TabChain::FocusPlace focus(this);
        rebuildOffers();
        focus.restore(this);
    }
    m_conflicts->setQuotes(offers.conflicts);
}

void ExtensionPrices::rebuildOffers()
{
    // The old widget leaves the layout and is hidden at once, but deleteLater defers its
    // destruction to the event loop, so a child whose signal led here is not destroyed while its
    // handler still runs.
    if (m_offers) {
        m_offersLayout->removeWidget(m_offers);
        m_offers->hide();
        m_offers->deleteLater();
        m_offers = nullptr;
    }
    // With only conflicts, no widget is placed and m_offers stays null.
    if (m_offersShown == OffersShown::nothing)
        return;
    if (m_offersShown == OffersShown::empty) {
        auto* empty = new EmptyStateWidget(
            QStringLiteral("tag"), QStringLiteral("Sem cotações para esta extensão"),
            QStringLiteral("Atualize os catálogos ou anote os valores de um provedor."), this);
        empty->setObjectName(QStringLiteral("extensionEmpty"));
        m_offers = empty;
        m_offersLayout->addWidget(empty);
        empty->show();
        return;
    }

    // Four columns: provider, registration, renewal and the history button.
    auto* table = new MarketTableWidget(4, 16, 15, this);
    table->setObjectName(QStringLiteral("extensionTable"));
    const QFont header = MarketStyle::caption(font(), QFont::DemiBold);
    const auto headerLabel = [&](const QString& text) {
        auto* label = new QLabel(text, table);
        label->setFont(header);
        AppArtwork::setTone(label, AppArtwork::Tone::secondary);
        return label;
    };
    // A blank 28×1 widget fills the header cell of the button column, giving that column its width
    // with no visible label and no focus stop.
    auto* buttonColumn = new QWidget(table);
    buttonColumn->setFixedSize(28, 1);
    buttonColumn->setAccessibleName(QString());
    buttonColumn->setFocusPolicy(Qt::NoFocus);
    table->addPadding(11);
    table->addRow({headerLabel(QStringLiteral("Provedor")), headerLabel(QStringLiteral("Registro")),
                   headerLabel(QStringLiteral("Renovação")), buttonColumn},
                  {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                   Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter});
    table->addPadding(11);

    // The table is built from m_shownOffers, the same list refresh compares, so the next
    // comparison matches what is shown.
    for (const PriceQuote& quote : std::as_const(m_shownOffers)) {
        table->addDivider();
        table->addPadding(12);
        auto* who = new QWidget(table);
        who->setObjectName(QStringLiteral("offerProvider"));
        auto* lines = new QVBoxLayout(who);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto* provider = new ElidedLabel(quote.provider, MarketStyle::headline(font()), who);
        provider->setObjectName(QStringLiteral("providerName"));
        lines->addWidget(provider);
        lines->addWidget(new QuoteConfirmationLabelWidget(quote, who));

        auto* open = new QToolButton(table);
        open->setObjectName(QStringLiteral("offerHistory"));
        open->setAutoRaise(true);
        open->setToolTip(QStringLiteral("Ver histórico e fonte"));
        open->setAccessibleName(QStringLiteral("Histórico de ") + quote.provider);
        AppArtwork::setButtonSymbol(open, QStringLiteral("clock.arrow.circlepath"));
        // The quote is captured by value, so each button keeps its own quote after m_shownOffers
        // is replaced.
        connect(open, &QToolButton::clicked, this, [this, quote] { openHistory(quote); });
        table->addRow({who, MarketStyle::moneyLabel(quote.registration, quote.currency, table),
                       MarketStyle::moneyLabel(quote.renewal, quote.currency, table), open},
                      {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                       Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter});
        table->addPadding(12);
    }
    m_offers = table;
    m_offersLayout->addWidget(table);
    table->show();
}

void ExtensionPrices::fillExtensionMenu()
{
    m_extensionMenu->clear();
    for (const QString& tld : MarketPrices::extensionMenu(m_store.data())) {
        QAction* action = m_extensionMenu->addAction(u'.' + tld);
        // Each action captures its extension by value and goes through select, the same path as
        // any other selection.
        connect(action, &QAction::triggered, this, [this, tld] { select(tld); });
    }
}

void ExtensionPrices::openHistory(const PriceQuote& quote)
{
    QuoteHistorySheet::present(m_store, quote, this);
}

void ExtensionPrices::openNote()
{
    // The extension is copied before the editor opens, so the callback selects the one the note
    // was for even if the user picked another meanwhile; the QPointer is null if the panel is gone
    // by then, and the callback does nothing.
    const QString tld = m_state.selected;
    QPointer<ExtensionPrices> self(this);
    QuoteEditor::present(m_store, tld, this, [self, tld] {
        if (self)
            self->select(tld);
    });
}
