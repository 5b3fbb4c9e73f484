/*
 * Chooses the action links shown for a domain. With no known provider, a domain ending in ".br"
 * gets the registry search and any other domain gets a registrar search plus a cloud console. With
 * a provider, only that catalog's link is offered, found by comparing the provider with each
 * catalog's display name.
 */
#include "market/sources/MarketRegistrationLinks.h"

#include "core/MarketCatalog.h"
#include "core/MarketReference.h"
#include "market/sources/MarketOVHcloud.h"

namespace MarketRegistrationLinks {

const QUrl& route53Console()
{
    static const QUrl url(QStringLiteral("https://console.aws.amazon.com/route53/"));
    return url;
}

const QUrl& googleCloudConsole()
{
    static const QUrl url(
        QStringLiteral("https://console.cloud.google.com/net-services/domains/registrations/list"));
    return url;
}

QList<Link> links(const QString& domain, const std::optional<QString>& provider)
{
    const QString registro = QString::fromUtf16(MarketRegistroBR::displayName);
    // A plain, case-sensitive suffix test: "exemplo.com.br" counts, "EXEMPLO.COM.BR" does not.
    const bool brazilian = domain.endsWith(QStringLiteral(".br"));
    const Link search{QStringLiteral("Consultar no ") + registro, MarketData::purchaseURL(domain)};
    const Link porkbun{QStringLiteral("Consultar na Porkbun"), MarketData::porkbunSearch(domain)};
    const Link route53{QStringLiteral("Abrir Amazon Route 53"), route53Console()};

    if (!provider)
        return brazilian ? QList<Link>{search} : QList<Link>{porkbun, route53};
    const QString& name = *provider;
    if (name == MarketCatalogs::displayName(MarketCatalog::ovhcloud))
        return {{QStringLiteral("Abrir OVHcloud"), MarketOVHcloud::pricingPage()}};
    if (name == MarketCatalogs::displayName(MarketCatalog::googleCloud))
        return {{QStringLiteral("Abrir Google Cloud Domains"), googleCloudConsole()}};
    if (name == MarketCatalogs::displayName(MarketCatalog::route53))
        return {route53};
    if (name == MarketCatalogs::displayName(MarketCatalog::porkbun))
        return {porkbun};
    // The registry link goes with the registry's own name only on a ".br" domain. That name on
    // another domain, or any unrecognised provider, gets no link.
    if (name == registro && brazilian)
        return {search};
    return {};
}

} // namespace MarketRegistrationLinks
