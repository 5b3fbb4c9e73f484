#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The five registrar catalog sources, in their fixed order. The display name is the provider of the
// quotes a source produces and its key in the library's priceCatalogChecks.
enum class MarketCatalog { porkbun, route53, ovhcloud, googleCloud, registroBR };

namespace MarketCatalogs {
const QList<MarketCatalog>& allCases();
QString displayName(MarketCatalog source);
// The .br registry is asked only for standard .br categories; every other source for the whole set.
QSet<QString> requestedExtensions(MarketCatalog source, const QSet<QString>& extensions);
} // namespace MarketCatalogs

namespace MarketRegistroBR {
inline constexpr auto displayName = u"Registro.br";
// The standard .br second-level categories, such as "com.br" and "blog.br".
const QSet<QString>& standardCategories();
} // namespace MarketRegistroBR
