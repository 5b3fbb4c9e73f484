#include "shell/RingedRow.h"

#include "shell/KeyboardScroll.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <optional>
#include <utility>

namespace {

// The place of the one record of `now` not in `before`, when it has one more and lost none: an undo or an
// addition the person just made.
template <typename Record, typename Place>
std::optional<Place> comingBack(const QHash<Record, Place>& before, const QHash<Record, Place>& now)
{
    if (now.size() != before.size() + 1)
        return std::nullopt;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!before.contains(it.key()))
            return it.value();
    return std::nullopt;
}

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
        std::optional<int> ring = comingBack(before, now);
        if (!ring && !m_id.isNull()) {
            const auto kept = now.constFind(m_id);
            ring = kept != now.cend() ? kept.value() : std::min(m_row, rows - 1);
        }
        if (!ring)
            return;
        m_restoring = true;
        const QModelIndex index = m_list->model()->index(*ring, 0);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_list->scrollTo(index);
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

namespace {

// The cards in `holder`: the outermost widgets naming a record in `property`, in the order they were made.
QList<QWidget*> cardsIn(const QWidget* holder, const char* property)
{
    QList<QWidget*> out;
    for (QWidget* widget : holder->findChildren<QWidget*>()) {
        if (!widget->property(property).isValid())
            continue;
        if (std::none_of(out.cbegin(), out.cend(),
                         [widget](const QWidget* card) { return card->isAncestorOf(widget); }))
            out.append(widget);
    }
    return out;
}

QHash<QString, qsizetype> placesOf(const QStringList& ids)
{
    QHash<QString, qsizetype> out;
    for (qsizetype i = 0; i < ids.size(); ++i)
        out.insert(ids[i], i);
    return out;
}

} // namespace

RingedCards::RingedCards(const QWidget* holder, const char* idProperty) : m_property(idProperty)
{
    const QWidget* focus = holder->window()->focusWidget();
    const QList<QWidget*> cards = cardsIn(holder, idProperty);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        m_ids.append(cards[i]->property(idProperty).toString());
        if (focus && cards[i]->isAncestorOf(focus)) {
            m_at = i;
            m_place.emplace(cards[i]);
        }
    }
}

void RingedCards::restore(QWidget* holder) const
{
    if (!m_place)
        return;
    const QList<QWidget*> cards = cardsIn(holder, m_property);
    if (cards.isEmpty())
        return;
    QStringList ids;
    for (const QWidget* card : cards)
        ids.append(card->property(m_property).toString());
    const QHash<QString, qsizetype> now = placesOf(ids);
    std::optional<qsizetype> ring = comingBack(placesOf(m_ids), now);
    if (!ring) {
        const auto kept = now.constFind(m_ids[m_at]);
        ring = kept != now.cend() ? kept.value() : std::min(m_at, cards.size() - 1);
    }
    // The nearest card with something to focus, the one after before the one before.
    for (qsizetype away = 0; away < cards.size(); ++away) {
        for (const qsizetype at : {*ring + away, *ring - away}) {
            if (at < 0 || at >= cards.size())
                continue;
            m_place->restore(cards[at]);
            QWidget* focus = cards[at]->window()->focusWidget();
            if (focus && cards[at]->isAncestorOf(focus)) {
                // The whole card where it fits, once the new cards show: a layout shows what it was given
                // only then.
                QTimer::singleShot(0, focus, [card = cards[at], focus] {
                    KeyboardScroll::reveal(card);
                    KeyboardScroll::reveal(focus);
                });
                return;
            }
        }
    }
}
