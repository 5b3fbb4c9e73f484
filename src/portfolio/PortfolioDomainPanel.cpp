/*
 * Shows one domain's details either as a side inspector or as a sheet, with a stacked widget
 * switching between the detail page and a removed page. refresh recomputes
 * PortfolioInspectorContent from the store on each library or navigation change. It then rebuilds
 * only the scrolled details column, keeping the scroll position, focus and Tab order, while the
 * header and footer are built once. The edit and payment actions open at most one window-modal
 * dialog at a time, tracked in m_sheet until it finishes.
 */
#include "portfolio/PortfolioDomainPanel.h"

#include "core/LibraryStore.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "portfolio/DomainMark.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/ProviderPortalLink.h"
#include "shell/TabChain.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Borderless tool buttons: the close button and the disclosures, their symbol and text inside the room of
// the focus ring.
QString plainToolButton()
{
    // changeEvent finds the plain buttons by comparing their sheet to this exact string, so both
    // the setting and the comparison must come from here.
    return QStringLiteral("QToolButton { border: none; padding: %1px; }").arg(AppArtwork::ringRoom);
}

void makePlain(QToolButton* button)
{
    button->setStyleSheet(plainToolButton());
    // The style draws no focus on a button under a style sheet.
    AppArtwork::showFocus(button);
}

// Takes the font by value so the caller's font is untouched; a 13pt base at factor 1.3 gives
// 16.9pt.
QFont scaled(QFont font, qreal factor, QFont::Weight weight = QFont::Normal)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

QFont headline(const QFont& base)
{
    return scaled(base, 1.0, QFont::Bold);
}
QFont title3(const QFont& base)
{
    return scaled(base, 1.3, QFont::DemiBold);
}
QFont subheadline(const QFont& base)
{
    return scaled(base, 0.92, QFont::DemiBold);
}
QFont callout(const QFont& base)
{
    return scaled(base, 0.96);
}
QFont caption(const QFont& base)
{
    return scaled(base, 0.85);
}

QLabel* selectableLabel(const QString& text, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(wrap);
    // A word longer than the column must not widen it past the panel: the layout may narrow the label.
    if (wrap)
        label->setMinimumWidth(1);
    return label;
}

// A label and its value on one row when both fit unwrapped, else the value wraps under the label. The
// choice is made again whenever the width changes.
class ValueLine : public QWidget {
public:
    // rowGap separates the label and the value from the stretching middle column, and leastSpace
    // is that column's minimum width.
    static constexpr int rowGap = 7;
    static constexpr int leastSpace = 3;

    ValueLine(const QString& label, const QString& value, QWidget* parent)
        : QWidget(parent), m_label(new QLabel(label, this)), m_value(selectableLabel(value, this, false)),
          m_grid(new QGridLayout(this))
    {
        setObjectName(QStringLiteral("valueLine"));
        m_label->setObjectName(QStringLiteral("valueLabel"));
        m_label->setTextFormat(Qt::PlainText);
        m_value->setObjectName(QStringLiteral("valueText"));
        AppArtwork::setTone(m_label, AppArtwork::Tone::secondary);
        setAccessibleName(label + QStringLiteral(": ") + value);
        m_grid->setContentsMargins(0, 0, 0, 0);
        arrange(true);
    }

    bool oneRow() const { return m_oneRow; }
    QLabel* valueLabel() const { return m_value; }

    // A zero minimum width lets the layout narrow the line below its one-row width; the resize
    // that follows then switches to two rows.
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Width needed for one row is label, gap, middle column, gap and value. For example, label
        // 70 and value 90 need 70+7+3+7+90 = 177, so a width of 176 falls back to two rows.
        const int need = m_label->fontMetrics().horizontalAdvance(m_label->text()) + rowGap + leastSpace +
                         rowGap + m_value->fontMetrics().horizontalAdvance(m_value->text());
        arrange(need <= width());
    }

private:
    void arrange(bool oneRow)
    {
        // Nothing to do when the arrangement already matches and the widgets are placed; an empty
        // grid is always filled.
        if (oneRow == m_oneRow && m_grid->count() > 0)
            return;
        m_oneRow = oneRow;
        m_grid->removeWidget(m_label);
        m_grid->removeWidget(m_value);
        // Column 1's stretch and minimum are cleared first, so the two-row form, whose cells span
        // all three columns, is not held open by one-row settings.
        m_grid->setColumnStretch(1, 0);
        m_grid->setColumnMinimumWidth(1, 0);
        // In one row the label sits left in column 0, and the stretching column 1 pushes the value
        // right into column 2.
        if (oneRow) {
            m_grid->setHorizontalSpacing(rowGap);
            m_grid->setVerticalSpacing(0);
            m_grid->addWidget(m_label, 0, 0, Qt::AlignLeft | Qt::AlignTop);
            m_grid->setColumnMinimumWidth(1, leastSpace);
            m_grid->setColumnStretch(1, 1);
            m_grid->addWidget(m_value, 0, 2, Qt::AlignRight | Qt::AlignTop);
            m_value->setWordWrap(false);
        } else {
            m_grid->setVerticalSpacing(3);
            m_grid->addWidget(m_label, 0, 0, 1, 3, Qt::AlignLeft);
            m_grid->addWidget(m_value, 1, 0, 1, 3);
            // The value wraps only in the two-row form, where it has the whole width.
            m_value->setWordWrap(true);
        }
        updateGeometry();
    }

    QLabel* m_label;
    QLabel* m_value;
    QGridLayout* m_grid;
    bool m_oneRow = false;
};

// Each item is reparented into the box. The heading font is scaled from the parent's font, so that
// font must already be set.
QWidget* section(const QString& title, const QList<QWidget*>& items, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QLabel(title, box);
    heading->setFont(subheadline(parent->font()));
    heading->setAccessibleDescription(QStringLiteral("Título"));
    column->addWidget(heading);
    for (QWidget* item : items) {
        item->setParent(box);
        column->addWidget(item);
    }
    return box;
}

} // namespace

PortfolioInspectorPanel::PortfolioInspectorPanel(LibraryStore& store, const QUuid& domainID,
                                                 Presentation presentation, std::function<void()> close,
                                                 QWidget* parent, WorkspaceNavigation* navigation)
    : QWidget(parent), m_store(store), m_domainID(domainID), m_presentation(presentation),
      m_close(std::move(close))
{
    setObjectName(QStringLiteral("inspectorPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    layout->addWidget(m_states);
    // Both pages exist before the connections and the first refresh, since refresh switches
    // between them and reads m_scroll.
    m_states->addWidget(buildPresent());
    m_states->addWidget(buildRemoved());

    connect(&m_store, &LibraryStore::dataChanged, this, &PortfolioInspectorPanel::refresh);
    // Navigation is optional; without it, only library changes refresh the panel.
    if (navigation)
        connect(navigation, &WorkspaceNavigation::stateChanged, this, &PortfolioInspectorPanel::refresh);
    refresh();
}

PortfolioInspectorPanel::~PortfolioInspectorPanel()
{
    // Cuts the open dialog's connections to this panel, including the one that clears m_sheet, so
    // they cannot reach the panel once its destruction has begun.
    if (m_sheet)
        m_sheet->disconnect(this);
}

QWidget* PortfolioInspectorPanel::buildPresent()
{
    // Insets are 17 pixels in the inspector and 23 in the sheet; buildDetails uses the same values
    // for its margins.
    const int side = m_presentation == Presentation::inspector ? 17 : 23;
    m_present = new QWidget(m_states);
    m_present->setObjectName(QStringLiteral("inspectorPresent"));
    auto* column = new QVBoxLayout(m_present);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(m_present);
    header->setObjectName(QStringLiteral("inspectorHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(side, 17, side, 13);
    headerRow->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Detalhes do domínio"), header);
    title->setObjectName(QStringLiteral("inspectorTitle"));
    title->setFont(headline(font()));
    title->setAccessibleDescription(QStringLiteral("Título"));
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    // Only the inspector gets a close button; the sheet closes through Concluído in the footer.
    if (m_presentation == Presentation::inspector) {
        m_closeButton = new QToolButton(header);
        m_closeButton->setObjectName(QStringLiteral("closeInspector"));
        m_closeButton->setAutoRaise(true);
        m_closeButton->setIconSize(QSize(16, 16));
        m_closeButton->setToolTip(QStringLiteral("Fechar inspetor"));
        m_closeButton->setAccessibleName(QStringLiteral("Fechar inspetor"));
        makePlain(m_closeButton);
        m_closeButton->setCursor(Qt::ArrowCursor);
        connect(m_closeButton, &QToolButton::clicked, this, [this] { m_close(); });
        headerRow->addWidget(m_closeButton);
    }
    column->addWidget(header);
    column->addWidget(AppArtwork::divider(m_present));

    m_scroll = new QScrollArea(m_present);
    m_scroll->setObjectName(QStringLiteral("inspectorScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to what it holds: the area shows no focus
    // There is no horizontal scrolling: the details must fit the panel width, which is why labels
    // may narrow and wrap.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    column->addWidget(AppArtwork::divider(m_present));

    auto* actions = new QWidget(m_present);
    actions->setObjectName(QStringLiteral("inspectorActions"));
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(side, 13, side, 13);
    m_edit = new QPushButton(QStringLiteral("Editar"), actions);
    m_edit->setObjectName(QStringLiteral("inspectorEdit"));
    m_edit->setAccessibleName(QStringLiteral("Editar domínio"));
    m_edit->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    m_edit->setAutoDefault(false);
    // The m_sheet check stops a second dialog while one is open, and m_content.domain is empty in
    // the removed state.
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (m_content.domain && !m_sheet)
            openSheet(new DomainEditor(m_store, *m_content.domain, QString(), this));
    });
    actionRow->addWidget(m_edit);
    m_pay = new QPushButton(QStringLiteral("Registrar pagamento"), actions);
    m_pay->setObjectName(QStringLiteral("inspectorPay"));
    m_pay->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    m_pay->setAutoDefault(false);
    connect(m_pay, &QPushButton::clicked, this, [this] {
        if (m_content.domain && !m_sheet)
            openSheet(new PaymentSheetDialog(m_store, *m_content.domain, this));
    });
    actionRow->addWidget(m_pay);
    actionRow->addStretch(1);
    // In the sheet, Escape triggers Concluído, which calls the same close callback as the
    // inspector's button.
    if (m_presentation == Presentation::sheet) {
        auto* done = new QPushButton(QStringLiteral("Concluído"), actions);
        done->setObjectName(QStringLiteral("inspectorDone"));
        done->setShortcut(QKeySequence(Qt::Key_Escape));
        done->setAutoDefault(false);
        connect(done, &QPushButton::clicked, this, [this] { m_close(); });
        actionRow->addWidget(done);
    }
    column->addWidget(actions);
    return m_present;
}

QWidget* PortfolioInspectorPanel::buildRemoved()
{
    m_removed = new EmptyStateWidget(QStringLiteral("globe"), QStringLiteral("Domínio removido"),
                                     std::nullopt, m_states);
    m_removed->setObjectName(QStringLiteral("inspectorRemoved"));
    QPushButton* close = m_removed->addButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("inspectorRemovedClose"));
    // Escape also closes from the removed page, in either presentation.
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { m_close(); });
    return m_removed;
}

void PortfolioInspectorPanel::refresh()
{
    // make runs with its default now and calendar, so each refresh also measures due hints against
    // the current time.
    m_content = PortfolioInspectorContent::make(m_store, m_domainID);
    // In the removed state the old details stay in the scroll area, hidden behind the removed
    // page, until a later refresh finds the domain again.
    if (m_content.removed()) {
        m_states->setCurrentWidget(m_removed);
        return;
    }
    // The column is built anew from the library; the reader keeps their place in it.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const TabChain::FocusPlace focus(m_scroll);
    // takeWidget hands ownership of the old column back, so it has to be deleted here.
    QWidget* old = m_scroll->takeWidget();
    m_scroll->setWidget(buildDetails());
    // It is deleted later, once control returns to the event loop, rather than while this call may
    // still be inside its event handling.
    if (old)
        old->deleteLater();
    // Made anew, the details join the end of the Tab chain: they are put back before the footer, each
    // disclosure's rows after its title.
    TabChain::precede(m_edit, TabChain::stops(m_scroll->widget()));
    m_states->setCurrentWidget(m_present);
    // Icons are tinted for the current palette only after the new widgets exist, since applyIcons
    // finds them by object name.
    applyIcons();
    // The new column gets its height before the scroll value is restored; otherwise the bar's
    // range could be stale and clamp the value.
    m_scroll->widget()->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // Focus is put back only after the new widgets are in place and visible.
    focus.restore(m_scroll);
}

QWidget* PortfolioInspectorPanel::buildDetails()
{
    // Only reached after refresh has checked removed(), so the domain is present.
    const OwnedDomain& domain = *m_content.domain;
    const int inset = m_presentation == Presentation::inspector ? 17 : 23;
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("inspectorDetails"));
    details->setFont(callout(font()));
    details->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(16);

    column->addWidget(buildIdentity(details));
    column->addWidget(AppArtwork::divider(details));

    // Renewal.
    QList<QWidget*> renewal;
    auto* expiry = new ValueLine(QStringLiteral("Vencimento"), m_content.expiryText, details);
    expiry->setObjectName(QStringLiteral("expiryLine"));
    renewal.append(expiry);
    // The symbol name is kept as a property and its pixmap is drawn later in applyIcons, so a
    // palette change can redraw it in the right tint.
    if (m_content.due) {
        auto* hint = new QWidget(details);
        hint->setObjectName(QStringLiteral("dueHint"));
        hint->setProperty("symbol", m_content.due->symbol);
        hint->setAccessibleName(m_content.due->accessibleName);
        auto* row = new QHBoxLayout(hint);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* symbol = new QLabel(hint);
        symbol->setObjectName(QStringLiteral("dueSymbol"));
        auto* text = new QLabel(m_content.due->text, hint);
        text->setObjectName(QStringLiteral("dueText"));
        text->setFont(caption(details->font()));
        const auto tone = m_content.due->tone == PortfolioInspectorContent::Tone::overdue
                              ? AppArtwork::Tone::error
                              : AppArtwork::Tone::secondary;
        AppArtwork::setTone(text, tone);
        row->addWidget(symbol);
        row->addWidget(text);
        row->addStretch(1);
        renewal.append(hint);
    }
    auto* cost = new ValueLine(QStringLiteral("Custo anual"), m_content.annualCost, details);
    cost->setObjectName(QStringLiteral("costLine"));
    renewal.append(cost);
    auto* mode = new ValueLine(QStringLiteral("Modalidade"), m_content.renewalMode, details);
    mode->setObjectName(QStringLiteral("modeLine"));
    renewal.append(mode);
    // section reparents the renewal widgets into its own box; details is only their first parent.
    column->addWidget(section(QStringLiteral("Renovação"), renewal, details));

    // Account, notes and nameservers each appear, with a divider before them, only when they have
    // content.
    if (m_content.account) {
        column->addWidget(AppArtwork::divider(details));
        auto* account = new ValueLine(QStringLiteral("Conta"), *m_content.account, details);
        account->setObjectName(QStringLiteral("accountLine"));
        column->addWidget(account);
    }

    if (!domain.notes.isEmpty()) {
        column->addWidget(AppArtwork::divider(details));
        QLabel* notes = selectableLabel(domain.notes, details, true);
        notes->setObjectName(QStringLiteral("notesText"));
        column->addWidget(section(QStringLiteral("Notas"), {notes}, details));
    }

    if (!domain.nameservers.isEmpty()) {
        column->addWidget(AppArtwork::divider(details));
        auto* servers = new QWidget(details);
        auto* rows = new QVBoxLayout(servers);
        rows->setContentsMargins(0, 5, 0, 0);
        rows->setSpacing(5);
        // Uses the system fixed-width font at the details' point size, so the nameserver
        // characters align in columns at the callout size.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(details->font().pointSizeF());
        for (const QString& server : domain.nameservers) {
            QLabel* row = selectableLabel(server, servers, true);
            row->setObjectName(QStringLiteral("nameserverRow"));
            row->setFont(mono);
            rows->addWidget(row);
        }
        // m_dnsExpanded goes by reference: the disclosure writes it on each toggle, so the open
        // state survives the next rebuild.
        column->addWidget(disclosure(details, QStringLiteral("dnsGroup"),
                                     QStringLiteral("Servidores DNS (%1)").arg(domain.nameservers.size()),
                                     m_dnsExpanded, servers));
    }

    column->addWidget(AppArtwork::divider(details));
    if (m_content.payments.isEmpty()) {
        auto* none =
            new ValueLine(QStringLiteral("Pagamentos"), QStringLiteral("Nenhum registrado"), details);
        none->setObjectName(QStringLiteral("paymentsLine"));
        column->addWidget(none);
    } else {
        auto* list = new QWidget(details);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 5, 0, 0);
        rows->setSpacing(9);
        for (const PortfolioInspectorContent::PaymentRow& payment : std::as_const(m_content.payments)) {
            auto* row = new QWidget(list);
            row->setObjectName(QStringLiteral("paymentRow"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            // The value line takes the row's stretch, so the edit button keeps its own size at the
            // right edge.
            line->addWidget(new ValueLine(payment.day, payment.amount, row), 1, Qt::AlignVCenter);
            auto* edit = new QPushButton(row);
            edit->setObjectName(QStringLiteral("editPayment"));
            edit->setProperty("symbol", QStringLiteral("pencil"));
            edit->setAccessibleName(payment.accessibleName);
            edit->setToolTip(QStringLiteral("Editar pagamento"));
            edit->setAutoDefault(false);
            // The payment is copied into the lambda, because m_content and its rows are replaced
            // on the next refresh.
            const Payment stored = payment.payment;
            connect(edit, &QPushButton::clicked, this, [this, stored] {
                if (!m_sheet)
                    openSheet(new PaymentSheetDialog(m_store, stored, this));
            });
            line->addWidget(edit, 0, Qt::AlignVCenter);
            rows->addWidget(row);
        }
        column->addWidget(disclosure(details, QStringLiteral("paymentsGroup"),
                                     QStringLiteral("Pagamentos (%1)").arg(m_content.payments.size()),
                                     m_historyExpanded, list));
    }
    column->addStretch(1);
    return details;
}

QWidget* PortfolioInspectorPanel::buildIdentity(QWidget* parent)
{
    const OwnedDomain& domain = *m_content.domain;
    auto* identity = new QWidget(parent);
    identity->setObjectName(QStringLiteral("identity"));
    auto* column = new QVBoxLayout(identity);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* mark = new DomainMark(domain.name, identity);
    mark->setFixedSize(DomainMark::side, DomainMark::side);
    top->addWidget(mark);
    top->addStretch(1);
    auto* copy = new QToolButton(identity);
    copy->setObjectName(QStringLiteral("copyName"));
    copy->setProperty("symbol", QStringLiteral("doc.on.doc"));
    copy->setAutoRaise(true);
    copy->setIconSize(QSize(16, 16));
    copy->setToolTip(QStringLiteral("Copiar nome do domínio"));
    copy->setAccessibleName(QStringLiteral("Copiar nome do domínio"));
    connect(copy, &QToolButton::clicked, this, &PortfolioInspectorPanel::copyName);
    top->addWidget(copy);
    column->addLayout(top);

    QLabel* name = selectableLabel(domain.name, identity, true);
    name->setObjectName(QStringLiteral("domainName"));
    // parent is the details widget, already in the callout font, so the name is 1.3 times the
    // callout size rather than the panel's font.
    name->setFont(title3(parent->font()));
    name->setAccessibleDescription(QStringLiteral("Título"));
    column->addWidget(name);
    QLabel* provider = selectableLabel(m_content.providerText, identity, true);
    provider->setObjectName(QStringLiteral("providerText"));
    AppArtwork::setTone(provider, AppArtwork::Tone::secondary);
    column->addWidget(provider);
    column->addWidget(new ProviderPortalLink(m_store, domain.provider, identity), 0, Qt::AlignLeft);
    return identity;
}

// expanded must outlive the group, since the toggled lambda captures it by reference; both callers
// pass panel members.
QWidget* PortfolioInspectorPanel::disclosure(QWidget* parent, const QString& name, const QString& title,
                                             bool& expanded, QWidget* content)
{
    auto* group = new QWidget(parent);
    group->setObjectName(name);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* toggle = new QToolButton(group);
    toggle->setObjectName(QStringLiteral("disclosure"));
    toggle->setText(title);
    toggle->setFont(subheadline(parent->font()));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setCheckable(true);
    // The checked state is set before connect, so it sends no toggled signal into the lambda.
    toggle->setChecked(expanded);
    toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    makePlain(toggle);
    column->addWidget(toggle, 0, Qt::AlignLeft);
    // Reparenting moves the content into the group, so it is deleted along with the rest of the
    // column.
    content->setParent(group);
    content->setVisible(expanded);
    column->addWidget(content);
    connect(toggle, &QToolButton::toggled, this, [&expanded, toggle, content](bool open) {
        expanded = open;
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(open);
    });
    return group;
}

// Runs after each rebuild and on palette changes: every icon is coloured from the palette, so all
// of them must be redrawn when it switches.
void PortfolioInspectorPanel::applyIcons()
{
    const QColor secondary = AppArtwork::secondaryText(palette());
    const QColor text = palette().color(QPalette::WindowText);
    // The close button exists only in the inspector presentation.
    if (m_closeButton)
        m_closeButton->setIcon(AppArtwork::symbol(QStringLiteral("xmark.circle.fill"), secondary));
    if (QWidget* details = m_scroll->widget()) {
        for (QToolButton* copy : details->findChildren<QToolButton*>(QStringLiteral("copyName")))
            copy->setIcon(AppArtwork::symbol(QStringLiteral("doc.on.doc"), text));
        for (QPushButton* edit : details->findChildren<QPushButton*>(QStringLiteral("editPayment")))
            edit->setIcon(AppArtwork::symbol(QStringLiteral("pencil"), text));
        if (auto* hint = details->findChild<QWidget*>(QStringLiteral("dueHint"))) {
            const bool overdue =
                m_content.due && m_content.due->tone == PortfolioInspectorContent::Tone::overdue;
            const QColor tint = overdue ? AppArtwork::errorText(palette()) : secondary;
            // The pixmap side is the hint's font height, so the symbol matches the caption text.
            const int side = hint->fontMetrics().height();
            if (auto* symbol = hint->findChild<QLabel*>(QStringLiteral("dueSymbol")))
                symbol->setPixmap(
                    AppArtwork::symbol(hint->property("symbol").toString(), tint).pixmap(side, side));
        }
    }
}

void PortfolioInspectorPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || !m_scroll)
        return;
    applyIcons();
    // A widget under a style sheet keeps the palette it was polished with through a switch between light
    // and dark: the disclosures' titles would stay in the old ink. Setting the sheet again polishes anew.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        // Only buttons whose sheet is exactly plainToolButton() are set again, which covers the
        // close button and the disclosures and leaves any other styled button alone.
        if (button->styleSheet() == plainToolButton())
            button->setStyleSheet(plainToolButton());
    }
}

void PortfolioInspectorPanel::copyName()
{
    // Nothing to copy in the removed state.
    if (!m_content.domain)
        return;
    // The whole clipboard is replaced by the stored name as plain text, nothing else.
    auto* mime = new QMimeData;
    mime->setText(m_content.domain->name);
    // setMimeData takes ownership of mime, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void PortfolioInspectorPanel::openSheet(QDialog* dialog)
{
    // m_sheet is set before open so the buttons' checks see it at once; finished clears it on
    // either outcome, accepted or rejected.
    m_sheet = dialog;
    // The dialog deletes itself on close, so m_sheet must not be used after finished.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Window modal blocks only this window, and open returns at once instead of running a local
    // event loop as exec would.
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this] { m_sheet = nullptr; });
    dialog->open();
}
