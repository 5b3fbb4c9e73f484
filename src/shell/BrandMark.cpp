/*
 * Shows the brand picture that suits the current palette, and picks it again on each palette
 * change. The constructor fixes the square and calls refresh. refresh asks choose which picture
 * applies, stores the answer, then sets either the scaled picture or the globe symbol tinted with
 * the window text.
 */
#include "shell/BrandMark.h"

#include "shell/AppArtwork.h"

#include <QEvent>

BrandMark::BrandMark(int size, QWidget* parent) : QLabel(parent), m_size(size)
{
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setAccessibleName(QString());
    refresh();
}

// The dark picture wins only in a dark scheme that has one: a dark scheme with only the light
// picture gives light, and neither picture gives globe.
BrandMark::Picture BrandMark::choose(bool darkScheme, bool hasLight, bool hasDark)
{
    if (darkScheme && hasDark)
        return Picture::dark;
    if (hasLight)
        return Picture::light;
    return Picture::globe;
}

void BrandMark::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void BrandMark::refresh()
{
    // Each picture is read once for the whole run, the dark one only when a dark scheme asks for it.
    static const QPixmap light = AppArtwork::image(QStringLiteral("Brand"), 128);
    const auto darkPicture = []() -> const QPixmap& {
        static const QPixmap dark = AppArtwork::image(QStringLiteral("BrandDark"), 128);
        return dark;
    };
    // A window lightness below 128 counts as dark; the && below leaves the dark picture unread in
    // a light scheme.
    const bool darkScheme = palette().color(QPalette::Window).lightness() < 128;
    m_picture = choose(darkScheme, !light.isNull(), darkScheme && !darkPicture().isNull());
    switch (m_picture) {
    case Picture::dark:
    case Picture::light: {
        const QPixmap& source = m_picture == Picture::dark ? darkPicture() : light;
        // Scaled in device pixels and given the source's ratio back, so a size of 64 at ratio 2
        // holds 128 pixels yet lays out as 64.
        QPixmap scaled = source.scaled(QSize(m_size, m_size) * source.devicePixelRatio(), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(source.devicePixelRatio());
        setPixmap(scaled);
        break;
    }
    case Picture::globe:
        setPixmap(AppArtwork::symbol(QStringLiteral("globe"), palette().color(QPalette::WindowText))
                      .pixmap(24, 24));
        break;
    }
}
