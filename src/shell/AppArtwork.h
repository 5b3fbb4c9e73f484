#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QFrame;
class QScrollArea;
class QPainter;
class QRectF;
class QStyleOptionViewItem;

// The artwork drawn for this program, kept in the Qt resources.
namespace AppArtwork {
// Registers the resources of the widgets library; safe to call more than once.
void initialize();
// A named picture ("Brand", "BrandDark"); a null pixmap when it is missing or unreadable.
QPixmap image(const QString& name, int side);
// A symbol by its name ("globe", "gearshape"), tinted when a colour is given (and in the selected mode
// with `selectedTint`, for rows drawn on the selection colour, and in the disabled mode with `disabledTint`);
// null icon when missing.
QIcon symbol(const QString& name, std::optional<QColor> tint = std::nullopt,
             std::optional<QColor> selectedTint = std::nullopt,
             std::optional<QColor> disabledTint = std::nullopt);

// The contrast ratio of two colours as accessibility guidelines measure it, from 1 to 21.
double contrast(const QColor& a, const QColor& b);
// The least contrast that text drawn in the tones below keeps against the window, base, alternate base and
// button colours, and against a window tinted with up to `surfaceTint` of the text colour (the sidebar).
constexpr double readableContrast = 4.5;
constexpr double surfaceTint = 0.06;
// Secondary text: the text colour faded toward the window colour only as far as it still reads.
QColor secondaryText(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// Error and warning text: a red, darker on a light palette and lighter on a dark one, that still reads.
QColor errorText(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// A colour for text or a symbol drawn on each of `surfaces` (the first one telling light from dark):
// lightened on dark ones or darkened on light ones only as far as it needs to read; unchanged where it
// already does.
QColor readableOn(const QColor& colour, const QList<QColor>& surfaces);
// A colour drawn over a patch of itself at `opacity` (a badge, a tile), made readable on that patch over
// each of the palette's backgrounds.
QColor readableOnTint(const QColor& colour, qreal opacity, const QPalette& palette);
// The same on the palette's backgrounds.
QColor readableTone(const QColor& colour, const QPalette& palette,
                    QPalette::ColorGroup group = QPalette::Active);
// Links and link symbols: the palette's link colour, made readable on the palette's backgrounds other than a
// table's alternate rows.
QColor linkText(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// The green of a done step (a paid renewal, a name ready to add), readable on the rows of a list.
QColor positive(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// Text and symbols in the selection's colour (an accent on the page, not on a selected row), made readable as
// links are.
QColor highlightText(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);

// Keyboard focus, shown alike by every control and row, whether the style or the control itself paints it:
// a ring two pixels wide that stands at least `focusContrast` apart from what it is drawn on.
constexpr double focusContrast = 3;
// The ring's colour: the selection colour as accents read on the palette's backgrounds, apart from a table's
// alternate rows too, and from `under` where the ring lies on a fill that can come with the focus (a
// selected row, whose selection may be quieter without it).
QColor focusColour(const QPalette& palette, std::optional<QColor> under = std::nullopt);
// The ring on a fill that is there with or without the focus (a filled button): apart from the fill alone.
QColor focusColourOn(const QColor& fill, const QPalette& palette);
// The ring just inside `rect`.
void drawFocusRing(QPainter* painter, const QRectF& rect, const QColor& colour, qreal radius = 4);
// The room a control ringed round its edge leaves between that edge and its text or symbol: the ring and a
// gap as wide, so that the ring lies outside them.
constexpr int ringRoom = 4;
// The ring inside a row's `plate` while the row is the current one of a list that has the focus.
void drawRowFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRectF& plate, qreal radius);
// A Tab stop the style shows no focus on (a borderless tool button under a style sheet, a multi-line text
// box) rings itself, or its viewport, while it has the focus.
void showFocus(QWidget* stop);
// A stop whose text and symbol reach its edges, so that they line up with the texts around it (a link),
// rings itself just outside its edges, in `ringRoom` of what holds it, while it has the focus.
void showFocusAround(QWidget* stop);
// A scroll area that is a Tab stop of its own, so that the keys scroll what it holds: its viewport set in by
// `ringRoom`, and the ring in that room while it has the focus, outside what it shows as it scrolls.
QScrollArea* ringedScrollArea(QWidget* parent);
// Adds to a column a stop that keeps the ring's room inside its edges (a ringed scroll area, a flat button
// padded by `ringRoom`) with that room before its place, so that what it shows starts where the texts above
// and below it start rather than `ringRoom` further in.
void addInLine(QBoxLayout* column, QWidget* stop, int stretch = 0, Qt::Alignment alignment = {});
// Adds to a line a stop (or what holds one at its trailing edge, keeping the ring's room inside its own) with
// that room after its place, so that what it shows ends where the texts above and below it end rather than
// `ringRoom` short of them. What holds the line must have that room to spare.
void addInLineAtEnd(QBoxLayout* line, QWidget* stop, int stretch = 0, Qt::Alignment alignment = {});
// A multi-line text box whose own box rings it while it has the focus, outside its text: the box's ring is
// its only one.
void ringedByItsBox(QWidget* stop);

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
