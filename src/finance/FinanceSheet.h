#pragma once

#include "core/LibraryData.h"

#include <QString>
#include <variant>

// The forms the two finance pages open as sheets, each holding a copy of the record it starts from. Kept
// in this header alone: both the page logic and the widgets use it.
struct FinanceSheet {
    enum class Kind { record, domain, correct, newDomain, choose };
    Kind kind = Kind::newDomain;
    std::variant<std::monostate, OwnedDomain, Payment> payload;

    static FinanceSheet record(const OwnedDomain& domain) { return {Kind::record, domain}; }
    static FinanceSheet domain(const OwnedDomain& domain) { return {Kind::domain, domain}; }
    static FinanceSheet correct(const Payment& payment) { return {Kind::correct, payment}; }
    static FinanceSheet newDomain() { return {Kind::newDomain, std::monostate{}}; }
    static FinanceSheet choose() { return {Kind::choose, std::monostate{}}; }

    // The sheet's identity: a prefix and the record's id in upper case ("record-1A2B…"), "new-domain",
    // "choose".
    QString id() const
    {
        switch (kind) {
        case Kind::record:
            return QStringLiteral("record-") + Uuids::text(std::get<OwnedDomain>(payload).id);
        case Kind::domain:
            return QStringLiteral("domain-") + Uuids::text(std::get<OwnedDomain>(payload).id);
        case Kind::correct:
            return QStringLiteral("correct-") + Uuids::text(std::get<Payment>(payload).id);
        case Kind::newDomain:
            return QStringLiteral("new-domain");
        case Kind::choose:
            return QStringLiteral("choose");
        }
        return {};
    }
    const OwnedDomain* ownedDomain() const { return std::get_if<OwnedDomain>(&payload); }
    const Payment* payment() const { return std::get_if<Payment>(&payload); }
};
