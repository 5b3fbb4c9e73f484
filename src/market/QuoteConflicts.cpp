/*
 * A card that lists price quotes flagged as conflicting. Each quote gets one row with its
 * provider, extension and currency, plus a "Ver histórico" button that passes that quote to the
 * callback given at construction. The constructor builds the fixed title and explanation and
 * leaves the card hidden. Each setQuotes call rebuilds only the rows, then shows the card exactly
 * when the list is non-empty.
 */
#include "market/QuoteConflicts.h"

#include "market/MarketTableWidget.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// `openHistory` may be empty; each button's click handler checks it before calling, so an empty
// callback makes the buttons do nothing.
QuoteConflicts::QuoteConflicts(std::function<void(const PriceQuote&)> openHistory, QWidget* parent)
    : QWidget(parent), m_openHistory(std::move(openHistory))
{
    setObjectName(QStringLiteral("quoteConflicts"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ContentCardWidget(this);
    outer->addWidget(card);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* title = new MarketStyle::SymbolLabel(QStringLiteral("exclamationmark.triangle"),
                                               QStringLiteral("Tarifas divergentes"),
                                               MarketStyle::headline(font()), card);
    title->setObjectName(QStringLiteral("conflictsTitle"));
    column->addWidget(title);
    QLabel* explanation =
        MarketStyle::note(QStringLiteral("Estas tarifas têm valores diferentes registrados no mesmo "
                                         "instante e ficam fora da comparação."),
                          card);
    column->addWidget(explanation);

    // The rows live in their own widget and layout so setQuotes can clear and refill them without
    // touching the title and explanation above.
    m_rows = new QWidget(card);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    column->addWidget(m_rows);
    // Stays hidden until setQuotes receives at least one quote.
    setVisible(false);
}

void QuoteConflicts::setQuotes(const QList<PriceQuote>& quotes)
{
    // The rebuild is skipped only when the list equals the one stored and the rows match it,
    // meaning rows exist or the list is empty. Calling twice with the same three quotes keeps the
    // first call's rows and their button connections.
    if (quotes == m_quotes && (m_rowsLayout->count() > 0 || quotes.isEmpty()))
        return;
    m_quotes = quotes;
    MarketStyle::clear(m_rowsLayout);
    for (const PriceQuote& quote : quotes) {
        auto* row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("conflictRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // For provider "P", extension "com" and currency "BRL" the row reads "P · .com · BRL".
        const QString text =
            quote.provider + QStringLiteral(" · .") + quote.tld + QStringLiteral(" · ") + quote.currency;
        auto* label = new QLabel(text, row);
        label->setObjectName(QStringLiteral("conflictText"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // A minimum width of 1 lets the wrapping label shrink inside narrow layouts instead of
        // forcing the card wider.
        label->setMinimumWidth(1);
        layout->addWidget(label, 1);
        auto* button = new QPushButton(QStringLiteral("Ver histórico"), row);
        button->setObjectName(QStringLiteral("conflictHistory"));
        button->setAutoDefault(false);
        button->setAccessibleName(QStringLiteral("Ver histórico de ") + quote.provider +
                                  QStringLiteral(" para .") + quote.tld + QStringLiteral(" em ") +
                                  quote.currency);
        // The quote is captured by value, so the button keeps its own copy of the row's quote
        // after m_quotes is replaced. Using `this` as the context ties the connection's lifetime
        // to this widget.
        connect(button, &QPushButton::clicked, this, [this, quote] {
            if (m_openHistory)
                m_openHistory(quote);
        });
        layout->addWidget(button);
        m_rowsLayout->addWidget(row);
        row->show();
    }
    // An empty list hides the whole card rather than showing an empty frame.
    setVisible(!quotes.isEmpty());
}
