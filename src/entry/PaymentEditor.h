#pragma once

#include "core/LibraryData.h"

#include <QWidget>

class BusyIndicatorWidget;
class FormSectionWidget;
class GrowingTextWidget;
class LibraryStore;
class MessageLineWidget;
class PaymentEditorModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RegistrationLookupSeam;

// The payment form, recording a payment of a domain or correcting a stored one. It lives in a host (a
// sheet, or the chooser's sheet once a domain is chosen) and asks it to close; its rules live in
// PaymentEditorModel. Going away cancels a running registry check.
class PaymentEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize formSize{510, 620};

    // Lookups go through `lookup`, or the installed seam when null.
    PaymentEditor(LibraryStore& store, const OwnedDomain& domain, QWidget* parent = nullptr,
                  RegistrationLookupSeam* lookup = nullptr);
    PaymentEditor(LibraryStore& store, const Payment& payment, QWidget* parent = nullptr,
                  RegistrationLookupSeam* lookup = nullptr);
    ~PaymentEditor() override;

    PaymentEditorModel& model() const { return *m_model; }

signals:
    // Saved or removed (`changed`), or cancelled: the host closes.
    void closeRequested(bool changed);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PaymentEditor(LibraryStore& store, PaymentEditorModel* model, QWidget* parent);
    void build(LibraryStore& store);
    void refresh();
    void save();
    void confirmRemoval();
    void paintRemoveButton();

    PaymentEditorModel* m_model;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_currency = nullptr;
    QDateEdit* m_paidAt = nullptr;
    FormSectionWidget* m_dates = nullptr;
    QCheckBox* m_hasPrevious = nullptr;
    QDateEdit* m_previous = nullptr;
    QDateEdit* m_newExpiry = nullptr;
    BusyIndicatorWidget* m_busy = nullptr;
    QPushButton* m_fetch = nullptr;
    MessageLineWidget* m_registryFeedback = nullptr;
    QLabel* m_previousValue = nullptr;
    QLabel* m_newExpiryValue = nullptr;
    QCheckBox* m_manualCoverage = nullptr;
    QLineEdit* m_coverage = nullptr;
    QLabel* m_estimatedYears = nullptr;
    QLabel* m_annualCost = nullptr;
    GrowingTextWidget* m_notes = nullptr;
    MessageLineWidget* m_error = nullptr;
    QPushButton* m_primary = nullptr;
    QPushButton* m_remove = nullptr;
    bool m_shownOnce = false;
};
