#pragma once

#include "core/Calendar.h"
#include "core/LibraryData.h"
#include "core/LibraryIssue.h"
#include "market/sources/MarketCatalogLoad.h"
#include "market/sources/MarketCatalogUpdate.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <variant>

class LibraryStore;

namespace MarketCatalogs {

// How a refresh reads one catalog: the catalog, the extensions it is asked for, the time and where the
// result goes. The product's reader is `load` over the shared network.
using CatalogReader = std::function<std::unique_ptr<Pending>(MarketCatalog source, const QSet<QString>& tlds,
                                                             Instant at, ReadDone done)>;
CatalogReader networkReader(const ReadSeams& seams = {});

// Which of the new quotes enter the library, in their order: not older than their series' newest stored
// catalog observation, not equal to it at the same time, one per repeated row; a same-day re-check with
// unchanged prices takes the stored offer's id so that it replaces that observation.
QList<PriceQuote> observationsToSave(const QList<PriceQuote>& fresh, const QList<PriceQuote>& stored,
                                     const Calendar& calendar = Calendar::current());

// A refresh ends with its update, or with the store's error when saving failed.
using RefreshResult = std::variant<MarketCatalogUpdate, LibraryIssue>;

class Refresh;

// Reads every asked catalog at once and, when one answered, saves the new observations and the check times.
// `done` runs once on the main thread, unless the refresh is cancelled or destroyed first, be it from an
// observer of its own save; cancelling it before the save cancels every read and saves nothing.
std::unique_ptr<Refresh> refresh(const QSet<QString>& tlds, LibraryStore& store, Instant at,
                                 std::function<void(const RefreshResult&)> done, CatalogReader reader = {});

class Refresh : public Pending {
public:
    ~Refresh() override;
    void cancel();
    bool isRunning() const;

private:
    friend std::unique_ptr<Refresh> refresh(const QSet<QString>&, LibraryStore&, Instant,
                                            std::function<void(const RefreshResult&)>, CatalogReader);
    Refresh() = default;
    QPointer<QObject> m_run;
};

} // namespace MarketCatalogs
