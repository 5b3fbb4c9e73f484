/*
 * Paints each payment row by hand from the option rect: a check icon, the domain name over its
 * detail, the amount over its coverage, and a pencil button at the right edge. paint, editorEvent
 * and helpEvent all derive their rectangles from editButton and texts, so the click and tooltip
 * areas match what is drawn. A left release on the pencil emits editClicked; tooltips cover the
 * pencil and any name or detail too long for its rectangle.
 */
#include "finance/PaymentRowDelegate.h"

#include "finance/PaymentHistoryModel.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int padding = 6;
constexpr int spacing = 14;
constexpr int checkSide = 22;

} // namespace

QRect PaymentRowDelegate::editButton(const QStyleOptionViewItem& option) const
{
    // The button is vertically centred and right-aligned inside the row inset by 10 horizontally
    // and padding vertically; e.g. a row spanning x 0..399 gives an inner right of 389, and a
    // button 30 wide then spans 360..389.
    const QSize size = buttonSize(option, QString(), 14);
    const QRect r = option.rect.adjusted(10, padding, -10, -padding);
    return {r.right() - size.width() + 1, r.center().y() - size.height() / 2, size.width(), size.height()};
}

PaymentRowDelegate::Texts PaymentRowDelegate::texts(const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    const QRect r = option.rect.adjusted(10, padding, -10, -padding);
    const QFontMetrics boldMetrics(scaled(option.font, 1.0, QFont::DemiBold));
    const QFontMetrics captionMetrics(captionFont(option.font));
    // Both lines plus their 4-pixel gap form one block centred in the inner rect; a row shorter
    // than the block puts top above the inner rect.
    const int lines = boldMetrics.height() + 4 + captionMetrics.height();
    const int top = r.top() + (r.height() - lines) / 2;
    // The right column is as wide as the wider of the amount and coverage texts, so both end flush
    // at rightEdge and neither needs eliding.
    const int rightWidth = std::max(
        QFontMetrics(option.font).horizontalAdvance(index.data(PaymentHistoryModel::MoneyRole).toString()),
        captionMetrics.horizontalAdvance(index.data(PaymentHistoryModel::CoverageRole).toString()));
    const int rightEdge = editButton(option).left() - spacing;
    Texts g;
    g.money = QRect(rightEdge - rightWidth, top, rightWidth, boldMetrics.height());
    g.coverage =
        QRect(rightEdge - rightWidth, top + boldMetrics.height() + 4, rightWidth, captionMetrics.height());
    const int left = r.left() + checkSide + spacing;
    // The name and detail fill from just past the check icon to 8 pixels short of the amount; e.g.
    // a row at x 0 gives left 10 + 22 + 14 = 46, and an amount starting at 300 leaves 246. A
    // narrow row clamps the width at 0.
    const int nameWidth = std::max(0, g.money.left() - 8 - left);
    g.name = QRect(left, top, nameWidth, boldMetrics.height());
    g.detail = QRect(left, top + boldMetrics.height() + 4, nameWidth, captionMetrics.height());
    return g;
}

QSize PaymentRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics body(scaled(option.font, 1.0, QFont::DemiBold));
    const QFontMetrics caption(captionFont(option.font));
    // Width is left to the view; height is the taller of the two-line block and the check icon,
    // plus padding above and below, e.g. 17 + 4 + 14 = 35, max(35, 22) + 12 = 47. The index is not
    // used, so every row gets the same height.
    return {0, std::max(body.height() + 4 + caption.height(), checkSide) + 2 * padding};
}

void PaymentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& base,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem option = base;
    initStyleOption(&option, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    option.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Selected rows draw every text and the check in the highlighted text colour so they stay
    // readable over the selection.
    const QColor faint = selected ? text : AppArtwork::secondaryText(palette);

    // Pen and font changes stay within save/restore, so drawButton and the focus ring below start
    // from the painter's state as it was passed in.
    painter->save();
    const QRect r = option.rect.adjusted(10, padding, -10, -padding);
    AppArtwork::symbol(QStringLiteral("checkmark.circle.fill"),
                       selected ? text : AppArtwork::positive(palette))
        .paint(painter, QRect(r.left(), r.center().y() - checkSide / 2, checkSide, checkSide));

    const QRect button = editButton(option);
    const QFont bold = scaled(option.font, 1.0, QFont::DemiBold);
    const QFont caption = captionFont(option.font);
    // The same layout helpEvent uses, so a tooltip only appears where a text was actually cut
    // short.
    const Texts g = texts(option, index);
    painter->setPen(text);
    painter->setFont(bold);
    painter->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter,
                      ElidedText::domain(index.data().toString(), bold, g.name.width()));
    painter->setFont(caption);
    painter->setPen(faint);
    painter->drawText(g.detail, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(caption).elidedText(index.data(PaymentHistoryModel::DetailRole).toString(),
                                                       Qt::ElideRight, g.detail.width()));
    painter->drawText(g.coverage, Qt::AlignRight | Qt::AlignVCenter,
                      index.data(PaymentHistoryModel::CoverageRole).toString());
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(g.money, Qt::AlignRight | Qt::AlignVCenter,
                      index.data(PaymentHistoryModel::MoneyRole).toString());
    painter->restore();

    drawButton(painter, option, button, QString(),
               AppArtwork::symbol(QStringLiteral("pencil"), palette.color(QPalette::ButtonText)));
    AppArtwork::drawRowFocus(painter, option, option.rect, 4);
}

bool PaymentRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the pencil counts; returning true keeps the base class
        // from also handling that release.
        if (mouse->button() == Qt::LeftButton && editButton(option).contains(mouse->position().toPoint())) {
            emit editClicked(index);
            return true;
        }
    }
    return FinanceRowDelegate::editorEvent(event, model, option, index);
}

bool PaymentRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The pencil's tooltip is checked first, so it wins over the text tooltips wherever the areas
    // could meet.
    if (event->type() == QEvent::ToolTip && editButton(option).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Editar pagamento"), view);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const Texts g = texts(option, index);
        // The base class gets the name and detail rectangles with their full texts; a true result
        // means it showed a tooltip.
        if (showWholeText(event, view, option, g.name, index.data().toString(), g.detail,
                          index.data(PaymentHistoryModel::DetailRole).toString()))
            return true;
    }
    return FinanceRowDelegate::helpEvent(event, view, option, index);
}
