/*
 * Places one semibold label per currency total by hand, without a layout: side by side while their
 * widths plus 18-pixel gaps fit, otherwise stacked with 5-pixel gaps. setTotals rebuilds the
 * labels. sizeHint, minimumSizeHint and heightForWidth tell the parent layout about both shapes,
 * and place positions the labels on every resize. m_placedInRow keeps the last shape, so a resize
 * that changes it asks for new geometry.
 */
#include "finance/CurrencySummaryView.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <algorithm>

CurrencySummaryView::CurrencySummaryView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("currencySummary"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void CurrencySummaryView::setTotals(const QList<FinanceFormat::CurrencyAmount>& totals)
{
    // The old labels are deleted outright, so pointers taken from labels() before this call are no
    // longer usable.
    qDeleteAll(m_labels);
    m_labels.clear();
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 1.45);
    font.setWeight(QFont::DemiBold);
    for (const FinanceFormat::CurrencyAmount& total : totals) {
        auto* label = new QLabel(FinanceFormat::money(total.amount, total.currency), this);
        label->setObjectName(QStringLiteral("total-") + total.currency);
        label->setFont(font);
        label->setAccessibleName(FinanceFormat::amountText(total.amount) + QLatin1Char(' ') + total.currency);
        label->show();
        m_labels.append(label);
    }
    // The hints change with the labels, so the layout is told before the labels are placed at the
    // current width.
    updateGeometry();
    place();
}

int CurrencySummaryView::rowWidth() const
{
    int width = 0;
    for (const QLabel* label : m_labels)
        width += label->sizeHint().width();
    // Gaps fall only between labels: widths 60, 80 and 70 give 210 + 2 × 18 = 246; no labels give
    // 0.
    return width + rowSpacing * int(std::max<qsizetype>(0, m_labels.size() - 1));
}

QSize CurrencySummaryView::sizeHint() const
{
    int height = 0;
    for (const QLabel* label : m_labels)
        height = std::max(height, label->sizeHint().height());
    return {rowWidth(), height};
}

QSize CurrencySummaryView::minimumSizeHint() const
{
    int width = 0;
    for (const QLabel* label : m_labels)
        width = std::max(width, label->sizeHint().width());
    // The narrowest width is that of the widest label, where the stacked height applies unless
    // every label fits in one row.
    return {width, heightForWidth(width)};
}

int CurrencySummaryView::heightForWidth(int width) const
{
    // Otherwise the heights are stacked: two labels 40 tall give 40 + 5 + 40 = 85.
    if (fitsInRow(width))
        return sizeHint().height();
    int height = 0;
    for (const QLabel* label : m_labels)
        height += label->sizeHint().height();
    return height + lineSpacing * int(std::max<qsizetype>(0, m_labels.size() - 1));
}

void CurrencySummaryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Switching between one row and one per line changes the height the layout must give.
    if (fitsInRow(width()) != m_placedInRow)
        updateGeometry();
    place();
}

void CurrencySummaryView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void CurrencySummaryView::place()
{
    const bool row = fitsInRow(width());
    // Recorded so that resizeEvent can tell when a later width flips the shape.
    m_placedInRow = row;
    const int rowHeight = sizeHint().height();
    int x = 0;
    int y = 0;
    for (QLabel* label : m_labels) {
        const QSize size = label->sizeHint();
        if (row) {
            // Centred in the row's height: a label 20 tall in a row 26 tall sits at y 3.
            label->setGeometry(x, (rowHeight - size.height()) / 2, size.width(), size.height());
            x += size.width() + rowSpacing;
        } else {
            label->setGeometry(0, y, size.width(), size.height());
            y += size.height() + lineSpacing;
        }
    }
}
