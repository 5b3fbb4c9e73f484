/*
 * Shows a 16×16 symbol beside a word-wrapped, mouse-selectable plain-text sentence, both tinted by
 * the tone fixed at construction. setMessage stores the text and symbol and repaints at once, and
 * a palette change repaints again, so the colour follows a light or dark scheme. applyColours
 * gives the text label that colour as its WindowText, draws the symbol in the same colour, and
 * hides the icon when the symbol is empty.
 */
#include "entry/MessageLineWidget.h"

#include "entry/FormSectionWidget.h"
#include "shell/AppArtwork.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

MessageLineWidget::MessageLineWidget(Tone tone, QWidget* parent)
    : QWidget(parent), m_tone(tone), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setFixedSize(16, 16);
    // Top alignment keeps the symbol beside the first line when the sentence wraps onto several.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_text->font();
    // A slightly smaller font than the label's own: 13 points becomes 11.96.
    font.setPointSizeF(font.pointSizeF() * 0.92);
    m_text->setFont(font);
    row->addWidget(m_text, 1);
}

void MessageLineWidget::setMessage(const QString& text, const QString& symbol)
{
    m_text->setText(text);
    m_symbol = symbol;
    applyColours();
}

QString MessageLineWidget::text() const
{
    return m_text->text();
}

void MessageLineWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void MessageLineWidget::applyColours()
{
    QColor colour;
    switch (m_tone) {
    case Tone::secondary:
        colour = FormSectionWidget::secondaryColour(this);
        break;
    case Tone::error:
        colour = FormSectionWidget::errorColour(this);
        break;
    case Tone::plain:
        colour = palette().color(QPalette::WindowText);
        break;
    case Tone::available:
        colour = AppArtwork::accent(AppArtwork::isDark(palette()));
        break;
    }
    QPalette p = m_text->palette();
    p.setColor(QPalette::WindowText, colour);
    m_text->setPalette(p);
    m_icon->setVisible(!m_symbol.isEmpty());
    if (!m_symbol.isEmpty())
        m_icon->setPixmap(AppArtwork::symbol(m_symbol, colour).pixmap(16, 16));
}
