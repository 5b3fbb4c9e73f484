#pragma once

#include "shell/TabChain.h"

#include <QStringList>
#include <optional>

class QAbstractItemView;
class QWidget;

// A list whose model is built anew (a reset) keeps its ring where the person had it. A removed row hands the
// ring to the row now in its place, or to the new last row when it was last; a record that comes back (an
// undo) or is added while the list has the focus takes the ring; otherwise the ringed record keeps it
// wherever its row went, and the ringed row is brought into view. `idRole` gives each row's record. Only the
// ring moves: what is chosen stays as the list's owner sets it.
namespace RingedRow {

void follow(QAbstractItemView* list, int idRole);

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

private:
    QStringList m_ids;
    qsizetype m_at = -1;
    const char* m_property;
    std::optional<TabChain::FocusPlace> m_place;
};
