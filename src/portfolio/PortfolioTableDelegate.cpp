/*
 * Paints each cell of the domain table: the style draws the cell's background, selection and focus
 * with the text taken out, then the cell's text is drawn by column. The name column gets a domain
 * mark and a medium-weight name, the expiry column a date with an optional smaller, coloured due
 * line under it, and the other columns plain text elided on the right. The static width helpers
 * measure with the same fonts and padding that `paint` uses, so columns sized from them fit what
 * is drawn. `sizeHint` gives every row the same fixed height.
 */
#include "portfolio/PortfolioTableDelegate.h"

#include "portfolio/DomainMark.h"
#include "portfolio/PortfolioTableModel.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"
#include "shell/PortfolioFormat.h"

#include <QApplication>
#include <QPainter>
#include <cmath>

namespace {

// As the header's own margin, so each title stands over its texts.
constexpr int cellPadding = 4;

// The name's weight in its cell.
QFont nameFont(QFont font)
{
    font.setWeight(QFont::Medium);
    return font;
}

QColor textColor(const QStyleOptionViewItem& option, bool selected)
{
    // The palette group follows the window's activity, so rows in an inactive window use the
    // inactive colours; selected cells take HighlightedText over the selection fill.
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    return option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
}

// The due line's smaller font.
QFont dueFont(QFont font)
{
    // Scales the point size to four fifths; for example, 13 pt gives 10.4 pt.
    font.setPointSizeF(font.pointSizeF() * 0.8);
    return font;
}

} // namespace

int PortfolioTableDelegate::expiryWidth(const QFont& font)
{
    const int date = QFontMetrics(font).horizontalAdvance(QStringLiteral("00/00/0000"));
    const int due = QFontMetrics(dueFont(font)).horizontalAdvance(PortfolioFormat::due(-999));
    return std::max(date, due) + 2 * cellPadding;
}

int PortfolioTableDelegate::readableNameWidth(const QFont& font)
{
    // Some 24 characters of a name in lower case, the letters at their mean width.
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    // The mean letter width times 24, in integer arithmetic. If the alphabet measures 156 px, this
    // gives 156 * 24 / 26 = 144; the division truncates.
    const int name = QFontMetrics(nameFont(font)).horizontalAdvance(letters) * 24 / int(letters.size());
    // Padding on both sides plus the badge and the gap before the text, matching the `textRect`
    // that `paint` builds for the name column.
    return 2 * cellPadding + DomainMark::side + badgeGap + name;
}

int PortfolioTableDelegate::costWidth(const QFont& font, const QStringList& texts)
{
    const QFontMetricsF metrics(font);
    // Finds the digit with the widest glyph, starting from '0'. The comparison is strict, so on a
    // tie the earlier digit stays.
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    qreal width = 0;
    // Each text is taken by value, so replacing its digits leaves the caller's list as it was.
    for (QString text : texts) {
        for (QChar& c : text)
            if (c.isDigit())
                c = widest;
        // Every digit is measured as the widest one, so an amount with the same layout but
        // different digits still fits the width found here.
        width = std::max(width, metrics.horizontalAdvance(text));
    }
    // Eliding compares the text's fractional width with the cell's whole pixels.
    return int(std::ceil(width)) + 2 * cellPadding;
}

QColor PortfolioTableDelegate::dueColor(const QPalette& palette, bool overdue, bool selected)
{
    // While the row is selected, the due line ignores `overdue` and uses HighlightedText, so it
    // stays readable on the selection fill.
    if (selected)
        return palette.color(QPalette::HighlightedText);
    return overdue ? AppArtwork::errorText(palette) : AppArtwork::secondaryText(palette);
}

void PortfolioTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // `initStyleOption` fills `opt.text` from the display role. The text is saved and then
    // cleared, so the style draws the background, selection and focus but no text of its own.
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    // When the option carries no widget, the application style is used.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const QRect cell = opt.rect.adjusted(cellPadding, 0, -cellPadding, 0);
    // The pen and font are changed per column below; save and restore keep those changes from
    // reaching the next cell painted with the same painter.
    painter->save();
    painter->setPen(textColor(opt, selected));
    switch (index.column()) {
    case PortfolioTableModel::nameColumn: {
        // The badge is centred vertically. With a 42 px cell and a 20 px side, its top is 11 px
        // below the cell's top.
        const QRectF badge(cell.left(), cell.top() + (cell.height() - DomainMark::side) / 2.0,
                           DomainMark::side, DomainMark::side);
        DomainMark::paint(*painter, badge, text, opt.palette, selected);
        const QFont font = nameFont(opt.font);
        painter->setFont(font);
        // The name starts after the badge and its gap, the same offsets that `readableNameWidth`
        // counts.
        const QRect textRect = cell.adjusted(DomainMark::side + badgeGap, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          ElidedText::domain(text, font, textRect.width()));
        break;
    }
    case PortfolioTableModel::expiryColumn: {
        const QVariant due = index.data(PortfolioTableModel::DueRole);
        const QFontMetrics metrics(opt.font);
        // With no DueRole value (an undated row, or one more than 30 days from expiry), the date
        // alone is drawn, centred vertically.
        if (!due.isValid()) {
            painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, text);
            break;
        }
        const QFont small = dueFont(opt.font);
        const QFontMetrics smallMetrics(small);
        // The two lines are stacked with a 2 px gap and the block is centred. Lines of 16 and 13
        // px in a 42 px cell give a height of 31 and an offset of 11 / 2 = 5.
        const int height = metrics.height() + 2 + smallMetrics.height();
        const int top = cell.top() + (cell.height() - height) / 2;
        painter->drawText(QRect(cell.left(), top, cell.width(), metrics.height()), Qt::AlignLeft, text);
        painter->setFont(small);
        // The pen changes only after the date is drawn, so only the due line takes the due colour
        // from OverdueRole and the selection.
        painter->setPen(
            dueColor(opt.palette, index.data(PortfolioTableModel::OverdueRole).toBool(), selected));
        // The due line is elided to the cell's width; the date above it is drawn without eliding.
        painter->drawText(QRect(cell.left(), top + metrics.height() + 2, cell.width(), smallMetrics.height()),
                          Qt::AlignLeft,
                          smallMetrics.elidedText(due.toString(), Qt::ElideRight, cell.width()));
        break;
    }
    default:
        // Provider and cost cells are elided on the right in the cell's own font.
        painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(opt.font).elidedText(text, Qt::ElideRight, cell.width()));
        break;
    }
    painter->restore();
}

QSize PortfolioTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class's width is kept, but the height is forced to `rowHeight`, the same value the
    // view gives the vertical header's fixed sections.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(rowHeight);
    return size;
}
