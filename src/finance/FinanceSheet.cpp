/*
 * Builds a sheet's identity from its kind and, for the kinds that hold a record, that record's id.
 */
#include "finance/FinanceSheet.h"

QString FinanceSheet::id() const
{
    switch (kind) {
    case Kind::record:
        // ownedDomain() is null unless the payload holds an OwnedDomain, which the factory
        // functions pair with this kind.
        return QStringLiteral("record-") + Uuids::text(ownedDomain()->id);
    case Kind::domain:
        return QStringLiteral("domain-") + Uuids::text(ownedDomain()->id);
    case Kind::correct:
        return QStringLiteral("correct-") + Uuids::text(payment()->id);
    case Kind::newDomain:
        return QStringLiteral("new-domain");
    case Kind::choose:
        return QStringLiteral("choose");
    }
    return {};
}
