#include "shell/ElidedLabel.h"

#include <QEvent>
#include <QPainter>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_wanted(textInteractionFlags()), m_given(m_wanted)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, QWidget* parent) : ElidedLabel(text, parent)
{
    setFont(font);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {std::min(QLabel::sizeHint().width(), fontMetrics().averageCharWidth() * 8),
            QLabel::sizeHint().height()};
}

bool ElidedLabel::event(QEvent* event)
{
    // Flags an owner gave through QLabel itself are taken up before the label acts on a person's input.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        fit();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The text's width or the room for it changed where the label's own width did not.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ContentsRectChange)
        fit();
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (!cut()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.drawText(area,
                     int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), m_mode, area.width()));
}

void ElidedLabel::setText(const QString& text)
{
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    fit();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    update();
}

void ElidedLabel::setTextInteractionFlags(Qt::TextInteractionFlags flags)
{
    m_wanted = flags;
    // They replace any the label was given through QLabel meanwhile.
    m_given = textInteractionFlags();
    fit();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

bool ElidedLabel::cut() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// A cut label draws its shortened text itself, without the label's selection: selecting there would take
// text the person cannot see. Without interaction it holds no selection and no focus; the whole text is in
// the tooltip.
void ElidedLabel::fit()
{
    if (textInteractionFlags() != m_given)
        m_wanted = textInteractionFlags();
    const bool isCut = cut();
    m_given = isCut ? Qt::NoTextInteraction : m_wanted;
    if (isCut && window()->focusWidget() == this)
        clearFocus();
    QLabel::setTextInteractionFlags(m_given);
    setToolTip(isCut ? text() : QString());
}
