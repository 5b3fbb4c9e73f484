#pragma once

#include <QString>
#include <QUuid>

// Where an insight of the portfolio brief leads. Only `prices` carries an extension and only `domain` an id.
struct BriefTarget {
    enum class Kind { prices, domain, renewals, overdue, upcoming, domains, providers, wishlist, payments };

    Kind kind = Kind::domains;
    QString tld;
    QUuid domainID;

    static BriefTarget prices(const QString& tld) { return {Kind::prices, tld, {}}; }
    static BriefTarget domain(const QUuid& id) { return {Kind::domain, {}, id}; }
    static BriefTarget of(Kind kind) { return {kind, {}, {}}; }

    friend bool operator==(const BriefTarget& a, const BriefTarget& b) = default;
};
