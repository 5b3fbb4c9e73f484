#pragma once

#include "core/LibraryData.h"
#include "market/MarketWishlist.h"

#include <QAbstractListModel>
#include <QSet>
#include <optional>
#include <vector>

// The wishes the page lists for its filter, one row each, newest first. The search forms are made once
// per library and the date lines when a row is first shown, so a keystroke costs a pass over the keys.
class WishlistListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        WishIdRole = Qt::UserRole + 1,
        DetailRole,       // the note, or "Salvo em 14 de dez. de 2026"
        OptionsLabelRole, // "Opções de a.com.br"
        OwnedRole         // the portfolio holds a domain of exactly this name
    };

    using QAbstractListModel::QAbstractListModel;

    void setLibrary(const LibraryData& library);
    void setQuery(const QString& query);
    const QString& query() const { return m_query; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The listed wishes in list order.
    QList<WishItem> visible() const;
    const WishItem* wish(int row) const;
    std::optional<int> row(const QUuid& id) const;
    // Whether the library holds any wish, listed or not.
    bool hasWishes() const { return !m_wishes.isEmpty(); }
    bool isOwned(const QString& name) const { return m_owned.contains(name); }

private:
    void evaluate();

    QList<WishItem> m_wishes;
    QList<MarketWishlist::SearchKey> m_keys;
    QSet<QString> m_owned;
    QString m_query;
    QList<qsizetype> m_rows;
    // By position in m_wishes, so that filtering keeps what was already formatted.
    mutable std::vector<std::optional<QString>> m_details;
};
