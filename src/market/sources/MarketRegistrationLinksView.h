#pragma once

#include <QString>
#include <optional>

class QMenu;

namespace MarketRegistrationLinks {

// Appends the name's registrar links to `menu`, after the caller's own entries, as plain actions that
// open their address in the browser.
void addTo(QMenu* menu, const QString& domain, const std::optional<QString>& provider);

} // namespace MarketRegistrationLinks
