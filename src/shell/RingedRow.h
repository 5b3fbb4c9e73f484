#pragma once

class QAbstractItemView;

// A list whose model is built anew (a reset) keeps its ring where the person had it. A removed row hands the
// ring to the row now in its place, or to the new last row when it was last; a record that comes back (an
// undo) or is added while the list has the focus takes the ring; otherwise the ringed record keeps it
// wherever its row went. `idRole` gives each row's record. Only the ring moves: what is chosen stays as the
// list's owner sets it.
namespace RingedRow {

void follow(QAbstractItemView* list, int idRole);

} // namespace RingedRow
