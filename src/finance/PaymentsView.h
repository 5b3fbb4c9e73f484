#pragma once

#include "finance/FinanceSheet.h"
#include "finance/PaymentHistory.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

class CurrencySummaryView;
class EmptyStateWidget;
class FinanceListPanel;
class LibraryStore;
class PaymentHistoryModel;
class PaymentRowDelegate;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class WorkspaceNavigation;

// "Pagamentos": the payments by year and search text, newest first, with the total paid per currency.
// Everything is evaluated again from the published library, and when the window's day changes.
class PaymentsView : public QWidget {
    Q_OBJECT
public:
    PaymentsView(LibraryStore& store, const WorkspaceNavigation& navigation, QWidget* parent = nullptr);
    ~PaymentsView() override;

    const PaymentHistory::Filters& filters() const { return m_filters; }
    const PaymentHistoryModel& model() const { return *m_model; }
    QLineEdit* searchField() const { return m_search; }
    QDialog* sheet() const { return m_sheet; }
    // "Registrar pagamento": the only domain's form, or the chooser.
    void registerPayment();
    void editRow(int row);

private:
    void evaluate();
    void openSheet(const FinanceSheet& sheet);
    void setYearChoices(const QList<int>& years);

    LibraryStore& m_store;
    const WorkspaceNavigation& m_navigation;
    PaymentHistory::Filters m_filters;
    // The library's payments prepared for the filters, made again when they change.
    std::shared_ptr<const PaymentHistory::Index> m_index;
    std::optional<QList<int>> m_years;
    QPointer<QDialog> m_sheet;
    Instant m_evaluatedDay;

    QPushButton* m_register;
    QLineEdit* m_search;
    QComboBox* m_yearPicker;
    QGroupBox* m_totals;
    CurrencySummaryView* m_summary;
    QLabel* m_count;
    FinanceListPanel* m_content;
    QListView* m_list;
    PaymentHistoryModel* m_model;
    PaymentRowDelegate* m_delegate;
    EmptyStateWidget* m_empty;
    QPushButton* m_emptyAction;
};
