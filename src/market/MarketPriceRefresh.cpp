/*
 * Drives the price-refresh bar for a set of extensions, showing when prices were last checked and
 * reporting the outcome of a catalog refresh. appear and disappear bracket the bar's visibility;
 * each cancels any running refresh and clears feedback. refresh starts one task at a time, and
 * finished turns its result into the feedback line. Every change of state, and every store change,
 * emits changed.
 */
#include "market/MarketPriceRefresh.h"

#include "core/LibraryStore.h"
#include "core/MarketCatalog.h"
#include "shell/PortfolioFormat.h"

#include <QStringList>

MarketPriceRefresh::MarketPriceRefresh(LibraryStore& store, const QSet<QString>& tlds, bool refreshOnEntry,
                                       const QSet<QString>& additionalTLDs,
                                       const std::optional<QString>& scopeDescription, QObject* parent)
    : QObject(parent), m_store(store), m_tlds(tlds), m_refreshOnEntry(refreshOnEntry),
      m_additionalTLDs(additionalTLDs), m_scopeDescription(scopeDescription)
{
    // The status line follows every change of the published library.
    connect(&store, &LibraryStore::dataChanged, this, &MarketPriceRefresh::changed);
}

MarketPriceRefresh::~MarketPriceRefresh() = default;

void MarketPriceRefresh::setLoader(MarketCatalogs::CatalogReader loader)
{
    m_loader = std::move(loader);
}

// While shown, a new set restarts the bar as on entry, possibly starting a refresh; while hidden
// it only drops the running task and any feedback.
void MarketPriceRefresh::setTlds(const QSet<QString>& tlds)
{
    if (tlds == m_tlds)
        return;
    m_tlds = tlds;
    if (m_shown) {
        appear();
        return;
    }
    cancel();
    m_feedback.reset();
    emit changed();
}

void MarketPriceRefresh::setScopeDescription(const std::optional<QString>& text)
{
    if (text == m_scopeDescription)
        return;
    m_scopeDescription = text;
    emit changed();
}

// A confirmed price wins over a catalog read that found no price, and both over the fallback
// sentence.
QString MarketPriceRefresh::statusLine() const
{
    if (const auto checked = m_store.lastPriceCheck(m_tlds))
        return QStringLiteral("Último preço confirmado em ") + PortfolioFormat::dateTime(*checked);
    if (const auto read = m_store.lastCatalogRead(m_tlds))
        return QStringLiteral("Consulta sem cotação em ") + PortfolioFormat::dateTime(*read);
    return QStringLiteral("Ainda sem preço confirmado nas fontes online.");
}

QString MarketPriceRefresh::helpTag() const
{
    QStringList names;
    // Only sources that cover at least one of the bar's extensions are named; with none, the tag
    // is empty.
    for (MarketCatalog source : MarketCatalogs::allCases()) {
        if (!MarketCatalogs::requestedExtensions(source, m_tlds).isEmpty())
            names.append(MarketCatalogs::displayName(source));
    }
    if (names.isEmpty())
        return {};
    return QStringLiteral("Consultar as tarifas oficiais de ") + names.join(QStringLiteral(", "));
}

void MarketPriceRefresh::appear()
{
    m_shown = true;
    cancel();
    m_feedback.reset();
    // On entry a refresh starts only when it is enabled and the bar's extensions have not had
    // their prices checked today.
    if (m_refreshOnEntry && !m_store.checkedPricesToday(m_tlds))
        refresh();
    emit changed();
}

void MarketPriceRefresh::disappear()
{
    m_shown = false;
    cancel();
    m_feedback.reset();
    emit changed();
}

void MarketPriceRefresh::refresh()
{
    // A second request while one runs is ignored, as is a bar with no extensions.
    if (m_task || m_tlds.isEmpty())
        return;
    m_feedback.reset();
    m_task = MarketCatalogs::refresh(
        m_tlds + m_additionalTLDs, m_store, Clock::now(),
        [this, tlds = m_tlds](const MarketCatalogs::RefreshResult& result) { finished(tlds, result); },
        m_loader);
    emit changed();
}

void MarketPriceRefresh::cancel()
{
    // A cancelled refresh reports nothing and leaves the bar alone.
    m_task.reset();
}

void MarketPriceRefresh::finished(const QSet<QString>& tlds, const MarketCatalogs::RefreshResult& result)
{
    // The bar's own extensions only: the additional ones never enter the summary.
    if (const auto* update = std::get_if<MarketCatalogUpdate>(&result))
        m_feedback = update->summary(tlds);
    else
        m_feedback = std::get<LibraryIssue>(result).message();
    m_task.reset();
    emit changed();
}
