#include "shell/ElidedLabel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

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
                     ElidedText::cut(text(), font(), area.width(), m_mode));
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

QString ElidedText::domain(const QString& name, const QFont& font, int width)
{
    // No line is wide enough for more than a few hundred characters: a longer pasted line loses its middle
    // before it is measured.
    constexpr qsizetype keep = 160;
    const QFontMetricsF metrics(font);
    if (name.size() <= 2 * keep && metrics.horizontalAdvance(name) <= width)
        return name;
    const QString text = name.size() > 2 * keep ? name.left(keep) + QChar(0x2026) + name.right(keep) : name;
    const qsizetype dot = text.indexOf(u'.');
    if (dot > 0) {
        const QString extension = text.mid(dot);
        const QString label = text.left(dot);
        // The two parts are measured apart: a pixel or two spare for what joining them changes.
        for (int spare = 0; spare <= 2; ++spare) {
            const int room = width - int(std::ceil(metrics.horizontalAdvance(extension))) - spare;
            const QString shown = metrics.elidedText(label, Qt::ElideMiddle, room) + extension;
            // At least a character on each side of the "…".
            if (shown.size() < extension.size() + 3)
                break;
            if (metrics.horizontalAdvance(shown) <= width)
                return shown;
        }
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

QString ElidedText::cut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode)
{
    if (mode == Qt::ElideMiddle)
        return domain(text, font, width);
    return QFontMetrics(font).elidedText(text, mode, width);
}

bool ElidedText::isCut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode)
{
    return cut(text, font, width, mode) != text;
}

bool ElidedText::showWhole(const QHelpEvent* event, const QAbstractItemView* view, const QRect& room,
                           const QString& text, const QFont& font, Qt::TextElideMode mode)
{
    if (!room.contains(event->pos()) || !isCut(text, font, room.width(), mode))
        return false;
    QToolTip::showText(event->globalPos(), text, view->viewport(), room);
    return true;
}
