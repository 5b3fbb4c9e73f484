/*
 * Builds the window-modal sheet for one extension's prices: a titled body holding an
 * ExtensionPrices table above a stretch. present creates the sheet, opens it and hands it back as
 * a sheet that deletes itself on close.
 */
#include "market/MarketPriceSheet.h"

#include "market/ExtensionPrices.h"
#include "market/MarketTableWidget.h"
#include "shell/PageTitle.h"

#include <QVBoxLayout>

MarketPriceSheet::MarketPriceSheet(LibraryStore& store, const QString& tld, QWidget* parent)
    : SheetDialog(parent)
{
    setObjectName(QStringLiteral("marketPriceSheet"));
    setWindowTitle(QStringLiteral("Tarifas por extensão"));
    setLeastSize(minimumSheetSize);
    resize(idealSheetSize);

    QWidget* content = MarketStyle::sheetBody(this, nullptr, {24, 24, 24, 24});
    // The static_cast relies on sheetBody giving content a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    column->setSpacing(22);
    column->addWidget(new PageTitle(QStringLiteral("Tarifas por extensão"), std::nullopt, content));
    m_prices = new ExtensionPrices(store, tld, content);
    column->addWidget(m_prices);
    // The stretch keeps the table at the top when the sheet is taller than its content.
    column->addStretch(1);
}

MarketPriceSheet* MarketPriceSheet::present(LibraryStore& store, const QString& tld, QWidget* parent)
{
    auto* sheet = new MarketPriceSheet(store, tld, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    // The returned pointer is valid only until the sheet closes, because WA_DeleteOnClose deletes
    // it then.
    return sheet;
}
