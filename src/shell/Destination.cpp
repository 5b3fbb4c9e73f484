/*
 * Maps each page of the library window to its stored raw value, its Portuguese title and its
 * symbol name. It also lists the pages, both in enumeration order and grouped for the sidebar.
 * fromRawValue inverts rawValue by walking allCases, so a new page needs a case in each switch and
 * an entry in that list before its raw value can be found.
 */
#include "shell/Destination.h"

namespace Destinations {

const QList<Destination>& allCases()
{
    // Built on the first call and kept for the whole run, in the enumeration's order; callers hold
    // the returned reference.
    static const QList<Destination> cases = {Destination::overview, Destination::domains,  Destination::providers,
                                             Destination::renewals, Destination::payments, Destination::discover,
                                             Destination::wishlist, Destination::prices,   Destination::review};
    return cases;
}

QString rawValue(Destination page)
{
    switch (page) {
    case Destination::overview: return QStringLiteral("overview");
    case Destination::domains: return QStringLiteral("domains");
    case Destination::providers: return QStringLiteral("providers");
    case Destination::renewals: return QStringLiteral("renewals");
    case Destination::payments: return QStringLiteral("payments");
    case Destination::discover: return QStringLiteral("discover");
    case Destination::wishlist: return QStringLiteral("wishlist");
    case Destination::prices: return QStringLiteral("prices");
    case Destination::review: return QStringLiteral("review");
    }
    // Reached only for a value outside the nine enumerators; the empty string it gives matches no
    // page in fromRawValue.
    return {};
}

std::optional<Destination> fromRawValue(const QString& raw)
{
    // A linear scan with exact, case-sensitive comparison: "domains" gives Destination::domains,
    // "Domains" gives nullopt.
    for (Destination page : allCases())
        if (rawValue(page) == raw)
            return page;
    return std::nullopt;
}

QString title(Destination page)
{
    switch (page) {
    case Destination::overview: return QStringLiteral("Visão geral");
    case Destination::domains: return QStringLiteral("Meus domínios");
    case Destination::providers: return QStringLiteral("Provedores");
    case Destination::renewals: return QStringLiteral("Renovações");
    case Destination::payments: return QStringLiteral("Pagamentos");
    case Destination::discover: return QStringLiteral("Buscar domínios");
    case Destination::wishlist: return QStringLiteral("Lista de interesse");
    case Destination::prices: return QStringLiteral("Comparar preços");
    case Destination::review: return QStringLiteral("Para revisar");
    }
    // As in rawValue, a value outside the enumerators gets an empty title.
    return {};
}

QString symbol(Destination page)
{
    switch (page) {
    case Destination::overview: return QStringLiteral("rectangle.3.group");
    case Destination::domains: return QStringLiteral("globe");
    case Destination::providers: return QStringLiteral("server.rack");
    case Destination::renewals: return QStringLiteral("calendar.badge.clock");
    case Destination::payments: return QStringLiteral("creditcard");
    case Destination::discover: return QStringLiteral("magnifyingglass");
    case Destination::wishlist: return QStringLiteral("bookmark");
    case Destination::prices: return QStringLiteral("chart.xyaxis.line");
    case Destination::review: return QStringLiteral("checklist");
    }
    return {};
}

const QList<Section>& sidebarSections()
{
    // The three sections hold four, two and three rows, nine in all, with each page exactly once;
    // review sits second under Biblioteca although it is last in the enumeration.
    static const QList<Section> sections = {
        {QStringLiteral("Biblioteca"),
         {Destination::overview, Destination::review, Destination::domains, Destination::providers}},
        {QStringLiteral("Financeiro"), {Destination::renewals, Destination::payments}},
        {QStringLiteral("Explorar"), {Destination::discover, Destination::wishlist, Destination::prices}},
    };
    return sections;
}

} // namespace Destinations
