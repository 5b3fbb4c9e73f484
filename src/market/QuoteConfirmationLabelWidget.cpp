/*
 * An elided label showing one quote's caption at font size 10 in the secondary tone; the
 * constructor and setQuote both set its text from QuoteConfirmationLabel::text.
 */
#include "market/QuoteConfirmationLabelWidget.h"

#include "market/QuoteConfirmationLabel.h"
#include "shell/AppArtwork.h"

QuoteConfirmationLabelWidget::QuoteConfirmationLabelWidget(const PriceQuote& quote, QWidget* parent)
    : ElidedLabel(QString(), parent)
{
    setObjectName(QStringLiteral("quoteConfirmation"));
    setFont(AppArtwork::scaledFont(font(), 10));
    AppArtwork::setTone(this, AppArtwork::Tone::secondary);
    setQuote(quote);
}

void QuoteConfirmationLabelWidget::setQuote(const PriceQuote& quote)
{
    setText(QuoteConfirmationLabel::text(quote));
}
