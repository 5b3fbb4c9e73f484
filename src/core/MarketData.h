#pragma once

#include "core/LibraryData.h"

#include <QString>
#include <optional>

namespace MarketData {

// The canonical price extension of typed text (".COM.br" gives "com.br"), or nothing.
std::optional<QString> tld(const QString& text);

// The address itself when it may be shown as a link: http or https, a host, no user or password.
std::optional<WebAddress> website(const std::optional<WebAddress>& address);

} // namespace MarketData
