/*
 * Lists the five catalog sources in their fixed order, names each one, and narrows the extensions
 * a source is asked for. Only the Registro.br source is narrowed: it keeps the extensions found in
 * a category set that is built once from a whitespace-separated word list, with ".br" added to
 * each word. Every other source gets the set it was given, unchanged.
 */
#include "core/MarketCatalog.h"

#include <QRegularExpression>
#include <QStringList>

// The list is a function-local static, so it is built on the first call and the same object is
// returned after that. Callers get a reference to it and never a copy.
const QList<MarketCatalog>& MarketCatalogs::allCases()
{
    static const QList<MarketCatalog> cases = {MarketCatalog::porkbun, MarketCatalog::route53,
                                               MarketCatalog::ovhcloud, MarketCatalog::googleCloud,
                                               MarketCatalog::registroBR};
    return cases;
}

// The switch has a case for every enumerator. The empty string after it is returned only for a
// value outside the enumeration.
QString MarketCatalogs::displayName(MarketCatalog source)
{
    switch (source) {
    case MarketCatalog::porkbun:
        return QStringLiteral("Porkbun");
    case MarketCatalog::route53:
        return QStringLiteral("Amazon Route 53");
    case MarketCatalog::ovhcloud:
        return QStringLiteral("OVHcloud");
    case MarketCatalog::googleCloud:
        return QStringLiteral("Google Cloud Domains");
    case MarketCatalog::registroBR:
        return QString::fromUtf16(MarketRegistroBR::displayName);
    }
    return {};
}

// For example, {"com.br", "foo.io", "blog.br"} gives {"com.br", "blog.br"} for registroBR, and the
// whole set back for porkbun.
QSet<QString> MarketCatalogs::requestedExtensions(MarketCatalog source, const QSet<QString>& extensions)
{
    if (source != MarketCatalog::registroBR)
        return extensions;
    QSet<QString> out;
    const auto& standard = MarketRegistroBR::standardCategories();
    // The lookup matches exact text. The categories are stored in lower case, so an extension such
    // as "COM.br" is dropped here unless the caller has already put it in canonical form.
    for (const QString& ext : extensions) {
        if (standard.contains(ext))
            out.insert(ext);
    }
    return out;
}

const QSet<QString>& MarketRegistroBR::standardCategories()
{
    // The lambda runs once, when the static is first initialised. The word list spans several
    // indented lines, so it is split on runs of whitespace and empty parts are skipped; otherwise
    // the leading spaces would become entries. Each word then gets ".br" appended: "com" becomes
    // "com.br".
    static const QSet<QString> categories = [] {
        static const char* words = R"(com net social xyz wiki etc art rec tv esp flog qsl vlog 9guacu abc aju anani
            aparecida barueri belem bhz boavista bsb campinagrande campinas caxias contagem cuiaba curitiba
            feira floripa fortal foz goiania gru jab jampa jdf joinville londrina macapa maceio manaus maringa
            morena natal niteroi osasco palmas poa pvh recife ribeirao rio riobranco riopreto salvador sampa
            santamaria santoandre saobernardo saogonca sjc slz sorocaba the udi vix eco log agr far imb ind inf
            srv tmp tur blog adm adv arq ato bib bio bmd cim cng cnt coz des det ecn enf eng eti fnd fot fst geo
            ggf jor lel mat med mus not ntr odo ppg pro psc rep slg taxi teo trd vet zlg api app dev ia seg tec
            org)";
        QSet<QString> set;
        for (const QString& w : QString::fromLatin1(words).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                 Qt::SkipEmptyParts))
            set.insert(w + QStringLiteral(".br"));
        return set;
    }();
    return categories;
}
