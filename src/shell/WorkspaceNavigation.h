#pragma once

#include "brief/BriefTarget.h"
#include "core/Calendar.h"
#include "core/LibraryData.h"
#include "core/RenewalPeriod.h"
#include "market/MarketSearchSession.h"
#include "market/WishOpenRequest.h"
#include "portfolio/PortfolioOpenRequest.h"
#include "shell/Destination.h"

#include <QObject>

#include <optional>

// The navigation state of one library window: the page shown and what the pages are asked to open with.
// Kept apart from the window so that every path of page changes is plain logic.
class WorkspaceNavigation : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceNavigation(QObject* parent = nullptr);

    std::optional<Destination> selection() const { return m_selection; }
    // The page for the selection; no selection shows the overview.
    Destination destination() const { return m_selection.value_or(Destination::overview); }
    const QString& providerFilter() const { return m_providerFilter; }
    std::optional<QUuid> providerRequest() const { return m_providerRequest; }
    int searchRequest() const { return m_searchRequest; }
    RenewalPeriod renewalPeriod() const { return m_renewalPeriod; }
    const std::optional<PortfolioOpenRequest>& domainRequest() const { return m_domainRequest; }
    const std::optional<WishOpenRequest>& wishRequest() const { return m_wishRequest; }
    const QString& priceTLD() const { return m_priceTLD; }
    Instant reviewDay() const { return m_reviewDay; }
    // Made on first use and kept for the window's life.
    MarketSearchSession& market();
    bool hasMarket() const { return m_market != nullptr; }

    // A command's page change: clears the provider filter and the renewal period, even for the same page.
    void show(Destination page);
    // The sidebar's page change: nothing but the selection (and the resets every change brings).
    void select(std::optional<Destination> page);
    void setProviderFilter(const QString& filter);
    // The providers page's link to one provider's domains.
    void openProvider(const QString& name);
    void openInsight(const BriefTarget& target);
    void beginSearch();
    // The discovery page's request to compare prices, and the price page's way back to discovery.
    void openComparison();
    void openDiscovery();

    // Quick-find results. A gone domain or wish gives its sentence and changes nothing.
    std::optional<QString> revealDomain(const LibraryData& library, const QUuid& id);
    std::optional<QString> revealWish(const LibraryData& library, const QUuid& id);
    void pickProvider(const QString& name);

    // Moves the review day to the start of the day holding `now` when that day differs.
    void updateReviewDay(Instant now, const Calendar& calendar = Calendar::current());

signals:
    void selectionChanged();
    // Any field other than the selection.
    void stateChanged();

private:
    void setRenewalPeriod(RenewalPeriod period);

    std::optional<Destination> m_selection = Destination::overview;
    QString m_providerFilter;
    std::optional<QUuid> m_providerRequest;
    int m_searchRequest = 0;
    RenewalPeriod m_renewalPeriod = RenewalPeriod::all;
    std::optional<PortfolioOpenRequest> m_domainRequest;
    std::optional<WishOpenRequest> m_wishRequest;
    QString m_priceTLD = QStringLiteral("com");
    Instant m_reviewDay;
    MarketSearchSession* m_market = nullptr;
};
