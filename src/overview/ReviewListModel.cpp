/*
 * Serves the review queue as a flat list in which a header row opens each run of items with one
 * reason. setItems either updates the rows in place, when the ids and reasons match in order, or
 * resets the model and rebuilds two structures. m_rows holds one entry per row, a reason plus an
 * item index or −1 for a header, and m_rowOf maps each id to its row. data, flags and item all
 * read through m_rows, and headers are disabled and have no item.
 */
#include "overview/ReviewListModel.h"

#include "overview/ReviewWorkspace.h"

#include <algorithm>

ReviewListModel::ReviewListModel(QObject* parent) : QAbstractListModel(parent) {}

void ReviewListModel::setItems(const QList<ReviewItem>& items)
{
    // The same domains in the same order: the rows stay, so the current row and the scrolling do too.
    const bool sameRows =
        items.size() == m_items.size() && std::equal(items.cbegin(), items.cend(), m_items.cbegin(),
                                                     [](const ReviewItem& a, const ReviewItem& b) {
                                                         return a.id() == b.id() && a.reason == b.reason;
                                                     });
    if (sameRows) {
        // Identical items: nothing to redraw, so no signal is sent.
        if (items == m_items)
            return;
        m_items = items;
        // dataChanged covers every row, headers included. The guard avoids the invalid range that
        // an empty list would give.
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_items = items;
    m_rows.clear();
    // The reserve allows for every item plus at most one header per reason.
    m_rows.reserve(size_t(items.size()) + ReviewReasons::all.size());
    m_rowOf.clear();
    m_rowOf.reserve(items.size());
    // The queue is ordered by reason first: a header goes wherever the reason changes.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ReviewReason reason = m_items.at(i).reason;
        if (i == 0 || m_items.at(i - 1).reason != reason)
            m_rows.push_back({reason, -1});
        // The row is recorded before the push, so it is the new item's index. For reasons A, A, B
        // the rows are header A, item 0, item 1, header B, item 2, and the ids map to rows 1, 2
        // and 4.
        m_rowOf.insert(m_items.at(i).id(), int(m_rows.size()));
        m_rows.push_back({reason, i});
    }
    endResetModel();
}

int ReviewListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReviewListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const Row& row = m_rows.at(size_t(index.row()));
    const QString title = ReviewReasonText::title(row.reason);
    // A header answers with the reason's title and true for HeaderRole; any other role gets an
    // empty value.
    if (row.item < 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return title;
        case HeaderRole:
            return true;
        case ReasonRole:
            return ReviewReasons::rawValue(row.reason);
        default:
            return {};
        }
    }
    const ReviewItem& item = m_items.at(row.item);
    switch (role) {
    case Qt::DisplayRole:
        return item.domain.name;
    case Qt::AccessibleTextRole:
        // The accessible text reads the name, then the reason's title, then the timing, separated
        // by commas.
        return QStringLiteral("%1, %2, %3").arg(item.domain.name, title, item.timing());
    case HeaderRole:
        return false;
    case DomainIdRole:
        return item.id();
    case TimingRole:
        return item.timing();
    case ReasonRole:
        return ReviewReasons::rawValue(row.reason);
    default:
        return {};
    }
}

Qt::ItemFlags ReviewListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent().isValid() || size_t(index.row()) >= m_rows.size())
        return Qt::NoItemFlags;
    // A header is not enabled either, so that the list's arrow keys pass over it.
    if (m_rows.at(size_t(index.row())).item < 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int ReviewListModel::rowOf(const QUuid& id) const
{
    // Returns −1 for an id that is not in the queue.
    return m_rowOf.value(id, -1);
}

const ReviewItem* ReviewListModel::item(int row) const
{
    // Returns null for a header row and for a row out of range.
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows.at(size_t(row)).item < 0)
        return nullptr;
    return &m_items.at(m_rows.at(size_t(row)).item);
}
