/*
 * Resolves the dashboard address that a provider's link opens. A stored profile decides when one
 * exists; otherwise a built-in row, matched by the key from id(), supplies a suggestion.
 */
#include "core/ProviderPortal.h"

#include "core/LibraryStore.h"
#include "core/MarketCatalog.h"

namespace ProviderPortal {

QString id(const QString& provider)
{
    return providerKey(provider);
}

std::optional<WebAddress> suggested(const QString& provider)
{
    struct Row {
        QStringList names;
        const char* address;
    };
    static const QList<Row> rows = [] {
        // The registry's display name is matched lower-cased as written, and again with its dots
        // turned into spaces, so either spelling finds the same row.
        const QString registro = QString::fromUtf16(MarketRegistroBR::displayName).toLower();
        QString spaced = registro;
        spaced.replace(u'.', u' ');
        return QList<Row>{
            {{registro, spaced}, "https://registro.br/login/"},
            {{QStringLiteral("porkbun"), QStringLiteral("porkbun llc")},
             "https://porkbun.com/account/domainsSpeedy"},
            {{QStringLiteral("amazon route 53"), QStringLiteral("aws"),
              QStringLiteral("amazon registrar, inc.")},
             "https://console.aws.amazon.com/route53/"},
            {{QStringLiteral("cloudflare"), QStringLiteral("cloudflare, inc.")},
             "https://dash.cloudflare.com/"},
        };
    }();
    const QString key = id(provider);
    for (const Row& row : rows) {
        // Row names are all lower case and are compared whole with the key, so a name that differs
        // only in case or outer spaces matches, while one with extra words does not.
        if (row.names.contains(key))
            return WebAddress{QString::fromLatin1(row.address)};
    }
    return std::nullopt;
}

std::optional<WebAddress> address(const LibraryStore& store, const QString& provider)
{
    // A stored profile decides, even one without an address; only without a profile does a suggestion count.
    if (const auto profile = store.profile(provider))
        return profile->portalURL;
    return suggested(provider);
}

} // namespace ProviderPortal
