#pragma once

#include "core/IdHash.h"
#include "overview/ReviewQueue.h"

#include <QAbstractListModel>
#include <QUuid>
#include <vector>

// The review list: a header row for each reason present, in the reasons' order, then its items in queue
// order. Headers can be neither selected nor reached with the arrow keys.
class ReviewListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        HeaderRole = Qt::UserRole + 1, // bool
        DomainIdRole,                  // QUuid; invalid for a header
        TimingRole,                    // "Vence amanhã"
        ReasonRole,                    // the reason's raw value
    };

    explicit ReviewListModel(QObject* parent = nullptr);

    // The items in queue order, as ReviewQueue::items gives them.
    void setItems(const QList<ReviewItem>& items);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row of a domain's item, or -1.
    int rowOf(const QUuid& id) const;
    // The item of a row; nothing for a header.
    const ReviewItem* item(int row) const;

private:
    struct Row {
        ReviewReason reason;
        qsizetype item = -1; // index into m_items, -1 for the reason's header
    };
    QList<ReviewItem> m_items;
    std::vector<Row> m_rows;
    IdHash<int> m_rowOf;
};
