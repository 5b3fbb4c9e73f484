#include "core/LibraryStore.h"

#include <QStandardPaths>

LibraryStore::LibraryStore(std::optional<QString> path, LibraryData initial, bool example, qint64 byteLimit,
                           QObject* parent)
    : QObject(parent), m_data(std::move(initial)), m_fileURL(std::move(path)), m_byteLimit(byteLimit),
      m_isExample(example)
{
}

LibraryStore::~LibraryStore() = default;

QString LibraryStore::defaultURL()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Kestrivane/Biblioteca.json");
}

std::optional<QString> LibraryStore::undoLabel() const
{
    return m_undoSteps.isEmpty() ? std::nullopt : std::optional(m_undoSteps.last().label);
}

std::optional<QString> LibraryStore::redoLabel() const
{
    return m_redoSteps.isEmpty() ? std::nullopt : std::optional(m_redoSteps.last().label);
}

void LibraryStore::exportBackup(const QString&) const {}
void LibraryStore::importBackup(const QString&) {}
void LibraryStore::undo() {}
void LibraryStore::redo() {}
void LibraryStore::saveDomain(const OwnedDomain&, std::optional<Instant>) {}
void LibraryStore::removeDomain(const QUuid&) {}
void LibraryStore::saveDomains(const QList<OwnedDomain>&) {}
void LibraryStore::recordPayment(const Payment&, std::optional<Instant>) {}
void LibraryStore::correctPayment(const Payment&) {}
void LibraryStore::removePayment(const QUuid&) {}
void LibraryStore::saveWish(const WishItem&) {}
void LibraryStore::removeWish(const QUuid&) {}
void LibraryStore::saveQuotes(const QList<PriceQuote>&, const QMap<QString, QSet<QString>>&, Instant) {}
void LibraryStore::removeQuote(const QUuid&) {}
void LibraryStore::saveProvider(const ProviderAccess&) {}
std::optional<ProviderAccess> LibraryStore::profile(const QString&) const { return std::nullopt; }
std::optional<Instant> LibraryStore::lastPriceCheck(const QSet<QString>&) const { return std::nullopt; }
std::optional<Instant> LibraryStore::lastCatalogRead(const QSet<QString>&) const { return std::nullopt; }
bool LibraryStore::checkedPricesToday(const QSet<QString>&) const { return false; }
