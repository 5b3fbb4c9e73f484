#pragma once

#include "core/LibraryData.h"

#include <QAbstractListModel>

class ChoosePaymentDomainModel;

// The chooser's listed domains, one row each in listed order: the name (whole in the tooltip, since the list
// cuts a long one short) and the domain's id. Every change lists them anew in one reset.
class ChoosePaymentDomainListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole };

    explicit ChoosePaymentDomainListModel(const ChoosePaymentDomainModel& chooser, QObject* parent = nullptr);

    // Lists the chooser's domains as the library and the search text have them now.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const ChoosePaymentDomainModel& m_chooser;
    QList<OwnedDomain> m_rows;
};
