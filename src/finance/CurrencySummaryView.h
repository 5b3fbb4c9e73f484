#pragma once

#include "core/FinanceFormat.h"

#include <QList>
#include <QWidget>

class QLabel;

// Totals per currency: side by side, 18 apart, when one row fits the width; otherwise one per line.
class CurrencySummaryView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowSpacing = 18;
    static constexpr int lineSpacing = 5;

    explicit CurrencySummaryView(QWidget* parent = nullptr);
    void setTotals(const QList<FinanceFormat::CurrencyAmount>& totals);
    const QList<QLabel*>& labels() const { return m_labels; }
    // Whether the totals stand in one row at the current width.
    bool inOneRow() const { return fitsInRow(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int rowWidth() const;
    bool fitsInRow(int width) const { return rowWidth() <= width; }
    void place();
    QList<QLabel*> m_labels;
    bool m_placedInRow = true;
};
