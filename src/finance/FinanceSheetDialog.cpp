/*
 * Maps each finance sheet kind to its form: a payment sheet for record, correct and choose, a
 * domain editor for domain and newDomain. Each dialog carries the sheet's id, deletes itself on
 * close and opens window-modal without blocking the caller.
 */
#include "finance/FinanceSheetDialog.h"

#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"

QDialog* FinanceSheetDialog::present(LibraryStore& store, const FinanceSheet& sheet, QWidget* parent)
{
    QDialog* dialog = nullptr;
    switch (sheet.kind) {
    case FinanceSheet::Kind::record:
        dialog = new PaymentSheetDialog(store, *sheet.ownedDomain(), parent);
        break;
    case FinanceSheet::Kind::domain:
        dialog = new DomainEditor(store, *sheet.ownedDomain(), QString(), parent);
        break;
    case FinanceSheet::Kind::correct:
        dialog = new PaymentSheetDialog(store, *sheet.payment(), parent);
        break;
    case FinanceSheet::Kind::newDomain:
        dialog = new DomainEditor(store, std::nullopt, QString(), parent);
        break;
    case FinanceSheet::Kind::choose:
        dialog = new PaymentSheetDialog(store, parent);
        break;
    }
    // The sheet's id stays readable on the dialog as its financeSheet property.
    dialog->setProperty("financeSheet", sheet.id());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once; the pointer returned is valid only until the dialog closes and
    // deletes itself.
    dialog->open();
    return dialog;
}
