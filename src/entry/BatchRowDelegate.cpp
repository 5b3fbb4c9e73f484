/*
 * Paints the rows of the registration review list, and turns clicks and keys on a row into
 * check-state changes in the model. A section row gets only its elided title on the base colour.
 * Any other row gets the style's item panel, a checkbox at checkRect, a name line over a caption
 * line between the checkbox and markRect, and a mark when the model flags one. checkRect and
 * markRect are static, so the bulk editor places its busy indicator where the mark would stand.
 */
#include "entry/BatchRowDelegate.h"

#include "entry/RegistrationBatchModel.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 10;
constexpr int checkSide = 16;
constexpr int markSide = 16;
constexpr int gap = 10;

QFont captionFont(QFont font)
{
    // Scaled from the view's font, so captions follow the font the view is given.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QFont sectionFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.9);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

QRect BatchRowDelegate::checkRect(const QRect& row)
{
    // With a row of height 40 at top 0, center().y() is 19 because bottom() is 39. The +1 puts the
    // box at 12–27, leaving 12 pixels above and 12 below.
    return {row.left() + horizontalPadding, row.center().y() - checkSide / 2 + 1, checkSide, checkSide};
}

QRect BatchRowDelegate::markRect(const QRect& row)
{
    // right() is the last pixel column, so the +1 makes the mark end with horizontalPadding pixels
    // after it, matching the checkbox's left side.
    return {row.right() - horizontalPadding - markSide + 1, row.center().y() - markSide / 2 + 1, markSide,
            markSide};
}

QSize BatchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics name(option.font);
    const QFontMetrics caption(captionFont(option.font));
    // The height fits the name line and the caption line with 12 pixels to spare; the width is
    // fixed at 200.
    return {200, name.height() + caption.height() + 12};
}

void BatchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    painter->save();
    const QPalette& palette = option.palette;
    const QRect row = option.rect;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();

    // Section rows return early, with the painter restored, and get no panel, checkbox, mark or
    // focus.
    if (index.data(RegistrationBatchModel::sectionRole).toBool()) {
        painter->fillRect(row, palette.color(QPalette::Base));
        painter->setFont(sectionFont(option.font));
        painter->setPen(AppArtwork::secondaryText(palette));
        const QRect text = row.adjusted(horizontalPadding, 0, -horizontalPadding, -4);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
            QFontMetrics(painter->font()).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }

    // The style draws only the panel (selection, hover, alternating colour). The text and the
    // style's own check indicator are cleared so they are not painted under the custom ones.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);

    const bool selectedRow = option.state & QStyle::State_Selected;
    const bool active = option.state & QStyle::State_Active;
    // Colours come from the active or inactive group, so a selected row follows the window's
    // activation.
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;

    QStyleOptionButton check;
    check.rect = checkRect(row);
    check.state = QStyle::State_None;
    const bool checkable = index.flags() & Qt::ItemIsUserCheckable;
    if (checkable)
        check.state |= QStyle::State_Enabled;
    check.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                         : QStyle::State_Off;
    check.palette = palette;
    if (!checkable) {
        // A box that cannot be ticked is drawn as a disabled one, and faded, since some desktop palettes
        // give a disabled box the colours of an enabled one.
        check.palette.setCurrentColorGroup(QPalette::Disabled);
        painter->setOpacity(0.4);
    }
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, option.widget);
    // Opacity is reset before the texts, so only the box is faded.
    painter->setOpacity(1);

    const int left = check.rect.right() + gap;
    const int right = markRect(row).left() - gap;
    const QFont captionFnt = captionFont(option.font);
    const QFontMetrics nameMetrics(option.font);
    const QFontMetrics captionMetrics(captionFnt);
    // The two lines are centred as one block: a 40-pixel row with a 17-pixel name and a 14-pixel
    // caption gives an offset of (40 − 17 − 14) / 2 = 4.
    const int top = row.top() + (row.height() - nameMetrics.height() - captionMetrics.height()) / 2;

    painter->setFont(option.font);
    painter->setPen(palette.color(group, selectedRow ? QPalette::HighlightedText : QPalette::Text));
    const QRect nameRect(left, top, right - left, nameMetrics.height());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ElidedText::domain(index.data().toString(), option.font, nameRect.width()));

    painter->setFont(captionFnt);
    painter->setPen(selectedRow ? palette.color(group, QPalette::HighlightedText)
                                : AppArtwork::secondaryText(palette, group));
    const QRect captionRect(left, nameRect.bottom() + 1, right - left, captionMetrics.height());
    painter->drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      captionMetrics.elidedText(index.data(RegistrationBatchModel::captionRole).toString(),
                                                Qt::ElideRight, captionRect.width()));

    // A row being asked shows the view's busy indicator in place of its mark.
    if (index.data(RegistrationBatchModel::markRole).toBool() &&
        !index.data(RegistrationBatchModel::busyRole).toBool()) {
        const QColor tint = selectedRow ? palette.color(group, QPalette::HighlightedText)
                                        : AppArtwork::positive(palette, group);
        AppArtwork::symbol(QStringLiteral("checkmark.circle.fill"), tint).paint(painter, markRect(row));
    }
    // Uses the panel's option, so the focus drawing sees the same state the panel did.
    AppArtwork::drawRowFocus(painter, background, row, 4);
    painter->restore();
}

bool BatchRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // A row without the checkable flag passes every event on.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Swallowed, so a double click on the box does not count as two toggles of the row.
        return mouse->button() == Qt::LeftButton &&
               checkRect(option.rect).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint());
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The toggle happens on release, and only inside the box grown by 4 pixels each side; a
        // click elsewhere on the row is left to the view.
        toggle = mouse->button() == Qt::LeftButton &&
                 checkRect(option.rect).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint());
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles the current row's box.
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    const bool on = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    // Flips the state through the model, so a partially checked box becomes checked. The result is
    // whether the model took the change.
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
