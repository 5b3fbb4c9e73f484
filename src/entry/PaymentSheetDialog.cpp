/*
 * Hosts the payment form in a sheet that starts in one of three ways: the form for a domain, the
 * form for a stored payment, or a domain chooser that is swapped for the form once a domain is
 * chosen. Every path ends in host(), which fits the sheet to the editor and turns its close
 * request into the dialog's result. done() is the one exit, and it cancels the editor's registry
 * check there.
 */
#include "entry/PaymentSheetDialog.h"

#include "entry/ChoosePaymentDomainView.h"
#include "entry/PaymentEditor.h"
#include "entry/PaymentEditorModel.h"

#include <QVBoxLayout>

PaymentSheetDialog::PaymentSheetDialog(QWidget* parent, LibraryStore& store)
    : SheetDialog(parent), m_store(store), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("paymentSheet"));
    // No margins or spacing, so the hosted view fills the whole sheet.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

PaymentSheetDialog::PaymentSheetDialog(LibraryStore& store, const OwnedDomain& domain, QWidget* parent)
    : PaymentSheetDialog(parent, store)
{
    host(new PaymentEditor(store, domain, this));
}

PaymentSheetDialog::PaymentSheetDialog(LibraryStore& store, const Payment& payment, QWidget* parent)
    : PaymentSheetDialog(parent, store)
{
    host(new PaymentEditor(store, payment, this));
}

PaymentSheetDialog::PaymentSheetDialog(LibraryStore& store, QWidget* parent)
    : PaymentSheetDialog(parent, store)
{
    m_chooser = new ChoosePaymentDomainView(store, this);
    m_layout->addWidget(m_chooser);
    setWindowTitle(m_chooser->windowTitle());
    setFixedSize(ChoosePaymentDomainView::viewSize);
    connect(m_chooser, &ChoosePaymentDomainView::cancelRequested, this, &QDialog::reject);
    connect(m_chooser, &ChoosePaymentDomainView::chosen, this, [this](const OwnedDomain& domain) {
        // The chooser goes for good: there is no way back from the form.
        ChoosePaymentDomainView* chooser = m_chooser;
        m_layout->removeWidget(chooser);
        chooser->hide();
        // The deletion is deferred because the chooser is still emitting chosen; removing and
        // hiding it first takes it off the sheet at once.
        chooser->deleteLater();
        m_chooser = nullptr;
        host(new PaymentEditor(m_store, domain, this));
    });
}

PaymentSheetDialog* PaymentSheetDialog::present(PaymentSheetDialog* sheet)
{
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

PaymentEditor* PaymentSheetDialog::editor() const
{
    return m_editor;
}

ChoosePaymentDomainView* PaymentSheetDialog::chooser() const
{
    return m_chooser;
}

void PaymentSheetDialog::host(PaymentEditor* editor)
{
    m_editor = editor;
    m_layout->addWidget(editor);
    setWindowTitle(editor->windowTitle());
    setFixedSize(PaymentEditor::formSize);
    connect(editor, &PaymentEditor::closeRequested, this,
            [this](bool changed) { done(changed ? QDialog::Accepted : QDialog::Rejected); });
    if (isVisible())
        editor->show();
}

void PaymentSheetDialog::done(int result)
{
    if (m_editor)
        m_editor->model().cancelCheck();
    QDialog::done(result);
}
