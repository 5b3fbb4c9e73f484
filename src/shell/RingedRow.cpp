#include "shell/RingedRow.h"

#include "core/IdHash.h"
#include "shell/KeyboardScroll.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The widget at the root of `widget`'s windows: a sheet's is the window it stands over.
const QWidget* rootOf(const QWidget* widget)
{
    while (widget && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

// The roots of the windows whose own change is under way, innermost last.
QList<const QWidget*>& ownChanges()
{
    static QList<const QWidget*> roots;
    return roots;
}

// What the ring is on and whether it is highlighted, noted as they change (a reset clears them without a
// word) and after each new model, since a model may hold its new rows already when it says it is about to
// change. A record out of the list for a while (filtered out, removed elsewhere) is ringed and highlighted
// again as it was when it comes back.
class RingFollower : public QObject {
public:
    RingFollower(QAbstractItemView* list, int idRole) : QObject(list), m_list(list), m_role(idRole)
    {
        connect(list->model(), &QAbstractItemModel::modelReset, this, &RingFollower::rebuilt);
        QItemSelectionModel* selection = list->selectionModel();
        connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
            if (m_restoring)
                return;
            if (const QUuid id = idOf(current); !id.isNull()) {
                m_row = current.row();
                m_id = id;
            }
            // A key that moves the ring alone (Ctrl and an arrow) takes the highlight along once it is
            // done; a click highlights the row itself after making it current.
            if (split())
                QTimer::singleShot(0, this, [this] {
                    if (split())
                        highlightRing();
                });
        });
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
            if (m_restoring)
                return;
            m_highlighted = m_list->selectionModel()->hasSelection();
            if (!split())
                return;
            const QModelIndexList chosen = m_list->selectionModel()->selectedIndexes();
            const QScopedValueRollback restoring(m_restoring, true);
            m_list->selectionModel()->setCurrentIndex(chosen.first(), QItemSelectionModel::NoUpdate);
            m_row = chosen.first().row();
            m_id = idOf(chosen.first());
        });
        m_ids = ids();
    }

private:
    void rebuilt()
    {
        const IdHash<int> now = ids();
        const IdHash<int> before = std::exchange(m_ids, now);
        const int rows = m_list->model()->rowCount();
        if (now.isEmpty())
            return;
        // Only where the person is does the ring move to another record: in a list that another control of
        // its window has the focus of (a filter picker, a search field) it stays on its record or goes. An
        // alert over the window leaves the list its focus.
        const bool focused = m_list->window()->focusWidget() == m_list;
        bool highlighted = m_highlighted;
        std::optional<int> ring;
        if (focused && RingedRow::OwnChange::covers(m_list)) {
            for (int row = 0; row < rows && !ring; ++row)
                if (const QUuid id = idOf(row); !id.isNull() && !before.contains(id))
                    ring = row;
        }
        if (!ring && !m_id.isNull()) {
            if (const auto kept = now.constFind(m_id); kept != now.cend()) {
                ring = kept.value();
            } else if (focused) {
                ring = recordNear(std::min(m_row, rows - 1));
                highlighted = false;
            }
        }
        if (!ring)
            return;
        const QScopedValueRollback restoring(m_restoring, true);
        const QModelIndex index = m_list->model()->index(*ring, 0);
        m_list->selectionModel()->setCurrentIndex(index, highlighted ? QItemSelectionModel::ClearAndSelect |
                                                                           QItemSelectionModel::Rows
                                                                     : QItemSelectionModel::NoUpdate);
        if (focused)
            m_list->scrollTo(index);
        m_row = *ring;
        m_id = idOf(index);
        m_highlighted = highlighted;
    }

    QUuid idOf(const QModelIndex& index) const { return index.siblingAtColumn(0).data(m_role).toUuid(); }
    QUuid idOf(int row) const { return idOf(m_list->model()->index(row, 0)); }

    IdHash<int> ids() const
    {
        IdHash<int> out;
        const int rows = m_list->model()->rowCount();
        out.reserve(rows);
        for (int row = 0; row < rows; ++row)
            if (const QUuid id = idOf(row); !id.isNull())
                out.insert(id, row);
        return out;
    }

    // The row of a record nearest `row`: itself, else the next one after it, else the one before.
    std::optional<int> recordNear(int row) const
    {
        const int rows = m_list->model()->rowCount();
        for (int at = row; at < rows; ++at)
            if (!idOf(at).isNull())
                return at;
        for (int at = row - 1; at >= 0; --at)
            if (!idOf(at).isNull())
                return at;
        return std::nullopt;
    }

    // Whether something is highlighted that the ring is not on.
    bool split() const
    {
        const QItemSelectionModel* selection = m_list->selectionModel();
        const QModelIndex current = m_list->currentIndex();
        return selection->hasSelection() && current.isValid() &&
               !selection->isSelected(current.siblingAtColumn(0)) && !selection->isSelected(current);
    }

    void highlightRing()
    {
        m_list->selectionModel()->select(m_list->currentIndex(),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QAbstractItemView* m_list;
    int m_role;
    IdHash<int> m_ids;
    int m_row = 0;
    QUuid m_id;
    bool m_highlighted = false;
    bool m_restoring = false;
};

} // namespace

void RingedRow::follow(QAbstractItemView* list, int idRole)
{
    new RingFollower(list, idRole);
}

RingedRow::OwnChange::OwnChange(const QWidget* from)
{
    ownChanges().append(rootOf(from));
}

RingedRow::OwnChange::~OwnChange()
{
    ownChanges().removeLast();
}

bool RingedRow::OwnChange::covers(const QWidget* widget)
{
    return ownChanges().contains(rootOf(widget));
}

namespace {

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
    std::optional<qsizetype> ring;
    if (RingedRow::OwnChange::covers(holder)) {
        const QSet<QString> before(m_ids.cbegin(), m_ids.cend());
        for (qsizetype i = 0; i < ids.size() && !ring; ++i)
            if (!before.contains(ids[i]))
                ring = i;
    }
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

QList<QWidget*> RingedCards::cardsIn(const QWidget* holder, const char* idProperty)
{
    QList<QWidget*> out;
    for (QWidget* widget : holder->findChildren<QWidget*>()) {
        if (!widget->property(idProperty).isValid())
            continue;
        if (std::none_of(out.cbegin(), out.cend(),
                         [widget](const QWidget* card) { return card->isAncestorOf(widget); }))
            out.append(widget);
    }
    return out;
}
