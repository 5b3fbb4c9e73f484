#pragma once

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws a wish row: the bookmark in the accent colour, the name, the note or saved date cut to two lines,
// and the two row controls, "Comparar preços" and the options button, which it hit-tests itself so that a
// long list costs no widget per row.
class WishRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int verticalPadding = 7;
    static constexpr int horizontalPadding = 10;
    static constexpr int spacing = 14;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the row's two controls lie.
    QRect compareButton(const QStyleOptionViewItem& option) const;
    QRect optionsButton(const QStyleOptionViewItem& option) const;
    // Where a row's name and its note or date lie, the lines the latter shows and whether they cut it.
    struct Texts {
        QRect name;
        QRect detail;
        QStringList detailLines;
        bool detailCut = false;
    };
    Texts texts(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Plain text cut to at most two lines of `width`; a cut ends the second line with "…".
    static QStringList detailLines(const QString& text, const QFont& font, int width);
    static QFont nameFont(const QFont& base);
    static QFont detailFont(const QFont& base);
    static int symbolSide(const QFont& base);

signals:
    void compareClicked(const QModelIndex& index);
    // `button` in the view's viewport coordinates, for placing the menu under it.
    void optionsClicked(const QModelIndex& index, const QRect& button);

private:
    QIcon symbol(const QString& name, const QColor& tint) const;

    mutable QHash<QString, QIcon> m_symbols;
};
