#include "finance/RenewalAgendaModel.h"

#include "core/LibraryStore.h"
#include "core/ProviderPortal.h"

#include <QHash>

RenewalAgendaModel::RenewalAgendaModel(const LibraryStore& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
}

void RenewalAgendaModel::setAgenda(const RenewalAgenda& agenda)
{
    beginResetModel();
    m_rows.clear();
    m_domains = agenda.ordered();
    m_rows.reserve(size_t(m_domains.size() + agenda.groups().size()));
    const Calendar calendar = Calendar::current();
    QHash<QString, QString> portals;
    QHash<QString, QString> badgeMonths;
    qsizetype next = 0;
    for (const RenewalAgenda::MonthGroup& group : agenda.groups()) {
        Row header;
        header.label = group.label;
        m_rows.push_back(std::move(header));
        for (qsizetype i = 0; i < group.domains.size(); ++i, ++next) {
            const OwnedDomain& d = m_domains.at(next);
            Row row;
            row.label = d.name;
            row.domain = next;
            const auto cost = agenda.estimate(d);
            row.cost = cost ? FinanceFormat::money(cost->amount, cost->currency)
                            : QStringLiteral("Sem custo informado");
            if (!d.provider.isEmpty()) {
                auto found = portals.constFind(d.provider);
                if (found == portals.constEnd()) {
                    const auto address = ProviderPortal::address(m_store, d.provider);
                    found = portals.insert(d.provider, address ? address->text : QString());
                }
                row.portal = *found;
            }
            row.overdue = agenda.overdue(d);
            if (d.expiry) {
                const Calendar::Components c = calendar.components(*d.expiry);
                row.badgeDay = QString::number(c.day);
                // One month name per year and month, as the calendar's own day counting gives it.
                const QString key = QString::number(c.year * 100 + c.month);
                auto month = badgeMonths.constFind(key);
                if (month == badgeMonths.constEnd())
                    month = badgeMonths.insert(key, FinanceFormat::monthBadge(*d.expiry));
                row.badgeMonth = *month;
            }
            m_rows.push_back(std::move(row));
        }
    }
    endResetModel();
}

int RenewalAgendaModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const OwnedDomain* RenewalAgendaModel::domain(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].domain < 0)
        return nullptr;
    return &m_domains.at(m_rows[size_t(row)].domain);
}

int RenewalAgendaModel::rowOf(const QUuid& id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].domain >= 0 && m_domains.at(m_rows[i].domain).id == id)
            return int(i);
    return -1;
}

Qt::ItemFlags RenewalAgendaModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return Qt::NoItemFlags;
    return m_rows[size_t(index.row())].domain < 0 ? Qt::ItemIsEnabled
                                                  : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant RenewalAgendaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const Row& row = m_rows[size_t(index.row())];
    const OwnedDomain* d = row.domain < 0 ? nullptr : &m_domains.at(row.domain);
    switch (role) {
    case Qt::DisplayRole:
        return row.label;
    case Qt::AccessibleTextRole:
        if (!d)
            return row.label;
        return QStringList{
            d->name, d->expiry ? FinanceFormat::day(*d->expiry) : QStringLiteral("Vencimento não informado"),
            row.cost}
            .join(QStringLiteral(", "));
    case HeaderRole:
        return d == nullptr;
    }
    if (!d)
        return {};
    switch (role) {
    case DomainIdRole:
        return d->id;
    case ExpiryRole:
        return d->expiry ? QVariant(d->expiry->seconds) : QVariant();
    case BadgeMonthRole:
        return row.badgeMonth;
    case BadgeDayRole:
        return row.badgeDay;
    case ProviderRole:
        return d->provider;
    case AutoRenewRole:
        return d->autoRenew;
    case OverdueRole:
        return row.overdue;
    case CostRole:
        return row.cost;
    case PortalRole:
        return row.portal;
    case ActionRole:
        return d->expiry ? QStringLiteral("Registrar pagamento") : QStringLiteral("Definir data");
    }
    return {};
}
