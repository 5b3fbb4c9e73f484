/*
 * Builds the framed grid of the price tables and the styling helpers the market pages share.
 * MarketTableWidget wraps a QGridLayout with a running counter, m_nextRow, so that addPadding,
 * addDivider and addRow each take the next row. takeRowsFrom lifts every item from a given row
 * onward out of the grid and rewinds the counter, so the same widgets can be added again in
 * another order. The frame and the Divider both draw in lineColor, so borders and rules match in
 * light and dark palettes. MarketStyle supplies scaled fonts, note and money labels, a layout
 * teardown, a scrolling sheet body, a tinted SymbolLabel and ArrangedLayout, whose sizing and
 * placement both go through arrange.
 */
#include "market/MarketTableWidget.h"

#include "core/FinanceFormat.h"
#include "market/MarketPrices.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"
#include "shell/TabChain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr qreal frameRadius = 11;

// The Ignored horizontal policy keeps the divider's own width out of the columns it spans. Mouse
// transparency lets clicks reach whatever lies beneath it.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), MarketTableWidget::lineColor(palette()));
    }
};

} // namespace

MarketTableWidget::MarketTableWidget(int columns, int columnSpacing, int horizontalPadding, QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_columns(columns)
{
    // There are no vertical margins or spacing, so vertical space comes only from addPadding rows.
    m_grid->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    m_grid->setHorizontalSpacing(columnSpacing);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(0, 1);
    // The Maximum vertical policy stops the table from growing taller than its rows need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void MarketTableWidget::addPadding(int height)
{
    // The spacer sits in column 0 with zero width, so it sets a row's height without affecting any
    // column's width.
    m_grid->addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed), m_nextRow++, 0);
}

QWidget* MarketTableWidget::addDivider(QWidget* line)
{
    if (!line) {
        line = new Divider(this);
        line->setObjectName(QStringLiteral("tableDivider"));
    }
    m_grid->addWidget(line, m_nextRow++, 0, 1, m_columns);
    return line;
}

int MarketTableWidget::addRow(const QList<QWidget*>& cells, const QList<Qt::Alignment>& alignments)
{
    const int row = m_nextRow++;
    // Cells past m_columns are dropped. A missing alignment falls back to left and vertically
    // centred.
    for (int c = 0; c < cells.size() && c < m_columns; ++c) {
        if (cells[c])
            m_grid->addWidget(cells[c], row, c, alignments.value(c, Qt::AlignLeft | Qt::AlignVCenter));
    }
    return row;
}

void MarketTableWidget::takeRowsFrom(int row)
{
    // The loop walks backward because takeAt shifts every later index down; walking forward would
    // skip the item after each one removed.
    for (int i = m_grid->count() - 1; i >= 0; --i) {
        int itemRow = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        m_grid->getItemPosition(i, &itemRow, &column, &rowSpan, &columnSpan);
        if (itemRow < row)
            continue;
        QLayoutItem* item = m_grid->takeAt(i);
        // Qt looks for a widget that was ever laid out in its parent's layout before adding it again: one
        // search of the whole grid per cell, needless once the cell is out.
        if (QWidget* widget = item->widget())
            widget->setAttribute(Qt::WA_LaidOut, false);
        // This deletes only the layout item wrapper; the widget stays alive, still a child of the
        // table, ready to be added again.
        delete item;
    }
    m_nextRow = row;
}

QColor MarketTableWidget::lineColor(const QPalette& palette)
{
    QColor line = palette.color(QPalette::WindowText);
    // The line uses alpha 0.16 on a dark window and 0.12 on a light one, with the same lightness
    // test as the segmented control.
    line.setAlphaF(palette.color(QPalette::Window).lightnessF() < 0.5 ? 0.16f : 0.12f);
    return line;
}

void MarketTableWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(lineColor(palette()), 1));
    painter.setBrush(palette().color(QPalette::Window));
    // Shrinking the radius by the same half pixel as the inset keeps the stroke on the outline of
    // an 11-pixel-radius corner.
    painter.drawPath(ContentCardWidget::continuousRect(inner, frameRadius - 0.5));
}

QFont MarketStyle::scaled(const QFont& base, qreal points, QFont::Weight weight)
{
    QFont font = base;
    // The size is proportional to the 13-point design body. For example, 12 points on a 10-point
    // desktop font gives 10 × 12 / 13 ≈ 9.23.
    font.setPointSizeF(base.pointSizeF() * points / 13.0);
    font.setWeight(weight);
    return font;
}

QLabel* MarketStyle::note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // `parent` must not be null here, since its font is read; moneyLabel, by contrast, accepts a
    // null parent.
    label->setFont(callout(parent->font()));
    AppArtwork::setTone(label, AppArtwork::Tone::secondary);
    return label;
}

QLabel* MarketStyle::moneyLabel(const Decimal& amount, const QString& currency, QWidget* parent,
                                QFont::Weight weight)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = parent ? parent->font() : label->font();
    font.setWeight(weight);
    // Qt 6.4 cannot ask a font for its tabular figures; the desktop sans fonts draw digits of one width
    // already, and the fixed-pitch font stands in for one that does not.
    static QHash<QString, bool> tabular;
    auto known = tabular.constFind(font.key());
    if (known == tabular.cend()) {
        const QFontMetrics metrics(font);
        known =
            tabular.insert(font.key(), metrics.horizontalAdvance(u'1') == metrics.horizontalAdvance(u'0'));
    }
    if (!*known) {
        // The fixed-pitch fallback keeps the requested point size and weight, so only the face
        // changes.
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(font.pointSizeF());
        fixed.setWeight(weight);
        font = fixed;
    }
    label->setFont(font);
    setMoney(label, amount, currency);
    return label;
}

void MarketStyle::setMoney(QLabel* label, const Decimal& amount, const QString& currency)
{
    label->setText(FinanceFormat::money(amount, currency));
    label->setAccessibleName(MarketPrices::moneyAccessibleText(amount, currency));
}

void MarketStyle::clear(QLayout* layout)
{
    // Each widget is hidden at once, so it vanishes before the event loop deletes it.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QWidget* MarketStyle::sheetBody(QDialog* sheet, QWidget* top, const QMargins& margins)
{
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (top)
        layout->addWidget(top);
    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("sheetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("sheetContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->setSpacing(0);
    scroll->setWidget(content);
    // Stretch 1 gives the scroll area all the height the top widget and the button row leave.
    layout->addWidget(scroll, 1);

    layout->addWidget(new Divider(sheet));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    bar->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Concluir"), sheet);
    done->setObjectName(QStringLiteral("sheetDone"));
    // Return in a field of the sheet must not close it: no button of the sheet is a default one.
    done->setAutoDefault(false);
    // reject() ends the dialog with the Rejected result, the same result Esc gives.
    QObject::connect(done, &QPushButton::clicked, sheet, &QDialog::reject);
    bar->addWidget(done);
    layout->addLayout(bar);
    // Its controls come in after "Concluir", first in Tab's order.
    TabChain::openOnFirstStop(sheet, content);
    return content;
}

MarketStyle::SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, const QFont& font,
                                      QWidget* parent)
    : QWidget(parent), m_symbolName(symbol), m_symbol(new QLabel(this)), m_text(new QLabel(text, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(font);
    // The symbol has an empty accessible name, while the container carries the text as its name,
    // so the row is read as text alone.
    m_symbol->setAccessibleName(QString());
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    setAccessibleName(text);
    paintSymbol();
    // The filter is installed after the first paint, so later palette changes of the text repaint
    // the symbol in its new colour.
    m_text->installEventFilter(this);
}

void MarketStyle::SymbolLabel::setText(const QString& text)
{
    m_text->setText(text);
    // The widget's accessible name is kept equal to the shown text.
    setAccessibleName(text);
}

// The symbol takes the text's colour once the text's palette is the new one: this widget's own palette
// change comes before its children's, too early to read their colours.
bool MarketStyle::SymbolLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::PaletteChange)
        paintSymbol();
    // The event passes on after the repaint, so the label still handles its own palette change.
    return QWidget::eventFilter(watched, event);
}

void MarketStyle::SymbolLabel::paintSymbol()
{
    // The symbol is a square as tall as the text's line. A 17 px line yields a 17×17 symbol,
    // rendered at the device ratio, for example 34×34 backing pixels at 2.
    const int side = QFontMetrics(m_text->font()).height();
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = AppArtwork::symbol(m_symbolName, m_text->palette().color(m_text->foregroundRole()))
                         .pixmap(QSize(side, side), ratio);
    m_symbol->setPixmap(pixmap);
    m_symbol->setFixedSize(side, side);
}

MarketStyle::ArrangedLayout::~ArrangedLayout()
{
    // Each item wrapper is deleted; takeAt returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QLayoutItem* MarketStyle::ArrangedLayout::takeAt(int index)
{
    // An out-of-range index yields null instead of asserting, which is what ends the take loops in
    // the destructor and in MarketStyle::clear.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void MarketStyle::ArrangedLayout::setGeometry(const QRect& rect)
{
    // The base geometry is stored first, then the items are placed, using the same arrange that
    // heightForWidth uses only to measure.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}
