/*
 * Draws a 16-pixel busy spinner: a faint full ring with a brighter 100-degree arc whose start a
 * timer moves on by 30 degrees every 50 ms. The timer runs only between a show event and the next
 * hide event, so a hidden indicator never repaints itself.
 */
#include "entry/BusyIndicatorWidget.h"

#include <QPainter>
#include <QTimer>

BusyIndicatorWidget::BusyIndicatorWidget(const QString& accessibleName, QWidget* parent)
    : QWidget(parent), m_timer(new QTimer(this))
{
    setAccessibleName(accessibleName);
    setFixedSize(16, 16);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps make a turn: 330 plus 30 wraps back to 0.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void BusyIndicatorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.18f);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(box);
    QColor arc = palette().color(QPalette::WindowText);
    arc.setAlphaF(0.7f);
    painter.setPen(QPen(arc, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counterclockwise, so negating the angle turns
    // the arc clockwise; m_angle 90 starts it at -1440.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void BusyIndicatorWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusyIndicatorWidget::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
