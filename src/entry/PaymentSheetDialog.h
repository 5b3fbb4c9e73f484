#pragma once

#include "core/LibraryData.h"
#include "shell/SheetDialog.h"

#include <QPointer>

class ChoosePaymentDomainView;
class LibraryStore;
class PaymentEditor;
class QVBoxLayout;

// The window-modal sheet of the payment form: it hosts one PaymentEditor, or first the domain chooser,
// which it swaps for the form of the chosen domain. Leaving the form closes the whole sheet; any
// closing cancels a running registry check.
class PaymentSheetDialog : public SheetDialog {
    Q_OBJECT
public:
    // Recording a payment of `domain`.
    PaymentSheetDialog(LibraryStore& store, const OwnedDomain& domain, QWidget* parent = nullptr);
    // Correcting the stored `payment`.
    PaymentSheetDialog(LibraryStore& store, const Payment& payment, QWidget* parent = nullptr);
    // Choosing the domain first.
    explicit PaymentSheetDialog(LibraryStore& store, QWidget* parent = nullptr);

    // Opens the sheet window-modal over `parent`; it deletes itself when closed.
    static PaymentSheetDialog* present(PaymentSheetDialog* sheet);

    // Out of line: reading a QPointer needs the complete type, which callers may not include.
    PaymentEditor* editor() const;
    ChoosePaymentDomainView* chooser() const;

    void done(int result) override;

private:
    PaymentSheetDialog(QWidget* parent, LibraryStore& store);
    void host(PaymentEditor* editor);

    LibraryStore& m_store;
    QVBoxLayout* m_layout;
    QPointer<PaymentEditor> m_editor;
    QPointer<ChoosePaymentDomainView> m_chooser;
};
