/*
 * Holds a shared payment index and the positions of the rows shown, and answers the view's roles
 * from them. setPayments swaps both inside a model reset, so views drop every old row before the
 * new list is read. Detail, money and coverage texts are built when a row is first asked for and
 * cached per row until the next setPayments.
 */
#include "finance/PaymentHistoryModel.h"

void PaymentHistoryModel::setPayments(std::shared_ptr<const PaymentHistory::Index> index,
                                      std::vector<qsizetype> rows)
{
    beginResetModel();
    m_index = std::move(index);
    m_rows = std::move(rows);
    // The cache is keyed by row number, so it must be emptied with each new row list, or a row
    // would show the texts of whatever payment held that number before.
    m_texts.clear();
    endResetModel();
}

int PaymentHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const Payment* PaymentHistoryModel::payment(int row) const
{
    // Any row out of range, including the -1 that flags and data pass for an invalid index, gives
    // nullptr, which those callers turn into no flags or an empty QVariant.
    return row >= 0 && size_t(row) < m_rows.size() ? &m_index->payments().at(m_rows[size_t(row)]) : nullptr;
}

Qt::ItemFlags PaymentHistoryModel::flags(const QModelIndex& index) const
{
    return payment(index.isValid() ? index.row() : -1) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                       : Qt::NoItemFlags;
}

const PaymentHistoryModel::Texts& PaymentHistoryModel::texts(int row) const
{
    auto slot = m_texts.find(row);
    if (slot == m_texts.end()) {
        // Only reached from data after payment(row) returned non-null, so the dereference holds.
        const Payment& p = *payment(row);
        slot = m_texts.insert(row,
                              Texts{PaymentHistory::detailLine(p), FinanceFormat::money(p.amount, p.currency),
                                    PaymentHistory::coverageLine(p, m_index->coverage().years(p))});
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
        // Screen readers get all four visible parts in reading order, e.g. "a.com, 14 de dez. de
        // 2026 · Registro.br, R$ 40,00, Até 14 de dez. de 2027 · 1 ano".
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
