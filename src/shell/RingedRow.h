#pragma once

#include "shell/TabChain.h"

#include <QStringList>
#include <optional>

class QAbstractItemView;
class QWidget;

// One subject per list. The ring (the list's current row) is the record that every key, menu and action bar
// of the list acts on, and the highlight (the selection), when there is one, is on that same record: a list
// keeps no second "current record" of its own.
//
// A list whose model is built anew (a reset) keeps its subject where the person had it: the ringed record
// keeps the ring wherever its row went, highlighted as it was. Where the list has the focus, a removed
// record hands the ring to the record now in its place, or to the new last one, unhighlighted, and a record
// that this window's own change brings in (see OwnChange) takes it. A record added by another window or
// process leaves the ring alone. `idRole` gives each row's record; rows without one (section headings) are
// never ringed.
namespace RingedRow {

// `list`'s model is built anew only by a reset, never row by row.
void follow(QAbstractItemView* list, int idRole);

// A change that the page, sheet or window of `from` makes to the library in the person's name (an addition,
// an undo, a redo), for as long as this lives: a record that it brings into a list or a set of cards of the
// same window takes the ring there. Made around the store call.
class OwnChange {
public:
    explicit OwnChange(const QWidget* from);
    ~OwnChange();
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

    // Whether a change of the window of `widget` is under way.
    static bool covers(const QWidget* widget);
};

} // namespace RingedRow

// The same for a set of cards built anew, one widget per record, each with the dynamic property `idProperty`
// naming its record: noted before the cards go, given back once the new ones are made. The focus goes to
// the same control of the card that takes the ring, or the one in its place there; a card with nothing to
// focus hands it to its nearest neighbour that has something.
class RingedCards {
public:
    // Notes where the focus of the window of `holder` is, when it lies in one of the cards `holder` holds.
    RingedCards(const QWidget* holder, const char* idProperty);
    // Gives it back among the cards now in `holder` and brings it into view; nothing where none was noted.
    void restore(QWidget* holder) const;

    // The cards in `holder`: the outermost widgets naming a record in `idProperty`, in the order they were
    // made.
    static QList<QWidget*> cardsIn(const QWidget* holder, const char* idProperty);

private:
    QStringList m_ids;
    qsizetype m_at = -1;
    const char* m_property;
    std::optional<TabChain::FocusPlace> m_place;
};
