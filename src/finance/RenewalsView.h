#pragma once

#include "core/RenewalPeriod.h"
#include "finance/CalendarDocument.h"
#include "finance/FinanceSheet.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <optional>

class CurrencySummaryView;
class EmptyStateWidget;
class FinanceListPanel;
class LibraryStore;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QToolButton;
class RenewalAgenda;
class RenewalAgendaModel;
class RenewalRowDelegate;
class WorkspaceNavigation;

// "Renovações": the renewals of a period by month, the 12-month forecast per currency and the calendar
// export. Everything is evaluated again from the published library, and when the window's day changes.
class RenewalsView : public QWidget {
    Q_OBJECT
public:
    RenewalsView(LibraryStore& store, const WorkspaceNavigation& navigation, RenewalPeriod initialPeriod,
                 QWidget* parent = nullptr);
    ~RenewalsView() override;

    RenewalPeriod period() const { return m_period; }
    void setPeriod(RenewalPeriod period);
    const RenewalAgendaModel& model() const { return *m_model; }
    // The form shown, if any.
    QDialog* sheet() const { return m_sheet; }
    const std::optional<CalendarDocument>& calendarDocument() const { return m_calendarDocument; }
    // Prepares the calendar of the listed domains and asks where to save it.
    void exportCalendar(int days);
    // The row's main action, as its button or Return does it.
    void activate(int row);
    QMenu* contextMenu(int row);

private:
    void evaluate();
    void openSheet(const FinanceSheet& sheet);
    void openPortal(int row);

    LibraryStore& m_store;
    const WorkspaceNavigation& m_navigation;
    RenewalPeriod m_period;
    QPointer<QDialog> m_sheet;
    std::optional<CalendarDocument> m_calendarDocument;
    bool m_exporting = false;
    Instant m_evaluatedDay;

    QToolButton* m_export;
    QLabel* m_noTotals;
    CurrencySummaryView* m_summary;
    QLabel* m_withoutCost;
    QLabel* m_projected;
    QLabel* m_projectedCaption;
    QComboBox* m_periodPicker;
    FinanceListPanel* m_content;
    QListView* m_list;
    RenewalAgendaModel* m_model;
    RenewalRowDelegate* m_delegate;
    EmptyStateWidget* m_empty;
};
