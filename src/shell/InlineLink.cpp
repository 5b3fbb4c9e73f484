#include "shell/InlineLink.h"

#include "shell/AppArtwork.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// As far from the text as a push button sets its symbol.
constexpr int iconGap = 4;

} // namespace

InlineLink::InlineLink(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Its text reaches its edges: the ring goes round it, outside them.
    AppArtwork::showFocusAround(this);
}

QSize InlineLink::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(text());
    int height = metrics.height();
    if (!icon().isNull()) {
        width += iconSize().width() + iconGap;
        height = std::max(height, iconSize().height());
    }
    // As tall as a push button, so it keeps the height of a row of buttons.
    QStyleOptionButton option;
    initStyleOption(&option);
    height = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), this).height();
    return {width, height};
}

void InlineLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    if (!icon().isNull()) {
        const QSize side = iconSize();
        const QRect place(QPoint(0, (height() - side.height()) / 2), side);
        icon().paint(&painter, QStyle::visualRect(layoutDirection(), area, place), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        area.setLeft(side.width() + iconGap);
    }
    style()->drawItemText(&painter, QStyle::visualRect(layoutDirection(), rect(), area),
                          Qt::AlignLeading | Qt::AlignVCenter, palette(), isEnabled(), text(),
                          QPalette::ButtonText);
}
