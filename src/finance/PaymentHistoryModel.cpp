#include "finance/PaymentHistoryModel.h"

void PaymentHistoryModel::setPayments(QList<Payment> shown, const QList<Payment>& all,
                                      const Calendar& calendar)
{
    beginResetModel();
    m_shown = std::move(shown);
    m_coverage.emplace(all, calendar);
    m_texts.assign(size_t(m_shown.size()), std::nullopt);
    endResetModel();
}

int PaymentHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

const Payment* PaymentHistoryModel::payment(int row) const
{
    return row >= 0 && row < m_shown.size() ? &m_shown.at(row) : nullptr;
}

Qt::ItemFlags PaymentHistoryModel::flags(const QModelIndex& index) const
{
    return payment(index.isValid() ? index.row() : -1) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                       : Qt::NoItemFlags;
}

const PaymentHistoryModel::Texts& PaymentHistoryModel::texts(int row) const
{
    std::optional<Texts>& slot = m_texts[size_t(row)];
    if (!slot) {
        const Payment& p = m_shown.at(row);
        slot = Texts{PaymentHistory::detailLine(p), FinanceFormat::money(p.amount, p.currency),
                     PaymentHistory::coverageLine(p, m_coverage->years(p))};
    }
    return *slot;
}

QVariant PaymentHistoryModel::data(const QModelIndex& index, int role) const
{
    const Payment* p = payment(index.isValid() ? index.row() : -1);
    if (!p)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return p->domainName;
    case Qt::AccessibleTextRole: {
        const Texts& t = texts(index.row());
        return QStringList{p->domainName, t.detail, t.money, t.coverage}.join(QStringLiteral(", "));
    }
    case PaymentIdRole:
        return p->id;
    case DetailRole:
        return texts(index.row()).detail;
    case MoneyRole:
        return texts(index.row()).money;
    case CoverageRole:
        return texts(index.row()).coverage;
    case EditLabelRole:
        return QStringLiteral("Editar pagamento de ") + p->domainName;
    }
    return {};
}
