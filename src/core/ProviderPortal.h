#pragma once

#include "core/LibraryData.h"

#include <optional>

class LibraryStore;

// Built-in dashboard addresses of well-known registrars, looked up by the provider key.
namespace ProviderPortal {

// The provider key: trimmed, then lower-cased; profiles are matched by it only.
QString id(const QString& provider);

// The suggested dashboard address for a provider name, or nothing.
std::optional<WebAddress> suggested(const QString& provider);
// The dashboard a provider's link opens: its stored profile's address (a profile without one gives none),
// else the suggested one.
std::optional<WebAddress> address(const LibraryStore& store, const QString& provider);

} // namespace ProviderPortal
