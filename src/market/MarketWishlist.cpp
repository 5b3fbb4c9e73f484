/*
 * Filters and orders a wishlist for display. Each wish's name and notes are composed and
 * lower-cased by a locale into a SearchKey; visibleIndexes matches the query in the same form
 * against those keys and sorts the survivors newest first. visible chains the two with the current
 * locale. That locale comes from one process-wide optional: a fixed locale when one is set,
 * otherwise the system's, looked up again at each call.
 */
#include "market/MarketWishlist.h"

#include "core/FinanceFormat.h"
#include "core/TextKit.h"

#include <algorithm>
#include <numeric>

namespace {

std::optional<QLocale>& fixedLocale()
{
    // Function-local static, so the override exists from its first use; empty means locale()
    // follows the system.
    static std::optional<QLocale> fixed;
    return fixed;
}

} // namespace

QLocale MarketWishlist::locale()
{
    return fixedLocale().value_or(QLocale::system());
}

void MarketWishlist::setLocale(std::optional<QLocale> locale)
{
    fixedLocale() = std::move(locale);
}

QString MarketWishlist::searchForm(const QString& text, const QLocale& locale)
{
    return locale.toLower(TextKit::composed(text));
}

QList<MarketWishlist::SearchKey> MarketWishlist::searchKeys(const QList<WishItem>& wishes,
                                                            const QLocale& locale)
{
    QList<SearchKey> keys;
    keys.reserve(wishes.size());
    for (const WishItem& wish : wishes)
        keys.append({searchForm(wish.name, locale), searchForm(wish.notes, locale)});
    return keys;
}

QList<qsizetype> MarketWishlist::visibleIndexes(const QList<WishItem>& wishes, const QList<SearchKey>& keys,
                                                const QString& query, const QLocale& locale)
{
    QList<qsizetype> kept;
    kept.reserve(wishes.size());
    // An empty query keeps every position, 0 to n-1, without building a needle, so `keys` is not
    // read in that case.
    if (query.isEmpty()) {
        kept.resize(wishes.size());
        std::iota(kept.begin(), kept.end(), qsizetype(0));
    } else {
        const QString needle = searchForm(query, locale);
        for (qsizetype i = 0; i < wishes.size(); ++i) {
            // `keys` must hold at least one entry per wish, in the same order, as searchKeys
            // builds them; at() is indexed by the wish's position.
            const SearchKey& key = keys.at(i);
            if (key.name.contains(needle) || key.notes.contains(needle))
                kept.append(i);
        }
    }
    // Stable sort on createdAt seconds, largest first: wishes stored at 10, 30, 30 give positions
    // 1, 2, 0, and the two equal ones keep their stored order.
    std::stable_sort(kept.begin(), kept.end(), [&](qsizetype a, qsizetype b) {
        return wishes.at(a).createdAt.seconds > wishes.at(b).createdAt.seconds;
    });
    return kept;
}

QList<WishItem> MarketWishlist::visible(const QList<WishItem>& wishes, const QString& query)
{
    const QLocale current = locale();
    QList<WishItem> out;
    // Keys are rebuilt on each call; a caller filtering at every keystroke can build them once
    // with searchKeys and call visibleIndexes instead.
    for (const qsizetype i : visibleIndexes(wishes, searchKeys(wishes, current), query, current))
        out.append(wishes.at(i));
    return out;
}

QString MarketWishlist::savedText(Instant createdAt)
{
    return QStringLiteral("Salvo em ") + FinanceFormat::day(createdAt, locale());
}

QString MarketWishlist::detailText(const WishItem& wish)
{
    return wish.notes.isEmpty() ? savedText(wish.createdAt) : wish.notes;
}

std::optional<WishItem> MarketWishlist::firstIn(const QList<WishItem>& visible, const IdSet& ids)
{
    // Scans in list order, so when several ids are selected the earliest listed wish wins; an
    // empty `ids` or no match gives nullopt.
    const auto found =
        std::find_if(visible.cbegin(), visible.cend(), [&](const WishItem& w) { return ids.contains(w.id); });
    if (found == visible.cend())
        return std::nullopt;
    return *found;
}

bool MarketWishlist::isOwned(const LibraryData& library, const QString& name)
{
    return std::any_of(library.domains.cbegin(), library.domains.cend(),
                       [&](const OwnedDomain& d) { return d.name == name; });
}
