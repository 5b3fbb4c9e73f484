#pragma once

#include <QList>
#include <QString>
#include <optional>

// The years over which the price comparison adds up a name's cost; the raw value is the year count.
// Never written to the library.
enum class MarketCostHorizon { one = 1, three = 3, five = 5 };

namespace MarketCostHorizons {
// one, three, five: the order of the horizon picker.
const QList<MarketCostHorizon>& allCases();
int rawValue(MarketCostHorizon horizon);
// 1, 3 and 5 only.
std::optional<MarketCostHorizon> fromRawValue(int years);
// "1 ano", "3 anos", "5 anos".
QString label(MarketCostHorizon horizon);
} // namespace MarketCostHorizons
