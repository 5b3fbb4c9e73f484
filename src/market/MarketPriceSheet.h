#pragma once

#include "shell/SheetDialog.h"

class ExtensionPrices;
class LibraryStore;

// "Tarifas por extensão": the prices of one extension in a window-modal sheet, "Concluir" (Esc) to close.
class MarketPriceSheet : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize{600, 400};
    static constexpr QSize idealSheetSize{710, 530};

    MarketPriceSheet(LibraryStore& store, const QString& tld, QWidget* parent = nullptr);

    // Opens a sheet over `parent` that deletes itself when closed.
    static MarketPriceSheet* present(LibraryStore& store, const QString& tld, QWidget* parent);

    ExtensionPrices* prices() const { return m_prices; }

private:
    ExtensionPrices* m_prices;
};
