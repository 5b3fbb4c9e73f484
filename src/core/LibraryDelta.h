#pragma once

#include "core/LibraryData.h"

#include <optional>

// A document kept as its difference from another one, its base: for each list of records the run that
// differs between a head and a tail the two share; the small optional parts are kept whole. The undo and
// redo steps keep their documents this way, each against its neighbour in the history, so that twenty
// steps over a large library hold the records that changed rather than twenty copies of every list.
//
// Records count as shared only when they are exactly the same, field by field and code unit by code unit
// (not the library's equality, which takes canonically equivalent texts as equal): the document comes
// back as it was, byte for byte. A field added to a record must be compared in LibraryDelta.cpp too: the
// build stops there until it is.
class LibraryDelta {
public:
    // What gives `target` from `base`.
    static LibraryDelta between(const LibraryData& base, const LibraryData& target);
    // The target, from the same base it was taken against.
    LibraryData applyTo(const LibraryData& base) const;

    // Records held of their own: a measure of the memory a step keeps.
    qsizetype recordCount() const;

private:
    template <typename Record> struct Span {
        qsizetype head = 0;   // records taken from the base's start
        qsizetype tail = 0;   // records taken from the base's end
        QList<Record> middle; // the target's own records between them
        bool whole = false;   // the base's list unchanged, shared as it is
    };
    template <typename Record>
    static Span<Record> span(const QList<Record>& base, const QList<Record>& target);
    template <typename Record>
    static QList<Record> rebuild(const QList<Record>& base, const Span<Record>& span);

    qint64 m_version = 1;
    Span<OwnedDomain> m_domains;
    Span<Payment> m_payments;
    Span<WishItem> m_wishes;
    Span<PriceQuote> m_quotes;
    std::optional<QList<ProviderAccess>> m_providerAccess;
    std::optional<PriceCatalogChecks> m_priceCatalogChecks;
};
