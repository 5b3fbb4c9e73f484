#pragma once

#include "core/Decimal.h"

#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QWidget>

class QAbstractButton;
class QDialog;
class QGridLayout;

// The framed grid of the price tables: the window's colour inside a rounded rectangle (radius 11) with a
// faint 1-pixel border. Rows are added top to bottom; a divider spans every column without widening any.
class MarketTableWidget : public QWidget {
    Q_OBJECT
public:
    // `columns` cells per row; the first one takes the spare width. `horizontalPadding` inside the frame.
    MarketTableWidget(int columns, int columnSpacing, int horizontalPadding, QWidget* parent = nullptr);

    QGridLayout* grid() const { return m_grid; }
    int columns() const { return m_columns; }

    // An empty row of `height` pixels: the vertical padding of the row before or after it.
    void addPadding(int height);
    // A line across the grid between two rows: `line` when given (one this table made before and took out
    // with takeRowsFrom), else a new one. Returns the line.
    QWidget* addDivider(QWidget* line = nullptr);
    // The next row's cells, each aligned as given (a null cell leaves its place empty). Returns its row.
    int addRow(const QList<QWidget*>& cells, const QList<Qt::Alignment>& alignments);
    // The grid row the next addition takes.
    int nextRow() const { return m_nextRow; }
    // Takes every row from `row` on out of the grid, keeping their widgets (hidden ones included) as they
    // are, so they can be added again in another order; the next addition takes `row`.
    void takeRowsFrom(int row);

    // The line colour of the frames and dividers: the text colour, faint.
    static QColor lineColor(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QGridLayout* m_grid;
    int m_columns;
    int m_nextRow = 0;
};

// The type sizes and small pieces the market pages share, on the 13-point body scale.
namespace MarketStyle {
// A font of `points` on the design's scale, following the desktop's body size.
QFont scaled(const QFont& base, qreal points, QFont::Weight weight = QFont::Normal);
inline QFont callout(const QFont& base)
{
    return scaled(base, 12);
}
inline QFont caption(const QFont& base, QFont::Weight weight = QFont::Normal)
{
    return scaled(base, 10, weight);
}
inline QFont headline(const QFont& base)
{
    return scaled(base, 13, QFont::Bold);
}

// A wrapped line of secondary text in the callout size: the notes and explanations under the tables.
QLabel* note(const QString& text, QWidget* parent);

// A price cell: FinanceFormat::money in equal-width digits, its accessible text the plain number and code.
QLabel* moneyLabel(const Decimal& amount, const QString& currency, QWidget* parent,
                   QFont::Weight weight = QFont::Normal);
// Another amount in a price cell: its text and accessible text.
void setMoney(QLabel* label, const Decimal& amount, const QString& currency);

// Takes every item out of `layout`; their widgets are hidden at once and deleted later, since the call may
// come from one of their own buttons.
void clear(QLayout* layout);

// Lays out a viewing sheet as one column: `top` when given, a vertical scroll area whose content widget
// (returned, with an empty column layout inside `margins`) fills the rest, a divider and the row with
// "Concluir", which closes the sheet like Esc. The sheet opens with the focus on the first control of the
// content in reading order.
QWidget* sheetBody(QDialog* sheet, QWidget* top, const QMargins& margins);

// A symbol followed by a text, the symbol tinted like the text and sized to its font.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, const QFont& font, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text->text(); }
    QLabel* textLabel() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintSymbol();

    QString m_symbolName;
    QLabel* m_symbol;
    QLabel* m_text;
};

// A layout that keeps its items in order and places them itself, its height following its width: `arrange`
// lays the items out in `rect` (or, without `place`, only measures) and returns the height they take.
class ArrangedLayout : public QLayout {
public:
    using QLayout::QLayout;
    ~ArrangedLayout() override;

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;

protected:
    virtual int arrange(const QRect& rect, bool place) const = 0;

    QList<QLayoutItem*> m_items;
};
} // namespace MarketStyle
