#include "shell/ElidedLabel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// Given while cut: no interaction, and unlike any flags an owner sets, so that an owner's own "none" set
// through QLabel meanwhile is told apart from it.
constexpr Qt::TextInteractionFlags whileCut = Qt::TextInteractionFlags::fromInt(0x1000);
} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_wanted(textInteractionFlags()), m_given(m_wanted), m_givenFocus(focusPolicy())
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

void ElidedLabel::focusInEvent(QFocusEvent* event)
{
    // The focus given by the program: a cut label makes no text control for the keys to select with.
    if (cut())
        QWidget::focusInEvent(event);
    else
        QLabel::focusInEvent(event);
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
    // Taken as a label takes them, with the focus policy they bring, and kept by fit().
    QLabel::setTextInteractionFlags(flags);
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
    // Flags set by the owner bring the focus policy a label gives them, unless the owner set one too.
    if (textInteractionFlags() != m_given) {
        m_wanted = textInteractionFlags();
        m_wantedFocus.reset();
    }
    if (focusPolicy() != m_givenFocus)
        m_wantedFocus = focusPolicy();
    const bool isCut = cut();
    if (isCut && window()->focusWidget() == this)
        clearFocus();
    QLabel::setTextInteractionFlags(isCut ? whileCut : m_wanted);
    if (isCut)
        setFocusPolicy(Qt::NoFocus);
    else if (m_wantedFocus)
        setFocusPolicy(*m_wantedFocus);
    m_given = textInteractionFlags();
    m_givenFocus = focusPolicy();
    setToolTip(isCut ? text() : QString());
}

bool ElidedText::isCut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode)
{
    return QFontMetrics(font).elidedText(text, mode, width) != text;
}

bool ElidedText::showWhole(const QHelpEvent* event, const QAbstractItemView* view, const QRect& room,
                           const QString& text, const QFont& font, Qt::TextElideMode mode)
{
    if (!room.contains(event->pos()) || !isCut(text, font, room.width(), mode))
        return false;
    QToolTip::showText(event->globalPos(), text, view->viewport(), room);
    return true;
}
