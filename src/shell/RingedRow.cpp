#include "shell/RingedRow.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QSet>
#include <QUuid>
#include <optional>
#include <utility>

namespace {

// What the ring was on, noted as it moves and after each new model, since a model may hold its new rows
// already when it says it is about to change.
class RingFollower : public QObject {
public:
    RingFollower(QAbstractItemView* list, int idRole) : QObject(list), m_list(list), m_role(idRole)
    {
        QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::modelReset, this, &RingFollower::rebuilt);
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) {
                    if (m_restoring)
                        return;
                    if (current.isValid()) {
                        m_row = current.row();
                        m_id = current.data(m_role).toUuid();
                    }
                });
        m_ids = ids();
    }

private:
    QHash<QUuid, int> ids() const
    {
        QHash<QUuid, int> out;
        const QAbstractItemModel* model = m_list->model();
        const int rows = model->rowCount();
        out.reserve(rows);
        for (int row = 0; row < rows; ++row)
            out.insert(model->index(row, 0).data(m_role).toUuid(), row);
        return out;
    }

    void rebuilt()
    {
        const QHash<QUuid, int> now = ids();
        const QHash<QUuid, int> before = std::exchange(m_ids, now);
        const int rows = int(now.size());
        // Only where the person is: a list that another control of its window has the focus of (a filter
        // picker, a search field) starts afresh. An alert over the window leaves the list its focus.
        if (rows == 0 || m_list->window()->focusWidget() != m_list)
            return;
        std::optional<int> ring;
        // One record back or new and none gone: an undo or an addition the person just made.
        if (now.size() == before.size() + 1) {
            for (auto it = now.cbegin(); it != now.cend() && !ring; ++it)
                if (!before.contains(it.key()))
                    ring = it.value();
        }
        if (!ring && !m_id.isNull()) {
            const auto kept = now.constFind(m_id);
            ring = kept != now.cend() ? kept.value() : std::min(m_row, rows - 1);
        }
        if (!ring)
            return;
        m_restoring = true;
        const QModelIndex index = m_list->model()->index(*ring, 0);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_restoring = false;
        m_row = *ring;
        m_id = index.data(m_role).toUuid();
    }

    QAbstractItemView* m_list;
    int m_role;
    QHash<QUuid, int> m_ids;
    int m_row = 0;
    QUuid m_id;
    bool m_restoring = false;
};

} // namespace

void RingedRow::follow(QAbstractItemView* list, int idRole)
{
    new RingFollower(list, idRole);
}
