/*
 * Derives the domain list page's state from a copy of the published library and the window's
 * navigation state. The constructor and libraryChanged copy the library, index it by id and drop
 * the caches. order builds each sorted index list on demand, recomputeRows filters it into m_rows,
 * and rowOf maps ids back to row positions. Navigation changes are detected by comparing against
 * the m_seen copies, and most operations only set a field and emit stateChanged. A zero-interval
 * timer runs upkeep after the rows change, to drop a selection or inspector that no longer fits.
 */
#include "portfolio/PortfolioModel.h"

#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "shell/WorkspaceNavigation.h"

#include <algorithm>
#include <numeric>

namespace {

// A function-local static built once on first call. shownProvider returns it for domains with an
// empty provider, and providers lists it as one entry like any other.
const QString& noProvider()
{
    static const QString text = QStringLiteral("Sem provedor informado");
    return text;
}

// The most distant date the original platform knows; undated domains sort as if due then.
constexpr double distantFuture = 63113904000.0;

} // namespace

// Each case maps to its sort menu label; the empty string after the switch is reached only for a
// value outside the enum.
QString PortfolioSorts::rawValue(PortfolioSort sort)
{
    switch (sort) {
    case PortfolioSort::name:
        return QStringLiteral("Nome");
    case PortfolioSort::expiry:
        return QStringLiteral("Vencimento");
    case PortfolioSort::provider:
        return QStringLiteral("Provedor");
    }
    return {};
}

const QList<PortfolioSort>& PortfolioSorts::allCases()
{
    static const QList<PortfolioSort> cases{PortfolioSort::name, PortfolioSort::expiry,
                                            PortfolioSort::provider};
    return cases;
}

// The m_seen copies start from the current navigation state, so navigationChanged reacts only to
// later changes; a domain request already pending is served by shown instead.
PortfolioModel::PortfolioModel(LibraryStore& store, WorkspaceNavigation& navigation,
                               std::function<void()> add, QObject* parent)
    : QObject(parent), m_store(store), m_navigation(navigation), m_add(std::move(add)),
      m_seenFilter(navigation.providerFilter()), m_seenRequest(navigation.domainRequest()),
      m_seenProviderRequest(navigation.providerRequest()), m_seenSearchRequest(navigation.searchRequest()),
      m_seenDay(navigation.reviewDay())
{
    // Single-shot with zero interval, so upkeep runs once from the event loop after the current
    // change, however often it is started before then.
    m_upkeep.setSingleShot(true);
    m_upkeep.setInterval(0);
    connect(&m_upkeep, &QTimer::timeout, this, &PortfolioModel::upkeep);
    connect(&m_store, &LibraryStore::dataChanged, this, &PortfolioModel::libraryChanged);
    connect(&m_navigation, &WorkspaceNavigation::stateChanged, this, &PortfolioModel::navigationChanged);
    // Copies the library and maps each domain id to its index, which rowOf and reveal look up.
    m_library = m_store.data();
    for (qsizetype i = 0; i < m_library.domains.size(); ++i)
        m_indexOfId.insert(m_library.domains[i].id, i);
    // Nothing can be connected to rowsChanged yet, and m_shown is still false, so no upkeep is
    // scheduled here.
    recomputeRows();
}

PortfolioModel::~PortfolioModel() = default;

QString PortfolioModel::shownProvider(const OwnedDomain& domain)
{
    return domain.provider.isEmpty() ? noProvider() : domain.provider;
}

QString PortfolioModel::countLabel(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" domínio") : QStringLiteral(" domínios"));
}

QString PortfolioModel::providerFilter() const
{
    return m_navigation.providerFilter();
}

void PortfolioModel::setWidth(int width)
{
    // Only a flip between the two modes emits: 864 is undocked, 865 and more are docked, and
    // resizing within one mode stays quiet.
    const bool docked = width >= dockedWidth;
    if (docked == m_docked)
        return;
    m_docked = docked;
    changed();
}

const QStringList& PortfolioModel::providers() const
{
    // Cached until libraryChanged resets it. Domains are grouped by providerKey of the shown
    // provider, keeping the first spelling met in library order, and the entries are then sorted
    // by localized comparison.
    if (m_providers)
        return *m_providers;
    QStringList entries;
    QSet<QString> seen;
    for (const OwnedDomain& domain : m_library.domains) {
        const QString shown = shownProvider(domain);
        if (!seen.contains(providerKey(shown))) {
            seen.insert(providerKey(shown));
            entries.append(shown);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return TextKit::compareLocalized(a, b) < 0; });
    m_providers = std::move(entries);
    return *m_providers;
}

bool PortfolioModel::matchesProvider(const OwnedDomain& domain) const
{
    // An empty filter matches every domain. Otherwise the shown provider must equal the filter
    // ignoring case, so choosing the no-provider entry selects the domains whose provider is
    // empty.
    const QString& filter = m_navigation.providerFilter();
    return filter.isEmpty() || TextKit::equalIgnoringCase(shownProvider(domain), filter);
}

bool PortfolioModel::matchesSearch(const OwnedDomain& domain) const
{
    // The stored provider, not the shown one: the words of "Sem provedor informado" find nothing.
    return m_search.isEmpty() || TextKit::containsIgnoringCase(domain.name, m_search) ||
           TextKit::containsIgnoringCase(domain.provider, m_search) ||
           TextKit::containsIgnoringCase(domain.notes, m_search);
}

const QList<qsizetype>& PortfolioModel::order(PortfolioSort sort) const
{
    // Each sort's index list is built once per library and cached in m_orders. The name sort keys
    // are built on first need and shared by all three sorts as the tie breaker. Stable sorts keep
    // library order for domains that are equal on every key.
    auto& kept = m_orders[static_cast<size_t>(sort)];
    if (kept)
        return *kept;
    const QList<OwnedDomain>& domains = m_library.domains;
    if (m_nameKeys.empty() && !domains.isEmpty()) {
        m_nameKeys.reserve(static_cast<size_t>(domains.size()));
        for (const OwnedDomain& domain : domains)
            m_nameKeys.push_back(TextKit::localizedSortKey(domain.name));
    }
    QList<qsizetype> indexes(domains.size());
    std::iota(indexes.begin(), indexes.end(), qsizetype(0));
    const auto byName = [this](qsizetype a, qsizetype b) {
        return m_nameKeys[size_t(a)].compare(m_nameKeys[size_t(b)]) < 0;
    };
    switch (sort) {
    case PortfolioSort::name:
        std::stable_sort(indexes.begin(), indexes.end(), byName);
        break;
    case PortfolioSort::expiry: {
        std::vector<double> due(size_t(domains.size()));
        for (qsizetype i = 0; i < domains.size(); ++i)
            due[size_t(i)] = domains[i].expiry ? domains[i].expiry->seconds : distantFuture;
        std::stable_sort(indexes.begin(), indexes.end(), [&](qsizetype a, qsizetype b) {
            if (due[size_t(a)] != due[size_t(b)])
                return due[size_t(a)] < due[size_t(b)];
            return byName(a, b);
        });
        break;
    }
    case PortfolioSort::provider: {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(domains.size()));
        for (const OwnedDomain& domain : domains)
            keys.push_back(TextKit::localizedSortKey(shownProvider(domain)));
        std::stable_sort(indexes.begin(), indexes.end(), [&](qsizetype a, qsizetype b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c < 0 : byName(a, b);
        });
        break;
    }
    }
    kept = std::move(indexes);
    return *kept;
}

void PortfolioModel::recomputeRows(const QList<QUuid>* previousIds)
{
    // Works in two steps: filter the cached order for the current sort, then decide whether the
    // rows name the same domains as before. Without previousIds the library is unchanged, so
    // comparing index lists is enough.
    QList<qsizetype> rows;
    const QList<qsizetype>& all = order(m_sort);
    if (m_search.isEmpty() && m_navigation.providerFilter().isEmpty()) {
        // With no search and no filter the rows are the whole order, copied without testing each
        // domain.
        rows = all;
    } else {
        rows.reserve(all.size());
        // Walking the full order keeps the filtered rows in sort order without sorting again.
        for (qsizetype index : all) {
            const OwnedDomain& domain = m_library.domains[index];
            if (matchesProvider(domain) && matchesSearch(domain))
                rows.append(index);
        }
    }
    bool sameIds = true;
    if (previousIds) {
        // Indexes into a new library may name other domains: compare ids.
        sameIds = rows.size() == previousIds->size();
        for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
            sameIds = m_library.domains[rows[i]].id == (*previousIds)[i];
    } else {
        sameIds = rows == m_rows;
    }
    m_rows = std::move(rows);
    // Positions belong to the old rows; rowOf rebuilds them on next use.
    m_positions.clear();
    // After a library change rowsChanged is always sent, since contents may differ even when ids
    // do not; otherwise it is sent only when the rows differ.
    if (previousIds || !sameIds)
        emit rowsChanged(sameIds);
    // A changed row set may hide the selected domain; upkeep then clears it, but only once the
    // page is shown.
    if (!sameIds && m_shown)
        m_upkeep.start();
    changed();
}

QList<OwnedDomain> PortfolioModel::rows() const
{
    QList<OwnedDomain> out;
    out.reserve(m_rows.size());
    // Copies each shown domain in row order.
    for (qsizetype index : m_rows)
        out.append(m_library.domains[index]);
    return out;
}

std::optional<qsizetype> PortfolioModel::rowOf(const QUuid& id) const
{
    // Unknown ids give nothing at once. Otherwise the position array is built from m_rows on first
    // use after recomputeRows cleared it. Example: rows [4, 1] give positions[4] = 0 and
    // positions[1] = 1, with every other index -1, so a hidden domain gives nothing.
    const auto found = m_indexOfId.constFind(id);
    if (found == m_indexOfId.cend())
        return std::nullopt;
    if (m_positions.empty() && !m_library.domains.isEmpty()) {
        m_positions.assign(size_t(m_library.domains.size()), -1);
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_positions[size_t(m_rows[i])] = i;
    }
    const qsizetype position = m_positions[size_t(*found)];
    if (position < 0)
        return std::nullopt;
    return position;
}

std::optional<OwnedDomain> PortfolioModel::selection() const
{
    // A selected domain hidden by search or filter counts as no selection.
    if (!m_selected)
        return std::nullopt;
    const std::optional<qsizetype> position = rowOf(*m_selected);
    if (!position)
        return std::nullopt;
    return row(*position);
}

QString PortfolioModel::subtitle() const
{
    // Example: 3 of 10 domains shown gives "3 de 10 domínios"; without search or filter the result
    // is just "10 domínios".
    const QString total = countLabel(m_library.domains.size());
    if (m_search.isEmpty() && m_navigation.providerFilter().isEmpty())
        return total;
    return QString::number(m_rows.size()) + QStringLiteral(" de ") + total;
}

PortfolioModel::EmptyState PortfolioModel::emptyState() const
{
    // libraryEmpty tells the page which action to offer: adding a domain when the library is
    // empty, clearing filters when filtering alone hides everything.
    if (m_library.domains.isEmpty())
        return {QStringLiteral("Seu portfólio está vazio"),
                QStringLiteral("Adicione um domínio ou use Arquivo > Adicionar em lote."),
                QStringLiteral("Adicionar domínio"), true};
    return {QStringLiteral("Nenhum domínio encontrado"),
            QStringLiteral("Experimente outro nome ou provedor."), QStringLiteral("Limpar filtros"), false};
}

QString PortfolioModel::idleText() const
{
    if (!m_search.isEmpty() || !m_navigation.providerFilter().isEmpty())
        return countLabel(m_rows.size());
    return QStringLiteral("Nenhuma seleção");
}

PortfolioModel::InspectorButton PortfolioModel::inspectorButton() const
{
    InspectorButton button;
    if (m_docked)
        button.label =
            m_showingInspector ? QStringLiteral("Ocultar inspetor") : QStringLiteral("Mostrar inspetor");
    else
        button.label = QStringLiteral("Ver detalhes");
    button.symbol = m_docked ? QStringLiteral("sidebar.trailing") : QStringLiteral("info.circle");
    // The button stays enabled while the inspector is visible, even with no selection, so it can
    // still hide the inspector.
    button.enabled = selection().has_value() || inspectorVisible();
    button.accessibilityValue = inspectorVisible() ? QStringLiteral("Aberto") : QString();
    return button;
}

std::optional<qsizetype> PortfolioModel::revealRow() const
{
    if (!m_pendingReveal)
        return std::nullopt;
    return rowOf(m_pendingReveal->domainID);
}

void PortfolioModel::add()
{
    if (m_add)
        m_add();
}

void PortfolioModel::openDetails(const OwnedDomain& domain, bool docked)
{
    // The selection moves in both modes. Docked mode shows the inspector column; otherwise the
    // domain is copied into m_detail for the details sheet.
    m_selected = domain.id;
    if (docked)
        m_showingInspector = true;
    else
        m_detail = domain;
    changed();
}

void PortfolioModel::reveal(const PortfolioOpenRequest& request)
{
    // Unknown domains are ignored. Whatever hides the domain is cleared: the provider filter
    // through the window, the search here. Search focus is dropped, and the request is kept in
    // m_pendingReveal for the row reveal to serve.
    const auto found = m_indexOfId.constFind(request.domainID);
    if (found == m_indexOfId.cend())
        return;
    const OwnedDomain domain = m_library.domains[*found];
    if (!matchesProvider(domain))
        setProviderFilter(QString());
    if (!matchesSearch(domain)) {
        m_search.clear();
        recomputeRows();
    }
    m_searchFocused = false;
    m_pendingReveal = request;
    changed();
}

void PortfolioModel::pressInspectorButton()
{
    // When the inspector is visible the press hides it. Otherwise it opens the selection's details
    // in the current mode, or does nothing when no selection is shown.
    if (inspectorVisible()) {
        m_showingInspector = false;
        changed();
        return;
    }
    if (const std::optional<OwnedDomain> current = selection())
        openDetails(*current, m_docked);
}

void PortfolioModel::edit(const OwnedDomain& domain)
{
    m_editing = domain;
    changed();
}

void PortfolioModel::pay(const OwnedDomain& domain)
{
    m_paying = domain;
    changed();
}

void PortfolioModel::askRemove(const OwnedDomain& domain)
{
    // The open confirmation keeps the domain it names.
    if (m_removing)
        return;
    m_removing = domain;
    changed();
}

void PortfolioModel::confirmRemoval(const OwnedDomain& named)
{
    // Only the domain named by the open confirmation is removed. The confirmation is cleared
    // before the store call, so it closes whether removal succeeds or fails; failures go to
    // m_error, which stays until dismissError.
    if (!m_removing || m_removing->id != named.id)
        return;
    m_removing.reset();
    try {
        m_store.removeDomain(named);
    } catch (const StaleCopy&) {
        m_error = QStringLiteral("Este domínio mudou em outra janela e não foi removido.");
    } catch (const LibraryIssue& issue) {
        m_error = issue.message();
    } catch (const std::exception& failure) {
        m_error = QString::fromUtf8(failure.what());
    }
    changed();
}

void PortfolioModel::cancelRemoval()
{
    m_removing.reset();
    changed();
}

void PortfolioModel::dismissError()
{
    m_error.reset();
    changed();
}

void PortfolioModel::endDetail()
{
    m_detail.reset();
    changed();
}

void PortfolioModel::endEditing()
{
    m_editing.reset();
    changed();
}

void PortfolioModel::endPaying()
{
    m_paying.reset();
    changed();
}

void PortfolioModel::clearSearch()
{
    setSearch(QString());
}

void PortfolioModel::clearFilters()
{
    // A provider filter that actually changes recomputes through navigationChanged; the explicit
    // recompute is needed only when a search was cleared.
    const bool searching = !m_search.isEmpty();
    m_search.clear();
    setProviderFilter(QString());
    if (searching)
        recomputeRows();
}

void PortfolioModel::chooseProvider(const QString& entry)
{
    setProviderFilter(entry);
}

void PortfolioModel::setSort(PortfolioSort sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    recomputeRows();
}

void PortfolioModel::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    recomputeRows();
}

void PortfolioModel::setSearchFocused(bool focused)
{
    if (focused == m_searchFocused)
        return;
    m_searchFocused = focused;
    changed();
}

void PortfolioModel::setSelected(const std::optional<QUuid>& id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    changed();
}

void PortfolioModel::primaryAction(const QList<QUuid>& ids)
{
    if (const std::optional<OwnedDomain> target = contextTarget(ids))
        openDetails(*target, m_docked);
}

void PortfolioModel::deleteCommand()
{
    if (const std::optional<OwnedDomain> current = selection())
        askRemove(*current);
}

std::optional<OwnedDomain> PortfolioModel::contextTarget(const QList<QUuid>& ids) const
{
    // Picks the topmost shown row among the ids, ignoring ids that are hidden or unknown. Example:
    // ids at rows 5 and 2 give row 2; no shown id gives nothing.
    std::optional<qsizetype> first;
    for (const QUuid& id : ids) {
        const std::optional<qsizetype> position = rowOf(id);
        if (position && (!first || *position < *first))
            first = position;
    }
    if (!first)
        return std::nullopt;
    return row(*first);
}

void PortfolioModel::inspectorColumnShown(bool shown)
{
    // Ignored when not docked, since inspectorVisible needs docked mode anyway, and when the state
    // would not change.
    if (!m_docked || shown == m_showingInspector)
        return;
    m_showingInspector = shown;
    changed();
}

void PortfolioModel::closeInspector()
{
    if (!m_showingInspector)
        return;
    m_showingInspector = false;
    changed();
}

void PortfolioModel::clearPendingReveal()
{
    if (!m_pendingReveal)
        return;
    m_pendingReveal.reset();
    changed();
}

void PortfolioModel::revealDetails(const QUuid& id, bool docked)
{
    // Opens details only while the domain is still among the rows, taking its current copy from
    // the library.
    if (const std::optional<qsizetype> position = rowOf(id))
        openDetails(row(*position), docked);
}

void PortfolioModel::shown()
{
    // Runs once. navigationChanged only records requests that arrive before the page appears, so
    // the pending domain request and any search request are served here, and upkeep is scheduled.
    if (m_shown)
        return;
    m_shown = true;
    if (const std::optional<PortfolioOpenRequest> request = m_navigation.domainRequest())
        reveal(*request);
    if (m_navigation.searchRequest() > 0)
        setSearchFocused(true);
    m_upkeep.start();
}

void PortfolioModel::setProviderFilter(const QString& filter)
{
    // The window owns the filter; its change comes back through navigationChanged.
    m_navigation.setProviderFilter(filter);
}

void PortfolioModel::libraryChanged()
{
    // The old providers and row ids are taken before the library is replaced, since indexes into
    // the old library mean nothing afterward. The id index is rebuilt, every cache is dropped, and
    // libraryReplaced goes out before the rows are recomputed.
    const QStringList oldProviders = providers();
    QList<QUuid> oldIds;
    oldIds.reserve(m_rows.size());
    for (qsizetype index : std::as_const(m_rows))
        oldIds.append(m_library.domains[index].id);

    m_library = m_store.data();
    m_indexOfId.clear();
    m_indexOfId.reserve(m_library.domains.size());
    for (qsizetype i = 0; i < m_library.domains.size(); ++i)
        m_indexOfId.insert(m_library.domains[i].id, i);
    m_providers.reset();
    m_orders = {};
    m_nameKeys.clear();
    emit libraryReplaced();

    recomputeRows(&oldIds);

    // A provider filter that no longer matches any entry, as when its last domain was removed, is
    // cleared so the list does not stay empty.
    if (providers() != oldProviders) {
        emit providersChanged();
        const QString& filter = m_navigation.providerFilter();
        const QStringList& entries = providers();
        if (!filter.isEmpty() && std::none_of(entries.cbegin(), entries.cend(), [&](const QString& entry) {
                return TextKit::equalIgnoringCase(entry, filter);
            }))
            setProviderFilter(QString());
    }
}

void PortfolioModel::navigationChanged()
{
    // Each watched navigation field is compared with its last seen value, which is updated even
    // while the page is hidden; requests are acted on only once the page is shown.
    if (m_navigation.providerFilter() != m_seenFilter) {
        m_seenFilter = m_navigation.providerFilter();
        recomputeRows();
    }
    if (m_navigation.domainRequest() != m_seenRequest) {
        m_seenRequest = m_navigation.domainRequest();
        if (m_shown && m_seenRequest)
            reveal(*m_seenRequest);
    }
    if (m_navigation.providerRequest() != m_seenProviderRequest) {
        m_seenProviderRequest = m_navigation.providerRequest();
        // A provider request drops the pending reveal, the search focus and the search, so every
        // domain of the chosen provider is listed.
        if (m_shown && m_seenProviderRequest) {
            m_pendingReveal.reset();
            m_searchFocused = false;
            if (!m_search.isEmpty()) {
                m_search.clear();
                recomputeRows();
            }
            changed();
        }
    }
    if (m_navigation.searchRequest() != m_seenSearchRequest) {
        m_seenSearchRequest = m_navigation.searchRequest();
        // The search request is a counter; any positive value asks for focus.
        if (m_shown && m_seenSearchRequest > 0)
            setSearchFocused(true);
    }
    if (m_navigation.reviewDay() != m_seenDay) {
        m_seenDay = m_navigation.reviewDay();
        emit dayChanged();
    }
}

void PortfolioModel::upkeep()
{
    // Runs from the zero-interval timer after the rows change. A selection that is no longer shown
    // is dropped, and the inspector is hidden when the library is empty. It emits only when one of
    // these changed.
    bool touched = false;
    if (m_selected && !rowOf(*m_selected)) {
        m_selected.reset();
        touched = true;
    }
    if (m_library.domains.isEmpty() && m_showingInspector) {
        m_showingInspector = false;
        touched = true;
    }
    if (touched)
        changed();
}
