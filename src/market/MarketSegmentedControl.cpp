/*
 * Runs a segmented control: an exclusive QButtonGroup holds custom-painted Segment buttons in a
 * row inside a faint rounded track that the control paints itself. Every change of choice takes
 * one path, whether it comes from a click, a key or setCurrentId. A button becomes checked, the
 * group emits idToggled, and checked() records the id in m_current, emitting currentIdChanged only
 * when the id differs. The first segment added is checked while m_current is still -1, so it
 * becomes current by that same path. The control's size is the sum of the segments' bold-weight
 * hints, plus the spacing between them and the track inset.
 */
#include "market/MarketSegmentedControl.h"

#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"
#include "shell/TabChain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The gap between the track's edge and the segments on every side; sizeHint adds it twice on each
// axis.
constexpr int trackInset = 2;
constexpr qreal trackRadius = 7;
constexpr qreal thumbRadius = 5.5;

// A window lightness below one half counts as dark; for example, 0.2 is dark. This choice drives
// the thumb fill, the thumb border alpha and the track alpha.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor mixed(const QColor& a, const QColor& b, qreal amount)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * amount),
                            float(a.greenF() + (b.greenF() - a.greenF()) * amount),
                            float(a.blueF() + (b.blueF() - a.blueF()) * amount));
}

class Segment : public QAbstractButton {
public:
    explicit Segment(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // A click does not leave a focus ring; Tab does.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The width is the text's advance plus 24 px of padding, and the height is the line height
    // plus 9. For example, a 40 px text with a 16 px line gives 64×25.
    QSize sizeHint() const override
    {
        // Measured in the weight of a chosen segment, so choosing one moves nothing.
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(bold);
        return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 9};
    }
    // The minimum equals the hint, so the row can never squeeze a label narrower than its bold
    // text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        const bool dark = isDark(pal);
        const QColor ink =
            pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        // The half-pixel inset puts the 1-pixel thumb border on pixel centres, inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A raised thumb: the base colour on a light track, a lighter grey on a dark one.
        const QColor fill = dark ? mixed(pal.color(QPalette::Window), ink, 0.24) : pal.color(QPalette::Base);
        if (isChecked()) {
            painter.setPen(QPen(withAlpha(ink, dark ? 0.10 : 0.14), 1));
            painter.setBrush(fill);
            painter.drawPath(ContentCardWidget::continuousRect(box, thumbRadius));
        } else if (underMouse() && isEnabled()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(ink, 0.06));
            painter.drawPath(ContentCardWidget::continuousRect(box, thumbRadius));
        }
        // On a checked segment the ring sits over the thumb, so its colour is chosen against the
        // thumb's fill rather than the window.
        if (hasFocus())
            AppArtwork::drawFocusRing(&painter, QRectF(rect()),
                                      isChecked() ? AppArtwork::focusColourOn(fill, pal)
                                                  : AppArtwork::focusColour(pal),
                                      thumbRadius);
        QFont f = font();
        if (isChecked())
            f.setWeight(QFont::DemiBold);
        painter.setFont(f);
        // Unchecked text is drawn at 82% opacity, while checked and disabled text use the ink
        // unfaded.
        painter.setPen(isChecked() || !isEnabled() ? ink : withAlpha(ink, 0.82));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

} // namespace

MarketSegmentedControl::MarketSegmentedControl(QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    // Being exclusive, checking one button unchecks the other, so idToggled fires twice per
    // change; only the "on" call is passed to checked().
    m_group->setExclusive(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    row->setSpacing(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            checked(id);
    });
}

QAbstractButton* MarketSegmentedControl::addSegment(const QString& text, int id)
{
    auto* segment = new Segment(text, this);
    segment->setObjectName(QStringLiteral("segment-%1").arg(id));
    m_group->addButton(segment, id);
    layout()->addWidget(segment);
    // The checked() call runs synchronously inside setChecked, so m_current is set before the next
    // addSegment. Only the first segment is ever checked here.
    if (m_current == -1)
        segment->setChecked(true);
    // Runs on every addition, with the group as it stands after this segment joined.
    TabChain::stopAtChoice(m_group);
    // The hint sums the segments, so each new segment changes it.
    updateGeometry();
    return segment;
}

void MarketSegmentedControl::setCurrentId(int id)
{
    if (QAbstractButton* button = m_group->button(id))
        button->setChecked(true);
}

int MarketSegmentedControl::currentId() const
{
    return m_current;
}

QAbstractButton* MarketSegmentedControl::segment(int id) const
{
    return m_group->button(id);
}

// Three segments 64, 50 and 70 wide with spacing 1 give 184 + 2 = 186, plus 4 for the inset, for a
// width of 190. The height is the tallest segment plus 4.
QSize MarketSegmentedControl::sizeHint() const
{
    int width = 0;
    int height = 0;
    const QList<QAbstractButton*> buttons = m_group->buttons();
    for (QAbstractButton* b : buttons) {
        width += b->sizeHint().width();
        height = std::max(height, b->sizeHint().height());
    }
    if (!buttons.isEmpty())
        width += int(buttons.size() - 1) * layout()->spacing();
    // The font-based floor gives a control with no segments the height of one segment.
    return {width + 2 * trackInset, std::max(height, fontMetrics().height() + 9) + 2 * trackInset};
}

void MarketSegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(text, isDark(palette()) ? 0.10 : 0.075));
    painter.drawPath(ContentCardWidget::continuousRect(QRectF(rect()), trackRadius));
}

void MarketSegmentedControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A font change alters every segment's hint, so the layout must measure again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    // Palette and enabled changes alter the track's colours, which only a repaint shows.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

void MarketSegmentedControl::checked(int id)
{
    // Filters repeats, such as setCurrentId on the id that is already current, so the signal fires
    // once per real change.
    if (id == m_current)
        return;
    m_current = id;
    emit currentIdChanged(id);
}
