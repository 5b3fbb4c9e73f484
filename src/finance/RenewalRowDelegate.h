#pragma once

#include "finance/FinanceRowDelegate.h"

class QAbstractItemView;

// Draws the agenda's month headers and renewal rows, and answers clicks on a row's button and on its
// dashboard icon. No widget per row: the button is drawn, Return presses it (see RenewalsView).
class RenewalRowDelegate : public FinanceRowDelegate {
    Q_OBJECT
public:
    static constexpr int badgeWidth = 46;
    static constexpr int spacing = 12;

    using FinanceRowDelegate::FinanceRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    struct Geometry {
        QRect badge;
        QRect name;
        QRect detail;
        QRect provider; // empty when the row has no provider
        QRect portal;   // empty when the row has no dashboard link
        QRect cost;
        QRect button;
    };
    Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    void actionClicked(const QModelIndex& index);
    void portalClicked(const QModelIndex& index);
};
