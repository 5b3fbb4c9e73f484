/*
 * Sizes and paints the rows of the review list. A header row is one bottom-aligned caption; an
 * item row is a rounded plate with the name above the timing. sizeHint reads HeaderRole to pick
 * one of two heights, which are cached per font. paint and helpEvent both take their rectangles
 * from texts(), so a tooltip tests the same areas the text was drawn in. Both fonts are scaled
 * from the view's font, to sizes 13 and 10.
 */
#include "overview/ReviewRowDelegate.h"

#include "overview/ReviewListModel.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont nameFont(const QFont& base)
{
    return AppArtwork::scaledFont(base, 13, QFont::Medium);
}

QFont captionFont(const QFont& base, QFont::Weight weight = QFont::Normal)
{
    return AppArtwork::scaledFont(base, 10, weight);
}

} // namespace

// The cache is rebuilt only when the font differs from the stored one. The item height stacks
// these parts: the plate's 2 px margin, the column's padding/2 inset, the name, a 4 px gap, the
// caption, padding/2 and 2 again. Example: name 16 and caption 13 give 2+4+16+4+13+4+2 = 45. The
// header's trailing 4 matches the 4 px that paint lifts its text off the bottom.
const ReviewRowDelegate::Heights& ReviewRowDelegate::heights(const QFont& font) const
{
    if (!m_heights || m_heights->font != font) {
        Heights h;
        h.font = font;
        h.header = 14 + QFontMetrics(captionFont(font, QFont::DemiBold)).height() + 4;
        h.item = 2 + padding / 2 + QFontMetrics(nameFont(font)).height() + 4 +
                 QFontMetrics(captionFont(font)).height() + padding / 2 + 2;
        m_heights = h;
    }
    return *m_heights;
}

QSize ReviewRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Heights& h = heights(option.font);
    return {0, index.data(ReviewListModel::HeaderRole).toBool() ? h.header : h.item};
}

QRectF ReviewRowDelegate::plateOf(const QStyleOptionViewItem& option)
{
    // The plate is inset 10 px on each side and 2 px at top and bottom; heights() counts those 2
    // px into the item height.
    return QRectF(option.rect.adjusted(inset, 0, -inset, 0)).adjusted(0, 2, 0, -2);
}

std::pair<QRect, QRect> ReviewRowDelegate::texts(const QStyleOptionViewItem& option)
{
    const QRect column = plateOf(option).toRect().adjusted(padding, padding / 2, -padding, -padding / 2);
    const QRect name(column.left(), column.top(), column.width(),
                     QFontMetrics(nameFont(option.font)).height());
    // QRect::bottom() is top + height - 1, so +1 gives the first row under the name, and 4 is the
    // gap that heights() counts.
    return {name, QRect(column.left(), name.bottom() + 1 + 4, column.width(),
                        QFontMetrics(captionFont(option.font)).height())};
}

bool ReviewRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Tooltips apply only to items. Each text goes to ElidedText::showWhole with the rectangle and
    // font it was drawn with; when neither handles the event, the base class gets it.
    if (event->type() == QEvent::ToolTip && !index.data(ReviewListModel::HeaderRole).toBool()) {
        const auto [name, timing] = texts(option);
        if (ElidedText::showWhole(event, view, name, index.data().toString(), nameFont(option.font),
                                  Qt::ElideMiddle) ||
            ElidedText::showWhole(event, view, timing, index.data(ReviewListModel::TimingRole).toString(),
                                  captionFont(option.font)))
            return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void ReviewRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QPalette& palette = option.palette;
    const QColor secondary = AppArtwork::secondaryText(palette);
    const QRect r = option.rect.adjusted(inset, 0, -inset, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The header ignores the plate and selection. It returns after its own restore, so the single
    // save stays balanced.
    if (index.data(ReviewListModel::HeaderRole).toBool()) {
        painter->setFont(captionFont(option.font, QFont::DemiBold));
        painter->setPen(secondary);
        painter->drawText(r.adjusted(padding, 0, -padding, -4), Qt::AlignLeft | Qt::AlignBottom,
                          index.data().toString());
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    // The selection takes the accent while the list has the focus, a quiet tint otherwise.
    const bool emphasised = selected && option.widget && option.widget->hasFocus();
    const QRectF plate = plateOf(option);
    if (selected) {
        QColor fill = palette.color(QPalette::Highlight);
        // Without the focus, the selection is WindowText at 10% alpha, while the text keeps its
        // normal colours.
        if (!emphasised) {
            fill = palette.color(QPalette::WindowText);
            fill.setAlphaF(0.1f);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawPath(ContentCardWidget::continuousRect(plate, 6));
    }
    const QColor text = emphasised ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    // On the accent, the timing takes the highlighted text colour as well, so both lines stay
    // readable on the fill.
    const QColor faint = emphasised ? text : secondary;

    const QFont name = nameFont(option.font);
    const QFont caption = captionFont(option.font);
    const QFontMetrics captionMetrics(caption);
    const auto [nameRect, timingRect] = texts(option);
    painter->setFont(name);
    painter->setPen(text);
    // A long name keeps its extension in view, as the domain table keeps it.
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      ElidedText::domain(index.data().toString(), name, nameRect.width()));
    painter->setFont(caption);
    painter->setPen(faint);
    painter->drawText(timingRect, Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(ReviewListModel::TimingRole).toString(),
                                                Qt::ElideRight, timingRect.width()));
    // The focus mark is drawn last, over the plate, with the same radius of 6 as the selection
    // fill.
    AppArtwork::drawRowFocus(painter, option, plate, 6);
    painter->restore();
}
