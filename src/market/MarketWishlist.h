#pragma once

#include "core/IdHash.h"
#include "core/LibraryData.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>
#include <optional>

// The rules of the wishlist page: which wishes it lists for a filter, in what order, and the line under
// each name. The filter and the date follow the system's locale (not the pages' pt_BR), through one seam.
namespace MarketWishlist {

// The system's current locale, or the one a test set.
QLocale locale();
void setLocale(std::optional<QLocale> locale);

// The form a text is compared in: composed (NFC) and lower-cased by the locale's rules; diacritics kept.
QString searchForm(const QString& text, const QLocale& locale = MarketWishlist::locale());

// A wish's name and notes in search form, made once per library rather than at every keystroke.
struct SearchKey {
    QString name;
    QString notes;
};
QList<SearchKey> searchKeys(const QList<WishItem>& wishes, const QLocale& locale = MarketWishlist::locale());

// The positions in `wishes` of those to list, newest `createdAt` first (equal moments keep their stored
// order). An empty query (not trimmed: blanks are a query) keeps every wish; otherwise a wish stays when
// its name or notes contain the query, ignoring case, with accents significant, as plain text.
QList<qsizetype> visibleIndexes(const QList<WishItem>& wishes, const QList<SearchKey>& keys,
                                const QString& query, const QLocale& locale = MarketWishlist::locale());
QList<WishItem> visible(const QList<WishItem>& wishes, const QString& query);

// "Salvo em " and the locale's medium date, without time.
QString savedText(Instant createdAt);
// The line under the name: the note, or when it is empty the saved date.
QString detailText(const WishItem& wish);

// The wish a context menu or a double-click acts on: the first of `visible`, in list order, whose id is
// in `ids`.
std::optional<WishItem> firstIn(const QList<WishItem>& visible, const IdSet& ids);

// Whether the portfolio holds a domain of exactly that name.
bool isOwned(const LibraryData& library, const QString& name);

} // namespace MarketWishlist
