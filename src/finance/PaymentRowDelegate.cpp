#include "finance/PaymentRowDelegate.h"

#include "finance/PaymentHistoryModel.h"
#include "shell/AppArtwork.h"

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
    const QSize size = buttonSize(option, QString(), 14);
    const QRect r = option.rect.adjusted(10, padding, -10, -padding);
    return {r.right() - size.width() + 1, r.center().y() - size.height() / 2, size.width(), size.height()};
}

QSize PaymentRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics body(scaled(option.font, 1.0, QFont::DemiBold));
    const QFontMetrics caption(captionFont(option.font));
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
    const QColor faint = selected ? text : AppArtwork::secondaryText(palette);

    painter->save();
    const QRect r = option.rect.adjusted(10, padding, -10, -padding);
    AppArtwork::symbol(QStringLiteral("checkmark.circle.fill"),
                       selected ? text : AppArtwork::positive(palette))
        .paint(painter, QRect(r.left(), r.center().y() - checkSide / 2, checkSide, checkSide));

    const QRect button = editButton(option);
    const QFont body = option.font;
    const QFont bold = scaled(option.font, 1.0, QFont::DemiBold);
    const QFont caption = captionFont(option.font);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics captionMetrics(caption);
    const int lines = boldMetrics.height() + 4 + captionMetrics.height();
    const int top = r.top() + (r.height() - lines) / 2;

    const QString money = index.data(PaymentHistoryModel::MoneyRole).toString();
    const QString coverage = index.data(PaymentHistoryModel::CoverageRole).toString();
    const int rightWidth =
        std::max(QFontMetrics(body).horizontalAdvance(money), captionMetrics.horizontalAdvance(coverage));
    const int rightEdge = button.left() - spacing;
    const QRect moneyRect(rightEdge - rightWidth, top, rightWidth, boldMetrics.height());
    const QRect coverageRect(rightEdge - rightWidth, top + boldMetrics.height() + 4, rightWidth,
                             captionMetrics.height());

    const int left = r.left() + checkSide + spacing;
    const int nameWidth = std::max(0, moneyRect.left() - 8 - left);
    painter->setPen(text);
    painter->setFont(bold);
    painter->drawText(QRect(left, top, nameWidth, boldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(index.data().toString(), Qt::ElideRight, nameWidth));
    painter->setFont(caption);
    painter->setPen(faint);
    painter->drawText(QRect(left, top + boldMetrics.height() + 4, nameWidth, captionMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(PaymentHistoryModel::DetailRole).toString(),
                                                Qt::ElideRight, nameWidth));
    painter->drawText(coverageRect, Qt::AlignRight | Qt::AlignVCenter, coverage);
    painter->setFont(body);
    painter->setPen(text);
    painter->drawText(moneyRect, Qt::AlignRight | Qt::AlignVCenter, money);
    painter->restore();

    drawButton(painter, option, button, QString(),
               AppArtwork::symbol(QStringLiteral("pencil"), palette.color(QPalette::ButtonText)));
}

bool PaymentRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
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
    if (event->type() == QEvent::ToolTip && editButton(option).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Editar pagamento"), view);
        return true;
    }
    return FinanceRowDelegate::helpEvent(event, view, option, index);
}
