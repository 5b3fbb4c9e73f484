#pragma once

#include "shell/SheetDialog.h"

class BatchRowDelegate;
class BusyIndicatorWidget;
class LibraryStore;
class MessageLineWidget;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class RegistrationBatch;
class RegistrationBatchModel;
class RegistrationLookupSeam;
class SheetHeaderWidget;

// The sheet that adds many domains at once: pasted lines, reviewed in groups, looked up one at a time
// and added in one change. Its rules live in RegistrationBatch; any closing cancels the running pass.
class BulkDomainEditor : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{565, 550};

    // Lookups go through `lookup`, or the installed seam when null.
    explicit BulkDomainEditor(LibraryStore& store, QWidget* parent = nullptr,
                              RegistrationLookupSeam* lookup = nullptr);
    ~BulkDomainEditor() override;

    RegistrationBatch& batch() const { return *m_batch; }
    RegistrationBatchModel& rowModel() const { return *m_model; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyTextBorder();
    void primary();
    void goBack();
    void expandSections();
    void placeRowIndicator();

    RegistrationBatch* m_batch;
    RegistrationBatchModel* m_model;
    SheetHeaderWidget* m_header;
    QStackedWidget* m_steps;
    QPlainTextEdit* m_text;
    QPushButton* m_consult;
    BusyIndicatorWidget* m_passBusy;
    QPushButton* m_stop;
    QToolButton* m_selection;
    QAction* m_markManual;
    QAction* m_clear;
    QTreeView* m_list;
    BusyIndicatorWidget* m_rowBusy;
    QLineEdit* m_provider;
    MessageLineWidget* m_message;
    QPushButton* m_back;
    QPushButton* m_primary;
    bool m_shownOnce = false;
};
