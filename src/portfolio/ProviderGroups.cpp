/*
 * Groups the store's domains by provider for the providers page. Each domain is copied with its
 * annual cost and currency replaced by the estimate from the library's payments, then appended to
 * the group keyed by its lowercased provider, or by the fixed no-provider text. Groups are created
 * in order of first appearance, so a group's name keeps its first domain's spelling. Once all
 * domains are placed, each group gets its totals and count line and the list is stably sorted.
 * accessProfile returns the stored profile for a name, or a new one carrying only that name.
 */
#include "portfolio/ProviderGroups.h"

#include "core/AnnualDomainCosts.h"
#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "shell/PortfolioFormat.h"

#include <QHash>
#include <algorithm>

namespace {

const QString& noProvider()
{
    // Domains without a provider are keyed by this text lowercased, so a provider literally
    // written this way, in any case, lands in the same group.
    static const QString text = QStringLiteral("Sem provedor informado");
    return text;
}

} // namespace

namespace ProviderGroups {

QList<ProviderGroup> make(const LibraryStore& store, Instant now, const Calendar& calendar)
{
    const LibraryData& data = store.data();
    const AnnualDomainCosts costs(data.payments, now, calendar);
    QList<ProviderGroup> groups;
    QHash<QString, qsizetype> byKey;
    for (const OwnedDomain& domain : data.domains) {
        // Providers are stored trimmed, so only case is folded here.
        const QString key = (domain.provider.isEmpty() ? noProvider() : domain.provider).toLower();
        OwnedDomain costed = domain;
        const auto estimate = costs.estimate(domain);
        // Without an estimate the copy's annual cost is cleared even if the domain had one, while
        // its stored currency is kept.
        costed.annualCost = estimate ? std::optional(estimate->amount) : std::nullopt;
        if (estimate)
            costed.currency = estimate->currency;
        auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            // The index stored is that of the group appended next. For example, "Host" then "HOST"
            // share one group named "Host".
            found = byKey.insert(key, groups.size());
            ProviderGroup group;
            group.name = domain.provider.isEmpty() ? noProvider() : domain.provider;
            groups.append(group);
        }
        groups[*found].items.append(costed);
    }
    for (ProviderGroup& group : groups) {
        group.totals = PortfolioFormat::totals(group.items);
        const qsizetype count = group.items.size();
        group.countLine = QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("domínio")
                                                                            : QStringLiteral("domínios"));
        // The profile is looked up by the group's display name, so a differently cased spelling of
        // the provider doesn't affect which profile is found.
        if (const auto profile = store.profile(group.name); profile && !profile->accountLabel.isEmpty())
            group.countLine += QStringLiteral(" · ") + profile->accountLabel;
    }
    // A stable sort, so groups that compare equal keep their first-appearance order. For example,
    // A(3), B(1), C(3) sorts as A, C, B.
    std::stable_sort(groups.begin(), groups.end(), [](const ProviderGroup& a, const ProviderGroup& b) {
        if (a.items.size() != b.items.size())
            return a.items.size() > b.items.size();
        return TextKit::compareScalars(a.name, b.name) < 0;
    });
    return groups;
}

ProviderAccess accessProfile(const LibraryStore& store, const QString& name)
{
    if (auto stored = store.profile(name))
        return *stored;
    ProviderAccess fresh;
    fresh.provider = name;
    return fresh;
}

} // namespace ProviderGroups
