#include "core/LibraryValidation.h"

#include "core/IdHash.h"
#include "core/LibraryIssue.h"
#include "core/MarketData.h"
#include "core/RegistrationLookup.h"

#include <QSet>
#include <QUuid>
#include <algorithm>
#include <vector>

namespace {

[[noreturn]] void fail(const char16_t* sentence)
{
    throw LibraryIssue(QString::fromUtf16(sentence));
}

// A hash that mixes every byte of the field with the process's random seed: ids go through the hash of every
// table keyed by them.
size_t mixedHash(const QUuid& id)
{
    return idHash(id);
}
template <typename Value> size_t mixedHash(const Value& value)
{
    return qHash(value, QHashSeed::globalSeed());
}

// The positions of records in an open-addressed table keyed by one of their fields (`key` returns a
// reference or a small value): a few bytes per record and no allocation per record, for the checks
// of a large library.
template <typename List, typename Key> class FieldIndex {
public:
    FieldIndex(const List& records, Key key) : m_records(records), m_key(key)
    {
        size_t size = 16;
        while (size < size_t(records.size()) * 2)
            size *= 2;
        m_slots.assign(size, -1);
        for (qsizetype i = 0; i < records.size(); ++i) {
            qint32& slot = m_slots[probe(m_key(records[i]))];
            if (slot >= 0)
                m_unique = false;
            else
                slot = qint32(i);
        }
    }

    // No two records share the field.
    bool unique() const { return m_unique; }

    // A record whose field equals `value`, or nothing.
    template <typename Value> const auto* find(const Value& value) const
    {
        const qint32 at = m_slots[probe(value)];
        return at >= 0 ? &m_records[at] : nullptr;
    }

private:
    // The slot holding a record with that field, or the empty slot where it would go.
    template <typename Value> size_t probe(const Value& value) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t slot = mixedHash(value) & mask;
        while (m_slots[slot] >= 0 && !(m_key(m_records[m_slots[slot]]) == value))
            slot = (slot + 1) & mask;
        return slot;
    }

    const List& m_records;
    Key m_key;
    std::vector<qint32> m_slots;
    bool m_unique = true;
};

template <typename List, typename Key> bool unique(const List& records, Key key)
{
    return FieldIndex(records, key).unique();
}

// Replaces `text` by its normal form only when that differs, so that text shared with other records
// stays shared.
void keepShared(QString& text, const QString& normal)
{
    if (text != normal)
        text = normal;
}

} // namespace

bool LibraryValidation::validCurrency(const QString& code)
{
    return code.size() == 3 &&
           std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

bool LibraryValidation::passesAmountTest(const Decimal& amount)
{
    return !amount.isNaN() && !amount.isNegative();
}

OwnedDomain LibraryValidation::normalizedDomain(const OwnedDomain& domain)
{
    OwnedDomain copy = domain;
    copy.name = RegistrationLookup::normalize(domain.name);
    copy.provider = trimmedText(domain.provider);
    if (!validCurrency(copy.currency) || (copy.annualCost && !passesAmountTest(*copy.annualCost)))
        fail(u"Informe um custo e uma moeda válidos.");
    return copy;
}

PriceQuote LibraryValidation::normalizedQuote(const PriceQuote& quote)
{
    PriceQuote copy = quote;
    copy.provider = trimmedText(quote.provider);
    const std::optional<QString> extension = MarketData::tld(quote.tld);
    if (copy.provider.isEmpty() || !extension || !validCurrency(copy.currency) ||
        !passesAmountTest(copy.registration) || !passesAmountTest(copy.renewal))
        fail(u"Revise o provedor, a extensão, os valores e a moeda da cotação.");
    copy.tld = *extension;
    if (copy.sourceURL && !MarketData::website(copy.sourceURL))
        fail(u"A fonte de preços deve ser um endereço web válido.");
    return copy;
}

LibraryData LibraryValidation::canonicalized(const LibraryData& library)
{
    return canonicalized(LibraryData(library));
}

LibraryData LibraryValidation::canonicalized(LibraryData&& library)
{
    if (library.version != 1)
        fail(u"Versão de backup incompatível.");

    const auto id = [](const auto& record) -> const QUuid& {
        return record.id;
    };
    if (!unique(library.domains, id) || !unique(library.payments, id) || !unique(library.quotes, id) ||
        !unique(library.wishes, id))
        fail(u"A biblioteca contém identificadores duplicados.");

    LibraryData result = std::move(library);
    for (OwnedDomain& domain : result.domains) {
        const OwnedDomain normalized = normalizedDomain(domain);
        keepShared(domain.name, normalized.name);
        keepShared(domain.provider, normalized.provider);
    }
    for (WishItem& wish : result.wishes)
        keepShared(wish.name, RegistrationLookup::normalize(wish.name));

    const auto name = [](const auto& record) -> const QString& {
        return record.name;
    };
    const FieldIndex domainsByName(std::as_const(result.domains), name);
    if (!domainsByName.unique() || !unique(result.wishes, name))
        fail(u"Há domínios duplicados na biblioteca.");

    // Most payments name a domain of the library, whose name is canonical already.
    for (Payment& payment : result.payments) {
        if (!passesAmountTest(payment.amount) || !validCurrency(payment.currency) ||
            (payment.coveredYearsOverride && *payment.coveredYearsOverride < 1))
            fail(u"O pagamento contém um valor, uma moeda ou um período inválido.");
        if (const OwnedDomain* known = domainsByName.find(payment.domainName))
            payment.domainName = known->name;
        else
            keepShared(payment.domainName, RegistrationLookup::normalize(payment.domainName));
    }

    if (result.providerAccess) {
        QList<ProviderAccess>& profiles = *result.providerAccess;
        const auto key = [](const ProviderAccess& profile) {
            return profile.id();
        };
        if (!unique(profiles, key))
            fail(u"O backup contém provedores inválidos ou duplicados.");
        for (const ProviderAccess& profile : profiles) {
            if (profile.id().isEmpty())
                fail(u"O backup contém provedores inválidos ou duplicados.");
        }
        for (ProviderAccess& profile : profiles)
            profile.portalURL =
                ProviderAccess::parseURL(profile.portalURL ? profile.portalURL->text : QString());
    }

    for (PriceQuote& quote : result.quotes) {
        const PriceQuote normalized = normalizedQuote(quote);
        keepShared(quote.provider, normalized.provider);
        keepShared(quote.tld, normalized.tld);
    }
    return result;
}
