/*
 * Builds the renewals page and keeps it in step with the library. The constructor lays out a
 * header with the export menu, a forecast card, the period picker and the agenda list, and wires
 * their signals. evaluate builds one RenewalAgenda and pushes it into every part of the page. It
 * runs at construction, on each library change, on each period change, and when the navigation's
 * review day differs from the last one evaluated. Row actions, the context menu and the
 * empty-state button open at most one finance sheet at a time through openSheet, while the export
 * builds its own agenda when it runs.
 */
#include "finance/RenewalsView.h"

#include "core/LibraryStore.h"
#include "core/ProviderPortal.h"
#include "finance/CurrencySummaryView.h"
#include "finance/FinanceListPanel.h"
#include "finance/FinanceSheetDialog.h"
#include "finance/RenewalAgenda.h"
#include "finance/RenewalAgendaModel.h"
#include "finance/RenewalRowDelegate.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/DesktopOpen.h"
#include "shell/FileDialog.h"
#include "shell/MessageDialog.h"
#include "shell/PageTitle.h"
#include "shell/RingedRow.h"
#include "shell/WorkspaceNavigation.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int inset = 28;

QFont sized(QFont font, double factor, QFont::Weight weight)
{
    // Scales the point size and sets the weight on a copy: 1.3 on a 10-point font gives 13 points.
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}
} // namespace

RenewalsView::RenewalsView(LibraryStore& store, const WorkspaceNavigation& navigation,
                           RenewalPeriod initialPeriod, QWidget* parent)
    : QWidget(parent), m_store(store), m_navigation(navigation), m_period(initialPeriod)
{
    setObjectName(QStringLiteral("page-renewals"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(inset, 20, inset, 16);
    header->addWidget(new PageTitle(QStringLiteral("Renovações"), std::nullopt, this));
    header->addStretch();
    m_export = new QToolButton(this);
    m_export->setObjectName(QStringLiteral("exportCalendar"));
    m_export->setText(QStringLiteral("Exportar calendário"));
    m_export->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_export->setPopupMode(QToolButton::InstantPopup);
    AppArtwork::setButtonSymbol(m_export, QStringLiteral("calendar.badge.plus"));
    m_export->setToolTip(QStringLiteral(
        "Exportar vencimentos de hoje em diante, dentro do filtro atual, para um arquivo .ics"));
    auto* menu = new QMenu(m_export);
    // One menu item per reminder choice, each exporting with its own number of days, captured by
    // value.
    for (const int days : RenewalAgenda::reminderChoices()) {
        QAction* item = menu->addAction(RenewalAgenda::reminderLabel(days));
        item->setObjectName(QStringLiteral("remind%1").arg(days));
        connect(item, &QAction::triggered, this, [this, days] { exportCalendar(days); });
    }
    m_export->setMenu(menu);
    header->addWidget(m_export);
    column->addLayout(header);

    auto* forecastRow = new QHBoxLayout;
    forecastRow->setContentsMargins(inset, 0, inset, 14);
    auto* card = new QGroupBox(this);
    card->setObjectName(QStringLiteral("forecast"));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(10, 10, 10, 10);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("Previsão para os próximos 12 meses"), card);
    caption->setFont(sized(font(), 0.9, QFont::Normal));
    AppArtwork::setTone(caption, AppArtwork::Tone::secondary);
    left->addWidget(caption);
    m_summary = new CurrencySummaryView(card);
    left->addWidget(m_summary);
    m_noTotals = new QLabel(QStringLiteral("Sem valores previstos"), card);
    m_noTotals->setObjectName(QStringLiteral("noTotals"));
    m_noTotals->setFont(sized(font(), 1.1, QFont::DemiBold));
    left->addWidget(m_noTotals);
    m_withoutCost = new QLabel(card);
    m_withoutCost->setObjectName(QStringLiteral("withoutCost"));
    m_withoutCost->setFont(sized(font(), 0.85, QFont::Normal));
    AppArtwork::setTone(m_withoutCost, AppArtwork::Tone::secondary);
    left->addWidget(m_withoutCost);
    cardRow->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    m_projected = new QLabel(card);
    m_projected->setObjectName(QStringLiteral("projectedCount"));
    const QFont count = sized(font(), 2.0, QFont::DemiBold);
    m_projected->setFont(count);
    m_projected->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(m_projected, 0, Qt::AlignRight);
    m_projectedCaption = new QLabel(card);
    m_projectedCaption->setObjectName(QStringLiteral("projectedCaption"));
    m_projectedCaption->setFont(sized(font(), 0.85, QFont::Normal));
    AppArtwork::setTone(m_projectedCaption, AppArtwork::Tone::secondary);
    right->addWidget(m_projectedCaption, 0, Qt::AlignRight);
    cardRow->addLayout(right);
    forecastRow->addWidget(card);
    column->addLayout(forecastRow);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(inset, 0, inset, 8);
    heading->setSpacing(8);
    auto* agenda = new QLabel(QStringLiteral("Agenda"), this);
    agenda->setFont(sized(font(), 1.3, QFont::Bold));
    heading->addWidget(agenda);
    heading->addStretch();
    auto* periodLabel = new QLabel(QStringLiteral("Período"), this);
    heading->addWidget(periodLabel);
    m_periodPicker = new QComboBox(this);
    m_periodPicker->setObjectName(QStringLiteral("period"));
    m_periodPicker->setAccessibleName(QStringLiteral("Período"));
    periodLabel->setBuddy(m_periodPicker);
    for (const RenewalPeriod p : RenewalPeriods::allCases())
        m_periodPicker->addItem(RenewalPeriods::label(p), int(p));
    // The picker's items follow the allCases order, so the index of the initial period selects it.
    m_periodPicker->setCurrentIndex(int(RenewalPeriods::allCases().indexOf(m_period)));
    connect(m_periodPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // index is -1 when the combo box has no current item; otherwise the same allCases order
        // turns the index back into a period.
        if (index >= 0)
            setPeriod(RenewalPeriods::allCases().at(index));
    });
    heading->addWidget(m_periodPicker);
    column->addLayout(heading);

    m_content = new FinanceListPanel(QStringLiteral("agenda"), QStringLiteral("agendaEmpty"),
                                     QStringLiteral("calendar"), inset, this);
    m_model = new RenewalAgendaModel(m_store, this);
    m_list = m_content->list();
    m_list->setAccessibleName(QStringLiteral("Agenda"));
    m_list->setModel(m_model);
    m_delegate = new RenewalRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    RingedRow::follow(m_list, RenewalAgendaModel::DomainIdRole);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A request over empty space, or from the keyboard, falls back to the current row.
        const QModelIndex index =
            m_list->indexAt(at).isValid() ? m_list->indexAt(at) : m_list->currentIndex();
        if (QMenu* menu = contextMenu(index.row())) {
            // Each menu deletes itself once closed, since contextMenu builds a new one for every
            // request.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_list->viewport()->mapToGlobal(
                m_list->visualRect(index).contains(at) ? at : m_list->visualRect(index).center()));
        }
    });
    connect(m_content, &FinanceListPanel::rowActivated, this, &RenewalsView::activate);
    connect(m_delegate, &RenewalRowDelegate::actionClicked, this,
            [this](const QModelIndex& index) { activate(index.row()); });
    connect(m_delegate, &RenewalRowDelegate::portalClicked, this,
            [this](const QModelIndex& index) { openPortal(index.row()); });
    m_empty = m_content->empty();
    connect(m_content->emptyAction(), &QPushButton::clicked, this, [this] {
        // Matches the empty-state texts set by evaluate: an empty library offers a new domain;
        // otherwise the button widens the period to all.
        if (m_store.data().domains.isEmpty())
            openSheet(FinanceSheet::newDomain());
        else
            setPeriod(RenewalPeriod::all);
    });
    column->addWidget(m_content, 1);

    connect(&m_store, &LibraryStore::dataChanged, this, &RenewalsView::evaluate);
    connect(&m_navigation, &WorkspaceNavigation::stateChanged, this, [this] {
        // Only a change of the review day re-evaluates; other navigation changes leave the page as
        // it is.
        if (m_navigation.reviewDay() != m_evaluatedDay)
            evaluate();
    });
    evaluate();
}

RenewalsView::~RenewalsView() = default;

void RenewalsView::setPeriod(RenewalPeriod period)
{
    // Returns early for the same period, so neither the picker nor the agenda is touched.
    if (period == m_period)
        return;
    m_period = period;
    // The picker's signal is blocked while it is moved to match, so the change does not come back
    // through the connection above and call setPeriod again.
    const QSignalBlocker quiet(m_periodPicker);
    m_periodPicker->setCurrentIndex(int(RenewalPeriods::allCases().indexOf(period)));
    evaluate();
}

void RenewalsView::evaluate()
{
    const Instant now = Clock::now();
    const Calendar calendar = Calendar::current();
    // Recorded so that the stateChanged handler can tell whether the day has moved since this
    // evaluation.
    m_evaluatedDay = m_navigation.reviewDay();
    const RenewalAgenda agenda(m_store.data(), m_period, now, calendar);

    // The totals and the "Sem valores previstos" label are shown in turn, one visible exactly when
    // the other is hidden.
    const bool hasTotals = !agenda.forecastTotals().isEmpty();
    m_summary->setTotals(agenda.forecastTotals());
    m_summary->setVisible(hasTotals);
    m_noTotals->setVisible(!hasTotals);
    const std::optional<QString> withoutCost = agenda.withoutCostText();
    m_withoutCost->setText(withoutCost.value_or(QString()));
    // The line is hidden when every projected domain has a cost.
    m_withoutCost->setVisible(withoutCost.has_value());
    m_projected->setText(QString::number(agenda.projection().size()));
    m_projectedCaption->setText(agenda.projectedCaption());
    m_export->setEnabled(agenda.canExport());

    // agenda is const, so the model receives a copy and the local agenda can still be read below.
    m_model->setAgenda(agenda);
    // The empty-state texts are set only when the list is empty: with no domains at all it invites
    // adding one, otherwise it offers to show every period.
    if (agenda.ordered().isEmpty()) {
        const bool emptyLibrary = agenda.libraryEmpty();
        m_empty->setTitle(emptyLibrary ? QStringLiteral("Agenda vazia")
                                       : QStringLiteral("Nenhum vencimento neste período"));
        m_content->emptyAction()->setText(emptyLibrary ? QStringLiteral("Adicionar domínio")
                                                       : QStringLiteral("Ver todos os domínios"));
    }
    m_content->showList(!agenda.ordered().isEmpty());
}

void RenewalsView::openSheet(const FinanceSheet& sheet)
{
    // m_sheet is a QPointer, so it becomes null once the open dialog is destroyed, and only then
    // can another sheet open.
    if (m_sheet)
        return;
    m_sheet = FinanceSheetDialog::present(m_store, sheet, this);
}

void RenewalsView::activate(int row)
{
    const OwnedDomain* domain = m_model->domain(row);
    if (!domain)
        return;
    // A dated domain opens the payment form; an undated one opens the domain form, as its "Definir
    // data" button says.
    openSheet(domain->expiry ? FinanceSheet::record(*domain) : FinanceSheet::domain(*domain));
}

void RenewalsView::openPortal(int row)
{
    const OwnedDomain* domain = m_model->domain(row);
    if (!domain)
        return;
    // Nothing opens when the provider has no known address.
    if (const auto address = ProviderPortal::address(m_store, domain->provider))
        DesktopOpen::webAddress(address->url(), this);
}

QMenu* RenewalsView::contextMenu(int row)
{
    const OwnedDomain* found = m_model->domain(row);
    if (!found)
        return nullptr;
    // Copied because the actions' lambdas may run after a later evaluate has replaced the agenda
    // that the pointer points into.
    const OwnedDomain domain = *found;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("agendaMenu"));
    menu->addAction(QStringLiteral("Registrar pagamento"), this,
                    [this, domain] { openSheet(FinanceSheet::record(domain)); });
    if (!domain.provider.isEmpty()) {
        // "Abrir painel" appears only when the provider has a known address.
        if (const auto address = ProviderPortal::address(m_store, domain.provider)) {
            QAction* portal = menu->addAction(
                AppArtwork::symbol(QStringLiteral("arrow.up.right.square")), QStringLiteral("Abrir painel"),
                this, [this, url = address->url()] { DesktopOpen::webAddress(url, this); });
            portal->setToolTip(QStringLiteral("Abrir painel de ") + domain.provider);
        }
    }
    menu->addAction(QStringLiteral("Editar domínio"), this,
                    [this, domain] { openSheet(FinanceSheet::domain(domain)); });
    return menu;
}

void RenewalsView::exportCalendar(int days)
{
    // Ignored while the save dialog of an earlier export is still pending.
    if (m_exporting)
        return;
    const Calendar calendar = Calendar::current();
    // A fresh agenda for the current library and time, using the page's period, rather than the
    // agenda on screen.
    const RenewalAgenda agenda(m_store.data(), m_period, Clock::now(), calendar);
    const QList<OwnedDomain> copies = agenda.exportCopies();
    m_calendarDocument = RenewalAgenda::calendar(copies, days, Clock::now(), calendar);
    m_exporting = true;
    FileDialog::instance().saveCalendar(
        this, QStringLiteral("Exportar calendário"), QStringLiteral("Renovações Kestrivane.ics"),
        [this, document = *m_calendarDocument](const std::optional<QString>& path) {
            // Cleared first, so a cancelled or failed save also allows the next export.
            m_exporting = false;
            if (!path)
                return;
            // write returns a message only on failure, and that message is shown in an alert with
            // a single OK button.
            if (const std::optional<QString> failure = document.write(*path)) {
                AlertMessage alert;
                alert.title = QStringLiteral("Falha ao exportar calendário");
                alert.text = *failure;
                alert.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
                MessageDialog::instance().ask(this, alert);
            }
        });
}
