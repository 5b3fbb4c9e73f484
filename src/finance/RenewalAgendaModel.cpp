/*
 * Flattens a RenewalAgenda into list rows for a view. setAgenda resets the model, stores the
 * agenda and lays out one header row per month group followed by that group's domains. Each domain
 * row holds its index into the agenda's ordered list. Roles are answered from that row table. The
 * costlier texts (cost, dashboard address, badge) are built by texts on first request and cached
 * per domain index until the next setAgenda.
 */
#include "finance/RenewalAgendaModel.h"

#include "core/LibraryStore.h"
#include "core/ProviderPortal.h"

RenewalAgendaModel::RenewalAgendaModel(const LibraryStore& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
}

void RenewalAgendaModel::setAgenda(RenewalAgenda agenda)
{
    beginResetModel();
    // The agenda is kept so that domain rows can hold indexes into its ordered list rather than
    // copies; pointers returned by domain last only until the next call here.
    m_agenda.emplace(std::move(agenda));
    m_rows.clear();
    m_rows.reserve(size_t(m_agenda->ordered().size() + m_agenda->groups().size()));
    qsizetype next = 0;
    for (const RenewalAgenda::MonthGroup& group : m_agenda->groups()) {
        m_rows.push_back({group.label, -1});
        // The groups hold the ordered domains in sequence, so the running counter matches each
        // domain's index in ordered: groups [A, B] and [C] give indexes 0, 1 and 2.
        for (const OwnedDomain& d : group.domains)
            m_rows.push_back({d.name, next++});
    }
    // The cache is emptied inside the reset, so no texts from the previous agenda outlive it.
    m_texts.assign(size_t(m_agenda->ordered().size()), std::nullopt);
    endResetModel();
}

const RenewalAgendaModel::Texts& RenewalAgendaModel::texts(const Row& row) const
{
    // Only called for domain rows, whose index is 0 or more; the returned reference points into
    // the cache and lasts until the next setAgenda.
    std::optional<Texts>& slot = m_texts[size_t(row.domain)];
    if (slot)
        return *slot;
    const OwnedDomain& d = m_agenda->ordered().at(row.domain);
    Texts t;
    const auto cost = m_agenda->estimate(d);
    t.cost =
        cost ? FinanceFormat::money(cost->amount, cost->currency) : QStringLiteral("Sem custo informado");
    // A domain without a provider, or whose provider has no known address, leaves portal empty,
    // which the delegate reads as having no dashboard link.
    if (!d.provider.isEmpty()) {
        if (const auto address = ProviderPortal::address(m_store, d.provider))
            t.portal = address->text;
    }
    if (d.expiry) {
        t.badgeDay = QString::number(Calendar::current().components(*d.expiry).day);
        t.badgeMonth = FinanceFormat::monthBadge(*d.expiry);
    }
    slot = std::move(t);
    return *slot;
}

int RenewalAgendaModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const OwnedDomain* RenewalAgendaModel::domain(int row) const
{
    // Out-of-range rows and header rows both give null, so callers may pass any row, including -1
    // from an invalid index.
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].domain < 0)
        return nullptr;
    return &m_agenda->ordered().at(m_rows[size_t(row)].domain);
}

int RenewalAgendaModel::rowOf(const QUuid& id) const
{
    // A linear scan that returns the first domain row carrying that id.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].domain >= 0 && m_agenda->ordered().at(m_rows[i].domain).id == id)
            return int(i);
    return -1;
}

Qt::ItemFlags RenewalAgendaModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return Qt::NoItemFlags;
    // A month's header is not enabled either, so that the arrow keys, and the first row made current when
    // the list takes the focus, pass over it.
    return m_rows[size_t(index.row())].domain < 0 ? Qt::NoItemFlags
                                                  : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant RenewalAgendaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const Row& row = m_rows[size_t(index.row())];
    const OwnedDomain* d = row.domain < 0 ? nullptr : &m_agenda->ordered().at(row.domain);
    // Display text, accessible text and the header flag are answered for headers too; every role
    // in the second switch returns an empty value for a header.
    switch (role) {
    case Qt::DisplayRole:
        return row.label;
    case Qt::AccessibleTextRole:
        if (!d)
            return row.label;
        // Read as one phrase: the name, the expiry day or a note that it is missing, and the cost
        // text, joined by commas.
        return QStringList{
            d->name, d->expiry ? FinanceFormat::day(*d->expiry) : QStringLiteral("Vencimento não informado"),
            texts(row).cost}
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
        // Invalid when the domain is undated, which paint checks before choosing the warning icon
        // over the date badge.
        return d->expiry ? QVariant(d->expiry->seconds) : QVariant();
    case BadgeMonthRole:
        return texts(row).badgeMonth;
    case BadgeDayRole:
        return texts(row).badgeDay;
    case ProviderRole:
        return d->provider;
    case AutoRenewRole:
        return d->autoRenew;
    case OverdueRole:
        return m_agenda->overdue(*d);
    case CostRole:
        return texts(row).cost;
    case PortalRole:
        return texts(row).portal;
    case ActionRole:
        return d->expiry ? QStringLiteral("Registrar pagamento") : QStringLiteral("Definir data");
    }
    return {};
}
