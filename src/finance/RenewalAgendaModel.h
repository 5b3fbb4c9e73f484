#pragma once

#include "core/LibraryData.h"
#include "finance/RenewalAgenda.h"

#include <QAbstractListModel>
#include <optional>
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

    // Rebuilds from one evaluation. A row's texts are made when it is first asked for, so a long agenda
    // costs only what is on screen.
    void setAgenda(RenewalAgenda agenda);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The domain of a row; nothing for a header.
    const OwnedDomain* domain(int row) const;
    // The row of a domain, or -1.
    int rowOf(const QUuid& id) const;

private:
    struct Texts {
        QString cost;
        QString portal;
        QString badgeMonth;
        QString badgeDay;
    };
    struct Row {
        QString label;         // header text, or the domain's name
        qsizetype domain = -1; // index into the agenda's ordered domains, -1 for a header
    };
    const Texts& texts(const Row& row) const;

    const LibraryStore& m_store;
    std::optional<RenewalAgenda> m_agenda;
    std::vector<Row> m_rows;
    mutable std::vector<std::optional<Texts>> m_texts; // by domain index
};
