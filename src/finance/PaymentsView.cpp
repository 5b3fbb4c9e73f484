/*
 * Builds the payments page: a header with the register button, search and year filters, a totals
 * box, and a list panel that swaps to an empty state. Search keystrokes, year choices, library
 * changes and a changed review day all run evaluate, which keeps the payment index while the
 * library's payment list and calendar are unchanged, refreshes the year choices, filters to row
 * positions and hands the index and those positions to the model. Register, edit and add-domain
 * requests all go through openSheet, which opens at most one sheet at a time.
 */
#include "finance/PaymentsView.h"

#include "core/LibraryStore.h"
#include "finance/CurrencySummaryView.h"
#include "finance/FinanceListPanel.h"
#include "finance/FinanceSheetDialog.h"
#include "finance/PaymentHistoryModel.h"
#include "finance/PaymentRowDelegate.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/PageTitle.h"
#include "shell/RingedRow.h"
#include "shell/WorkspaceNavigation.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int inset = 28;
}

PaymentsView::PaymentsView(LibraryStore& store, const WorkspaceNavigation& navigation, QWidget* parent)
    : QWidget(parent), m_store(store), m_navigation(navigation)
{
    setObjectName(QStringLiteral("page-payments"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(inset, 20, inset, 20);
    header->setSpacing(16);
    header->addWidget(new PageTitle(QStringLiteral("Pagamentos"), std::nullopt, this));
    header->addStretch();
    m_register = new QPushButton(QStringLiteral("Registrar pagamento"), this);
    m_register->setObjectName(QStringLiteral("registerPayment"));
    AppArtwork::setButtonSymbol(m_register, QStringLiteral("plus"));
    m_register->setDefault(true);
    m_register->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    connect(m_register, &QPushButton::clicked, this, &PaymentsView::registerPayment);
    header->addWidget(m_register);
    column->addLayout(header);

    auto* filters = new QHBoxLayout;
    filters->setContentsMargins(inset, 0, inset, 18);
    filters->setSpacing(15);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("paymentSearch"));
    m_search->setPlaceholderText(QStringLiteral("Filtrar por domínio, provedor ou fatura"));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The query is stored exactly as typed; PaymentHistory does the matching.
        m_filters.query = text;
        evaluate();
    });
    filters->addWidget(m_search, 1);
    auto* yearRow = new QHBoxLayout;
    yearRow->setSpacing(8);
    auto* yearLabel = new QLabel(QStringLiteral("Ano"), this);
    yearRow->addWidget(yearLabel);
    m_yearPicker = new QComboBox(this);
    m_yearPicker->setObjectName(QStringLiteral("year"));
    m_yearPicker->setAccessibleName(QStringLiteral("Ano"));
    m_yearPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    yearLabel->setBuddy(m_yearPicker);
    connect(m_yearPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = m_yearPicker->itemData(index);
        m_filters.year = value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt;
        evaluate();
    });
    yearRow->addWidget(m_yearPicker);
    filters->addLayout(yearRow);
    column->addLayout(filters);

    auto* totalsRow = new QHBoxLayout;
    totalsRow->setContentsMargins(inset, 0, inset, 15);
    m_totals = new QGroupBox(this);
    m_totals->setObjectName(QStringLiteral("totals"));
    auto* box = new QHBoxLayout(m_totals);
    box->setContentsMargins(10, 10, 10, 10);
    auto* left = new QVBoxLayout;
    left->setSpacing(5);
    auto* caption = new QLabel(QStringLiteral("Total pago"), m_totals);
    AppArtwork::setTone(caption, AppArtwork::Tone::secondary);
    left->addWidget(caption);
    m_summary = new CurrencySummaryView(m_totals);
    left->addWidget(m_summary);
    box->addLayout(left, 1);
    m_count = new QLabel(m_totals);
    m_count->setObjectName(QStringLiteral("paymentCount"));
    AppArtwork::setTone(m_count, AppArtwork::Tone::secondary);
    box->addWidget(m_count, 0, Qt::AlignVCenter);
    totalsRow->addWidget(m_totals);
    column->addLayout(totalsRow);

    m_content = new FinanceListPanel(QStringLiteral("payments"), QStringLiteral("paymentsEmpty"),
                                     QStringLiteral("creditcard"), inset, this);
    m_model = new PaymentHistoryModel(this);
    m_list = m_content->list();
    m_list->setAccessibleName(QStringLiteral("Pagamentos"));
    m_list->setModel(m_model);
    RingedRow::follow(m_list, PaymentHistoryModel::PaymentIdRole);
    m_delegate = new PaymentRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // Valid because the delegate's sizeHint ignores the index and gives every row the same height.
    m_list->setUniformItemSizes(true);
    // Rows are never selected; they act through the panel's rowActivated or the pencil button.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_content, &FinanceListPanel::rowActivated, this, &PaymentsView::editRow);
    connect(m_delegate, &PaymentRowDelegate::editClicked, this,
            [this](const QModelIndex& i) { editRow(i.row()); });
    m_empty = m_content->empty();
    m_emptyAction = m_content->emptyAction();
    connect(m_emptyAction, &QPushButton::clicked, this, [this] {
        // Clearing the filters: the fields are reset with their signals blocked so evaluate runs
        // once, after m_filters is already empty, instead of once per field.
        if (m_filters.active()) {
            m_filters = {};
            const QSignalBlocker quietSearch(m_search);
            const QSignalBlocker quietYear(m_yearPicker);
            m_search->clear();
            m_yearPicker->setCurrentIndex(0);
            evaluate();
        } else {
            // With no filter active, the visible button reads "Adicionar domínio" and opens the
            // new-domain sheet.
            openSheet(FinanceSheet::newDomain());
        }
    });
    column->addWidget(m_content, 1);

    connect(&m_store, &LibraryStore::dataChanged, this, &PaymentsView::evaluate);
    connect(&m_navigation, &WorkspaceNavigation::stateChanged, this, [this] {
        // Only a change of review day since the last evaluate re-runs it; other navigation changes
        // leave the list alone.
        if (m_navigation.reviewDay() != m_evaluatedDay)
            evaluate();
    });
    evaluate();
}

PaymentsView::~PaymentsView() = default;

void PaymentsView::setYearChoices(const QList<int>& years)
{
    // A chosen year that no payment has any longer returns to every year; not on the first showing.
    if (m_years && *m_years != years)
        m_filters.year = PaymentHistory::keptYear(m_filters.year, years);
    // Same years with a filled picker: nothing to rebuild, and the current choice stays.
    if (m_years == years && m_yearPicker->count() > 0)
        return;
    m_years = years;
    // Rebuilding fires currentIndexChanged, which would call evaluate from inside evaluate; the
    // blocker prevents that.
    const QSignalBlocker quiet(m_yearPicker);
    m_yearPicker->clear();
    m_yearPicker->addItem(QStringLiteral("Todos"));
    for (const int year : years)
        m_yearPicker->addItem(QString::number(year), year);
    const int chosen = m_filters.year ? m_yearPicker->findData(*m_filters.year) : 0;
    m_yearPicker->setCurrentIndex(std::max(0, chosen));
}

void PaymentsView::evaluate()
{
    const LibraryData& library = m_store.data();
    const Calendar calendar = Calendar::current();
    m_evaluatedDay = m_navigation.reviewDay();
    m_register->setEnabled(!library.domains.isEmpty());
    // A new Index is built only when the library's payment list or the calendar differs; every
    // keystroke otherwise reuses the prepared one.
    if (!m_index || !m_index->isFor(library.payments, calendar))
        m_index = std::make_shared<const PaymentHistory::Index>(library.payments, calendar);
    // Year choices are refreshed before filtering, so a year that has vanished is dropped from
    // m_filters before filtered runs.
    setYearChoices(m_index->years());

    std::vector<qsizetype> shown = m_index->filtered(m_filters);
    const bool empty = shown.empty();
    // The totals box is hidden when nothing is shown; its texts are only updated when it is
    // visible.
    m_totals->setVisible(!empty);
    if (!empty) {
        m_summary->setTotals(m_index->totals(shown));
        m_count->setText(PaymentHistory::countText(qsizetype(shown.size())));
    }
    // The model shares the index, so its row positions stay valid against that very list even
    // after m_index is later replaced.
    m_model->setPayments(m_index, std::move(shown));
    if (empty) {
        const PaymentHistory::EmptyState state = PaymentHistory::emptyState(library, m_filters);
        m_empty->setTitle(state.title);
        m_empty->setDescription(state.description);
        m_emptyAction->setVisible(state.action != PaymentHistory::EmptyState::Action::none);
        // Only two texts exist; when the state has no action the button is hidden, so its text
        // does not matter.
        m_emptyAction->setText(state.action == PaymentHistory::EmptyState::Action::clearFilters
                                   ? QStringLiteral("Limpar filtros")
                                   : QStringLiteral("Adicionar domínio"));
    }
    m_content->showList(!empty);
}

void PaymentsView::openSheet(const FinanceSheet& sheet)
{
    // While a sheet is held in m_sheet, further requests are ignored.
    if (m_sheet)
        return;
    m_sheet = FinanceSheetDialog::present(m_store, sheet, this);
}

void PaymentsView::registerPayment()
{
    // The register button is disabled without domains too; this keeps the shortcut path or any
    // other caller from opening a sheet with no domain to pay for.
    if (m_store.data().domains.isEmpty())
        return;
    openSheet(PaymentHistory::registerSheet(m_store.data().domains));
}

void PaymentsView::editRow(int row)
{
    // A row without a payment, such as one gone after a reset, opens nothing.
    if (const Payment* payment = m_model->payment(row))
        openSheet(FinanceSheet::correct(*payment));
}
