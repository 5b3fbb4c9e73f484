#pragma once

#include "core/LibraryData.h"

#include <QString>

// The caption of one quote: where it comes from and when it was observed.
namespace QuoteConfirmationLabel {
// "Consulta · 22 de nov. de 2026, 09:45", "Referência · 22 de nov. de 2026".
QString text(const PriceQuote& quote);
} // namespace QuoteConfirmationLabel
