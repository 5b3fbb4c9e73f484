#pragma once

#include <QStyledItemDelegate>

// Draws the domain table's cells: the badge and name, the provider, the date with its due line, the cost.
class PortfolioTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 42;
    static constexpr int badgeGap = 9;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The due line's colour: red while overdue, unless the row is selected.
    static QColor dueColor(const QPalette& palette, bool overdue, bool selected);
    // The width an expiry cell needs in `font`: the date, and under it an overdue line of three digits.
    static int expiryWidth(const QFont& font);
    // The width of a name cell in `font` that shows a long name's first and last words beside its
    // extension, so that two long names read apart: the other columns give way to it.
    static int readableNameWidth(const QFont& font);
    // The width a cost cell needs in `font` to show each of `texts` whole, any digit as wide as the
    // font's widest.
    static int costWidth(const QFont& font, const QStringList& texts);
};
