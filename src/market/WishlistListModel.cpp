/*
 * Filters the library's wishes into list rows. m_wishes holds every wish, m_keys their search
 * forms, and m_rows the positions in m_wishes that match m_query, in the order visibleIndexes
 * returns. Both setters reset the whole model through evaluate. Detail texts are made lazily in
 * data and cached in m_details by wish position, so they outlive a new query and are dropped only
 * when the library changes.
 */
#include "market/WishlistListModel.h"

void WishlistListModel::setLibrary(const LibraryData& library)
{
    QSet<QString> owned;
    owned.reserve(library.domains.size());
    for (const OwnedDomain& domain : library.domains)
        owned.insert(domain.name);
    // Unchanged wishes and owned names skip the reset, so selection and scroll survive store
    // changes that do not concern this list.
    if (library.wishes == m_wishes && owned == m_owned)
        return;
    m_wishes = library.wishes;
    m_keys = MarketWishlist::searchKeys(m_wishes);
    m_owned = std::move(owned);
    // Positions may now name different wishes, so every cached detail is discarded.
    m_details.assign(size_t(m_wishes.size()), std::nullopt);
    evaluate();
}

void WishlistListModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    evaluate();
}

void WishlistListModel::evaluate()
{
    // A reset rather than row moves: a new query can reorder rows as well as hide them.
    beginResetModel();
    m_rows = MarketWishlist::visibleIndexes(m_wishes, m_keys, m_query);
    endResetModel();
}

int WishlistListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WishlistListModel::data(const QModelIndex& index, int role) const
{
    // wish() bounds-checks the row, so a stale index yields an empty variant.
    const WishItem* item = wish(index.row());
    if (!item || index.parent().isValid() || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->name;
    case WishIdRole:
        return item->id;
    case DetailRole: {
        // The cache is indexed by the wish's position in m_wishes, not by the row.
        std::optional<QString>& detail = m_details[size_t(m_rows.at(index.row()))];
        if (!detail)
            detail = MarketWishlist::detailText(*item);
        return *detail;
    }
    case OptionsLabelRole:
        return QStringLiteral("Opções de ") + item->name;
    case OwnedRole:
        return m_owned.contains(item->name);
    case Qt::AccessibleTextRole:
        return item->name;
    case Qt::AccessibleDescriptionRole:
        // Shares the DetailRole cache.
        return data(index, DetailRole);
    default:
        return {};
    }
}

Qt::ItemFlags WishlistListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QList<WishItem> WishlistListModel::visible() const
{
    QList<WishItem> out;
    out.reserve(m_rows.size());
    for (const qsizetype i : m_rows)
        out.append(m_wishes.at(i));
    return out;
}

const WishItem* WishlistListModel::wish(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    // Row to position to wish; the pointer stays valid until the next setLibrary replaces
    // m_wishes.
    return &m_wishes.at(m_rows.at(row));
}

std::optional<int> WishlistListModel::row(const QUuid& id) const
{
    // A linear scan of listed rows; nullopt when the wish is filtered out or absent.
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        if (m_wishes.at(m_rows.at(r)).id == id)
            return int(r);
    }
    return std::nullopt;
}
