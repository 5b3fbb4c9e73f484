/*
 * Presents the batch's rows to a view as a two-level tree. The top items are the non-empty
 * sections, in the order found, manual, ignored, and each section's children are positions into
 * the batch's list, kept ascending. An index's internal id tells the levels apart: 0 for a
 * section, the group plus one for a row, so parent() can find the section from the group alone. A
 * reset from the batch rebuilds everything, rowChanged repaints a row or moves it to another
 * section, and changed() refreshes the check states when a pass starts or ends. m_groupOf
 * remembers the group each row was last shown in, which is how a move finds its source section.
 */
#include "entry/RegistrationBatchModel.h"

#include "entry/RegistrationBatch.h"

namespace {

using Group = RegistrationBatchRow::Group;

// Child indexes carry their section's group, plus one so that 0 marks a section.
quintptr sectionTag(Group group)
{
    // Adding one keeps every child tag away from the 0 that marks a section.
    return quintptr(group) + 1;
}

} // namespace

RegistrationBatchModel::RegistrationBatchModel(RegistrationBatch& batch, QObject* parent)
    : QAbstractItemModel(parent), m_batch(batch)
{
    // The reset begins before the batch swaps its list, so views drop their old indexes first.
    connect(&batch, &RegistrationBatch::rowsAboutToReset, this, &RegistrationBatchModel::beginResetModel);
    connect(&batch, &RegistrationBatch::rowsReset, this, [this] {
        // The sections are rebuilt from the batch's new list before the reset ends.
        rebuild();
        endResetModel();
    });
    connect(&batch, &RegistrationBatch::rowChanged, this, &RegistrationBatchModel::rowChanged);
    connect(&batch, &RegistrationBatch::changed, this, [this] {
        // The lock of the checkboxes follows the pass.
        if (m_locked == m_batch.isQuerying())
            return;
        // Only a change of the querying state sends the check role again for every child, so views
        // repaint checkboxes whose checkable flag follows canToggle.
        m_locked = m_batch.isQuerying();
        for (int s = 0; s < m_sections.size(); ++s) {
            if (!m_sections[s].rows.isEmpty())
                emit dataChanged(index(0, 0, index(s, 0)),
                                 index(int(m_sections[s].rows.size()) - 1, 0, index(s, 0)),
                                 {Qt::CheckStateRole});
        }
    });
    rebuild();
}

void RegistrationBatchModel::rebuild()
{
    const QList<RegistrationBatchRow>& rows = m_batch.rows();
    m_groupOf.clear();
    m_groupOf.reserve(rows.size());
    // There is one bucket per group, indexed by the group's value. Filling them in list order
    // leaves each section's positions ascending, which the lower_bound lookups below rely on.
    QList<int> byGroup[3];
    for (int i = 0; i < rows.size(); ++i) {
        const Group group = rows[i].group();
        m_groupOf.append(group);
        byGroup[int(group)].append(i);
    }
    m_sections.clear();
    // This is the fixed section order, and a group with no rows gets no section.
    for (Group group : {Group::found, Group::manual, Group::ignored}) {
        if (!byGroup[int(group)].isEmpty())
            m_sections.append({group, std::move(byGroup[int(group)])});
    }
}

int RegistrationBatchModel::sectionPosition(Group group) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        if (m_sections[s].group == group)
            return s;
    }
    // Returns -1 when that group has no section shown.
    return -1;
}

int RegistrationBatchModel::sectionInsertPosition(Group group) const
{
    int s = 0;
    // This relies on the groups' values rising in the same order rebuild() lists them. Example:
    // with found and ignored shown, manual stops before ignored, at position 1.
    while (s < m_sections.size() && int(m_sections[s].group) < int(group))
        ++s;
    return s;
}

void RegistrationBatchModel::rowChanged(int row)
{
    // Ignores a position outside either the list last built or the batch's current list.
    if (row < 0 || row >= m_groupOf.size() || row >= m_batch.rows().size())
        return;
    const Group before = m_groupOf[row];
    const Group after = m_batch.rows()[row].group();
    if (before == after) {
        // The row stays in its group, so a single dataChanged for all roles is enough.
        const QModelIndex changed = indexOfRow(row);
        emit dataChanged(changed, changed);
        return;
    }

    // Moved, not taken out and put back, so that the ring and the highlight go with it: into its new
    // section, made first when missing; out of its old one, which goes away once empty.
    if (sectionPosition(after) < 0) {
        const int at = sectionInsertPosition(after);
        beginInsertRows({}, at, at);
        // The new section starts empty, so the lookup of `to` below finds it.
        m_sections.insert(at, {after, {}});
        endInsertRows();
    }
    // `from` is looked up after any insertion, because a section inserted before the old one
    // shifts its position.
    const int from = sectionPosition(before);
    const int to = sectionPosition(after);
    QList<int>& oldRows = m_sections[from].rows;
    QList<int>& newRows = m_sections[to].rows;
    const int oldPosition = int(std::lower_bound(oldRows.cbegin(), oldRows.cend(), row) - oldRows.cbegin());
    // Both lists are ascending, so lower_bound finds the row in its old section and its place in
    // the new one. Example: row 4 going into a section holding 2 and 7 lands at position 1.
    const int newPosition = int(std::lower_bound(newRows.cbegin(), newRows.cend(), row) - newRows.cbegin());
    beginMoveRows(index(from, 0), oldPosition, oldPosition, index(to, 0), newPosition);
    oldRows.removeAt(oldPosition);
    newRows.insert(newPosition, row);
    // Updated before endMoveRows, so views reacting to the move already see the row's new group
    // through indexOfRow.
    m_groupOf[row] = after;
    endMoveRows();
    // An old section left empty by the move is removed after it.
    if (m_sections[from].rows.isEmpty()) {
        beginRemoveRows({}, from, from);
        m_sections.removeAt(from);
        endRemoveRows();
    }
}

QModelIndex RegistrationBatchModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // Top-level rows are sections, tagged 0.
    if (!parent.isValid())
        return row < m_sections.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Only a section can be a parent; a row index has no children.
    if (parent.internalId() != 0 || parent.row() >= m_sections.size())
        return {};
    const Section& section = m_sections[parent.row()];
    return row < section.rows.size() ? createIndex(row, 0, sectionTag(section.group)) : QModelIndex();
}

QModelIndex RegistrationBatchModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The tag minus one gives back the group, whose section is looked up again. This keeps parents
    // right after sections are inserted or removed.
    const int s = sectionPosition(Group(child.internalId() - 1));
    return s < 0 ? QModelIndex() : createIndex(s, 0, quintptr(0));
}

int RegistrationBatchModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_sections.size());
    // Only column 0 of a section has children.
    if (parent.column() != 0 || parent.internalId() != 0 || parent.row() >= m_sections.size())
        return 0;
    return int(m_sections[parent.row()].rows.size());
}

int RegistrationBatchModel::columnCount(const QModelIndex& parent) const
{
    // Row items have no columns beneath them; the root and the sections have one.
    return parent.isValid() && parent.internalId() != 0 ? 0 : 1;
}

QModelIndex RegistrationBatchModel::indexOfRow(int row) const
{
    if (row < 0 || row >= m_groupOf.size())
        return {};
    const int s = sectionPosition(m_groupOf[row]);
    if (s < 0)
        return {};
    const QList<int>& rows = m_sections[s].rows;
    const auto it = std::lower_bound(rows.cbegin(), rows.cend(), row);
    // A row missing from its recorded section gives an invalid index instead of a wrong one.
    if (it == rows.cend() || *it != row)
        return {};
    return createIndex(int(it - rows.cbegin()), 0, sectionTag(m_sections[s].group));
}

QStringList RegistrationBatchModel::sectionTitles() const
{
    QStringList titles;
    for (const Section& section : m_sections)
        titles << groupTitle(section.group);
    return titles;
}

QVariant RegistrationBatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    // A section heading answers only its title and the two structural roles.
    if (index.internalId() == 0) {
        const Section& section = m_sections[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return groupTitle(section.group);
        case sectionRole:
            return true;
        case rowRole:
            return -1;
        default:
            return {};
        }
    }
    const QModelIndex sectionIndex = parent(index);
    // The child's row within its section maps back to the row's position in the batch's list.
    const int row = m_sections[sectionIndex.row()].rows[index.row()];
    const RegistrationBatchRow& item = m_batch.rows()[row];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item.name;
    case Qt::AccessibleTextRole:
        return QStringLiteral("Selecionar ") + item.name;
    case Qt::AccessibleDescriptionRole:
    case captionRole:
        return item.caption();
    case Qt::CheckStateRole:
        return item.selected ? Qt::Checked : Qt::Unchecked;
    case rowRole:
        return row;
    case sectionRole:
        return false;
    case busyRole:
        // With no pass running, queryingID is empty and equals no row's id.
        return m_batch.queryingID() == item.id;
    case markRole:
        return item.hasMark();
    default:
        return {};
    }
}

bool RegistrationBatchModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.model() != this || index.internalId() == 0)
        return false;
    // The toggle goes to the batch by list position. The batch's rowChanged then repaints the row,
    // so no dataChanged is sent here.
    const int row = index.data(rowRole).toInt();
    if (!m_batch.canToggle(row))
        return false;
    m_batch.setSelected(row, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags RegistrationBatchModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    // A section's title is not enabled, so that the arrow keys, and the first row made current when the list
    // takes the focus, pass over it.
    if (index.internalId() == 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Checkable only while the batch allows toggling: never during a pass and never for an ignored
    // row.
    if (m_batch.canToggle(index.data(rowRole).toInt()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
