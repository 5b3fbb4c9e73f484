/*
 * Joins a quote's source label and its observed-date label with a middle dot.
 */
#include "market/QuoteConfirmationLabel.h"

#include "core/MarketOffers.h"
#include "shell/PortfolioFormat.h"

QString QuoteConfirmationLabel::text(const PriceQuote& quote)
{
    return MarketData::sourceLabel(quote) + QStringLiteral(" · ") + PortfolioFormat::observedDateLabel(quote);
}
