/*
 * Measures the contrast of each text and symbol a widget paints, without rasterizing it. The
 * widget renders into a RecordingDevice whose RecordingEngine keeps every filled shape as a Fill
 * (bounding rectangle, colour, system clip) and every text run or symbol-like image as a Mark,
 * noting how many fills came before each mark. marks() then blends, for each mark, the earlier
 * fills covering its centre over the window colour to get its background, blends the mark onto
 * that and asks AppArtwork::contrast for the ratio. unreadable() keeps the marks under a threshold
 * except those in colours the palette itself assigns, and describe() formats them one per line.
 */
#include "PaintedContrast.h"

#include "shell/AppArtwork.h"

#include <QGradient>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

namespace PaintedContrast {

namespace {

// A painted shape reduced to its bounding rectangle in device coordinates, with its colour and the
// system clip in force.
struct Fill {
    QRectF rect;
    QColor colour;
    QRegion clip;
};

QColor brushColour(const QBrush& brush)
{
    if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty()) {
        // The middle of the gradient stands for all of it.
        const QGradientStops stops = gradient->stops();
        // Three stops give the one at index 1; four give the one at index 2.
        return stops.at(stops.size() / 2).second;
    }
    return brush.color();
}

QColor over(const QColor& top, const QColor& below)
{
    // Source-over blending with the top colour's alpha; the result is opaque, so black at alpha
    // 0.5 over white gives mid grey.
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

// The commonest opaque colour of a picture, and how much of the picture is opaque.
std::pair<QColor, double> solidColour(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Pixels below alpha 250, such as anti-aliased edges, count as clear.
            if (qAlpha(line[x]) < 250)
                continue;
            ++opaque;
            // Alpha is forced to 255 so near-opaque variants of one colour count together.
            ++counts[line[x] | 0xff000000u];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    // At least 1, so an empty image does not divide by zero.
    const int area = std::max(1, image.width() * image.height());
    // A picture of many colours (an illustration) has no one colour to read.
    if (opaque == 0 || most < opaque * 0.6)
        return {QColor(), double(opaque) / area};
    return {QColor::fromRgb(best), double(opaque) / area};
}

class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating operations before they reach these
    // overrides.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<Fill> fills;
    QList<Mark> marks;
    // How many fills lay under each mark when it was painted.
    QList<int> fillsBefore;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only pen, brush, transform and opacity are followed; a painter clip is not, and each record
    // takes the system clip instead.
    void updateState(const QPaintEngineState& state) override
    {
        const auto dirty = state.state();
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        if (dirty & DirtyTransform)
            m_transform = state.transform();
        if (dirty & DirtyOpacity)
            m_opacity = state.opacity();
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            fill(rects[i]);
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            fill(QRectF(rects[i]));
    }
    // Paths and ellipses count as their whole bounding rectangles, so a rounded shape covers its
    // corners too.
    void drawPath(const QPainterPath& path) override { fill(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // Polylines are outlines with no fill and are skipped.
        if (mode != PolylineMode)
            fill(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        if (mode != PolylineMode)
            fill(QPolygon(QList<QPoint>(points, points + count)).boundingRect());
    }
    void drawEllipse(const QRectF& rect) override { fill(rect); }
    // Strokes are not recorded, so borders and outlines never become any mark's background.
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

    // Text takes its colour from the pen; its rectangle runs from ascent above the baseline to
    // descent below it.
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        QColor colour = brushColour(m_pen.brush());
        colour.setAlphaF(colour.alphaF() * float(m_opacity));
        mark(item.text(),
             QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()), colour);
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF&) override
    {
        // The whole pixmap's colour stands for the whole tiled rectangle.
        drawImage(rect, pixmap.toImage(), QRectF(pixmap.rect()), Qt::AutoColor);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override
    {
        // Only the source part is read; an image of many colours or none opaque records nothing.
        const auto [colour, covered] = solidColour(image.copy(source.toAlignedRect()));
        if (!colour.isValid())
            return;
        QColor shown = colour;
        // The colour from solidColour is opaque, so its alpha becomes just the opacity.
        shown.setAlphaF(float(m_opacity));
        // A picture that covers nearly all of its square is a face drawn by the style (a button's
        // bevel); one with clear space around its shape is a symbol.
        if (covered > 0.85)
            fill(rect, shown);
        else
            mark(QStringLiteral("symbol"), rect, shown);
    }

private:
    // Brush fills with no brush or a texture are skipped; the others take the brush colour times
    // the opacity.
    void fill(const QRectF& rect) { fill(rect, brushColour(m_brush), true); }
    void fill(const QRectF& rect, QColor colour, bool fromBrush = false)
    {
        if (fromBrush && (m_brush.style() == Qt::NoBrush || m_brush.style() == Qt::TexturePattern))
            return;
        if (fromBrush)
            colour.setAlphaF(colour.alphaF() * float(m_opacity));
        if (colour.alpha() == 0)
            return;
        // Only the bounding rectangle of the transformed shape is kept.
        fills.append({m_transform.mapRect(rect), colour, systemClip()});
    }

    void mark(const QString& what, const QRectF& rect, const QColor& colour)
    {
        if (colour.alpha() == 0)
            return;
        const QRectF shown = m_transform.mapRect(rect);
        const QRegion clip = systemClip();
        // A mark whose centre lies outside the system clip is dropped; fills keep their clip and
        // are tested later in marks().
        if (!clip.isEmpty() && !clip.contains(shown.center().toPoint()))
            return;
        marks.append({what, shown, colour, QColor(), 0});
        // Kept parallel to marks: entry i counts the fills painted before mark i, so fills painted
        // over it never count as its background.
        fillsBefore.append(int(fills.size()));
    }

private:
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    qreal m_opacity = 1;
};

class RecordingDevice : public QPaintDevice {
public:
    // A device of the widget's size at 96 dpi and pixel ratio 1.
    explicit RecordingDevice(QSize size) : m_size(size) {}
    ~RecordingDevice() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingEngine& engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / 96);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must hand out the engine for painting.
    mutable RecordingEngine m_engine;
};

} // namespace

QList<Mark> marks(QWidget* widget)
{
    RecordingDevice device(widget->size());
    widget->render(&device);
    RecordingEngine& engine = device.engine();
    // Every mark's background starts from the window colour.
    const QColor window = widget->palette().color(QPalette::Window);
    QList<Mark> found = engine.marks;
    for (qsizetype i = 0; i < found.size(); ++i) {
        Mark& mark = found[i];
        const QPoint centre = mark.rect.center().toPoint();
        QColor below = window;
        // Only the fills painted before this mark, in painting order; each that covers the centre
        // is blended over the result so far, so a black fill at alpha 0.5 over a white window
        // gives grey.
        for (int f = 0; f < engine.fillsBefore.at(i); ++f) {
            const Fill& fill = engine.fills.at(f);
            if (fill.rect.contains(mark.rect.center()) && (fill.clip.isEmpty() || fill.clip.contains(centre)))
                below = over(fill.colour, below);
        }
        mark.background = below;
        // The mark is blended onto its background, so translucent text is measured as it appears.
        mark.colour = over(mark.colour, below);
        mark.ratio = AppArtwork::contrast(mark.colour, below);
    }
    return found;
}

QList<Mark> unreadable(QWidget* widget, const QPalette& palette, double least)
{
    // Within 2 per channel, which absorbs rounding from blending.
    const auto same = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
               qAbs(a.blue() - b.blue()) <= 2;
    };
    QList<Mark> below;
    for (const Mark& mark : marks(widget)) {
        if (mark.ratio >= least)
            continue;
        bool desktops = false;
        // Highlighted text on the highlight of the Active or Inactive group is the palette's own
        // choice and is not listed.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            desktops = desktops || (same(mark.colour, palette.color(group, QPalette::HighlightedText)) &&
                                    same(mark.background, palette.color(group, QPalette::Highlight)));
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            desktops = desktops ||
                       (palette.color(QPalette::Disabled, role) != palette.color(QPalette::Active, role) &&
                        same(mark.colour, palette.color(QPalette::Disabled, role)));
        const QColor placeholder = palette.color(QPalette::PlaceholderText);
        // Placeholder text counts whether painted opaque or blended with its alpha onto the
        // background.
        desktops = desktops || same(mark.colour, placeholder) ||
                   same(mark.colour, over(placeholder, mark.background));
        if (!desktops)
            below.append(mark);
    }
    return below;
}

QString describe(const QList<Mark>& marks)
{
    QStringList lines;
    for (const Mark& mark : marks)
        lines << QStringLiteral("%1 at %2,%3: %4 on %5 = %6")
                     .arg(mark.what.left(40))
                     .arg(mark.rect.x())
                     .arg(mark.rect.y())
                     .arg(mark.colour.name(), mark.background.name())
                     .arg(mark.ratio, 0, 'f', 2);
    return lines.join(u'\n');
}

} // namespace PaintedContrast
