/*
 * Gives the finance rows' delegates shared helpers: fonts scaled from the row's font, push buttons
 * measured and painted through the style rather than as real widgets, and tooltips that reveal a
 * name or caption drawn cut. buttonSize measures what drawButton later paints in the given rect.
 */
#include "finance/FinanceRowDelegate.h"

#include "shell/ElidedLabel.h"

#include <QApplication>
#include <QPainter>

QFont FinanceRowDelegate::scaled(QFont font, double factor, QFont::Weight weight)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

QSize FinanceRowDelegate::buttonSize(const QStyleOptionViewItem& option, const QString& text, int iconSide)
{
    // Without a view widget the application style measures, so a size still comes back.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton button;
    button.fontMetrics = option.fontMetrics;
    const QSize content =
        text.isEmpty() ? QSize(iconSide, iconSide)
                       : QSize(option.fontMetrics.horizontalAdvance(text), option.fontMetrics.height());
    // The style adds its frame and margins around the bare text or icon size.
    QSize size = style->sizeFromContents(QStyle::CT_PushButton, &button, content, option.widget);
    if (text.isEmpty())
        size.setWidth(size.height() + 8); // an icon button is about square, not a text button's least width
    return size;
}

void FinanceRowDelegate::drawButton(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                    const QString& text, const QIcon& icon)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton button;
    // Starts from the view's palette, font and direction; palette and font metrics are then taken
    // from the row's option.
    if (option.widget)
        button.initFrom(option.widget);
    button.rect = rect;
    button.text = text;
    button.icon = icon;
    button.iconSize = QSize(14, 14);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // The row's hover state covers the whole row, so the cursor is tested against this button's
    // rect to light only the button under it.
    if ((option.state & QStyle::State_MouseOver) && option.widget &&
        rect.contains(option.widget->mapFromGlobal(QCursor::pos())))
        button.state |= QStyle::State_MouseOver;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    // save and restore keep the font change from reaching whatever the delegate paints next.
    painter->save();
    painter->setFont(option.font);
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    painter->restore();
}

bool FinanceRowDelegate::showWholeText(const QHelpEvent* event, const QAbstractItemView* view,
                                       const QStyleOptionViewItem& option, const QRect& name,
                                       const QString& nameText, const QRect& caption,
                                       const QString& captionText)
{
    // The name is tried first, in the semibold font it is drawn with and cut in the middle; the
    // caption is tried only when the name showed nothing.
    return ElidedText::showWhole(event, view, name, nameText, scaled(option.font, 1.0, QFont::DemiBold),
                                 Qt::ElideMiddle) ||
           ElidedText::showWhole(event, view, caption, captionText, captionFont(option.font));
}
