#pragma once

#include "core/LibraryData.h"

#include <QList>

// A library holding these records; with no access profiles it has none stored.
inline LibraryData libraryOf(const QList<OwnedDomain>& domains, const QList<Payment>& payments = {},
                             const QList<ProviderAccess>& profiles = {})
{
    LibraryData data;
    data.domains = domains;
    data.payments = payments;
    if (!profiles.isEmpty())
        data.providerAccess = profiles;
    return data;
}

// A provider's access profile: its account label, no portal address.
inline ProviderAccess profile(const QString& provider, const QString& label)
{
    ProviderAccess p;
    p.provider = provider;
    p.accountLabel = label;
    return p;
}
