/*
 * Paints each agenda row by hand from the model's roles and routes mouse and tooltip events by
 * position. geometry is the single place that lays out a row's rectangles from the option and the
 * index. paint, editorEvent and helpEvent each call it again, so drawing and hit-testing agree
 * when they receive the same option. Header rows, recognised by HeaderRole, get only a line of
 * text and no hit areas. Events not handled here fall through to FinanceRowDelegate.
 */
#include "finance/RenewalRowDelegate.h"

#include "finance/RenewalAgendaModel.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"
#include "shell/ProviderPortalLink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {

// Vertical inset of a row's content, applied at both top and bottom in geometry and in sizeHint.
constexpr int padding = 5;
constexpr int detailGap = 5;
// Side of the square detail icons: dashboard, automatic renewal and overdue.
constexpr int iconSide = 13;

// Whole pixels that hold the text: eliding compares the text's fractional width with them.
int textWidth(const QFont& font, const QString& text)
{
    // A width of 40.3 becomes 41, so text measured here and then elided to that width is drawn
    // whole.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

QString overdueText()
{
    return QStringLiteral("Vencido");
}

} // namespace

RenewalRowDelegate::Geometry RenewalRowDelegate::geometry(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const
{
    Geometry g;
    // After the badge, the layout runs from the right: the button sits at the right edge, the cost
    // just before it, and the name takes what remains. For a 600-pixel row at x 0, r spans 10 to
    // 589 and the badge 10 to 55, so text starts at 68. A 150-wide button then starts at 440 and
    // an 80-wide cost at 348, which leaves a name 268 pixels wide, ending before 336.
    const QRect r = option.rect.adjusted(10, padding, -10, -padding);
    g.badge = QRect(r.left(), r.top(), badgeWidth, r.height());
    const QString action = index.data(RenewalAgendaModel::ActionRole).toString();
    const QSize button = buttonSize(option, action);
    g.button = QRect(r.right() - button.width() + 1, r.center().y() - button.height() / 2, button.width(),
                     button.height());
    // The cost is measured in the row's plain font, the font paint draws it in, so its whole text
    // fits the rectangle.
    const QFontMetrics money(option.font);
    const int costWidth = money.horizontalAdvance(index.data(RenewalAgendaModel::CostRole).toString());
    g.cost = QRect(g.button.left() - spacing - costWidth, r.top(), costWidth, r.height());
    const int left = g.badge.right() + 1 + spacing;
    const int nameRight = g.cost.left() - std::max(6, spacing);
    const QString provider = index.data(RenewalAgendaModel::ProviderRole).toString();
    const bool portal =
        !provider.isEmpty() && !index.data(RenewalAgendaModel::PortalRole).toString().isEmpty();
    const bool autoRenew = index.data(RenewalAgendaModel::AutoRenewRole).toBool();
    const bool overdue = index.data(RenewalAgendaModel::OverdueRole).toBool();
    const QFontMetrics nameMetrics(scaled(option.font, 1.0, QFont::DemiBold));
    const QFontMetrics caption(captionFont(option.font));
    // Without a detail line the name alone is centred, level with the badge and the button.
    const bool detailed = !provider.isEmpty() || autoRenew || overdue;
    // The text block is the name plus, on a detailed row, a 4-pixel gap and the caption height;
    // top centres that block inside r.
    const int textHeight = nameMetrics.height() + (detailed ? 4 + caption.height() : 0);
    const int top = r.top() + (r.height() - textHeight) / 2;
    // The name width is clamped at zero when a wide cost and button leave no room for it.
    g.name = QRect(left, top, std::max(0, nameRight - left), nameMetrics.height());
    // Without a detail line g.detail stays an empty rectangle; the provider and portal rectangles
    // below are set only when a provider exists, and a provider always makes the row detailed.
    if (detailed)
        g.detail = QRect(left, g.name.bottom() + 1 + 4, g.name.width(), caption.height());
    // The marks after the provider (its dashboard, automatic renewal, overdue) keep their room: a long
    // provider gives way to them.
    int marks = 0;
    if (portal)
        marks += iconSide + detailGap;
    if (autoRenew)
        marks += iconSide + detailGap;
    // The overdue mark is an icon, a 3-pixel gap and the word, measured in the caption font that
    // paint uses. The dashboard and automatic-renewal marks together reserve 2 × (13 + 5) = 36
    // pixels.
    if (overdue)
        marks += iconSide + 3 + textWidth(captionFont(option.font), overdueText());
    if (!provider.isEmpty()) {
        // The provider gets its own text width, capped by what is left after the marks and one
        // gap: a 300-wide detail line with 36 reserved leaves at most 259.
        const int room = std::max(0, g.detail.width() - marks - detailGap);
        g.provider = QRect(left, g.detail.top(),
                           std::min(textWidth(captionFont(option.font), provider), room), g.detail.height());
    }
    // Placed right after the provider's actual width rather than at the end of the line, which is
    // where paint draws the icon.
    if (portal)
        g.portal = QRect(g.provider.right() + 1 + detailGap, g.detail.center().y() - iconSide / 2, iconSide,
                         iconSide);
    return g;
}

QSize RenewalRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A header is one line of the bold name font plus 14 pixels; a width of 0 leaves the width to
    // the view.
    if (index.data(RenewalAgendaModel::HeaderRole).toBool())
        return {0, QFontMetrics(scaled(option.font, 1.0, QFont::DemiBold)).height() + 14};
    const QFontMetrics name(scaled(option.font, 1.0, QFont::DemiBold));
    const QFontMetrics caption(captionFont(option.font));
    const QFontMetrics day(scaled(option.font, 1.5, QFont::DemiBold));
    const QFontMetrics month(scaled(option.font, 0.75, QFont::DemiBold));
    const int text = name.height() + 4 + caption.height();
    const int badge = month.height() + 1 + day.height();
    // Sized with the "Registrar pagamento" button whatever the row's own action, so every domain
    // row gets the same height.
    const int button = buttonSize(option, QStringLiteral("Registrar pagamento")).height();
    // The tallest of the text block, the badge stack and the button, plus padding above and below.
    return {0, std::max({text, badge, button}) + 2 * padding};
}

void RenewalRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& base,
                               const QModelIndex& index) const
{
    // A copy, so that the text and icon cleared below do not reach the caller's option.
    QStyleOptionViewItem option = base;
    initStyleOption(&option, index);
    const QPalette& palette = option.palette;
    const QColor secondary = AppArtwork::secondaryText(palette);
    painter->save();
    // Headers draw only their label, in the secondary colour; restore must come before the early
    // return to balance the save above.
    if (index.data(RenewalAgendaModel::HeaderRole).toBool()) {
        painter->setFont(scaled(option.font, 1.0, QFont::DemiBold));
        painter->setPen(secondary);
        painter->drawText(option.rect.adjusted(10, 6, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        painter->restore();
        return;
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The row's own background: selection and focus follow the view's style.
    option.text.clear();
    option.icon = QIcon();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row every tone collapses to the highlighted-text colour, so the marks stay
    // readable on the selection.
    const QColor faint = selected ? text : secondary;
    const QColor error = selected ? text : AppArtwork::errorText(palette);
    const Geometry g = geometry(option, index);

    const QVariant expiry = index.data(RenewalAgendaModel::ExpiryRole);
    const bool overdue = index.data(RenewalAgendaModel::OverdueRole).toBool();
    if (expiry.isValid()) {
        const QColor tone = selected ? text : overdue ? error : AppArtwork::highlightText(palette);
        const QFont monthFont = scaled(option.font, 0.75, QFont::DemiBold);
        const QFont dayFont = scaled(option.font, 1.5, QFont::DemiBold);
        const int monthHeight = QFontMetrics(monthFont).height();
        const int dayHeight = QFontMetrics(dayFont).height();
        // The month and day lines are stacked with 1 pixel between them, and the whole stack is
        // centred on the badge.
        const int top = g.badge.center().y() - (monthHeight + 1 + dayHeight) / 2;
        painter->setPen(tone);
        painter->setFont(monthFont);
        painter->drawText(QRect(g.badge.left(), top, g.badge.width(), monthHeight), Qt::AlignCenter,
                          index.data(RenewalAgendaModel::BadgeMonthRole).toString());
        const QFont& digits = dayFont;
        painter->setFont(digits);
        painter->drawText(QRect(g.badge.left(), top + monthHeight + 1, g.badge.width(), dayHeight),
                          Qt::AlignCenter, index.data(RenewalAgendaModel::BadgeDayRole).toString());
    } else {
        // An undated domain shows a 20-by-20 warning icon centred in the badge instead of a date.
        const QIcon icon = AppArtwork::symbol(QStringLiteral("calendar.badge.exclamationmark"), faint);
        icon.paint(painter, QRect(g.badge.center() - QPoint(10, 10), QSize(20, 20)));
    }

    painter->setPen(text);
    painter->setFont(scaled(option.font, 1.0, QFont::DemiBold));
    painter->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter,
                      ElidedText::domain(index.data().toString(), painter->font(), g.name.width()));

    const QFont caption = captionFont(option.font);
    painter->setFont(caption);
    // x tracks the next free position on the detail line; each mark that is drawn moves it on.
    int x = g.detail.left();
    const int right = g.detail.right();
    const QString provider = index.data(RenewalAgendaModel::ProviderRole).toString();
    if (!provider.isEmpty()) {
        painter->setPen(faint);
        painter->drawText(g.provider, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(provider, Qt::ElideRight, g.provider.width()));
        x = g.provider.right() + 1 + detailGap;
        if (!g.portal.isEmpty()) {
            AppArtwork::symbol(QStringLiteral("arrow.up.right.square"),
                               selected ? text : AppArtwork::linkText(palette))
                .paint(painter, g.portal);
            x = g.portal.right() + 1 + detailGap;
        }
    }
    const int iconTop = g.detail.center().y() - iconSide / 2;
    // The automatic-renewal and overdue marks are drawn only while an icon still fits before the
    // line's end; geometry has already made room for them by narrowing the provider.
    if (index.data(RenewalAgendaModel::AutoRenewRole).toBool() && x + iconSide <= right) {
        AppArtwork::symbol(QStringLiteral("arrow.triangle.2.circlepath"), faint)
            .paint(painter, QRect(x, iconTop, iconSide, iconSide));
        x += iconSide + detailGap;
    }
    if (overdue && x + iconSide <= right) {
        AppArtwork::symbol(QStringLiteral("exclamationmark.circle"), error)
            .paint(painter, QRect(x, iconTop, iconSide, iconSide));
        x += iconSide + 3;
        painter->setPen(error);
        // The overdue word takes whatever width remains up to the right edge, elided when that
        // width is short.
        painter->drawText(QRect(x, g.detail.top(), right + 1 - x, g.detail.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(overdueText(), Qt::ElideRight, right + 1 - x));
    }

    const QFont& money = option.font;
    painter->setFont(money);
    painter->setPen(faint);
    // Drawn in the same font that geometry measured it with, right-aligned against the button.
    painter->drawText(g.cost, Qt::AlignRight | Qt::AlignVCenter,
                      index.data(RenewalAgendaModel::CostRole).toString());

    drawButton(painter, option, g.button, index.data(RenewalAgendaModel::ActionRole).toString());
    // Focus is drawn last so that it lies over the content.
    AppArtwork::drawRowFocus(painter, option, option.rect, 4);
    painter->restore();
}

bool RenewalRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Only a left-button release on a domain row can press the button or the dashboard icon; every
    // other event goes to the base class.
    if (event->type() == QEvent::MouseButtonRelease && !index.data(RenewalAgendaModel::HeaderRole).toBool()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const Geometry g = geometry(option, index);
            // The button is tested first; the portal rectangle is empty when the row has no link,
            // so then it contains no point.
            if (g.button.contains(mouse->position().toPoint())) {
                emit actionClicked(index);
                return true;
            }
            if (g.portal.contains(mouse->position().toPoint())) {
                emit portalClicked(index);
                return true;
            }
        }
    }
    return FinanceRowDelegate::editorEvent(event, model, option, index);
}

bool RenewalRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && !index.data(RenewalAgendaModel::HeaderRole).toBool()) {
        const Geometry g = geometry(option, index);
        // Over the dashboard icon the tooltip shows ProviderPortalLink's help text for the
        // provider and its address; elsewhere showWholeText receives the name and provider
        // rectangles with their full texts.
        if (g.portal.contains(event->pos())) {
            QToolTip::showText(
                event->globalPos(),
                ProviderPortalLink::helpText(index.data(RenewalAgendaModel::ProviderRole).toString(),
                                             index.data(RenewalAgendaModel::PortalRole).toString()),
                view);
            return true;
        }
        if (showWholeText(event, view, option, g.name, index.data().toString(), g.provider,
                          index.data(RenewalAgendaModel::ProviderRole).toString()))
            return true;
    }
    return FinanceRowDelegate::helpEvent(event, view, option, index);
}
