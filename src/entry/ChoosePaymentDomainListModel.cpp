/*
 * Shows the chooser's listed domains as a flat list. The rows are a copy taken at construction and
 * taken again only by reload, which does so inside a model reset so attached views drop their old
 * indexes.
 */
#include "entry/ChoosePaymentDomainListModel.h"

#include "entry/ChoosePaymentDomainModel.h"

ChoosePaymentDomainListModel::ChoosePaymentDomainListModel(const ChoosePaymentDomainModel& chooser,
                                                           QObject* parent)
    : QAbstractListModel(parent), m_chooser(chooser)
{
    m_rows = m_chooser.listed();
}

void ChoosePaymentDomainListModel::reload()
{
    beginResetModel();
    m_rows = m_chooser.listed();
    endResetModel();
}

int ChoosePaymentDomainListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChoosePaymentDomainListModel::data(const QModelIndex& index, int role) const
{
    // Anything but a top-level row in column 0 that lies within the copied rows gives no data.
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() >= m_rows.size())
        return {};
    const OwnedDomain& domain = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return domain.name;
    case IdRole:
        return domain.id;
    default:
        return {};
    }
}
