#pragma once

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <QStyle>

// Palettes people run, as their desktops hand them to Qt, kept here as data.
namespace DesktopPalettes {

// A palette in qt6ct's colour scheme form: 21 colours in QPalette's role order, per colour group.
inline QPalette fromQt6ctScheme(const QString& active, const QString& inactive, const QString& disabled)
{
    QPalette palette;
    const auto setGroup = [&palette](QPalette::ColorGroup group, const QString& colours) {
        const QStringList names = colours.split(QStringLiteral(", "));
        for (int role = 0; role < names.size() && role < QPalette::NColorRoles; ++role)
            palette.setColor(group, QPalette::ColorRole(role), QColor(names.at(role)));
    };
    setGroup(QPalette::Active, active);
    setGroup(QPalette::Inactive, inactive);
    setGroup(QPalette::Disabled, disabled);
    return palette;
}

// The light palette of the style itself, what the program shows without a desktop palette.
inline QPalette light()
{
    return QApplication::style()->standardPalette();
}

// qt6ct's "darker" scheme (colors/darker.conf of Debian's qt6ct 0.7).
inline QPalette qt6ctDarker()
{
    return fromQt6ctScheme(
        QStringLiteral(
            "#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
            "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
            "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff"),
        QStringLiteral(
            "#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
            "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
            "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff"),
        QStringLiteral(
            "#ff808080, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ff808080, #ffffffff, "
            "#ff808080, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #ff808080, #ff0986d3, #ffa70b06, "
            "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff"));
}

// KDE's Breeze Dark colour scheme as the KDE platform theme turns it into a palette: the window, view,
// button, selection and tooltip sets of BreezeDark.colors, the view's inactive text as placeholder, the
// frame shades derived from the window colour, and the disabled effect's faded text.
inline QPalette breezeDark()
{
    const QString active = QStringLiteral(
        // WindowText, Button, Light, Midlight, Dark, Mid, Text, BrightText, ButtonText, Base, Window
        "#fcfcfc, #31363b, #40464c, #353a3f, #151719, #1f2225, #fcfcfc, #ffffff, #fcfcfc, #1b1e20, #2a2e32, "
        // Shadow, Highlight, HighlightedText, Link, LinkVisited, AlternateBase, NoRole, ToolTipBase,
        // ToolTipText, PlaceholderText
        "#0c0d0e, #3daee9, #fcfcfc, #1d99f3, #9b59b6, #232629, #000000, #31363b, #fcfcfc, #a1a9b1");
    QString disabled = active;
    disabled.replace(QStringLiteral("#fcfcfc"), QStringLiteral("#6e7173"));
    return fromQt6ctScheme(active, active, disabled);
}

// Sets the application's palette as a desktop would, and brings the one from before back at the end.
class Scope {
public:
    explicit Scope(const QPalette& palette) : m_before(QApplication::palette())
    {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }
    ~Scope() { QApplication::setPalette(m_before); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QPalette m_before;
};

} // namespace DesktopPalettes
