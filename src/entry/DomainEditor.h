#pragma once

#include "core/LibraryData.h"
#include "shell/SheetDialog.h"

#include <optional>

class BusyIndicatorWidget;
class DomainEditorModel;
class FormSectionWidget;
class GrowingTextWidget;
class LibraryStore;
class MessageLineWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RegistrationLookupSeam;

// The sheet that adds one domain, or edits one, with a registry lookup. Its rules live in
// DomainEditorModel; this view binds controls to it. Any closing cancels the running lookup.
class DomainEditor : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{510, 598};

    // `domain` absent: adding, with `initialName` in the name field. Lookups go through `lookup`, or the
    // installed seam when null.
    DomainEditor(LibraryStore& store, const std::optional<OwnedDomain>& domain,
                 const QString& initialName = {}, QWidget* parent = nullptr,
                 RegistrationLookupSeam* lookup = nullptr);
    ~DomainEditor() override;

    // Opens a window-modal sheet over `parent` that deletes itself when closed.
    static DomainEditor* present(LibraryStore& store, const std::optional<OwnedDomain>& domain,
                                 const QString& initialName, QWidget* parent);

    DomainEditorModel& model() const { return *m_model; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void save();

    DomainEditorModel* m_model;
    FormSectionWidget* m_identity;
    QLineEdit* m_name;
    BusyIndicatorWidget* m_busy;
    QPushButton* m_lookupButton;
    MessageLineWidget* m_feedback;
    QLineEdit* m_provider;
    FormSectionWidget* m_renewal;
    QCheckBox* m_hasExpiry;
    QDateEdit* m_expiry;
    QLineEdit* m_cost;
    QComboBox* m_currency;
    QCheckBox* m_autoRenew;
    GrowingTextWidget* m_notes;
    FormSectionWidget* m_nameserverSection;
    QLabel* m_nameservers;
    MessageLineWidget* m_error;
    QPushButton* m_primary;
    bool m_shownOnce = false;
};
