/*
 * Keeps the untruncated text apart from what QLabel displays: setFullText stores it, and elide
 * recomputes the displayed text from it at the current contents width, again after each resize or
 * font change. The size hints ask for the full text's width but allow a zero minimum width.
 */
#include "portfolio/ElidedLabelWidget.h"

#include <QEvent>

ElidedLabelWidget::ElidedLabelWidget(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabelWidget::setFullText(const QString& text)
{
    // Equal text returns early, so no relayout or new tooltip is triggered for it.
    if (text == m_full)
        return;
    m_full = text;
    setToolTip(text);
    elide();
    updateGeometry();
}

QSize ElidedLabelWidget::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2 * margin(),
            minimumSizeHint().height()};
}

QSize ElidedLabelWidget::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().height() + margins.top() + margins.bottom() + 2 * margin()};
}

void ElidedLabelWidget::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabelWidget::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabelWidget::elide()
{
    setText(fontMetrics().elidedText(m_full, m_mode, std::max(0, contentsRect().width())));
}
