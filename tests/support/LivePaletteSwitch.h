#pragma once

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>

// The desktop switching to its dark palette while the windows are open: Qt tells every widget, in no
// particular order. The palette from before comes back when the scope ends.
class LivePaletteSwitch {
public:
    static inline const QColor window{0x26, 0x27, 0x2a};
    static inline const QColor text{0xe8, 0xe8, 0xea};

    LivePaletteSwitch() : m_before(QApplication::palette())
    {
        QPalette dark = m_before;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(group, QPalette::Window, window);
            dark.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x20));
            dark.setColor(group, QPalette::Button, QColor(0x33, 0x33, 0x36));
            for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                dark.setColor(group, role, text);
            dark.setColor(group, QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0xa0));
        }
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
    }
    ~LivePaletteSwitch() { QApplication::setPalette(m_before); }
    LivePaletteSwitch(const LivePaletteSwitch&) = delete;
    LivePaletteSwitch& operator=(const LivePaletteSwitch&) = delete;

    // Whether every solid pixel of the icon is painted in `colour`.
    static bool tintedWith(const QIcon& icon, const QColor& colour)
    {
        const QImage image = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    continue;
                ++solid;
                if (qAbs(pixel.red() - colour.red()) > 3 || qAbs(pixel.green() - colour.green()) > 3 ||
                    qAbs(pixel.blue() - colour.blue()) > 3)
                    return false;
            }
        }
        return solid > 0;
    }

private:
    QPalette m_before;
};
