#pragma once

#include "core/LibraryData.h"
#include "shell/SheetDialog.h"

#include <memory>

class GrowingTextWidget;
class LibraryStore;
class QLabel;
class QLineEdit;
class QPushButton;
class WishEditorModel;

// The sheet that saves one wish: a new one, or a stored one by its name and note. Its rules live in
// WishEditorModel; a failure stays under the form until the next one replaces it.
class WishEditor : public SheetDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 450;
    static constexpr int margin = 24;

    WishEditor(LibraryStore& store, const WishItem& item, QWidget* parent = nullptr);
    ~WishEditor() override;

    const WishEditorModel& model() const { return *m_model; }
    void save();

private:
    void refresh();

    std::unique_ptr<WishEditorModel> m_model;
    QLabel* m_title;
    QLineEdit* m_name;
    GrowingTextWidget* m_notes;
    QLabel* m_error;
    QPushButton* m_save;
};
