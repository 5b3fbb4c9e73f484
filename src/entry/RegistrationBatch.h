#pragma once

#include "entry/RegistrationBatchRow.h"
#include "entry/RegistrationLookupSeam.h"

#include <QObject>
#include <memory>
#include <optional>

class LibraryStore;

// The state and operations of the batch addition sheet, without widgets: the pasted text, the rows
// under review, one lookup pass at a time over the seam, the selection commands and the saving.
class RegistrationBatch : public QObject {
    Q_OBJECT
public:
    RegistrationBatch(LibraryStore& store, RegistrationLookupSeam& lookup, QObject* parent = nullptr);
    ~RegistrationBatch() override;

    const QString& input() const { return m_input; }
    const QList<RegistrationBatchRow>& rows() const { return m_rows; }
    const QString& provider() const { return m_provider; }
    const std::optional<QUuid>& queryingID() const { return m_queryingID; }
    bool isReviewed() const { return m_reviewed; }
    const std::optional<QString>& message() const { return m_message; }

    int selectedCount() const;
    bool canSelectManual() const;
    bool isQuerying() const { return m_querying; }
    bool canLookUp() const;
    bool canReview() const;
    bool canClearSelection() const;
    bool canSave() const;
    bool canToggle(int row) const;
    // "Revisar lista" in the entry step, "Adicionar (n)" in the review step.
    QString primaryButtonText() const;

    void setInput(const QString& input);
    void setProvider(const QString& provider);
    // Ignored for a row that cannot be toggled now.
    void setSelected(int row, bool selected);

    // Prepares the rows from the input; the review step follows when there are any.
    void review();
    void back();
    void consult();
    void cancelLookup();
    void markManually();
    void clearSelection();
    // Adds the selected rows in one change; true when the sheet may close, else `message` holds why not.
    bool save();

signals:
    // Anything but the rows' contents changed.
    void changed();
    // The whole list is about to be replaced, then was replaced.
    void rowsAboutToReset();
    void rowsReset();
    // One row's status or selection changed.
    void rowChanged(int row);

private:
    void askNext();
    void answered(int row, const RegistrationLookup::Outcome& outcome);
    void finishPass();

    LibraryStore& m_store;
    RegistrationLookupSeam& m_lookup;
    QString m_input;
    QList<RegistrationBatchRow> m_rows;
    QString m_provider;
    std::unique_ptr<RegistrationLookupSeam::Job> m_job;
    bool m_querying = false;
    QList<int> m_pass;
    qsizetype m_next = 0;
    std::optional<QUuid> m_queryingID;
    bool m_reviewed = false;
    std::optional<QString> m_message;
};
