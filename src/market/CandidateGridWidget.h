#pragma once

#include <QList>
#include <QWidget>

class CandidateCard;
class QGridLayout;

// The candidate cards in as many columns as fit at the least column width, the columns sharing the
// width; the cards of one row share their height.
class CandidateGridWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumColumnWidth = 308;
    static constexpr int spacing = 12;

    explicit CandidateGridWidget(QWidget* parent = nullptr);

    // Replaces the cards, which the grid then owns.
    void setCards(const QList<CandidateCard*>& cards);
    const QList<CandidateCard*>& cards() const { return m_cards; }
    int columns() const { return m_columns; }

    static int columnCount(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);

    QGridLayout* m_grid;
    QList<CandidateCard*> m_cards;
    int m_columns = 0;
};
