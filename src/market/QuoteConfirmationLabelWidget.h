#pragma once

#include "core/LibraryData.h"

#include <QLabel>

// The caption of one quote under its price, in the caption size and the secondary colour.
class QuoteConfirmationLabelWidget : public QLabel {
    Q_OBJECT
public:
    explicit QuoteConfirmationLabelWidget(const PriceQuote& quote, QWidget* parent = nullptr);

    void setQuote(const PriceQuote& quote);
};
