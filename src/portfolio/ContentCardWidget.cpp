#include "portfolio/ContentCardWidget.h"

#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Drawn over the card's children, so content that reaches the edge lies under the line.
class CardBorder : public QWidget {
public:
    explicit CardBorder(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line = palette().color(QPalette::Text);
        line.setAlphaF(ContentCardWidget::borderOpacity);
        QPen pen(line, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Inset by half the line so its outer edge meets the fill's edge.
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawPath(ContentCardWidget::continuousRect(inner, ContentCardWidget::cornerRadius - 0.5));
    }
};

} // namespace

ContentCardWidget::ContentCardWidget(QWidget* parent) : QWidget(parent)
{
    m_border = new CardBorder(this);
    m_border->setGeometry(rect());
    m_border->raise();
}

QPainterPath ContentCardWidget::continuousRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::max<qreal>(0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // The curve starts a little further from the corner than a circular arc would and keeps a tighter
    // control point, so curvature grows smoothly from the straight edge.
    const qreal reach = std::min({r * 1.28, rect.width() / 2, rect.height() / 2});
    const qreal pull = reach * 0.64;
    const qreal l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(rt - reach, t);
    path.cubicTo(rt - reach + pull, t, rt, t + reach - pull, rt, t + reach);
    path.lineTo(rt, b - reach);
    path.cubicTo(rt, b - reach + pull, rt - reach + pull, b, rt - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + reach - pull, b, l, b - reach + pull, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + reach - pull, l + reach - pull, t, l + reach, t);
    path.closeSubpath();
    return path;
}

void ContentCardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawPath(continuousRect(QRectF(rect()), cornerRadius));
}

void ContentCardWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_border->setGeometry(rect());
}

void ContentCardWidget::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // A child added later would otherwise sit above the border.
    if (event->added() && m_border && event->child() != m_border && event->child()->isWidgetType())
        m_border->raise();
}
