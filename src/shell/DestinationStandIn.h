/*
 * Defines the nine pages as an enum, an array holding them in a fixed order, and two switches that
 * map each page to its Portuguese title and to its symbol name.
 */
#pragma once

// Temporary stand-in for the workspace's page enumeration until the workspace window lands; only what
// quick find and the menu commands read: the nine pages in order, their titles and symbols.

#include <QList>
#include <QString>
#include <array>

enum class Destination {
    overview,
    domains,
    providers,
    renewals,
    payments,
    discover,
    wishlist,
    prices,
    review
};

// The size 9 and the order are kept by hand: a page added to the enum must also be added here and
// the size raised, or iterating allDestinations never reaches it.
inline constexpr std::array<Destination, 9> allDestinations = {
    Destination::overview, Destination::domains,  Destination::providers,
    Destination::renewals, Destination::payments, Destination::discover,
    Destination::wishlist, Destination::prices,   Destination::review};

inline QString destinationTitle(Destination d)
{
    // No default branch, so a compiler that warns on unhandled enumerators flags any page added to
    // the enum but left out here.
    switch (d) {
    case Destination::overview:
        return QStringLiteral("Visão geral");
    case Destination::domains:
        return QStringLiteral("Meus domínios");
    case Destination::providers:
        return QStringLiteral("Provedores");
    case Destination::renewals:
        return QStringLiteral("Renovações");
    case Destination::payments:
        return QStringLiteral("Pagamentos");
    case Destination::discover:
        return QStringLiteral("Buscar domínios");
    case Destination::wishlist:
        return QStringLiteral("Lista de interesse");
    case Destination::prices:
        return QStringLiteral("Comparar preços");
    case Destination::review:
        return QStringLiteral("Para revisar");
    }
    // Reached only for a value outside the enumerators, for example one cast from an int; that
    // value gets an empty title.
    return {};
}

inline QString destinationSymbol(Destination d)
{
    switch (d) {
    case Destination::overview:
        return QStringLiteral("rectangle.3.group");
    case Destination::domains:
        return QStringLiteral("globe");
    case Destination::providers:
        return QStringLiteral("server.rack");
    case Destination::renewals:
        return QStringLiteral("calendar.badge.clock");
    case Destination::payments:
        return QStringLiteral("creditcard");
    case Destination::discover:
        return QStringLiteral("magnifyingglass");
    case Destination::wishlist:
        return QStringLiteral("bookmark");
    case Destination::prices:
        return QStringLiteral("chart.xyaxis.line");
    case Destination::review:
        return QStringLiteral("checklist");
    }
    // As with titles, a value outside the enumerators gets an empty symbol name.
    return {};
}
