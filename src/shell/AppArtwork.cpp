#include "shell/AppArtwork.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QSvgRenderer>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <array>
#include <cmath>

static void initArtworkResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace AppArtwork {

namespace {

QPixmap render(QSvgRenderer& renderer, QSize size, qreal ratio)
{
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

double luminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor mix(const QColor& from, const QColor& to, double amount)
{
    const QColor a = from.toRgb(), b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * amount),
                            float(a.greenF() + (b.greenF() - a.greenF()) * amount),
                            float(a.blueF() + (b.blueF() - a.blueF()) * amount));
}

// The palette's backgrounds: the window, the fields, the alternate rows of a table (unless left out), the
// buttons, and the window tinted with a little of the text colour (the sidebar).
QList<QColor> backgrounds(const QPalette& palette, QPalette::ColorGroup group, bool alternateRows = true)
{
    const QColor window = palette.color(group, QPalette::Window);
    const QColor base = palette.color(group, QPalette::Base);
    QList<QColor> surfaces = {window, mix(window, palette.color(group, QPalette::WindowText), surfaceTint),
                              base, palette.color(group, QPalette::Button)};
    // The alternate rows count where they are a shade of the fields, as a desktop sets them; a palette
    // made from one colour keeps an alternate colour of its own that no row shows beside those fields.
    const QColor alternate = palette.color(group, QPalette::AlternateBase);
    if (alternateRows && contrast(alternate, base) < 2)
        surfaces << alternate;
    return surfaces;
}

// The contrast of `text` on the weakest of `surfaces`.
double leastContrast(const QColor& text, const QList<QColor>& surfaces)
{
    double least = 21;
    for (const QColor& surface : surfaces)
        least = std::min(least, contrast(text, surface));
    return least;
}

bool readsOn(const QColor& text, const QList<QColor>& surfaces, double least = readableContrast)
{
    // A little above the threshold, so that rounding to whole channel values never falls below it.
    return leastContrast(text, surfaces) >= least + 0.05;
}

// Walks `start` toward `strongest` until it reads on `surfaces`.
QColor walkToward(const QColor& start, const QColor& strongest, const QList<QColor>& surfaces,
                  double least = readableContrast)
{
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = mix(start, strongest, step / 20.0);
        if (readsOn(candidate, surfaces, least))
            return candidate;
    }
    return strongest;
}

// `colour`, or the nearest colour toward black or white that stands `least` apart from each of `surfaces`.
QColor standingApart(const QColor& colour, const QList<QColor>& surfaces, double least)
{
    if (readsOn(colour, surfaces, least))
        return colour;
    // Lighter on dark surfaces, darker on light ones; surfaces near the middle grey may read only the
    // other way.
    const bool dark = !surfaces.isEmpty() && surfaces.constFirst().lightness() < 128;
    const QColor toward = dark ? QColor(Qt::white) : QColor(Qt::black);
    const QColor away = dark ? QColor(Qt::black) : QColor(Qt::white);
    for (const QColor& end : {toward, away})
        if (readsOn(end, surfaces, least))
            return walkToward(colour, end, surfaces, least);
    // Where nothing reads on every surface, the end that reads best on the worst of them.
    return leastContrast(away, surfaces) > leastContrast(toward, surfaces) ? away : toward;
}

bool darkPalette(const QPalette& palette, QPalette::ColorGroup group)
{
    return palette.color(group, QPalette::Window).lightness() < 128;
}

// Keeps a widget's tone in step with its palette. The tone lives in the placeholder role, which a label
// does not otherwise use, so that the text and window colours it is computed from stay inherited.
class ToneKeeper : public QObject {
public:
    ToneKeeper(QWidget* widget, Tone tone) : QObject(widget), m_tone(tone)
    {
        widget->setForegroundRole(QPalette::PlaceholderText);
        widget->installEventFilter(this);
        apply(widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void apply(QWidget* widget)
    {
        QPalette palette = widget->palette();
        bool changed = false;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor colour = m_tone == Tone::error  ? errorText(palette, group)
                                  : m_tone == Tone::link ? linkText(palette, group)
                                                         : secondaryText(palette, group);
            if (palette.color(group, QPalette::PlaceholderText) != colour) {
                palette.setColor(group, QPalette::PlaceholderText, colour);
                changed = true;
            }
        }
        if (changed)
            widget->setPalette(palette); // the change comes back once, and then finds nothing to do
    }

    Tone m_tone;
};

} // namespace

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor secondaryText(const QPalette& palette, QPalette::ColorGroup group)
{
    // About the weight of a desktop's secondary labels, made stronger where the palette needs it.
    const QColor text = palette.color(group, QPalette::WindowText);
    return walkToward(mix(text, palette.color(group, QPalette::Window), 0.45), text,
                      backgrounds(palette, group));
}

bool isDark(const QPalette& palette)
{
    return darkPalette(palette, QPalette::Active);
}

QColor accent(bool dark)
{
    return dark ? QColor::fromRgbF(0.57f, 0.85f, 0.69f) : QColor::fromRgbF(0.13f, 0.39f, 0.28f);
}

QColor ink(bool dark)
{
    return dark ? QColor::fromRgbF(0.94f, 0.97f, 0.93f) : QColor::fromRgbF(0.105f, 0.15f, 0.122f);
}

QColor backdrop(bool dark)
{
    return dark ? QColor::fromRgbF(0.055f, 0.086f, 0.082f) : QColor::fromRgbF(0.949f, 0.922f, 0.893f);
}

QColor onAccent(bool dark)
{
    return dark ? QColor::fromRgbF(0.05f, 0.14f, 0.09f) : QColor(Qt::white);
}

QFrame* divider(QWidget* parent, Qt::Orientation orientation)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QFont scaledFont(const QFont& base, qreal points, QFont::Weight weight)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * points / 13.0);
    font.setWeight(weight);
    return font;
}

QFont serifFont(const QFont& base, qreal points, QFont::Weight weight)
{
    QFont font = scaledFont(base, points, weight);
    font.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    return font;
}

QColor errorText(const QPalette& palette, QPalette::ColorGroup group)
{
    const bool dark = darkPalette(palette, group);
    const QColor red = dark ? QColor(0xff, 0x6b, 0x63) : QColor(0xd7, 0x00, 0x15);
    return walkToward(red, dark ? QColor(0xff, 0xe0, 0xde) : QColor(0x6e, 0x00, 0x0b),
                      backgrounds(palette, group));
}

QColor readableOn(const QColor& colour, const QList<QColor>& surfaces)
{
    return standingApart(colour, surfaces, readableContrast);
}

QColor readableOnTint(const QColor& colour, qreal opacity, const QPalette& palette)
{
    QList<QColor> patches;
    for (const QColor& surface : backgrounds(palette, QPalette::Active))
        patches << mix(surface, colour, opacity);
    return readableOn(colour, patches);
}

QColor readableTone(const QColor& colour, const QPalette& palette, QPalette::ColorGroup group)
{
    return readableOn(colour, backgrounds(palette, group));
}

// Links and accents are never drawn on a table's alternate rows. Where those rows are lighter than the
// fields (qt6ct's darker scheme), reading on them too would take the tone nearly to white, and a link would
// no longer look like one.
QColor linkText(const QPalette& palette, QPalette::ColorGroup group)
{
    return readableOn(palette.color(group, QPalette::Link), backgrounds(palette, group, false));
}

QColor positive(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor base = palette.color(group, QPalette::Base);
    const QColor green = base.lightness() < 128 ? QColor(48, 209, 88) : QColor(36, 138, 61);
    return readableOn(green, {base, palette.color(group, QPalette::AlternateBase)});
}

QColor highlightText(const QPalette& palette, QPalette::ColorGroup group)
{
    return readableOn(palette.color(group, QPalette::Highlight), backgrounds(palette, group, false));
}

QColor focusColour(const QPalette& palette, std::optional<QColor> under)
{
    // Lighter alternate rows than the fields (qt6ct's darker scheme) take the accent a little further; on
    // the selection it goes on toward the text colour.
    QList<QColor> surfaces = backgrounds(palette, QPalette::Active);
    if (under)
        surfaces << *under;
    return standingApart(highlightText(palette), surfaces, focusContrast);
}

QColor focusColourOn(const QColor& fill, const QPalette& palette)
{
    return standingApart(highlightText(palette), {fill}, focusContrast);
}

void drawFocusRing(QPainter* painter, const QRectF& rect, const QColor& colour, qreal radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 2));
    painter->setBrush(Qt::NoBrush);
    painter->setOpacity(1);
    const QRectF ring = rect.adjusted(1, 1, -1, -1);
    painter->drawRoundedRect(ring, std::max<qreal>(0, radius - 1), std::max<qreal>(0, radius - 1));
    painter->restore();
}

void drawRowFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRectF& plate, qreal radius)
{
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    drawFocusRing(
        painter, plate,
        focusColour(option.palette, selected ? std::optional(option.palette.color(group, QPalette::Highlight))
                                             : std::nullopt),
        radius);
}

namespace {

// Rendering a symbol draws its SVG at three sizes: a table of many rows asks for the same few over and over.
QIcon cachedSymbol(const QString& name, const QColor& tint)
{
    static QHash<QString, QIcon> cache;
    const QString key = name + u'|' + tint.name(QColor::HexArgb);
    auto found = cache.constFind(key);
    if (found == cache.cend())
        found = cache.insert(key, symbol(name, tint));
    return *found;
}

// Keeps a button's symbol in its text colour.
class SymbolTint : public QObject {
public:
    explicit SymbolTint(QAbstractButton* button) : QObject(button) { button->installEventFilter(this); }

    static void apply(QAbstractButton* button)
    {
        button->setIcon(cachedSymbol(button->property("symbol").toString(),
                                     button->palette().color(QPalette::ButtonText)));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply(static_cast<QAbstractButton*>(watched));
        return false;
    }
};

} // namespace

namespace {

// Rings a stop, or the viewport of a scroll area, while the stop has the focus: a ring laid over it, which
// lets the mouse through and shows only with the focus. Round a scroll area that keeps its viewport the
// ring's room in from its edges, the ring lies in that room, outside what the viewport shows; round a stop
// whose text reaches its edges (a link that lines up with the texts around it), just outside the stop.
class FocusRing : public QWidget {
public:
    enum class Place { over, viewportRoom, around };

    explicit FocusRing(QWidget* stop, Place where = Place::over)
        : QWidget(parentFor(stop, where)), m_stop(stop), m_where(where)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        stop->installEventFilter(this);
        if (where == Place::viewportRoom)
            static_cast<QAbstractScrollArea*>(stop)->viewport()->installEventFilter(this);
        else if (where == Place::over)
            parentWidget()->installEventFilter(this);
        // Laid in a box above the stop, it goes with the stop.
        connect(stop, &QObject::destroyed, this, &QObject::deleteLater);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_stop && type == QEvent::FocusIn) {
            place();
            raise();
            show();
        } else if (watched == m_stop && (type == QEvent::FocusOut || type == QEvent::Hide)) {
            hide();
        } else if ((type == QEvent::Resize || type == QEvent::Move) && isVisible()) {
            place();
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_stop)
            return;
        QPainter painter(this);
        drawFocusRing(&painter, QRectF(rect()), focusColour(m_stop->palette()));
    }
    // A text box's viewport moves what it holds along with the text it scrolls.
    void moveEvent(QMoveEvent*) override
    {
        if (m_where == Place::over && pos() != QPoint(0, 0))
            move(0, 0);
    }

private:
    static QWidget* parentFor(QWidget* stop, Place where)
    {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(stop); area && where == Place::over)
            return area->viewport();
        return stop;
    }

    void place()
    {
        if (!m_stop)
            return;
        const QMargins room(ringRoom, ringRoom, ringRoom, ringRoom);
        if (m_where == Place::over) {
            setGeometry(parentWidget()->rect());
        } else if (m_where == Place::viewportRoom) {
            const QWidget* viewport = static_cast<QAbstractScrollArea*>(m_stop.data())->viewport();
            setGeometry(viewport->geometry().marginsAdded(room) & parentWidget()->rect());
        } else {
            // In the nearest box above the stop that holds the ring whole, short of a scroll area's viewport.
            QWidget* box = m_stop->parentWidget();
            while (
                box && !box->isWindow() && !qobject_cast<QAbstractScrollArea*>(box->parentWidget()) &&
                !box->rect().contains(QRect(m_stop->mapTo(box, QPoint()), m_stop->size()).marginsAdded(room)))
                box = box->parentWidget();
            if (!box)
                return;
            // A widget given another parent is hidden: a ring moved while it shows is shown again there.
            const bool shown = isVisible();
            if (parentWidget() != box)
                setParent(box);
            setGeometry(QRect(m_stop->mapTo(box, QPoint()), m_stop->size()).marginsAdded(room) & box->rect());
            if (shown && !isVisible()) {
                raise();
                show();
            }
        }
    }

    QPointer<QWidget> m_stop;
    Place m_where;
};

// A scroll area that is a stop of its own, its viewport set in by the ring's room.
class RingedScrollArea : public QScrollArea {
public:
    explicit RingedScrollArea(QWidget* parent) : QScrollArea(parent)
    {
        setViewportMargins(ringRoom, ringRoom, ringRoom, ringRoom);
        new FocusRing(this, FocusRing::Place::viewportRoom);
    }
};

// A widget's place in a layout, the widget reaching `room` past its leading or trailing edge: its sizes are
// the widget's less that room, but while the widget is set in its place, which works out from the widget's
// own.
class RoomBesideItem : public QWidgetItem {
public:
    RoomBesideItem(QWidget* widget, QMargins room) : QWidgetItem(widget), m_room(room) {}

    QSize sizeHint() const override { return less(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return less(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return less(QWidgetItem::maximumSize()); }
    int heightForWidth(int width) const override
    {
        return QWidgetItem::heightForWidth(width + m_room.left() + m_room.right());
    }
    void setGeometry(const QRect& rect) override
    {
        m_placing = true;
        QWidgetItem::setGeometry(rect.marginsAdded(m_room));
        m_placing = false;
    }
    QRect geometry() const override { return QWidgetItem::geometry().marginsRemoved(m_room); }

private:
    QSize less(QSize size) const
    {
        if (!m_placing && size.width() < QWIDGETSIZE_MAX)
            size.setWidth(std::max(0, size.width() - m_room.left() - m_room.right()));
        return size;
    }

    QMargins m_room;
    bool m_placing = false;
};

} // namespace

QScrollArea* ringedScrollArea(QWidget* parent)
{
    return new RingedScrollArea(parent);
}

namespace {

void addWithRoom(QBoxLayout* line, QWidget* stop, QMargins room, int stretch, Qt::Alignment alignment)
{
    // Added as a widget first, so that the line takes it as its own.
    line->addWidget(stop);
    delete line->takeAt(line->count() - 1);
    auto* place = new RoomBesideItem(stop, room);
    place->setAlignment(alignment);
    line->addItem(place);
    line->setStretch(line->count() - 1, stretch);
}

} // namespace

void addInLine(QBoxLayout* column, QWidget* stop, int stretch, Qt::Alignment alignment)
{
    addWithRoom(column, stop, QMargins(ringRoom, 0, 0, 0), stretch, alignment);
}

void addInLineAtEnd(QBoxLayout* line, QWidget* stop, int stretch, Qt::Alignment alignment)
{
    addWithRoom(line, stop, QMargins(0, 0, ringRoom, 0), stretch, alignment);
}

void showFocus(QWidget* stop)
{
    new FocusRing(stop);
}

void showFocusAround(QWidget* stop)
{
    new FocusRing(stop, FocusRing::Place::around);
}

void ringedByItsBox(QWidget* stop)
{
    stop->setProperty("ringed", true);
    for (QObject* child : stop->children())
        delete dynamic_cast<FocusRing*>(child);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(stop))
        for (QObject* child : area->viewport()->children())
            delete dynamic_cast<FocusRing*>(child);
}

void setButtonSymbol(QAbstractButton* button, const QString& name)
{
    const bool tinted = button->property("symbol").isValid();
    button->setProperty("symbol", name);
    if (!tinted)
        new SymbolTint(button);
    SymbolTint::apply(button);
}

void setTone(QWidget* widget, Tone tone)
{
    for (QObject* child : widget->children())
        if (auto* old = dynamic_cast<ToneKeeper*>(child)) {
            delete old;
            break;
        }
    new ToneKeeper(widget, tone);
}

void initialize()
{
    static const bool done = (initArtworkResources(), true);
    Q_UNUSED(done);
}

QPixmap image(const QString& name, int side)
{
    initialize();
    const QString path = QStringLiteral(":/artwork/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    return render(renderer, QSize(side, side), 2.0);
}

namespace {

// A symbol's SVG read once and drawn once at each of the icon's sizes, before any tint: every window,
// row and palette change tints these copies.
const std::array<QPixmap, 3>& drawnSymbol(const QString& path)
{
    static QHash<QString, std::array<QPixmap, 3>> drawn;
    auto found = drawn.constFind(path);
    if (found != drawn.cend())
        return *found;
    std::array<QPixmap, 3> sizes;
    QSvgRenderer renderer(path);
    int i = 0;
    for (int side : {16, 24, 32})
        sizes[size_t(i++)] = render(renderer, QSize(side, side), 2.0);
    return *drawn.insert(path, sizes);
}

} // namespace

QIcon symbol(const QString& name, std::optional<QColor> tint, std::optional<QColor> selectedTint,
             std::optional<QColor> disabledTint)
{
    initialize();
    const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    if (!tint)
        return QIcon(path);
    QIcon icon;
    const std::array<QPixmap, 3>& drawn = drawnSymbol(path);
    const auto addTinted = [&](const QColor& colour, QIcon::Mode mode) {
        for (QPixmap pixmap : drawn) {
            pixmap.detach();
            QPainter painter(&pixmap);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), colour);
            painter.end();
            icon.addPixmap(pixmap, mode);
        }
    };
    addTinted(*tint, QIcon::Normal);
    if (selectedTint)
        addTinted(*selectedTint, QIcon::Selected);
    if (disabledTint)
        addTinted(*disabledTint, QIcon::Disabled);
    return icon;
}

} // namespace AppArtwork
