#pragma once

#include <QList>
#include <QString>

#include <optional>

// The nine pages of a library window, in their fixed order (the order of the Ctrl+1 to Ctrl+9 commands).
enum class Destination { overview, domains, providers, renewals, payments, discover, wishlist, prices, review };

namespace Destinations {
const QList<Destination>& allCases();
QString rawValue(Destination page);
// Exactly the nine raw values, case-sensitive; anything else names no page.
std::optional<Destination> fromRawValue(const QString& raw);
QString title(Destination page);
// The symbol name; the icon of the same name lives in the resources (Symbols::icon).
QString symbol(Destination page);

struct Section {
    QString header;
    QList<Destination> rows;
};
// The sidebar's sections, which do not follow the case order.
const QList<Section>& sidebarSections();
} // namespace Destinations
