#pragma once

#include "core/LibraryData.h"
#include "shell/SheetDialog.h"

#include <optional>

class LibraryStore;
class QLabel;
class QLineEdit;

// The sheet that edits how the user reaches one provider: the account label and the dashboard address.
class ProviderAccessEditor : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{470, 270};

    // `profile`: the stored profile of that name (LibraryStore::profile), or nothing.
    ProviderAccessEditor(LibraryStore& store, const QString& provider,
                         const std::optional<ProviderAccess>& profile, QWidget* parent = nullptr);

    // Saves and closes; a refusal is shown under the form and the sheet stays open with what was typed.
    void save();

private:
    LibraryStore& m_store;
    QString m_provider;
    // The stored profile as the sheet opened; the store saves only onto it.
    std::optional<ProviderAccess> m_opened;
    QLineEdit* m_account;
    QLineEdit* m_address;
    QLabel* m_feedback;
};
