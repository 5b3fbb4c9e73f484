/*
 * Works out which library domains a new payment can go to and which one is chosen, reading the
 * store afresh at each call. listed filters by the query and sorts by name. setQuery may drop a
 * selection that the new text hides. chosen looks the selected id up again, so a domain removed
 * from the library yields nothing.
 */
#include "entry/ChoosePaymentDomainModel.h"

#include "core/LibraryStore.h"
#include "core/TextKit.h"

#include <algorithm>

bool ChoosePaymentDomainModel::matches(const OwnedDomain& domain, const QString& query)
{
    return query.isEmpty() || TextKit::containsIgnoringCase(domain.name, query);
}

QList<OwnedDomain> ChoosePaymentDomainModel::listed() const
{
    QList<OwnedDomain> out;
    for (const OwnedDomain& domain : m_store.data().domains) {
        if (matches(domain, m_query))
            out.append(domain);
    }
    // A stable sort keeps library order among names that compare equal.
    std::stable_sort(out.begin(), out.end(), [](const OwnedDomain& a, const OwnedDomain& b) {
        return TextKit::compareScalars(a.name, b.name) < 0;
    });
    return out;
}

void ChoosePaymentDomainModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    if (!m_selectedID || query.isEmpty())
        return;
    const auto& domains = m_store.data().domains;
    const auto selected = std::find_if(domains.cbegin(), domains.cend(),
                                       [&](const OwnedDomain& d) { return d.id == *m_selectedID; });
    // A selected id no longer in the library is kept as it is, and chosen reports nothing for it.
    if (selected == domains.cend())
        return;
    if (!matches(*selected, query))
        m_selectedID.reset();
}

std::optional<OwnedDomain> ChoosePaymentDomainModel::chosen() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (const OwnedDomain& domain : m_store.data().domains) {
        if (domain.id == *m_selectedID)
            return domain;
    }
    return std::nullopt;
}
