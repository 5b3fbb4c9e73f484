/*
 * Builds a centred column of symbol, title, description and a button row, with stretches above and
 * below taking all spare height. The symbol is a 40-pixel pixmap tinted with the palette's
 * secondary text colour, so it is drawn again whenever its name or the palette changes. The
 * setters change the existing labels in place rather than rebuilding anything.
 */
#include "portfolio/EmptyStateWidget.h"

#include "shell/AppArtwork.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyStateWidget::EmptyStateWidget(const QString& symbol, const QString& title,
                                   std::optional<QString> description, QWidget* parent)
    : QWidget(parent), m_symbolName(symbol), m_symbol(new QLabel(this)), m_title(new QLabel(title, this)),
      m_description(new QLabel(this)), m_buttons(new QHBoxLayout)
{
    setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    column->addStretch(1);

    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setAccessibleName(QString());
    column->addWidget(m_symbol);
    column->addSpacing(6);

    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont font = m_title->font();
    // The title is 1.45 times the inherited point size: for example, 13pt becomes 18.85pt.
    font.setPointSizeF(font.pointSizeF() * 1.45);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    column->addWidget(m_title);

    m_description->setObjectName(QStringLiteral("emptyStateDescription"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    AppArtwork::setTone(m_description, AppArtwork::Tone::secondary);
    column->addWidget(m_description);
    // Called once the label is in the layout, so an absent description starts out hidden.
    setDescription(std::move(description));

    m_buttons->setSpacing(8);
    // Two stretches with nothing between them. addButton inserts before the last one, so buttons
    // gather between the two stretches and stay centred.
    m_buttons->addStretch(1);
    m_buttons->addStretch(1);
    column->addSpacing(8);
    column->addLayout(m_buttons);
    column->addStretch(1);
    paintSymbol();
}

void EmptyStateWidget::setSymbol(const QString& symbol)
{
    m_symbolName = symbol;
    paintSymbol();
}

void EmptyStateWidget::setTitle(const QString& title)
{
    m_title->setText(title);
}

void EmptyStateWidget::setDescription(std::optional<QString> description)
{
    m_description->setText(description.value_or(QString()));
    m_description->setVisible(description.has_value());
}

QPushButton* EmptyStateWidget::addButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    // count() - 1 is the trailing stretch: after two buttons the row reads stretch, first, second,
    // stretch.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

void EmptyStateWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSymbol();
}

void EmptyStateWidget::paintSymbol()
{
    m_symbol->setPixmap(
        AppArtwork::symbol(m_symbolName, AppArtwork::secondaryText(palette())).pixmap(40, 40));
}
