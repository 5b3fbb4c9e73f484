/*
 * Lays out CandidateCard widgets in a QGridLayout whose column count follows the widget's width.
 * setCards deletes the old cards, takes the new ones as children and places them; resizeEvent
 * places them again only when the width gives a different column count. place fills rows left to
 * right and gives every used column an equal stretch.
 */
#include "market/CandidateGridWidget.h"

#include "market/CandidateCard.h"

#include <QGridLayout>
#include <QResizeEvent>

CandidateGridWidget::CandidateGridWidget(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(spacing);
    m_grid->setVerticalSpacing(spacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CandidateGridWidget::columnCount(int width)
{
    // The spacing is added to both sides because n columns need only n-1 gaps: width 628 gives
    // 640/320 = 2 columns, width 627 gives 1, and any width under 308 still gives 1.
    return std::max(1, (width + spacing) / (minimumColumnWidth + spacing));
}

void CandidateGridWidget::setCards(const QList<CandidateCard*>& cards)
{
    for (CandidateCard* card : std::as_const(m_cards)) {
        m_grid->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards = cards;
    for (CandidateCard* card : cards)
        card->setParent(this);
    // Before the widget is shown its width may be 0, which yields one column; the first resize
    // corrects it.
    place(columnCount(width()));
    for (CandidateCard* card : cards)
        card->show();
}

void CandidateGridWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = columnCount(event->size().width());
    if (columns != m_columns)
        place(columns);
}

void CandidateGridWidget::place(int columns)
{
    for (CandidateCard* card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    // Clears the stretch on every column the grid has had, so columns from a wider placement do
    // not keep taking width once there are fewer.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    m_columns = columns;
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], int(i / columns), int(i % columns));
    // Every column takes an equal share, also those a short last row leaves empty.
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
}
