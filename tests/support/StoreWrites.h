#pragma once

#include "core/LibraryData.h"
#include "core/LibraryStore.h"

#include <QList>
#include <QUuid>
#include <optional>

// Writes that set a test up or drive it as a sheet opened just now would make them: each names what the
// store holds at that moment, so none meets a stale copy. Tests of the refusal call the store itself.
namespace StoreWrites {

template <typename Record> std::optional<Record> stored(const QList<Record>& records, const QUuid& id)
{
    for (const Record& record : records)
        if (record.id == id)
            return record;
    return std::nullopt;
}

// The stored record with `id`, or a blank one with that id: removing it removes nothing.
template <typename Record> Record storedOrBlank(const QList<Record>& records, const QUuid& id)
{
    if (std::optional<Record> found = stored(records, id))
        return *found;
    Record blank;
    blank.id = id;
    return blank;
}

inline void saveDomain(LibraryStore& store, const OwnedDomain& domain,
                       std::optional<Instant> registryExpiry = std::nullopt)
{
    store.saveDomain(domain, stored(store.data().domains, domain.id), registryExpiry);
}

inline void removeDomain(LibraryStore& store, const QUuid& id)
{
    store.removeDomain(storedOrBlank(store.data().domains, id));
}

// `expectedExpiry`: the expiry the form saw; every other field as stored.
inline void recordPayment(LibraryStore& store, const Payment& payment, std::optional<Instant> expectedExpiry)
{
    OwnedDomain opened = storedOrBlank(store.data().domains, payment.domainID);
    opened.expiry = expectedExpiry;
    store.recordPayment(payment, opened);
}

inline void correctPayment(LibraryStore& store, const Payment& payment)
{
    store.correctPayment(payment, stored(store.data().payments, payment.id).value_or(payment));
}

inline void removePayment(LibraryStore& store, const QUuid& id)
{
    store.removePayment(storedOrBlank(store.data().payments, id));
}

inline void saveWish(LibraryStore& store, const WishItem& wish)
{
    store.saveWish(wish, stored(store.data().wishes, wish.id));
}

inline void removeWish(LibraryStore& store, const QUuid& id)
{
    store.removeWish(storedOrBlank(store.data().wishes, id));
}

inline void removeQuote(LibraryStore& store, const QUuid& id)
{
    store.removeQuote(storedOrBlank(store.data().quotes, id));
}

inline void saveProvider(LibraryStore& store, const ProviderAccess& profile)
{
    store.saveProvider(profile, store.profile(profile.provider));
}

} // namespace StoreWrites
