#pragma once

#include "brief/IntelligenceAvailability.h"

// The one gate of every model feature, and the on-device summary of the portfolio's facts.
namespace LocalPortfolioIntelligence {

// Asks the process-wide model each time; callable from any thread.
IntelligenceAvailability availability();

} // namespace LocalPortfolioIntelligence
