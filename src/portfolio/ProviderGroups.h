#pragma once

#include "core/Calendar.h"
#include "core/FinanceFormat.h"
#include "core/Instant.h"
#include "core/LibraryData.h"

#include <QList>
#include <QString>

class LibraryStore;

// One card of the providers page: the domains of one provider, each costed by its annual estimate.
struct ProviderGroup {
    // The provider as the group's first domain writes it, or "Sem provedor informado".
    QString name;
    // Copies of the domains in library order, their annual cost and currency replaced by the estimate.
    QList<OwnedDomain> items;
    QList<FinanceFormat::CurrencyAmount> totals;
    // "2 domínios", followed by " · " and the account label when the stored profile has one.
    QString countLine;

    // Whether the first domain names a provider: only then can its access be configured.
    bool hasProvider() const { return !items.isEmpty() && !items.first().provider.isEmpty(); }
};

namespace ProviderGroups {

// The groups, derived afresh: more domains first, then by name in plain order of the composed texts.
QList<ProviderGroup> make(const LibraryStore& store, Instant now = Clock::now(),
                          const Calendar& calendar = Calendar::current());

// The profile "Configurar acesso" edits: the stored one for that name, else a new one named as the card.
ProviderAccess accessProfile(const LibraryStore& store, const QString& name);

} // namespace ProviderGroups
