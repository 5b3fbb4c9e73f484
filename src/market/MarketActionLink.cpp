/*
 * A flat push button drawn as a link: an optional symbol at the left, wrapping accent-coloured
 * text, an underline while hovered and the style's focus frame around it. The size methods share
 * iconSide and textWidth with paintEvent, so the height reported for a width is the height the
 * text is drawn in. Height-for-width in the size policy lets a layout narrow it and let the text
 * wrap.
 */
#include "market/MarketActionLink.h"

#include "shell/AppArtwork.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr int iconGap = 5;
// The same flags serve measuring and drawing, so the text wraps identically in both.
constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
// The symbol and text lie inside the focus ring's room.
constexpr int room = AppArtwork::ringRoom;

} // namespace

MarketActionLink::MarketActionLink(const QString& text, const QString& symbol, QWidget* parent)
    : QPushButton(text, parent), m_symbol(symbol)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MarketActionLink::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

int MarketActionLink::iconSide() const
{
    // The symbol is a square as tall as one line of the font, or nothing when there is no symbol.
    return m_symbol.isEmpty() ? 0 : fontMetrics().height();
}

int MarketActionLink::textWidth(int width) const
{
    const int icon = iconSide();
    // std::max keeps the text width at least 1 when the button is narrower than the symbol, the
    // gap and both ring margins.
    return std::max(1, width - (icon ? icon + iconGap : 0) - 2 * room);
}

QRect MarketActionLink::textBounds(int width) const
{
    // The 100000-tall rectangle leaves the height unbounded, so only the width constrains the
    // wrap.
    return fontMetrics().boundingRect(QRect(0, 0, textWidth(width), 100000), flags, text());
}

QSize MarketActionLink::sizeHint() const
{
    const int icon = iconSide();
    const int natural = fontMetrics().horizontalAdvance(text()) + 2;
    const int width = natural + (icon ? icon + iconGap : 0) + 2 * room;
    return {width, std::max(icon, fontMetrics().height()) + 2 * room};
}

QSize MarketActionLink::minimumSizeHint() const
{
    // Wraps down to the width of a short word before it is cut.
    const int icon = iconSide();
    // std::min keeps a short label's minimum from exceeding its natural width; longer labels may
    // shrink to about eight average characters.
    return {std::min(sizeHint().width(),
                     (icon ? icon + iconGap : 0) + fontMetrics().averageCharWidth() * 8 + 2 * room),
            sizeHint().height()};
}

int MarketActionLink::heightForWidth(int width) const
{
    return std::max(iconSide(), textBounds(width).height()) + 2 * room;
}

void MarketActionLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = AppArtwork::accent(AppArtwork::isDark(palette()));
    if (!isEnabled())
        colour = AppArtwork::secondaryText(palette(), QPalette::Disabled);
    // darker with a factor under 100 lightens, so a pressed link brightens on a dark palette and
    // darkens on a light one.
    if (isDown())
        colour = colour.darker(AppArtwork::isDark(palette()) ? 80 : 125);
    int x = room;
    const int icon = iconSide();
    if (icon) {
        AppArtwork::symbol(m_symbol, colour).paint(&painter, QRect(x, room, icon, icon));
        x += icon + iconGap;
    }
    QFont font = this->font();
    font.setUnderline(m_hovered && isEnabled());
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(x, room, textWidth(width()), height() - 2 * room), flags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame takes the whole rectangle, which the ring margins keep clear of the
        // symbol and text.
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void MarketActionLink::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    update();
}

void MarketActionLink::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    update();
}

bool MarketActionLink::event(QEvent* event)
{
    // Every size comes from the font metrics, so a font change must tell the layout to ask again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    return QPushButton::event(event);
}
