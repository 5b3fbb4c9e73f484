/*
 * Computes and replays the difference between two library documents. `between` runs `span` over
 * each of the four record lists: it counts the records that are exactly the `same` at the start
 * and at the end of base and target, and keeps only the target's records between them. The version
 * and the two optional parts are copied whole. `applyTo` rebuilds each list with `rebuild`,
 * joining the base's head, the kept middle and the base's tail. It must be given the same base
 * that `between` compared against, because head and tail are counts into that base, not copies.
 */
#include "core/LibraryDelta.h"

#include "core/RecordFields.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Exact sameness: the bits of an instant (0 and -0 differ, as they are written differently), the code
// units of a text. A text copied from the other shares its memory and is told at once.
bool same(Instant a, Instant b)
{
    // Compares raw bits rather than values, so 0 and -0 differ, and a NaN counts as the same as a
    // NaN with identical bits, where == would call it different.
    return std::bit_cast<std::uint64_t>(a.seconds) == std::bit_cast<std::uint64_t>(b.seconds);
}

bool same(const QString& a, const QString& b)
{
    // The size test is the cheap rejection. Equal data pointers mean the two share storage, which
    // skips the scan. QString == compares UTF-16 code units with no normalisation, unlike
    // sameText.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool same(const QStringList& a, const QStringList& b)
{
    // The lengths must match first; then the items are compared pairwise in order, so a reordered
    // list differs.
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(),
                                              [](const QString& x, const QString& y) { return same(x, y); });
}

// Decimals are kept normalised (2.50 is 2.5), so their equality is already exact.
bool same(const Decimal& a, const Decimal& b)
{
    return a == b;
}

bool same(const WebAddress& a, const WebAddress& b)
{
    return same(a.text, b.text);
}

template <typename T> bool same(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // Plain values such as qint64 or bool compare with ==. Every other type goes to one of the
    // exact overloads above, found by overload resolution on the contained type.
    if constexpr (std::is_arithmetic_v<T>)
        return *a == *b;
    else
        return same(*a, *b);
}

bool same(const OwnedDomain& a, const OwnedDomain& b)
{
    // Identifiers and the flag have no spelling variants, so plain == is already exact for them.
    return a.id == b.id && same(a.name, b.name) && same(a.provider, b.provider) && same(a.expiry, b.expiry) &&
           same(a.annualCost, b.annualCost) && same(a.currency, b.currency) && a.autoRenew == b.autoRenew &&
           same(a.notes, b.notes) && same(a.nameservers, b.nameservers) &&
           same(a.expiryBeforeRegistryUpdate, b.expiryBeforeRegistryUpdate);
}

bool same(const Payment& a, const Payment& b)
{
    return a.id == b.id && a.domainID == b.domainID && same(a.domainName, b.domainName) &&
           same(a.provider, b.provider) && same(a.amount, b.amount) && same(a.currency, b.currency) &&
           same(a.paidAt, b.paidAt) && same(a.previousExpiry, b.previousExpiry) &&
           same(a.newExpiry, b.newExpiry) && same(a.notes, b.notes) &&
           same(a.coveredYearsOverride, b.coveredYearsOverride);
}

bool same(const WishItem& a, const WishItem& b)
{
    return a.id == b.id && same(a.name, b.name) && same(a.notes, b.notes) && same(a.createdAt, b.createdAt);
}

bool same(const PriceQuote& a, const PriceQuote& b)
{
    // The origin enum is compared directly.
    return a.id == b.id && same(a.provider, b.provider) && same(a.tld, b.tld) &&
           same(a.currency, b.currency) && same(a.registration, b.registration) &&
           same(a.renewal, b.renewal) && same(a.observedAt, b.observedAt) && same(a.sourceURL, b.sourceURL) &&
           a.origin == b.origin && same(a.pageReadWithAI, b.pageReadWithAI);
}

// Each `same` above names every field of its record, and `between` and `applyTo` below every part of the
// document. When a record gains a field, the build stops here: compare the new field in its `same` (or
// carry the new part in `between`, `applyTo` and the members of LibraryDelta), then raise the count.
static_assert(RecordFields::count<WebAddress> == 1, "WebAddress changed: compare its new field in same()");
static_assert(RecordFields::count<OwnedDomain> == 10, "OwnedDomain changed: compare its new field in same()");
static_assert(RecordFields::count<Payment> == 11, "Payment changed: compare its new field in same()");
static_assert(RecordFields::count<WishItem> == 4, "WishItem changed: compare its new field in same()");
static_assert(RecordFields::count<PriceQuote> == 10, "PriceQuote changed: compare its new field in same()");
static_assert(RecordFields::count<LibraryData> == 7,
              "LibraryData changed: carry its new part in LibraryDelta::between() and applyTo()");

} // namespace

template <typename Record>
LibraryDelta::Span<Record> LibraryDelta::span(const QList<Record>& base, const QList<Record>& target)
{
    Span<Record> s;
    // The target still shares the base's storage, as an untouched copy does, so nothing is
    // compared and `rebuild` hands back the base itself.
    if (target.isSharedWith(base)) {
        s.whole = true;
        return s;
    }
    // Example: base [A,B,C] and target [A,C] give shorter 2 and head 1 (A matches, then B differs
    // from C).
    const qsizetype shorter = std::min(base.size(), target.size());
    while (s.head < shorter && same(base[s.head], target[s.head]))
        ++s.head;
    // The tail is bounded by shorter − head, so head and tail never overlap in either list. In the
    // example the bound is 1, C matches C, and tail becomes 1.
    while (s.tail < shorter - s.head &&
           same(base[base.size() - 1 - s.tail], target[target.size() - 1 - s.tail]))
        ++s.tail;
    // The length target.size − head − tail is never negative, because head + tail ≤ shorter. In
    // the example it is 3… no: target has 2 records, so the middle is 2 − 1 − 1 = 0 records and
    // stays empty.
    s.middle = target.mid(s.head, target.size() - s.head - s.tail);
    return s;
}

template <typename Record>
QList<Record> LibraryDelta::rebuild(const QList<Record>& base, const Span<Record>& span)
{
    // Returns the base given here, which is right only if it is the base the span was taken
    // against.
    if (span.whole)
        return base;
    QList<Record> list;
    list.reserve(span.head + span.middle.size() + span.tail);
    list.append(base.mid(0, span.head));
    list.append(span.middle);
    // The last `tail` records of the base. In the example, base.mid(2) is [C], and with [A] before
    // it the result is [A,C].
    list.append(base.mid(base.size() - span.tail));
    return list;
}

LibraryDelta LibraryDelta::between(const LibraryData& base, const LibraryData& target)
{
    LibraryDelta d;
    // The version is not diffed; it is always the target's.
    d.m_version = target.version;
    d.m_domains = span(base.domains, target.domains);
    d.m_payments = span(base.payments, target.payments);
    d.m_wishes = span(base.wishes, target.wishes);
    d.m_quotes = span(base.quotes, target.quotes);
    // The optional parts are held whole, as copies of the target's; they are not counted by
    // recordCount.
    d.m_providerAccess = target.providerAccess;
    d.m_priceCatalogChecks = target.priceCatalogChecks;
    return d;
}

LibraryData LibraryDelta::applyTo(const LibraryData& base) const
{
    LibraryData data;
    data.version = m_version;
    data.domains = rebuild(base.domains, m_domains);
    data.payments = rebuild(base.payments, m_payments);
    data.wishes = rebuild(base.wishes, m_wishes);
    data.quotes = rebuild(base.quotes, m_quotes);
    data.providerAccess = m_providerAccess;
    data.priceCatalogChecks = m_priceCatalogChecks;
    return data;
}

qsizetype LibraryDelta::recordCount() const
{
    // Only the middles are counted. Heads, tails and whole lists are taken from the base and hold
    // no records of their own.
    return m_domains.middle.size() + m_payments.middle.size() + m_wishes.middle.size() +
           m_quotes.middle.size();
}
