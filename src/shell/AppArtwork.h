#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <optional>

class QAbstractButton;
class QFrame;

// The artwork drawn for this program, kept in the Qt resources.
namespace AppArtwork {
// Registers the resources of the widgets library; safe to call more than once.
void initialize();
// A named picture ("Brand", "BrandDark"); a null pixmap when it is missing or unreadable.
QPixmap image(const QString& name, int side);
// A symbol by its name ("globe", "gearshape"), tinted when a colour is given (and in the selected mode
// with `selectedTint`, for rows drawn on the selection colour); null icon when missing.
QIcon symbol(const QString& name, std::optional<QColor> tint = std::nullopt,
             std::optional<QColor> selectedTint = std::nullopt);

// The contrast ratio of two colours as accessibility guidelines measure it, from 1 to 21.
double contrast(const QColor& a, const QColor& b);
// The least contrast that text drawn in the tones below keeps against the window and the base colours,
// and against a window tinted with up to `surfaceTint` of the text colour (the sidebar).
constexpr double readableContrast = 4.5;
constexpr double surfaceTint = 0.06;
// Secondary text: the text colour faded toward the window colour only as far as it still reads.
QColor secondaryText(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// Error and warning text: a red, darker on a light palette and lighter on a dark one, that still reads.
QColor errorText(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// Links and link symbols: the palette's link colour, lightened on a dark palette or darkened on a light one
// only as far as it needs to read; unchanged where it already does.
QColor linkText(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);

// Whether a palette is a dark scheme: its window colour is dark.
bool isDark(const QPalette& palette);
// The design's own colours in the light or the dark scheme, the same on every page that uses them: the
// green of the accent (and of a free name), the ink of display text and the tinted backdrop of panels.
QColor accent(bool dark);
QColor ink(bool dark);
QColor backdrop(bool dark);
// The label of a button filled with the accent.
QColor onAccent(bool dark);
// Sizes are given on the 13-point body scale of the design and follow the desktop's own body size.
QFont scaledFont(const QFont& base, qreal points, QFont::Weight weight = QFont::Normal);
// The desktop's serif family at a size of the design's scale.
QFont serifFont(const QFont& base, qreal points, QFont::Weight weight = QFont::Normal);

// Gives a button a named symbol tinted with its text colour, again whenever its own palette changes (a
// parent hears of a change before its children's palettes are the new ones).
void setButtonSymbol(QAbstractButton* button, const QString& name);

// The thin line between the parts of a page, a panel or a sheet, in the palette's mid tone.
QFrame* divider(QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);

enum class Tone { secondary, error, link };
// Paints a label's text (or another widget's foreground) in a tone, following every palette change.
void setTone(QWidget* widget, Tone tone);
} // namespace AppArtwork
