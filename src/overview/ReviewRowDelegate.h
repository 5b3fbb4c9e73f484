#pragma once

#include <QStyledItemDelegate>
#include <optional>
#include <utility>

// Draws the review list: a reason's header in caption type, and each item as its name (medium, one line)
// over its timing (caption, secondary), inset from the list's edges with a rounded selection.
class ReviewRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int inset = 10;
    static constexpr int padding = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Where an item's name and its timing lie.
    static std::pair<QRect, QRect> texts(const QStyleOptionViewItem& option);

private:
    // An item's rounded plate.
    static QRectF plateOf(const QStyleOptionViewItem& option);

    // The two row heights for the list's font, worked out once: a long queue asks for every row's size.
    struct Heights {
        QFont font;
        int header = 0;
        int item = 0;
    };
    const Heights& heights(const QFont& font) const;
    mutable std::optional<Heights> m_heights;
};
