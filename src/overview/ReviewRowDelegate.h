#pragma once

#include <QStyledItemDelegate>
#include <optional>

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

private:
    // The two row heights for the list's font, worked out once: a long queue asks for every row's size.
    struct Heights {
        QFont font;
        int header = 0;
        int item = 0;
    };
    const Heights& heights(const QFont& font) const;
    mutable std::optional<Heights> m_heights;
};
