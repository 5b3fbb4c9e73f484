#pragma once

#include "finance/FinanceSheet.h"

class LibraryStore;
class QDialog;
class QWidget;

namespace FinanceSheetDialog {
// The form of a finance sheet, opened window-modal over `parent`; it deletes itself when closed.
QDialog* present(LibraryStore& store, const FinanceSheet& sheet, QWidget* parent);
} // namespace FinanceSheetDialog
