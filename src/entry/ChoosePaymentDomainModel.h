#pragma once

#include "core/LibraryData.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class LibraryStore;

// Which domain a new payment belongs to: the library's domains narrowed by a search text, one of them
// selected. Reads the library at every call, so changes elsewhere show at once.
class ChoosePaymentDomainModel {
public:
    explicit ChoosePaymentDomainModel(const LibraryStore& store) : m_store(store) {}

    const QString& query() const { return m_query; }
    const std::optional<QUuid>& selectedID() const { return m_selectedID; }

    // The domains whose name contains the query as typed (letter case ignored), in plain order of names.
    QList<OwnedDomain> listed() const;
    // A new search text drops a selection whose name it is not found in; an empty text keeps it.
    void setQuery(const QString& query);
    void select(const std::optional<QUuid>& id) { m_selectedID = id; }
    // A domain is selected that is still in the library.
    bool canContinue() const { return chosen().has_value(); }
    // The selected domain as stored now; nothing when it has left the library.
    std::optional<OwnedDomain> chosen() const;

private:
    static bool matches(const OwnedDomain& domain, const QString& query);

    const LibraryStore& m_store;
    QString m_query;
    std::optional<QUuid> m_selectedID;
};
