#pragma once

#include "core/LibraryData.h"
#include "finance/PaymentHistory.h"

#include <QAbstractListModel>
#include <QHash>
#include <memory>
#include <optional>
#include <vector>

// The payments shown, one row each. Texts are made when a row is first asked for, so a long history
// costs only what is on screen.
class PaymentHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        PaymentIdRole = Qt::UserRole + 1,
        DetailRole,   // "14 de dez. de 2026 · Registro.br"
        MoneyRole,    // "R$ 40,00"
        CoverageRole, // "Até 14 de dez. de 2027 · 1 ano"
        EditLabelRole // "Editar pagamento de a.com"
    };

    using QAbstractListModel::QAbstractListModel;

    // `rows`: the positions in `index`'s payments of those shown, in display order.
    void setPayments(std::shared_ptr<const PaymentHistory::Index> index, std::vector<qsizetype> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Payment* payment(int row) const;

private:
    struct Texts {
        QString detail;
        QString money;
        QString coverage;
    };
    const Texts& texts(int row) const;

    std::shared_ptr<const PaymentHistory::Index> m_index;
    std::vector<qsizetype> m_rows;
    // Only the rows asked for (those on screen) get their texts.
    mutable QHash<int, Texts> m_texts;
};
