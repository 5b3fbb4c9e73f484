#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// The monogram badge of a domain: its first character on a tinted rounded square. The same name gives
// the same picture everywhere; screen readers skip it, since the name is always shown beside it.
class DomainMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 33;
    static constexpr qreal cornerRadius = 9;
    static constexpr qreal fillOpacity = 0.12;
    static constexpr int paletteSize = 5;

    explicit DomainMark(const QString& name = {}, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);

    // The sum of the name's UTF-8 bytes mod 5: 0 teal, 1 indigo, 2 green, 3 brown, 4 blue.
    static int colorIndex(const QString& name);
    // The first user-perceived character, upper-cased without locale rules; empty for an empty name.
    static QString initial(const QString& name);
    // The palette entry for the light or the dark appearance.
    static QColor color(int index, bool dark);
    // Paints the badge in `frame` (its own 33 × 33 size is the caller's business); the table's cells
    // call this too. On a selected row the badge takes the selection's text colour, so it still reads.
    static void paint(QPainter& painter, const QRectF& frame, const QString& name, const QPalette& palette,
                      bool onSelection = false);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};
