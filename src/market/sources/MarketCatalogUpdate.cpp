/*
 * Builds the Portuguese sentence shown after a refresh. It names the asked catalogs that failed,
 * without repeats and sorted, then the asked extensions that got no quote, each with a leading dot
 * and sorted. With neither, it gives the all-confirmed sentence.
 */
#include "market/sources/MarketCatalogUpdate.h"

#include "core/MarketCatalog.h"
#include "core/TextKit.h"

#include <algorithm>

QString MarketCatalogUpdate::summary(const QSet<QString>& tlds) const
{
    QSet<QString> asked;
    for (MarketCatalog source : MarketCatalogs::allCases()) {
        if (!MarketCatalogs::requestedExtensions(source, tlds).isEmpty())
            asked.insert(MarketCatalogs::displayName(source));
    }
    QStringList failed;
    for (const QString& name : failedCatalogs) {
        if (asked.contains(name) && !failed.contains(name))
            failed.append(name);
    }
    const auto ascending = [](const QString& a, const QString& b) {
        return TextKit::compareScalars(a, b) < 0;
    };
    std::sort(failed.begin(), failed.end(), ascending);

    QStringList missing;
    for (const QString& tld : tlds) {
        if (!quotedExtensions.contains(tld))
            missing.append(tld);
    }
    std::sort(missing.begin(), missing.end(), ascending);

    QStringList parts;
    if (!failed.isEmpty())
        parts.append(QStringLiteral("Falha na consulta a ") + failed.join(QStringLiteral(" e ")) + u'.');
    // Missing extensions are listed only while some asked catalog answered: if A and B were asked,
    // A failed and only "com" of {com, xyz} was quoted, the text reads "Falha na consulta a A. Sem
    // tarifa confirmada para .xyz."
    if (!missing.isEmpty() && failed.size() < asked.size()) {
        for (QString& tld : missing)
            tld.prepend(u'.');
        parts.append(QStringLiteral("Sem tarifa confirmada para ") + missing.join(QStringLiteral(", ")) +
                     u'.');
    }
    if (parts.isEmpty())
        return QStringLiteral("Preços conferidos nas fontes oficiais.");
    return parts.join(u' ');
}
