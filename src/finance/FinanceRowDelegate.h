#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QHelpEvent;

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
    // For a help event over a row's domain name (in its semibold font at `name`) or the caption line under it
    // (at `caption`): the whole text in the tooltip where it is drawn cut. True when it showed one.
    static bool showWholeText(const QHelpEvent* event, const QAbstractItemView* view,
                              const QStyleOptionViewItem& option, const QRect& name, const QString& nameText,
                              const QRect& caption, const QString& captionText);
};
