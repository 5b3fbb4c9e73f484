#pragma once

#include <QStyledItemDelegate>

// What the finance lists' row delegates share: their fonts and the push buttons they draw in a row.
class FinanceRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    static QFont scaled(QFont font, double factor, QFont::Weight weight);
    static QFont captionFont(const QFont& base) { return scaled(base, 0.85, QFont::Normal); }
    // A push button's size around a text (or an icon of `iconSide` when the text is empty).
    static QSize buttonSize(const QStyleOptionViewItem& option, const QString& text, int iconSide = 0);
    static void drawButton(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                           const QString& text, const QIcon& icon = {});
};
