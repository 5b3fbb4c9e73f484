#pragma once

#include "core/LibraryData.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

// The card of the price series whose newest observations disagree, one row per series with "Ver histórico".
// Hidden while it has no quotes.
class QuoteConflicts : public QWidget {
    Q_OBJECT
public:
    QuoteConflicts(std::function<void(const PriceQuote&)> openHistory, QWidget* parent = nullptr);

    // Rebuilt only when the list differs from the one shown.
    void setQuotes(const QList<PriceQuote>& quotes);
    const QList<PriceQuote>& quotes() const { return m_quotes; }

private:
    std::function<void(const PriceQuote&)> m_openHistory;
    QList<PriceQuote> m_quotes;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
};
