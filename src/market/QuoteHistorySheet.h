#pragma once

#include "market/QuoteHistory.h"
#include "shell/SheetDialog.h"

class QLabel;
class QVBoxLayout;

// The window-modal sheet "Histórico de preços" of one price series: every observation, newest first,
// with its prices, origin and source, and a trash button on the prices noted by hand. It follows the
// published library, so a deletion or its undo shows at once.
class QuoteHistorySheet : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize{470, 300};
    static constexpr QSize idealSheetSize{470, 360};

    QuoteHistorySheet(LibraryStore& store, const PriceQuote& quote, QWidget* parent = nullptr);

    // Opens the sheet window-modal over `parent`; it deletes itself when closed.
    static QuoteHistorySheet* present(LibraryStore& store, const PriceQuote& quote, QWidget* parent);

    const QuoteHistory& history() const { return m_history; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void confirmDeletion(const PriceQuote& record);

    QuoteHistory m_history;
    QVBoxLayout* m_rows;
    QLabel* m_error;
};
