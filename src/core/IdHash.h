#pragma once

#include <QHash>
#include <QSet>
#include <QUuid>
#include <type_traits>

// Record ids come from the library file, and a file can hold ids made to collide in Qt's own hash of a
// QUuid, which folds the id's words together: a table keyed by them would search one crowded run of slots
// for every id. Every table keyed by record ids hashes all sixteen bytes with the run's random seed instead:
// its key is an IdKey (IdSet, IdHash), or a type whose hash goes through idHash. The validation's tests look
// through the sources for a key that holds a QUuid, and for a type whose hash does not.
inline size_t idHash(const QUuid& id, size_t seed = QHashSeed::globalSeed()) noexcept
{
    static_assert(sizeof(QUuid) == 16 && std::has_unique_object_representations_v<QUuid>);
    return qHashBits(&id, sizeof id, seed);
}

// A record id as the key of a Qt table; made from a QUuid wherever one is given.
struct IdKey {
    QUuid id;

    IdKey() = default;
    IdKey(const QUuid& uuid) : id(uuid) {}

    friend bool operator==(const IdKey& a, const IdKey& b) = default;
    // No default seed: a hash combined without one (qHashMulti) would not be the run's.
    friend size_t qHash(const IdKey& key, size_t seed) noexcept { return idHash(key.id, seed); }
};

using IdSet = QSet<IdKey>;
template <typename T> using IdHash = QHash<IdKey, T>;
