#pragma once

#include "core/LibraryData.h"
#include "shell/ElidedLabel.h"

// The caption of one quote under its price, in the caption size and the secondary colour. In a column too
// narrow for it (a larger font, five-digit prices beside it) it is cut short, whole in its tooltip.
class QuoteConfirmationLabelWidget : public ElidedLabel {
    Q_OBJECT
public:
    explicit QuoteConfirmationLabelWidget(const PriceQuote& quote, QWidget* parent = nullptr);

    void setQuote(const PriceQuote& quote);
};
