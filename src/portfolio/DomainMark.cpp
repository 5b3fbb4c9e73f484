/*
 * Draws a domain's monogram badge. colorIndex turns the name's UTF-8 bytes into a palette slot,
 * color picks the light or dark tint for it, and paint fills a continuous rounded square with that
 * tint at low opacity and centres the upper-cased first character over it. The widget only holds
 * the name and repaints when it changes. The static paint serves other painters too, and it saves
 * and restores the painter so their state is left as it was.
 */
#include "portfolio/DomainMark.h"

#include "core/TextKit.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"

#include <QPainter>
#include <QPainterPath>

DomainMark::DomainMark(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setFixedSize(side, side);
    // An empty accessible name lets screen readers pass over the badge.
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void DomainMark::setName(const QString& name)
{
    // The same name again skips the repaint.
    if (name == m_name)
        return;
    m_name = name;
    update();
}

int DomainMark::colorIndex(const QString& name)
{
    // A running remainder, so a name of any length never overflows.
    int index = 0;
    const QByteArray bytes = name.toUtf8();
    // Bytes are read unsigned, so a non-ASCII byte adds 128 to 255 rather than a negative value.
    // Example: "Ab" is 65 then 98; 65 % 5 = 0, then (0 + 98) % 5 = 3, which is brown.
    for (char byte : bytes)
        index = (index + static_cast<unsigned char>(byte)) % paletteSize;
    return index;
}

QString DomainMark::initial(const QString& name)
{
    return TextKit::leftCharacters(name, 1).toUpper();
}

QColor DomainMark::color(int index, bool dark)
{
    // Teal, indigo, green, brown, blue; the dark values are lighter so the initial reads on a dark window.
    static const QColor light[paletteSize] = {QColor(0x17, 0x98, 0xab), QColor(0x55, 0x4f, 0xcc),
                                              QColor(0x2a, 0x9a, 0x4a), QColor(0x8e, 0x6f, 0x4c),
                                              QColor(0x16, 0x6f, 0xd6)};
    static const QColor darkColors[paletteSize] = {QColor(0x4c, 0xc6, 0xd9), QColor(0x84, 0x7f, 0xf2),
                                                   QColor(0x4f, 0xcf, 0x72), QColor(0xbf, 0xa0, 0x7a),
                                                   QColor(0x4d, 0x9e, 0xff)};
    // Wraps any int, negatives included: -1 gives (-1 + 5) % 5 = 4, blue; 7 gives 2, green.
    const int i = ((index % paletteSize) + paletteSize) % paletteSize;
    return dark ? darkColors[i] : light[i];
}

void DomainMark::paint(QPainter& painter, const QRectF& frame, const QString& name, const QPalette& palette,
                       bool onSelection)
{
    const QColor tone = onSelection ? palette.color(QPalette::HighlightedText)
                                    : color(colorIndex(name), AppArtwork::isDark(palette));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor fill = tone;
    // A selected row fills with the selection's text colour at 0.22, a stronger tint than the
    // usual 0.12.
    fill.setAlphaF(onSelection ? 0.22 : fillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(ContentCardWidget::continuousRect(frame, cornerRadius));
    const QString letter = initial(name);
    // An empty name leaves only the tinted square.
    if (!letter.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(16);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        // When not selected, the letter colour is the one readableOnTint gives for the tone over
        // its 0.12 fill on this palette.
        painter.setPen(onSelection ? tone : AppArtwork::readableOnTint(tone, fillOpacity, palette));
        painter.drawText(frame, Qt::AlignCenter, letter);
    }
    painter.restore();
}

void DomainMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget always paints its own 33 × 33 square and never in the selected style.
    paint(painter, QRectF(0, 0, side, side), m_name, palette());
}
