/*
 * Paints each wishlist row by hand and hit-tests its two controls. The geometry comes from
 * functions of the style option alone: optionsButton sits at the right padding edge, compareButton
 * to its left, and texts fills the space between the symbol and compareButton. Because of this,
 * paint, editorEvent and helpEvent agree on where everything lies. twoLines cuts the detail to at
 * most two lines and reports whether it cut, and helpEvent uses that flag to show the whole note.
 * Tinted symbols are cached per name and colour in m_symbols.
 */
#include "market/WishRowDelegate.h"

#include "market/WishlistListModel.h"
#include "shell/AppArtwork.h"
#include "shell/ElidedLabel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace {

// Both drawn on the compare control and measured to size it, so changing the text resizes the
// button.
const QString compareText = QStringLiteral("Comparar preços");

// The font is taken by value, so the caller's font is untouched; a factor of 12/13 on a 13-point
// font gives 12 points.
QFont scaled(QFont font, double factor, QFont::Weight weight)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

int optionsSide(const QFont& base)
{
    // The options button is square: one line of the base font plus 8 px, e.g. a 16 px line gives a
    // 24 px side.
    return QFontMetrics(base).height() + 8;
}

// Breaks that the text layout honours; carriage returns and line feeds both end a line.
QString withLineSeparators(QString text)
{
    // Order matters: "\r\n" goes first so it becomes one break, not two, then lone "\r", then
    // every "\n" becomes a line separator, which QTextLayout takes as a forced break; "a\r\nb"
    // ends as "a", separator, "b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Lays out at most three lines: only two are shown, and a third is there only to tell that the
// text overflows.
QStringList twoLines(const QString& text, const QFont& font, int width, bool* cut = nullptr)
{
    const QString shown = withLineSeparators(text);
    QTextLayout layout(shown, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    QList<QTextLine> lines;
    layout.beginLayout();
    // Stopping at three lines keeps a very long note from being laid out in full for every row.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < 3;
         line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(line);
    }
    layout.endLayout();
    const auto lineText = [&](const QTextLine& line) {
        // A line's range includes the forced break or the space it wrapped at, so trailing
        // separators and spaces are trimmed before drawing or measuring.
        QString piece = shown.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
            piece.chop(1);
        return piece;
    };
    QStringList out;
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 2); ++i)
        out.append(lineText(lines.at(i)));
    if (cut)
        *cut = lines.size() > 2;
    if (lines.size() > 2) {
        const QFontMetrics metrics(font);
        // When "…" fits after the second line as laid out, the word break stays where the layout
        // put it.
        const QString ended = out.last() + QStringLiteral("…");
        if (metrics.horizontalAdvance(ended) <= width) {
            out.last() = ended;
        } else {
            // Otherwise all remaining text from the second line's start is elided at the width;
            // forced breaks become spaces so elidedText sees one line, and it adds its own
            // ellipsis.
            QString rest = shown.mid(lines.at(1).textStart());
            rest.replace(QChar::LineSeparator, u' ');
            out.last() = metrics.elidedText(rest, Qt::ElideRight, width);
        }
    }
    return out;
}

} // namespace

// Same cut as painting uses, without the cut flag.
QStringList WishRowDelegate::detailLines(const QString& text, const QFont& font, int width)
{
    return twoLines(text, font, width);
}

namespace {

// State_MouseOver only says the pointer is in the row; mapping the cursor into the widget narrows
// it to the control's rect. With no widget in the option, nothing counts as hovered.
bool hovered(const QStyleOptionViewItem& option, const QRect& rect)
{
    return (option.state & QStyle::State_MouseOver) && option.widget &&
           rect.contains(option.widget->mapFromGlobal(QCursor::pos()));
}

} // namespace

QIcon WishRowDelegate::symbol(const QString& name, const QColor& tint) const
{
    // Tinting renders the drawing anew: each colour of each symbol is made once, not once per row.
    const QString key = name + u'|' + QString::number(tint.rgba(), 16);
    // Key is the name plus the ARGB value in hex, so a tint differing only in alpha gets its own
    // entry; insert returns the iterator that is dereferenced below.
    auto found = m_symbols.constFind(key);
    if (found == m_symbols.cend())
        found = m_symbols.insert(key, AppArtwork::symbol(name, tint));
    return *found;
}

QFont WishRowDelegate::nameFont(const QFont& base)
{
    // Factor 1.0 keeps the size; only the weight changes.
    return scaled(base, 1.0, QFont::DemiBold);
}

QFont WishRowDelegate::detailFont(const QFont& base)
{
    // One step below the body size: 13 points becomes 12.
    return scaled(base, 12.0 / 13.0, QFont::Normal);
}

// Scales the font's pixel size by 20/13: a 13 px body gives 20 px, a 16 px body gives round(24.6)
// = 25 px.
int WishRowDelegate::symbolSide(const QFont& base)
{
    // The third-title size of the platform, 20 points beside a 13-point body.
    return qRound(QFontInfo(base).pixelSize() * 20.0 / 13.0);
}

QSize WishRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row leaves room for two lines of note, so rows are uniform and a long list lays out at once.
    const QFontMetrics name(nameFont(option.font));
    const QFontMetrics detail(detailFont(option.font));
    // Name line, 4 px gap, then two detail lines: one lineSpacing plus one height. With a 17 px
    // name and a 15 px detail at 16 px spacing, that is 17+4+16+15 = 52, plus 14 of padding = 66,
    // unless the symbol is taller.
    const int column = name.height() + 4 + detail.lineSpacing() + detail.height();
    // Width 0 leaves the width to the view; the height ignores the index, which is what uniform
    // item sizes need.
    return {0, std::max(column, symbolSide(option.font)) + 2 * verticalPadding};
}

QRect WishRowDelegate::optionsButton(const QStyleOptionViewItem& option) const
{
    const int side = optionsSide(option.font);
    // Inset only horizontally; the button is centred on the whole row's height.
    const QRect r = option.rect.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // right() is inclusive, hence +1: a 400 px row at x 0 has r.right() 389, so a 24 px button
    // starts at 366 and ends at 389.
    return {r.right() - side + 1, r.center().y() - side / 2, side, side};
}

QRect WishRowDelegate::compareButton(const QStyleOptionViewItem& option) const
{
    const QFontMetrics metrics(option.font);
    const QRect options = optionsButton(option);
    // The label plus 6 px each side, and one line plus 3 px above and below, placed spacing px
    // left of the options button.
    const int width = metrics.horizontalAdvance(compareText) + 12;
    const int height = metrics.height() + 6;
    return {options.left() - spacing - width, option.rect.center().y() - height / 2, width, height};
}

WishRowDelegate::Texts WishRowDelegate::texts(const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    const QRect r =
        option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int left = r.left() + symbolSide(option.font) + spacing;
    // The text column runs from after the symbol to spacing px before the compare button; it is
    // clamped at 0 for narrow rows, and twoLines is given at least 1.
    const int width = std::max(0, compareButton(option).left() - spacing - left);
    const QFontMetrics nameMetrics(nameFont(option.font));
    const QFontMetrics detailMetrics(detailFont(option.font));
    Texts out;
    out.detailLines = twoLines(index.data(WishlistListModel::DetailRole).toString(), detailFont(option.font),
                               std::max(1, width), &out.detailCut);
    // The detail takes one or two lines; the column is centred on what it really shows.
    const int shownLines = std::max<int>(1, int(out.detailLines.size()));
    // One line is just its height; two add one lineSpacing, e.g. 15 + 16 = 31 px.
    const int detailHeight = detailMetrics.height() + (shownLines - 1) * detailMetrics.lineSpacing();
    // Centres the block on what is shown: in a 52 px area, 17 + 4 + 15 = 36 leaves 8 px above.
    const int top = r.top() + (r.height() - (nameMetrics.height() + 4 + detailHeight)) / 2;
    out.name = QRect(left, top, width, nameMetrics.height());
    // bottom() is the name rect's last pixel, so +1 is the first pixel below it, then the 4 px
    // gap.
    out.detail = QRect(left, out.name.bottom() + 1 + 4, width, detailHeight);
    return out;
}

void WishRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& base,
                            const QModelIndex& index) const
{
    // A copy, so initStyleOption fills the state and text for this index without touching the
    // caller's option.
    QStyleOptionViewItem option = base;
    initStyleOption(&option, index);
    const QPalette& palette = option.palette;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        // The inset list's selection: a rounded band, a hair apart from its neighbours.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(group, QPalette::Highlight));
        // Inset 1 px top and bottom with a 6 px radius; the focus ring below uses the same rect.
        painter->drawRoundedRect(QRectF(option.rect).adjusted(0, 1, 0, -1), 6, 6);
        painter->restore();
    }
    const QColor text = palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row, every colour becomes the highlighted text colour so it reads on the
    // selection band.
    const QColor faint = selected ? text : AppArtwork::secondaryText(palette, group);
    const QColor accent = selected ? text : AppArtwork::highlightText(palette, group);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r =
        option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int side = symbolSide(option.font);
    symbol(QStringLiteral("bookmark"), accent)
        .paint(painter, QRect(r.left(), r.center().y() - side / 2, side, side));

    const QRect compare = compareButton(option);
    const QRect options = optionsButton(option);
    // Recomputed from the same option as helpEvent, so the tooltip areas match what is drawn.
    const Texts shown = texts(option, index);
    const QFont name = nameFont(option.font);
    const QFont detail = detailFont(option.font);
    const QFontMetrics detailMetrics(detail);

    painter->setPen(text);
    painter->setFont(name);
    painter->drawText(shown.name, Qt::AlignLeft | Qt::AlignVCenter,
                      ElidedText::domain(index.data().toString(), name, shown.name.width()));
    painter->setPen(faint);
    painter->setFont(detail);
    // Each line sits one lineSpacing below the previous; TextSingleLine stops drawText from
    // wrapping again what twoLines already broke.
    for (qsizetype i = 0; i < shown.detailLines.size(); ++i)
        painter->drawText(QRect(shown.detail.left(),
                                shown.detail.top() + int(i) * detailMetrics.lineSpacing(),
                                shown.detail.width(), detailMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown.detailLines.at(i));

    // Borderless controls: a faint rounded fill only under the pointer.
    QColor hover = text;
    // The text colour at 9% alpha works on light and dark palettes alike.
    hover.setAlphaF(0.09);
    for (const QRect& button : {compare, options}) {
        if (hovered(option, button)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(hover);
            // The half-pixel inset keeps the antialiased edge inside the button's rect.
            painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        }
    }
    painter->setFont(option.font);
    painter->setPen(accent);
    painter->drawText(compare, Qt::AlignCenter, compareText);
    // The glyph leaves 3 px on each side inside the options button.
    const int glyph = options.width() - 6;
    symbol(QStringLiteral("ellipsis.circle"), selected ? text : faint)
        .paint(painter,
               QRect(options.center().x() - glyph / 2, options.center().y() - glyph / 2, glyph, glyph));
    // Drawn last, so the focus ring lies over the selection band and the controls.
    AppArtwork::drawRowFocus(painter, option, QRectF(option.rect).adjusted(0, 1, 0, -1), 6);
    painter->restore();
}

bool WishRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto type = event->type();
    // Press, release and double-click are all checked so none of them reaches the base class when
    // it lands on a control.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const bool onCompare = compareButton(option).contains(at);
        const bool onOptions = optionsButton(option).contains(at);
        // Only the left button; other buttons fall through, e.g. for the context menu.
        if (mouse->button() == Qt::LeftButton && (onCompare || onOptions)) {
            // A press on a control neither selects the row nor starts a double-click.
            if (type == QEvent::MouseButtonRelease) {
                // The signal fires on release only; the press was swallowed so the row stays
                // unselected.
                if (onCompare)
                    emit compareClicked(index);
                else
                    emit optionsClicked(index, optionsButton(option));
            }
            // Returning true stops the view from selecting the row or starting a double-click.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool WishRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The options control gets its own spoken-style label from the model, not the row's text.
    if (event->type() == QEvent::ToolTip && optionsButton(option).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), index.data(WishlistListModel::OptionsLabelRole).toString(),
                           view);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const Texts shown = texts(option, index);
        // The name's tooltip is left to ElidedText::showWhole; a true result means it handled the
        // event.
        if (ElidedText::showWhole(event, view, shown.name, index.data().toString(), nameFont(option.font),
                                  Qt::ElideMiddle))
            return true;
        // The whole note shows only when it was cut and the pointer is over the detail; passing
        // the rect ties the tooltip to that area.
        if (shown.detailCut && shown.detail.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), index.data(WishlistListModel::DetailRole).toString(),
                               view->viewport(), shown.detail);
            return true;
        }
    }
    // Anything else, such as a model tooltip role, goes to the base class.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
