/*
 * Keeps one window's page selection and the hints its pages read when they open, and reports
 * changes through two signals: selectionChanged only from select, stateChanged for every other
 * field. Most entry points set a filter, period or request first, emit stateChanged, and call
 * select last. This order matters because select clears the renewal period when leaving renewals,
 * and drops the domain request, wish request and search counter on any page but their own. show
 * differs from select by also clearing the filter and period when the page does not change.
 */
#include "shell/WorkspaceNavigation.h"

// The review day starts as the start of today on the current calendar.
WorkspaceNavigation::WorkspaceNavigation(QObject* parent)
    : QObject(parent), m_reviewDay(Calendar::current().startOfDay(Clock::now()))
{
}

MarketSearchSession& WorkspaceNavigation::market()
{
    // Created lazily and parented to this object, so it is deleted with it; hasMarket lets callers
    // check without creating it.
    if (!m_market)
        m_market = new MarketSearchSession(this);
    return *m_market;
}

void WorkspaceNavigation::show(Destination page)
{
    // These resets and their stateChanged happen even when select below returns early for the same
    // page.
    m_providerFilter.clear();
    m_renewalPeriod = RenewalPeriod::all;
    emit stateChanged();
    select(page);
}

void WorkspaceNavigation::select(std::optional<Destination> page)
{
    // The same page gives no resets and no signals, so a sidebar click on the current page keeps
    // its filter and requests.
    if (page == m_selection)
        return;
    const std::optional<Destination> old = m_selection;
    m_selection = page;
    // Leaving renewals resets the period; re-selecting renewals does not, so a period set just
    // before select(renewals) survives.
    if (old == Destination::renewals && page != Destination::renewals)
        m_renewalPeriod = RenewalPeriod::all;
    // This also covers a null selection, which drops both requests.
    if (page != Destination::domains) {
        m_domainRequest.reset();
        m_searchRequest = 0;
    }
    if (page != Destination::wishlist)
        m_wishRequest.reset();
    emit stateChanged();
    emit selectionChanged();
}

void WorkspaceNavigation::setProviderFilter(const QString& filter)
{
    // An equal filter emits nothing.
    if (filter == m_providerFilter)
        return;
    m_providerFilter = filter;
    emit stateChanged();
}

void WorkspaceNavigation::setRenewalPeriod(RenewalPeriod period)
{
    // No equality check, so every call emits stateChanged.
    m_renewalPeriod = period;
    emit stateChanged();
}

void WorkspaceNavigation::openProvider(const QString& name)
{
    setProviderFilter(name);
    select(Destination::domains);
}

void WorkspaceNavigation::openInsight(const BriefTarget& target)
{
    using Kind = BriefTarget::Kind;
    // Filter, period, other state, then the selection, so that the selection's resets come last.
    switch (target.kind) {
    case Kind::prices:
        m_priceTLD = target.tld;
        market().setPriceMode(PriceComparisonMode::extensions);
        emit stateChanged();
        select(Destination::prices);
        return;
    // The period is set before select, so the page reads it when selectionChanged rebuilds it.
    case Kind::overdue:
        setRenewalPeriod(RenewalPeriod::overdue);
        select(Destination::renewals);
        return;
    case Kind::upcoming:
        setRenewalPeriod(RenewalPeriod::next30);
        select(Destination::renewals);
        return;
    // These kinds fall through to the second switch, after the filter and period are cleared.
    case Kind::domain:
    case Kind::domains:
    case Kind::renewals:
    case Kind::providers:
    case Kind::wishlist:
    case Kind::payments:
        break;
    }
    // No signal of its own: the stateChanged from setRenewalPeriod covers both fields.
    m_providerFilter.clear();
    setRenewalPeriod(RenewalPeriod::all);
    switch (target.kind) {
    case Kind::renewals: select(Destination::renewals); break;
    case Kind::providers: select(Destination::providers); break;
    case Kind::wishlist: select(Destination::wishlist); break;
    case Kind::payments: select(Destination::payments); break;
    // Reached by domain and domains.
    default: select(Destination::domains); break;
    }
}

void WorkspaceNavigation::beginSearch()
{
    // Only a change of page goes through show, so a filter set on domains survives. Coming from
    // another page, the counter is already 0 because leaving domains reset it, so it becomes 1; on
    // domains with 2 it becomes 3.
    if (m_selection != Destination::domains)
        show(Destination::domains);
    ++m_searchRequest;
    emit stateChanged();
}

void WorkspaceNavigation::openComparison()
{
    market().setPriceMode(PriceComparisonMode::domains);
    show(Destination::prices);
}

void WorkspaceNavigation::openDiscovery()
{
    market().setMode(DiscoveryMode::ideas);
    show(Destination::discover);
}

std::optional<QString> WorkspaceNavigation::revealDomain(const LibraryData& library, const QUuid& id)
{
    // A missing id returns the sentence before any field or signal changes.
    const bool present =
        std::any_of(library.domains.cbegin(), library.domains.cend(), [&](const auto& d) { return d.id == id; });
    if (!present)
        return QStringLiteral("Esse domínio foi removido da biblioteca.");
    if (m_selection != Destination::domains)
        show(Destination::domains);
    // Each reveal gets a newly created id alongside the domain's, so revealing the same domain
    // twice still gives a different request.
    m_domainRequest = PortfolioOpenRequest{Uuids::create(), id};
    emit stateChanged();
    return std::nullopt;
}

std::optional<QString> WorkspaceNavigation::revealWish(const LibraryData& library, const QUuid& id)
{
    const bool present =
        std::any_of(library.wishes.cbegin(), library.wishes.cend(), [&](const auto& w) { return w.id == id; });
    if (!present)
        return QStringLiteral("Esse nome foi removido da lista de interesse.");
    if (m_selection != Destination::wishlist)
        show(Destination::wishlist);
    m_wishRequest = WishOpenRequest{Uuids::create(), id};
    emit stateChanged();
    return std::nullopt;
}

void WorkspaceNavigation::pickProvider(const QString& name)
{
    // Filter and provider request are set directly, without show, and select comes last. If
    // domains is already selected, select returns early and the stateChanged above is the only
    // signal.
    m_providerFilter = name;
    m_domainRequest.reset();
    m_providerRequest = Uuids::create();
    emit stateChanged();
    select(Destination::domains);
}

void WorkspaceNavigation::updateReviewDay(Instant now, const Calendar& calendar)
{
    // Comparison is by start of day, e.g. calls at 23:59 and at 00:01 give different days and one
    // emit.
    const Instant day = calendar.startOfDay(now);
    if (day == m_reviewDay)
        return;
    m_reviewDay = day;
    emit stateChanged();
}
