#pragma once

#include "finance/FinanceRowDelegate.h"

class QAbstractItemView;

// Draws a payment row: the green check, name and detail, amount and coverage, and the pencil button,
// which a click or Return presses (see PaymentsView). No widget per row.
class PaymentRowDelegate : public FinanceRowDelegate {
    Q_OBJECT
public:
    using FinanceRowDelegate::FinanceRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The pencil button of a row.
    QRect editButton(const QStyleOptionViewItem& option) const;
    // Where a row's texts lie: the name over its detail, the amount over its coverage.
    struct Texts {
        QRect name;
        QRect detail;
        QRect money;
        QRect coverage;
    };
    Texts texts(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    void editClicked(const QModelIndex& index);
};
