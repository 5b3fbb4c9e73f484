#pragma once

#include "entry/RegistrationBatchRow.h"

#include <QAbstractItemModel>

class RegistrationBatch;

// The review list as a two-level model: the sections that hold rows, in their fixed order, each with
// its rows in list order. Follows the batch row by row, so a lookup answer moves one row between
// sections without rebuilding the list.
class RegistrationBatchModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        captionRole = Qt::UserRole + 1,
        // The row's position in the batch's list; -1 for a section.
        rowRole,
        // True for a section heading.
        sectionRole,
        // True while the row is being looked up.
        busyRole,
        // True when the row shows the "Registro confirmado" mark.
        markRole,
    };

    explicit RegistrationBatchModel(RegistrationBatch& batch, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The index of a row of the batch's list.
    QModelIndex indexOfRow(int row) const;
    // The titles of the sections shown, in order.
    QStringList sectionTitles() const;

private:
    struct Section {
        RegistrationBatchRow::Group group;
        QList<int> rows;
    };

    void rebuild();
    void rowChanged(int row);
    int sectionPosition(RegistrationBatchRow::Group group) const;
    // Where a section of that group goes among the ones shown.
    int sectionInsertPosition(RegistrationBatchRow::Group group) const;

    RegistrationBatch& m_batch;
    QList<Section> m_sections;
    QList<RegistrationBatchRow::Group> m_groupOf;
    bool m_locked = false;
};
