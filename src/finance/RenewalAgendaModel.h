#pragma once

#include "core/LibraryData.h"
#include "finance/RenewalAgenda.h"

#include <QAbstractListModel>
#include <vector>

class LibraryStore;

// The agenda list: a header row per month group, then its domains. Headers are plain text and cannot be
// collapsed; a domain row carries what the row shows.
class RenewalAgendaModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        HeaderRole = Qt::UserRole + 1, // bool
        DomainIdRole,
        ExpiryRole,     // seconds, or invalid
        BadgeMonthRole, // "DEZ."
        BadgeDayRole,   // "5"
        ProviderRole,
        AutoRenewRole,
        OverdueRole,
        CostRole,   // money text or "Sem custo informado"
        PortalRole, // dashboard address, empty when none
        ActionRole, // "Registrar pagamento" or "Definir data"
    };

    explicit RenewalAgendaModel(const LibraryStore& store, QObject* parent = nullptr);

    // Rebuilds from one evaluation.
    void setAgenda(const RenewalAgenda& agenda);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The domain of a row; nothing for a header.
    const OwnedDomain* domain(int row) const;
    // The row of a domain, or -1.
    int rowOf(const QUuid& id) const;

private:
    struct Row {
        QString label;         // header text, or the domain's name
        qsizetype domain = -1; // index into m_domains, -1 for a header
        QString cost;
        QString portal;
        bool overdue = false;
        QString badgeMonth;
        QString badgeDay;
    };
    const LibraryStore& m_store;
    QList<OwnedDomain> m_domains;
    std::vector<Row> m_rows;
};
