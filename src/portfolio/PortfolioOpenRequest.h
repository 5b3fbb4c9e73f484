#pragma once

#include "core/LibraryData.h"

// Asks the domain list to reveal one domain; a fresh id makes asking twice for the same domain a change.
struct PortfolioOpenRequest {
    QUuid id = Uuids::create();
    QUuid domainID;

    friend bool operator==(const PortfolioOpenRequest&, const PortfolioOpenRequest&) = default;
};
