/*
 * Maps the three cost horizons to their year counts and Portuguese labels. fromRawValue walks
 * allCases comparing raw values, so any year count other than 1, 3 or 5 gives nullopt.
 */
#include "market/MarketCostHorizon.h"

const QList<MarketCostHorizon>& MarketCostHorizons::allCases()
{
    static const QList<MarketCostHorizon> cases = {MarketCostHorizon::one, MarketCostHorizon::three,
                                                   MarketCostHorizon::five};
    return cases;
}

int MarketCostHorizons::rawValue(MarketCostHorizon horizon)
{
    return static_cast<int>(horizon);
}

std::optional<MarketCostHorizon> MarketCostHorizons::fromRawValue(int years)
{
    for (const MarketCostHorizon horizon : allCases()) {
        if (rawValue(horizon) == years)
            return horizon;
    }
    return std::nullopt;
}

QString MarketCostHorizons::label(MarketCostHorizon horizon)
{
    // Only one year takes the singular; three gives "3 anos".
    if (horizon == MarketCostHorizon::one)
        return QStringLiteral("1 ano");
    return QString::number(rawValue(horizon)) + QStringLiteral(" anos");
}
