/*
 * Works out what the review page shows: sheet ids, reason texts, the detail pane's fields and
 * actions, and the workspace's own state. evaluate rebuilds the queue only for a domain list it
 * has not seen. It reports a change only when the ids change, and carries the selection over
 * through keptSelection. position, previous, next and positionText read the selection against
 * m_ids. open stores the edited domain as a baseline. reportChange then compares that baseline
 * with what the library holds after saving and writes the banner sentence. holdsUpdated keeps the
 * sentence only while the library holds exactly that record.
 */
#include "overview/ReviewWorkspace.h"

#include "core/AnnualDomainCosts.h"
#include "core/FinanceFormat.h"
#include "core/LibraryStore.h"
#include "core/ProviderPortal.h"

#include <algorithm>
#include <utility>

QString ReviewSheet::id() const
{
    // Each factory pairs its kind with the matching payload, so std::get finds the alternative
    // held; a kind paired with another payload would throw std::bad_variant_access.
    switch (kind) {
    case Kind::edit:
        return QStringLiteral("edit-") + Uuids::text(std::get<OwnedDomain>(payload).id);
    case Kind::payment:
        return QStringLiteral("payment-") + Uuids::text(std::get<OwnedDomain>(payload).id);
    case Kind::portal:
        return QStringLiteral("portal-") + std::get<QString>(payload);
    case Kind::add:
        return QStringLiteral("add");
    }
    return {};
}

QString ReviewSheet::provider() const
{
    // Only a portal sheet holds a QString, so edit, payment and add sheets give an empty provider.
    const QString* name = std::get_if<QString>(&payload);
    return name ? *name : QString();
}

namespace ReviewReasonText {

// A value outside the three enumerators falls through to an empty string, here and in symbol and
// explanation.
QString title(ReviewReason reason)
{
    switch (reason) {
    case ReviewReason::pastDate:
        return QStringLiteral("Conferir vencimento");
    case ReviewReason::manualRenewal:
        return QStringLiteral("Renovação manual");
    case ReviewReason::missingDate:
        return QStringLiteral("Data ausente");
    }
    return {};
}

QString symbol(ReviewReason reason)
{
    switch (reason) {
    case ReviewReason::pastDate:
        return QStringLiteral("exclamationmark.circle");
    case ReviewReason::manualRenewal:
        return QStringLiteral("calendar.badge.clock");
    case ReviewReason::missingDate:
        return QStringLiteral("calendar.badge.plus");
    }
    return {};
}

QString explanation(ReviewReason reason)
{
    switch (reason) {
    case ReviewReason::pastDate:
        return QStringLiteral(
            "A data registrada já passou. Confira no provedor se houve renovação e atualize o "
            "vencimento.");
    case ReviewReason::manualRenewal:
        return QStringLiteral(
            "O vencimento está nos próximos 30 dias e a renovação automática está desmarcada "
            "no cadastro.");
    case ReviewReason::missingDate:
        return QStringLiteral("Falta a data de vencimento. Consulte o provedor para incluir esse domínio na "
                              "agenda.");
    }
    return {};
}

} // namespace ReviewReasonText

ReviewDetails ReviewDetails::of(const ReviewItem& item, const LibraryStore& store, Instant now,
                                const Calendar& calendar)
{
    const OwnedDomain& domain = item.domain;
    ReviewDetails d;
    d.provider = domain.provider.isEmpty() ? QStringLiteral("Sem provedor informado") : domain.provider;
    d.expiry = domain.expiry ? FinanceFormat::day(*domain.expiry) : QStringLiteral("Sem data");

    // Only this domain's payments bear on its estimate; the rest of the history is not walked.
    QList<Payment> own;
    for (const Payment& payment : store.data().payments)
        if (payment.domainID == domain.id)
            own.append(payment);
    const auto estimate = AnnualDomainCosts(own, now, calendar).estimate(domain);
    d.annualCost = estimate ? FinanceFormat::money(estimate->amount, estimate->currency)
                            : QStringLiteral("Não informado");
    d.renewal =
        domain.autoRenew ? QStringLiteral("Automática no cadastro") : QStringLiteral("Manual no cadastro");

    d.dashboard = ProviderPortal::address(store, domain.provider);
    // Example: a past date with autoRenew on and a known address gives these details: the address
    // as primary link, no dashboard line (the link already leads), and edit then payment with no
    // primary button. Without an address, the line asks to configure one and edit leads as
    // primary. An empty provider never gets a dashboard line.
    d.providerFirst = item.reason == ReviewReason::pastDate && domain.autoRenew;
    if (!domain.provider.isEmpty()) {
        if (!d.dashboard)
            d.dashboardLine = DashboardLine::configure;
        else if (!d.providerFirst)
            d.dashboardLine = DashboardLine::link;
    }

    if (d.providerFirst && d.dashboard) {
        d.primaryLink = d.dashboard;
        d.actions = {ReviewAction::edit, ReviewAction::payment};
        d.firstActionPrimary = false;
    } else if (item.reason == ReviewReason::missingDate || d.providerFirst) {
        d.actions = {ReviewAction::edit, ReviewAction::payment};
    } else {
        // A manual renewal, or a past date renewed by hand, puts the payment first.
        d.actions = {ReviewAction::payment, ReviewAction::edit};
    }
    return d;
}

QString ReviewDetails::title(ReviewAction action, ReviewReason reason)
{
    if (action == ReviewAction::payment)
        return QStringLiteral("Registrar pagamento");
    return reason == ReviewReason::missingDate ? QStringLiteral("Definir vencimento")
                                               : QStringLiteral("Editar cadastro");
}

ReviewWorkspace::ReviewWorkspace(Instant day) : m_day(day) {}

bool ReviewWorkspace::evaluate(const QList<OwnedDomain>& domains, const Calendar& calendar)
{
    // Once the library has left the version the banner speaks of, the sentence is dropped: an undo or an
    // edit back elsewhere is no change of this window's to report again.
    if (m_feedback && !holdsUpdated(domains))
        m_feedback.reset();
    // A change elsewhere in the library (payments alone, quotes, wishes) leaves the very same list.
    if (m_evaluated && m_domains.isSharedWith(domains))
        return false;
    m_domains = domains;
    m_items = ReviewQueue::items(domains, m_day, calendar);
    QList<QUuid> ids;
    ids.reserve(m_items.size());
    for (const ReviewItem& item : std::as_const(m_items))
        ids.append(item.id());
    // The items have already been replaced at this point, so timings follow the new data even when
    // the ids, the selection and the return value stay the same.
    if (m_evaluated && ids == m_ids)
        return false;
    // On the first evaluation the old and the new list are the same.
    const QList<QUuid>& before = m_evaluated ? m_ids : ids;
    m_selected = keptSelection(before, ids, m_selected);
    m_ids = std::move(ids);
    m_evaluated = true;
    return true;
}

std::optional<QUuid> ReviewWorkspace::keptSelection(const QList<QUuid>& before, const QList<QUuid>& after,
                                                    const std::optional<QUuid>& selected)
{
    if (after.isEmpty())
        return std::nullopt;
    if (!selected)
        return after.first();
    if (after.contains(*selected))
        return selected;
    // Example: before [A,B,C], selected B, after [A,C]: B was at 1, so C is selected. With before
    // [A,B] and after [A], min(1, 0) gives A. An id missing from before gives -1, raised to 0.
    const qsizetype was = std::max<qsizetype>(before.indexOf(*selected), 0);
    return after.at(std::min(was, after.size() - 1));
}

const ReviewItem* ReviewWorkspace::detailItem() const
{
    if (m_items.isEmpty())
        return nullptr;
    // A selection that is no longer in the queue still shows the first item in the detail pane,
    // while position stays none.
    if (const auto index = position())
        return &m_items.at(*index);
    return &m_items.first();
}

std::optional<qsizetype> ReviewWorkspace::position() const
{
    if (!m_selected)
        return std::nullopt;
    const qsizetype index = m_ids.indexOf(*m_selected);
    if (index < 0)
        return std::nullopt;
    return index;
}

bool ReviewWorkspace::showsNavigator() const
{
    return m_ids.size() >= 2 && position().has_value();
}

std::optional<QUuid> ReviewWorkspace::previous() const
{
    const auto index = position();
    if (!index || *index == 0)
        return std::nullopt;
    return m_ids.at(*index - 1);
}

std::optional<QUuid> ReviewWorkspace::next() const
{
    const auto index = position();
    if (!index || *index + 1 >= m_ids.size())
        return std::nullopt;
    return m_ids.at(*index + 1);
}

QString ReviewWorkspace::positionText() const
{
    if (!showsNavigator())
        return {};
    // showsNavigator has checked that a position exists. It is shown 1-based, so index 1 of 7
    // reads as 2 of 7.
    return QStringLiteral("%1 de %2").arg(*position() + 1).arg(m_ids.size());
}

void ReviewWorkspace::open(const ReviewSheet& sheet)
{
    m_feedback.reset();
    // An add or portal sheet clears the baseline, so closing it reports nothing.
    if (const OwnedDomain* domain = sheet.domain())
        m_editingBaseline = *domain;
    else
        m_editingBaseline.reset();
    m_sheet = sheet;
}

void ReviewWorkspace::reportChange(const QList<OwnedDomain>& domains, const Calendar& calendar, bool saved)
{
    m_sheet.reset();
    // Taking the baseline clears it, so a second report for the same sheet finds none and returns.
    const std::optional<OwnedDomain> baseline = std::exchange(m_editingBaseline, std::nullopt);
    if (!baseline || !saved)
        return;
    const auto stored = std::find_if(domains.cbegin(), domains.cend(),
                                     [&](const OwnedDomain& d) { return d.id == baseline->id; });
    // Removed meanwhile, cancelled, or saved without a change: nothing to tell.
    if (stored == domains.cend() || *stored == *baseline)
        return;
    m_updatedDomain = *stored;
    // The stored record is run through the queue alone, on the page's day: a non-empty result
    // means it still meets a reason.
    const bool stays = !ReviewQueue::items({*stored}, m_day, calendar).isEmpty();
    m_feedback = stored->name + (stays ? QStringLiteral(" foi atualizado e continua em revisão.")
                                       : QStringLiteral(" saiu da fila após a atualização."));
}

bool ReviewWorkspace::refreshDay(Instant now, const Calendar& calendar)
{
    const Instant day = calendar.startOfDay(now);
    if (day == m_day)
        return false;
    m_day = day;
    m_feedback.reset();
    // Clearing m_domains breaks the sharing test in evaluate, so the next call classifies the
    // library again against the new day.
    m_domains.clear();
    return true;
}

bool ReviewWorkspace::showsBanner(const QList<OwnedDomain>& domains) const
{
    return m_feedback && holdsUpdated(domains);
}

bool ReviewWorkspace::holdsUpdated(const QList<OwnedDomain>& domains) const
{
    if (!m_updatedDomain)
        return false;
    return std::any_of(domains.cbegin(), domains.cend(), [&](const OwnedDomain& d) {
        // The whole record must be equal, not just the id, so any later edit of that domain hides
        // the banner.
        return d.id == m_updatedDomain->id && d == *m_updatedDomain;
    });
}

QString ReviewWorkspace::subtitle(int count)
{
    // Any count above 1 takes the plural sentence.
    if (count == 0)
        return QStringLiteral("Vencimentos e cadastros que pedem conferência.");
    if (count == 1)
        return QStringLiteral("1 domínio precisa de conferência.");
    return QStringLiteral("%1 domínios precisam de conferência.").arg(count);
}
