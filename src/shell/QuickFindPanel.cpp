/*
 * Runs the quick-find sheet: a search field, a stack of three content pages and a footer of key
 * hints. Each library change starts a background build through QuickFindIndexBuilder, and its
 * indexReady installs the new index and ranks again. Typing also ranks again. The selection is
 * held as a target rather than a row, so it can outlast re-ranking: selectedRow looks it up in
 * m_results, showResults rebuilds the rows and showSelection paints the highlight. eventFilter
 * turns keys in the field into moves, paging, opening or closing, and sheetFor waits until the
 * window reports the sheet closed before it routes a chosen target.
 */
#include "shell/QuickFindPanel.h"

#include "core/LibraryStore.h"
#include "shell/AppArtwork.h"
#include "shell/Destination.h"
#include "shell/ElidedLabel.h"
#include "shell/KeyboardScroll.h"
#include "shell/QuickFindIndexBuilder.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAccessible>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexes of m_content's pages in the order the constructor adds them; reordering those additions
// means reordering this enum.
enum ContentPage { preparingPage, emptyPage, resultsPage };

// The tint is baked into the pixmap when the label is made, so it does not follow later palette
// changes; symbols that must follow them go through mutedSymbol instead.
QLabel* symbolLabel(const QString& name, int side, QColor tint, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(AppArtwork::symbol(name, tint).pixmap(side, side));
    label->setAccessibleName(QString());
    return label;
}

QLabel* textLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps a title or label that happens to contain markup from being rendered as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One line of text that gives up room by ending in "…" instead of widening its row; cut, its whole text is
// in the tooltip.
ElidedLabel* oneLineLabel(const QString& text, QWidget* parent)
{
    auto* label = new ElidedLabel(text, parent);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The keys the search field leaves to the results. Home and End without Ctrl stay with the field's text.
enum class FieldKey { none, down, up, page, open, close };

// Home and End without Ctrl return at once. With Ctrl they break out of the switch and, like every
// other unlisted key, become a page key only if KeyboardScroll::leaps accepts them.
FieldKey fieldKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Down:
        return FieldKey::down;
    case Qt::Key_Up:
        return FieldKey::up;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!(key->modifiers() & Qt::ControlModifier))
            return FieldKey::none;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return FieldKey::open;
    case Qt::Key_Escape:
        return FieldKey::close;
    default:
        break;
    }
    return KeyboardScroll::leaps(key) ? FieldKey::page : FieldKey::none;
}

// For a domain titled "a.org" this yields "a.org, " followed by the kind's label, which is used as
// the row's accessible name.
QString spoken(const QuickFindResult& result)
{
    return result.title + QStringLiteral(", ") + quickFindKindLabel(result.kind);
}

// One result row: symbol, title over detail, kind and the return mark of the selected row.
class ResultRow : public QWidget {
public:
    // `colours`: the list's palette as it is now; during a switch between light and dark the list may
    // still hold the old one.
    ResultRow(const QuickFindResult& result, const QPalette& colours, QWidget* parent) : QWidget(parent)
    {
        // The secondary colour is worked out once here and baked into the style sheets and the
        // mark's pixmap, so a row never follows a palette change; changeEvent rebuilds the rows
        // instead.
        const bool dark = AppArtwork::isDark(colours);
        const QColor secondary = AppArtwork::secondaryText(colours);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(12);
        QLabel* icon = symbolLabel(result.symbol, 16, AppArtwork::accent(dark), this);
        // A fixed column wider than the 16-pixel symbol keeps every row's title starting at the
        // same x, whatever symbol the row has.
        icon->setFixedWidth(27);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        ElidedLabel* title = oneLineLabel(result.title, this);
        title->setObjectName(QStringLiteral("title"));
        // A domain's or a wish's title is its domain name: cut as every domain name is.
        if (result.kind == QuickFindKind::domain || result.kind == QuickFindKind::wish)
            title->setElideMode(Qt::ElideMiddle);
        QFont titleFont = title->font();
        titleFont.setWeight(QFont::Medium);
        title->setFont(titleFont);
        texts->addWidget(title);
        QLabel* detail = oneLineLabel(result.detail, this);
        detail->setObjectName(QStringLiteral("detail"));
        QFont small = detail->font();
        // Detail and kind share this font at 85% of the default point size.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        detail->setFont(small);
        // Item views re-polish their index widgets; a style sheet colour survives that, a palette does not.
        const QString muted = QStringLiteral("color:%1;").arg(secondary.name(QColor::HexArgb));
        detail->setStyleSheet(muted);
        texts->addWidget(detail);
        // Stretch 1 gives the text column all spare width, which pushes the kind and the mark to
        // the right edge.
        row->addLayout(texts, 1);
        row->addSpacing(12);
        QLabel* kind = textLabel(quickFindKindLabel(result.kind), this);
        kind->setObjectName(QStringLiteral("kind"));
        kind->setFont(small);
        kind->setStyleSheet(muted);
        row->addWidget(kind);
        m_mark = symbolLabel(QStringLiteral("return"), 12, secondary, this);
        // The mark keeps its room on every row, so that titles do not shift.
        QSizePolicy keep = m_mark->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_mark->setSizePolicy(keep);
        row->addWidget(m_mark);
        setAccessibleName(spoken(result));
        setAccessibleDescription(result.detail);
        // Starts with the mark hidden and no fill; the mark's room is still reserved because of
        // its retained size policy.
        setSelected(false);
    }

    void setSelected(bool selected)
    {
        m_selected = selected;
        m_mark->setVisible(selected);
        update();
    }

protected:
    // Only the highlight is drawn here, a rounded accent fill at 19% opacity in dark mode and 12%
    // in light; the child labels paint over it. It reads the row's current palette, not the one
    // given at construction.
    void paintEvent(QPaintEvent*) override
    {
        if (!m_selected)
            return;
        const bool dark = AppArtwork::isDark(palette());
        QColor fill = AppArtwork::accent(dark);
        fill.setAlphaF(dark ? 0.19f : 0.12f);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect(), 7, 7);
    }

private:
    QLabel* m_mark;
    bool m_selected = false;
};

} // namespace

// m_footer stays null until the footer is built, and changeEvent tests it, so font or palette
// events that arrive during construction do nothing.
QuickFindPanel::QuickFindPanel(const LibraryStore& store, QWidget* parent)
    : SheetDialog(parent), m_store(store), m_builder(new QuickFindIndexBuilder(this)),
      m_field(new QLineEdit(this)), m_content(new QStackedWidget(this)), m_caption(new QLabel(this)),
      m_list(new QListWidget(this))
{
    AppArtwork::initialize();
    setObjectName(QStringLiteral("quickFindPanel"));
    setWindowTitle(QStringLiteral("Busca rápida"));
    setUsualSize(QSize(panelWidth, panelHeight));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(21, 16, 21, 16);
    header->setSpacing(13);
    header->addWidget(mutedSymbol(QStringLiteral("magnifyingglass"), 21, this));
    m_field->setObjectName(QStringLiteral("quickFindField"));
    m_field->setFrame(false);
    // A palette rather than a style sheet: a widget under a sheet misses the switches between light and dark.
    QPalette clearField = m_field->palette();
    clearField.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clearField);
    m_field->setFixedHeight(29);
    QFont fieldFont = m_field->font();
    fieldFont.setPixelSize(20);
    m_field->setFont(fieldFont);
    m_field->setPlaceholderText(QStringLiteral("Buscar na biblioteca"));
    m_field->setAccessibleName(QStringLiteral("Busca rápida"));
    m_field->setAccessibleDescription(
        QStringLiteral("Digite um domínio, provedor, nome de interesse ou seção. Use as "
                       "setas para selecionar e Enter para abrir."));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The filter sees the field's key and input-method events before the line edit does, which is
    // how arrows, Return and Escape reach the panel.
    m_field->installEventFilter(this);
    header->addWidget(m_field, 1);
    auto* close = new QToolButton(this);
    m_close = close;
    close->setObjectName(QStringLiteral("quickFindClose"));
    close->setAutoRaise(true);
    close->setIconSize(QSize(17, 17));
    close->setAccessibleName(QStringLiteral("Fechar busca"));
    close->setToolTip(QStringLiteral("Fechar (Esc)"));
    // With no focus the button never takes keys away from the field, so the filter keeps working
    // after a click.
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);
    layout->addWidget(AppArtwork::divider(this));

    // Content: waiting for the first index, nothing found, or the results.
    auto* preparing = new QWidget(m_content);
    auto* preparingColumn = new QVBoxLayout(preparing);
    preparingColumn->addStretch();
    auto* spinner = new QProgressBar(preparing);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(120, 6);
    preparingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel* preparingText = textLabel(QStringLiteral("Preparando busca…"), preparing);
    preparingText->setObjectName(QStringLiteral("quickFindPreparing"));
    preparingColumn->addWidget(preparingText, 0, Qt::AlignHCenter);
    preparingColumn->addStretch();
    m_content->addWidget(preparing);

    auto* empty = new QWidget(m_content);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    emptyColumn->addWidget(mutedSymbol(QStringLiteral("magnifyingglass"), 36, empty), 0, Qt::AlignHCenter);
    QLabel* emptyTitle = textLabel(QStringLiteral("Nenhum resultado"), empty);
    emptyTitle->setObjectName(QStringLiteral("quickFindEmpty"));
    QFont bold = emptyTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    emptyTitle->setFont(bold);
    emptyColumn->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    QLabel* emptyText =
        textLabel(QStringLiteral("Tente parte de um nome, outra palavra ou uma seção do app."), empty);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    m_content->addWidget(empty);

    auto* found = new QWidget(m_content);
    auto* foundColumn = new QVBoxLayout(found);
    foundColumn->setContentsMargins(9, 9, 9, 0);
    foundColumn->setSpacing(5);
    m_caption->setObjectName(QStringLiteral("quickFindCaption"));
    m_caption->setContentsMargins(13, 0, 0, 0);
    QFont captionFont = m_caption->font();
    captionFont.setWeight(QFont::DemiBold);
    m_caption->setFont(captionFont);
    foundColumn->addWidget(m_caption);
    m_list->setObjectName(QStringLiteral("quickFindResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The list's own selection and focus are unused: ResultRow paints the highlight from
    // m_selected, and focus stays in the field.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSpacing(0);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette clear = m_list->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(clear);
    // A click opens its own row at once; the selection does not move first.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_list->row(item);
        // The bounds check keeps a click on an item that has no matching entry in m_results from
        // indexing past its end.
        if (row >= 0 && row < m_results.size())
            emit navigate(m_results[row].target);
    });
    foundColumn->addWidget(m_list, 1);
    // Called before any row exists; it only needs m_list and its font.
    keepRoomForRows();
    m_content->addWidget(found);
    layout->addWidget(m_content, 1);

    layout->addWidget(AppArtwork::divider(this));
    auto* footerWidget = new QWidget(this);
    m_footer = footerWidget;
    footerWidget->setObjectName(QStringLiteral("quickFindFooter"));
    auto* footer = new QHBoxLayout(footerWidget);
    footer->setContentsMargins(19, 9, 19, 9);
    footer->setSpacing(16);
    const auto hint = [&](const QString& symbol, const QString& text) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(mutedSymbol(symbol, 12, footerWidget));
        pair->addWidget(textLabel(text, footerWidget));
        footer->addLayout(pair);
    };
    hint(QStringLiteral("arrow.up.arrow.down"), QStringLiteral("Selecionar"));
    hint(QStringLiteral("return"), QStringLiteral("Abrir"));
    footer->addStretch();
    footer->addWidget(textLabel(QStringLiteral("Esc para fechar"), footerWidget));
    layout->addWidget(footerWidget);
    // Runs only once m_close, m_caption, m_footer and every muted symbol exist, because it paints
    // all of them; until then the muted symbols have no pixmap.
    applyColours();

    // Typing passes reset=true, so each edit moves the highlight to the first result. indexReady
    // passes false, so a rebuild keeps it.
    connect(m_field, &QLineEdit::textChanged, this, [this] { updateResults(true); });
    connect(m_builder, &QuickFindIndexBuilder::indexReady, this, &QuickFindPanel::indexReady);
    connect(&m_store, &LibraryStore::dataChanged, this, &QuickFindPanel::libraryChanged);
    m_content->setCurrentIndex(preparingPage);
    m_field->setFocus();
    // Starts the first build; the preparing page stays up until indexReady supplies an index.
    libraryChanged();
}

QuickFindPanel::~QuickFindPanel() = default;

// Records the label, name and side so applyColours can redraw it in the current secondary colour.
// The pixmap is first set by that call, not here.
QLabel* QuickFindPanel::mutedSymbol(const QString& name, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAccessibleName(QString());
    m_mutedSymbols.append({label, name, side});
    return label;
}

void QuickFindPanel::applyColours()
{
    const QColor secondary = AppArtwork::secondaryText(palette());
    for (const MutedSymbol& symbol : std::as_const(m_mutedSymbols))
        symbol.label->setPixmap(AppArtwork::symbol(symbol.name, secondary).pixmap(symbol.side, symbol.side));
    m_close->setIcon(AppArtwork::symbol(QStringLiteral("xmark.circle.fill"), secondary));
    // The caption and the footer take the secondary colour as WindowText, and the footer's child
    // labels inherit it through the palette.
    for (QWidget* muted : {static_cast<QWidget*>(m_caption), m_footer}) {
        QPalette colours = muted->palette();
        colours.setColor(QPalette::WindowText, secondary);
        muted->setPalette(colours);
    }
}

// Example: a sample row with a size hint 44 pixels high gives a minimum of 7 × 44 = 308 pixels,
// since the list has no frame and frameWidth is 0.
void QuickFindPanel::keepRoomForRows()
{
    // Every row has the height of a title over a detail, in the list's font; this one is never shown.
    QuickFindResult sample;
    sample.title = Destinations::title(Destination::overview);
    sample.detail = sample.title;
    sample.symbol = Destinations::symbol(Destination::overview);
    // Made as a child of m_list so it takes the list's font. It lives on the stack and is
    // destroyed, and removed from the list, when the function returns.
    const ResultRow row(sample, m_list->palette(), m_list);
    m_list->setMinimumHeight(shownRows * row.sizeHint().height() + 2 * m_list->frameWidth());
}

void QuickFindPanel::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A font change alters row heights, so the reserved room is worked out again.
    if (event->type() == QEvent::FontChange && m_footer)
        keepRoomForRows();
    if (event->type() != QEvent::PaletteChange || !m_footer)
        return;
    applyColours();
    // The rows take their colours when made.
    if (m_list->count() > 0)
        showResults();
}

QDialog* QuickFindPanel::sheetFor(WorkspaceWindow& window)
{
    auto* panel = new QuickFindPanel(window.store(), &window);
    // Routed once the sheet has closed, so that the page changes under no sheet.
    auto pending = std::make_shared<std::optional<QuickFindTarget>>();
    connect(panel, &QuickFindPanel::navigate, panel, [panel, pending](const QuickFindTarget& target) {
        *pending = target;
        panel->accept();
    });
    connect(
        &window, &WorkspaceWindow::sheetClosed, &window,
        [&window, pending] {
            if (const std::optional<QuickFindTarget> target = std::exchange(*pending, std::nullopt))
                route(window, *target);
        },
        Qt::SingleShotConnection);
    return panel;
}

// Only the domain and wish cases can produce an issue; a provider or section target is opened
// directly and never shows an alert.
void QuickFindPanel::route(WorkspaceWindow& window, const QuickFindTarget& target)
{
    WorkspaceNavigation& navigation = window.navigation();
    std::optional<QString> issue;
    switch (target.kind) {
    case QuickFindTarget::Case::domain:
        issue = navigation.revealDomain(window.store().data(), target.id);
        break;
    case QuickFindTarget::Case::wish:
        issue = navigation.revealWish(window.store().data(), target.id);
        break;
    case QuickFindTarget::Case::provider:
        navigation.pickProvider(target.provider);
        break;
    case QuickFindTarget::Case::section:
        window.showPage(target.page);
        break;
    }
    if (issue)
        window.showIssue(*issue);
}

QString QuickFindPanel::query() const
{
    return m_field->text();
}

// m_building holds a full copy of the library, and the whole of it is compared. A dataChanged that
// leaves the data equal starts no build; the first call always builds because m_building is still
// empty.
void QuickFindPanel::libraryChanged()
{
    // Equal libraries give equal indexes: only a different one is built again.
    if (m_building && *m_building == m_store.data())
        return;
    m_building = m_store.data();
    m_builder->build(*m_building);
}

void QuickFindPanel::indexReady()
{
    // Takes whatever index the builder last applied, then ranks again without resetting the
    // selection.
    m_index = m_builder->index();
    updateResults(false);
}

// previousRow is taken from the old results. Example: the selected target was at row 4 and
// re-ranking leaves three results without it, so the selection passes to row 2. If the target is
// still listed and reset is false, m_selected is unchanged even though its row may differ.
void QuickFindPanel::updateResults(bool reset)
{
    const std::optional<qsizetype> previousRow = selectedRow();
    // With no index the results are empty, and showResults then shows the preparing page rather
    // than the empty one.
    m_results = m_index ? m_index->results(query()) : QList<QuickFindResult>();
    if (reset || !selectedRow()) {
        if (m_results.isEmpty())
            m_selected.reset();
        else if (!reset && previousRow) // a result that went hands the highlight to the one in its place
            m_selected = m_results[std::min(*previousRow, m_results.size() - 1)].target;
        else
            m_selected = m_results.first().target;
    }
    showResults();
}

std::optional<qsizetype> QuickFindPanel::selectedRow() const
{
    if (!m_selected)
        return std::nullopt;
    // A linear search; the first result whose target equals the selection wins.
    const auto found = std::find_if(m_results.cbegin(), m_results.cend(),
                                    [this](const QuickFindResult& r) { return r.target == *m_selected; });
    if (found == m_results.cend())
        return std::nullopt;
    return found - m_results.cbegin();
}

void QuickFindPanel::move(int step)
{
    // With no listed selection it counts from row 0, so Down lands on row 1 and Up on row 0.
    highlight(selectedRow().value_or(0) + step);
}

void QuickFindPanel::highlight(qsizetype row)
{
    if (m_results.isEmpty())
        return;
    // Example: with five results, -1 becomes 0 and 7 becomes 4. Pressing Up at the top re-selects
    // row 0 and still raises the accessibility event.
    row = std::clamp<qsizetype>(row, 0, m_results.size() - 1);
    m_selected = m_results[row].target;
    showSelection();
    // Screen readers hear the row that is now selected, also when it stayed put at an end.
    if (QAccessible::isActive()) {
        if (QWidget* shown = m_list->itemWidget(m_list->item(int(row)))) {
            QAccessibleEvent event(shown, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void QuickFindPanel::page(const QKeyEvent* key)
{
    // The results page as every list does, the list's current row standing for the selection meanwhile.
    const std::optional<qsizetype> selected = selectedRow();
    // -1 leaves the list with no current row, so KeyboardScroll::leap moves from its own starting
    // point. The list's new current row is copied back only when the leap reports that it moved
    // and a row is current.
    m_list->setCurrentRow(selected ? int(*selected) : -1);
    if (KeyboardScroll::leap(m_list, key) && m_list->currentRow() >= 0)
        highlight(m_list->currentRow());
}

// Does nothing when nothing is listed as selected. It only emits navigate; closing is left to
// whoever handles the signal, as sheetFor's handler does with accept.
void QuickFindPanel::activateSelection()
{
    if (const std::optional<qsizetype> row = selectedRow())
        emit navigate(m_results[*row].target);
}

void QuickFindPanel::showResults()
{
    // The missing-index check comes first, so the preparing page wins even while a query is typed.
    if (!m_index) {
        m_content->setCurrentIndex(preparingPage);
        return;
    }
    if (m_results.isEmpty()) {
        m_content->setCurrentIndex(emptyPage);
        // Cleared so that changeEvent, which tests the list's count, does not rebuild stale rows.
        m_list->clear();
        return;
    }
    // "Ir para" for a blank or whitespace-only query, "Resultados" otherwise.
    m_caption->setText(query().trimmed().isEmpty() ? QStringLiteral("Ir para")
                                                   : QStringLiteral("Resultados"));
    m_caption->setAccessibleName(m_caption->text());
    // Every row is destroyed and made again on each call, including each keystroke and each
    // palette change.
    m_list->clear();
    // The list's own palette: the panel's with a clear base.
    QPalette rowColours = palette();
    rowColours.setColor(QPalette::Base, Qt::transparent);
    for (const QuickFindResult& result : std::as_const(m_results)) {
        auto* item = new QListWidgetItem(m_list);
        auto* row = new ResultRow(result, rowColours, m_list);
        // Rows take the list's width; a long title or detail is shortened, never scrolled sideways.
        item->setSizeHint(QSize(1, row->sizeHint().height()));
        m_list->setItemWidget(item, row);
    }
    m_content->setCurrentIndex(resultsPage);
    // Runs after the rows exist, so the selected one can be marked and scrolled into view.
    showSelection();
}

void QuickFindPanel::showSelection()
{
    const std::optional<qsizetype> selected = selectedRow();
    for (int i = 0; i < m_list->count() && i < m_results.size(); ++i) {
        // The static_cast relies on showResults being the only place here that sets item widgets,
        // and it sets only ResultRows.
        if (auto* row = static_cast<ResultRow*>(m_list->itemWidget(m_list->item(i)))) {
            // An optional compared with an int is false when nothing is selected, so every row
            // then turns its highlight off.
            row->setSelected(selected == i);
            if (selected == i)
                m_list->scrollToItem(m_list->item(i));
        }
    }
}

bool QuickFindPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::InputMethod) {
            // A non-empty preedit means a composition is in progress; an empty one (a commit or a
            // cancel) ends it.
            m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        } else if (event->type() == QEvent::KeyPress) {
            const FieldKey key = fieldKey(static_cast<QKeyEvent*>(event));
            if (key == FieldKey::none)
                return QDialog::eventFilter(watched, event);
            // While an input method composes, these keys belong to it; the panel does not react.
            if (m_composing)
                return true;
            switch (key) {
            case FieldKey::down:
                move(+1);
                break;
            case FieldKey::up:
                move(-1);
                break;
            case FieldKey::page:
                page(static_cast<QKeyEvent*>(event));
                break;
            case FieldKey::open:
                activateSelection();
                break;
            case FieldKey::close:
                reject();
                break;
            case FieldKey::none:
                break;
            }
            // Consumed so the line edit never also acts on them, for instance by moving its caret
            // on Up or Down.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
