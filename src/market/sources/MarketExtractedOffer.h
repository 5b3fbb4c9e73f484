#pragma once

#include "core/Decimal.h"

#include <QString>
#include <optional>

// What one offer link yields: at most one first-year and one renewal price for one year, each a value the
// page itself states, with the excerpt behind it.
struct MarketExtractedOffer {
    std::optional<QString> provider; // absent when unknown, or when the page names several
    std::optional<QString> currency; // ISO code; present whenever a price is
    std::optional<Decimal> registration;
    std::optional<Decimal> renewal;
    std::optional<QString> registrationEvidence;
    std::optional<QString> renewalEvidence;
    bool usedAI = false; // the on-device model confirmed at least one of the prices

    friend bool operator==(const MarketExtractedOffer&, const MarketExtractedOffer&) = default;
};
