/*
 * Derives everything the inspector shows of one domain by finding it by id in the library, then
 * gathering its payments and formatting its provider, expiry, due hint, annual cost estimate,
 * renewal mode and account label. An id with no matching record returns default content, whose
 * empty domain is the removed state. All text is formatted here, so the panel only lays it out.
 */
#include "portfolio/PortfolioDomainFacts.h"

#include "core/AnnualDomainCosts.h"
#include "core/FinanceFormat.h"
#include "core/LibraryStore.h"
#include "shell/PortfolioFormat.h"

#include <algorithm>

PortfolioInspectorContent PortfolioInspectorContent::make(const LibraryStore& store, const QUuid& domainID,
                                                          Instant now, const Calendar& calendar)
{
    PortfolioInspectorContent content;
    const LibraryData& data = store.data();
    // Always by id: a renamed record is still the same domain.
    const auto found = std::find_if(data.domains.cbegin(), data.domains.cend(),
                                    [&](const OwnedDomain& d) { return d.id == domainID; });
    if (found == data.domains.cend())
        return content;
    const OwnedDomain& domain = *found;
    content.domain = domain;

    for (const Payment& payment : data.payments) {
        if (payment.domainID == domainID)
            content.history.append(payment);
    }
    // stable_sort rather than sort is what keeps payments with equal dates in library order;
    // comparing with > puts the latest first.
    std::stable_sort(content.history.begin(), content.history.end(),
                     [](const Payment& a, const Payment& b) { return a.paidAt > b.paidAt; });

    content.providerText =
        domain.provider.isEmpty() ? QStringLiteral("Sem provedor informado") : domain.provider;
    content.expiryText = domain.expiry ? PortfolioFormat::date(*domain.expiry) : QStringLiteral("Sem data");
    // Only a known expiry gives a hint, and only at 30 days or fewer, past dates included. For
    // example, -3 days gives the overdue tone with the exclamation symbol, and 12 days the
    // secondary tone with the clock.
    if (const std::optional<qint64> days = daysUntilExpiry(domain, now, calendar); days && *days <= 30) {
        DueHint hint;
        hint.text = PortfolioFormat::due(days);
        hint.tone = *days < 0 ? Tone::overdue : Tone::secondary;
        hint.symbol = *days < 0 ? QStringLiteral("exclamationmark.circle") : QStringLiteral("clock");
        hint.accessibleName = QStringLiteral("Prazo: ") + hint.text;
        content.due = hint;
    }
    const AnnualDomainCosts costs(data.payments, now, calendar);
    if (const auto estimate = costs.estimate(domain))
        content.annualCost = FinanceFormat::money(estimate->amount, estimate->currency);
    else
        content.annualCost = QStringLiteral("Não informado");
    content.renewalMode = domain.autoRenew ? QStringLiteral("Automática") : QStringLiteral("Manual");

    // The profile is looked up by provider name, so a domain with an empty provider still asks the
    // store.
    if (const std::optional<ProviderAccess> profile = store.profile(domain.provider);
        profile && !profile->accountLabel.isEmpty())
        content.account = profile->accountLabel;

    for (const Payment& payment : std::as_const(content.history)) {
        PaymentRow row;
        row.payment = payment;
        row.day = PortfolioFormat::date(payment.paidAt);
        row.amount = FinanceFormat::money(payment.amount, payment.currency);
        row.accessibleName = QStringLiteral("Editar pagamento de ") + FinanceFormat::day(payment.paidAt);
        content.payments.append(row);
    }
    return content;
}
