#include "market/QuoteHistorySheet.h"

#include "core/LibraryStore.h"
#include "core/MarketOffers.h"
#include "portfolio/ContentCardWidget.h"
#include "shell/AppArtwork.h"
#include "shell/DesktopOpen.h"
#include "shell/KeyboardScroll.h"
#include "shell/MessageDialog.h"
#include "shell/PortfolioFormat.h"
#include "shell/RingedRow.h"
#include "shell/TabChain.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int trashSide = 22;

QLabel* plainLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The ink comes from `ink`, the sheet's own palette: during a switch between light and dark the card may
// still hold the old one, and the faded colour set here would keep it.
QFrame* separator(QWidget* parent, const QPalette& ink)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("historyDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    QColor colour = ink.color(QPalette::WindowText);
    colour.setAlphaF(0.1f);
    palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
    return line;
}

// A label of one link, a Tab stop as a whole: the ring round the label shows the focus and Enter opens the
// link. Qt's keyboard focus on the link itself would draw a dotted frame of its own inside the ring.
class SourceLink : public QLabel {
public:
    explicit SourceLink(QWidget* parent) : QLabel(parent)
    {
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        setFocusPolicy(Qt::StrongFocus);
        AppArtwork::showFocus(this);
        setMargin(AppArtwork::ringRoom); // the ring round the label lies outside the link
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit linkActivated(QStringLiteral("#"));
            return;
        }
        QLabel::keyPressEvent(event);
    }
};

} // namespace

QuoteHistorySheet::QuoteHistorySheet(LibraryStore& store, const PriceQuote& quote, QWidget* parent)
    : SheetDialog(parent), m_history(store, quote)
{
    setObjectName(QStringLiteral("quoteHistory"));
    setWindowTitle(QStringLiteral("Histórico de preços"));
    setLeastSize(minimumSheetSize);
    resize(idealSheetSize);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    QLabel* title = plainLabel(QStringLiteral("Histórico de preços"), "historyTitle", this);
    title->setFont(AppArtwork::scaledFont(font(), 17, QFont::Bold));
    column->addWidget(title);
    QLabel* header = plainLabel(m_history.header(), "historySeries", this);
    // A long provider name runs onto a second line, so the extension and the currency stay in view.
    header->setWordWrap(true);
    AppArtwork::setTone(header, AppArtwork::Tone::secondary);
    column->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("historyList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    auto* card = new ContentCardWidget(content);
    KeyboardScroll::pageCards(card, "quoteID");
    m_rows = new QVBoxLayout(card);
    m_rows->setContentsMargins(14, 4, 14, 4);
    m_rows->setSpacing(0);
    contentColumn->addWidget(card);
    contentColumn->addStretch();
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    m_error = plainLabel(QString(), "historyError", this);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AppArtwork::setTone(m_error, AppArtwork::Tone::error);
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* done = new QPushButton(QStringLiteral("Concluir"), this);
    done->setObjectName(QStringLiteral("done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(done);
    column->addLayout(buttons);

    connect(&store, &LibraryStore::dataChanged, this, &QuoteHistorySheet::render);
    render();
    TabChain::openOnFirstStop(this, this);
}

QuoteHistorySheet* QuoteHistorySheet::present(LibraryStore& store, const PriceQuote& quote, QWidget* parent)
{
    auto* sheet = new QuoteHistorySheet(store, quote, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    return sheet;
}

void QuoteHistorySheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        render();
}

void QuoteHistorySheet::render()
{
    QWidget* card = m_rows->parentWidget();
    const RingedCards focus(card, "quoteID");
    // Later: the trash button that removed a record may still be inside its click.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const QList<PriceQuote> records = m_history.records();
    const QColor destructive = AppArtwork::errorText(palette());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const PriceQuote& record = records.at(i);
        if (i > 0)
            m_rows->addWidget(separator(card, palette()));
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("historyRow"));
        row->setProperty("quoteID", record.id.toString(QUuid::WithoutBraces));
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 9, 0, 9);
        lines->setSpacing(6);

        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        QLabel* date = plainLabel(PortfolioFormat::observedDateLabel(record), "historyDate", row);
        date->setFont(AppArtwork::scaledFont(font(), 13, QFont::DemiBold));
        // Rows with and without the trash button keep one height.
        date->setMinimumHeight(trashSide);
        top->addWidget(date);
        top->addStretch();
        if (const auto address = QuoteHistory::source(record)) {
            // The address stays out of the label's markup: the link only names "Fonte".
            auto* link = new SourceLink(row);
            link->setObjectName(QStringLiteral("historySource"));
            link->setTextFormat(Qt::RichText);
            link->setText(QStringLiteral("<a href=\"#\" style=\"color:%1; text-decoration:none\">Fonte</a>")
                              .arg(AppArtwork::linkText(palette()).name()));
            link->setCursor(Qt::PointingHandCursor);
            link->setToolTip(address->text);
            link->setAccessibleName(QStringLiteral("Fonte"));
            connect(link, &QLabel::linkActivated, link,
                    [link, url = address->url()] { DesktopOpen::webAddress(url, link); });
            top->addWidget(link);
        }
        if (QuoteHistory::canDelete(record)) {
            auto* trash = new QToolButton(row);
            trash->setObjectName(QStringLiteral("historyDelete"));
            trash->setAutoRaise(true);
            trash->setFixedSize(trashSide, trashSide);
            trash->setIconSize(QSize(15, 15));
            trash->setIcon(AppArtwork::symbol(QStringLiteral("trash"), destructive));
            trash->setAccessibleName(QStringLiteral("Excluir anotação de preço"));
            trash->setToolTip(QStringLiteral("Excluir anotação de preço"));
            connect(trash, &QToolButton::clicked, this, [this, record] { confirmDeletion(record); });
            top->addWidget(trash);
        }
        lines->addLayout(top);
        QLabel* prices = plainLabel(QuoteHistory::prices(record), "historyPrices", row);
        // Five-digit prices in a larger font put the renewal on a line of its own.
        prices->setWordWrap(true);
        lines->addWidget(prices);
        QLabel* origin = plainLabel(MarketData::sourceLabel(record), "historyOrigin", row);
        origin->setFont(AppArtwork::scaledFont(font(), 10));
        AppArtwork::setTone(origin, AppArtwork::Tone::secondary);
        lines->addWidget(origin);
        m_rows->addWidget(row);
    }
    card->setVisible(!records.isEmpty());
    focus.restore(card);

    m_error->setText(m_history.error());
    m_error->setVisible(!m_history.error().isEmpty());
}

void QuoteHistorySheet::confirmDeletion(const PriceQuote& record)
{
    AlertMessage alert;
    alert.title = QStringLiteral("Excluir anotação de preço?");
    alert.buttons = {{QStringLiteral("Cancelar"), AlertMessage::Role::cancel},
                     {QStringLiteral("Excluir"), AlertMessage::Role::destructive}};
    MessageDialog::instance().ask(this, alert, [this, record](const std::optional<QString>& answer) {
        // A success redraws through the store; a failure only sets the error.
        if (answer == QStringLiteral("Excluir") && !m_history.remove(record))
            render();
    });
}
