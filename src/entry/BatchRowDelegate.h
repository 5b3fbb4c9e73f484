#pragma once

#include <QStyledItemDelegate>

// Draws the review list: a section's title alone, or a row's checkbox, its middle-elided name over its
// caption, and the green mark of a confirmed registration. The checkbox toggles by click or space.
class BatchRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where a row's checkbox and its mark (or busy indicator) stand within the row's rectangle.
    static QRect checkRect(const QRect& row);
    static QRect markRect(const QRect& row);
};
