#pragma once

#include "brief/IntelligenceAvailability.h"
#include "market/QuoteEditorModel.h"
#include "shell/SheetDialog.h"

#include <functional>
#include <optional>

class BusyIndicatorWidget;
class LibraryStore;
class MessageLineWidget;
class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QToolButton;
class QVBoxLayout;

// The window-modal sheet "Adicionar preço manual": one provider's first-year and renewal prices for an
// extension, typed by hand or read from a pasted offer link, saved as one manual quote.
class QuoteEditor : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{480, 535};

    // `readPage` reads an offer link (the offer page reader when empty); `didSave` runs after a save,
    // before the sheet closes. `availability` is the model's, asked once when empty.
    QuoteEditor(LibraryStore& store, const QString& tld, QWidget* parent = nullptr,
                QuoteEditorModel::ReadPage readPage = {}, std::function<void()> didSave = {},
                std::optional<IntelligenceAvailability> availability = std::nullopt);
    ~QuoteEditor() override;

    // Opens the sheet window-modal over `parent`; it deletes itself when closed.
    static QuoteEditor* present(LibraryStore& store, const QString& tld, QWidget* parent,
                                std::function<void()> didSave = {});

    QuoteEditorModel* model() const { return m_model; }

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field(const char* name, const QString& title, const QString& placeholder, QWidget* parent);
    QLabel* heading(const QString& text, QWidget* parent);
    void render();
    void renderFeedback();
    void renderEvidence(const QStringList& excerpts);
    void updateCompletions();
    void showCompletions();
    void save();

    QuoteEditorModel* m_model;
    std::function<void()> m_didSave;

    QLineEdit* m_link;
    QPushButton* m_read;
    QLabel* m_hint;
    QWidget* m_reading;
    MessageLineWidget* m_failure;
    QWidget* m_found;
    QLabel* m_foundIcon;
    QLabel* m_foundLabel;
    QLabel* m_note;
    QLabel* m_preview;
    QPushButton* m_replace;
    QToolButton* m_evidenceToggle;
    QWidget* m_evidence;
    QVBoxLayout* m_evidenceColumn;
    QStringList m_shownExcerpts;

    QLineEdit* m_provider;
    QCompleter* m_completer;
    QStringListModel* m_completions;
    QString m_completionsFor;
    QLineEdit* m_registration;
    QComboBox* m_currency;
    QCheckBox* m_sameRenewal;
    QLineEdit* m_renewal;
    MessageLineWidget* m_error;
    QPushButton* m_save;
};
