/*
 * Builds a sheet header: a fixed-size symbol label beside a column holding the title and, once
 * asked for, one subtitle label. Whichever of setSubtitle or setSentence runs first creates that
 * label, and later calls reuse it. applyPalette redraws the symbol in the highlight text colour
 * and tints the subtitle; it runs at construction, when the subtitle is added and on each palette
 * change.
 */
#include "entry/SheetHeaderWidget.h"

#include "entry/FormSectionWidget.h"
#include "shell/AppArtwork.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SheetHeaderWidget::SheetHeaderWidget(const QString& symbol, int symbolSide, const QString& title,
                                     QWidget* parent)
    : QWidget(parent), m_symbolName(symbol), m_side(symbolSide), m_symbol(new QLabel(this)),
      m_title(new QLabel(title, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(11);
    m_symbol->setFixedSize(symbolSide, symbolSide);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The column becomes the row's second item; addSubtitle finds it at index 1, so nothing may be
    // inserted before it.
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    // Derived from the label's own font, so the title follows the font the widget inherits.
    m_title->setFont(titleFont(m_title->font()));
    column->addWidget(m_title);
    row->addLayout(column, 1);
    applyPalette();
}

QFont SheetHeaderWidget::titleFont(QFont base)
{
    base.setPointSizeF(base.pointSizeF() * 1.35);
    base.setWeight(QFont::DemiBold);
    return base;
}

void SheetHeaderWidget::setSubtitle(const QString& text)
{
    // A long domain name gives way to the sheet's width, cut in the middle so that its extension stays in
    // view, as the domain table and the chooser before the sheet show it.
    if (!m_subtitle) {
        auto* label = new ElidedLabel(QString(), this);
        label->setElideMode(Qt::ElideMiddle);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        addSubtitle(label);
    }
    if (auto* elided = qobject_cast<ElidedLabel*>(m_subtitle))
        elided->setText(text);
}

void SheetHeaderWidget::setSentence(const QString& text)
{
    if (!m_subtitle) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        addSubtitle(label);
    }
    m_subtitle->setText(text);
}

void SheetHeaderWidget::addSubtitle(QLabel* label)
{
    m_subtitle = label;
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    // itemAt(1) is the title column added in the constructor, after the symbol label; the cast
    // relies on that order.
    static_cast<QVBoxLayout*>(layout()->itemAt(1)->layout())->addWidget(m_subtitle);
    // Needed here because the new label starts with the default text colour.
    applyPalette();
}

void SheetHeaderWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The base handler runs first, so palette() already holds the new colours when the symbol is
    // redrawn from it.
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void SheetHeaderWidget::applyPalette()
{
    // Drawn at m_side pixels square, the size the constructor fixed for the label.
    m_symbol->setPixmap(
        AppArtwork::symbol(m_symbolName, AppArtwork::highlightText(palette())).pixmap(m_side, m_side));
    if (m_subtitle) {
        QPalette p = m_subtitle->palette();
        p.setColor(QPalette::WindowText, FormSectionWidget::secondaryColour(this));
        m_subtitle->setPalette(p);
    }
}
