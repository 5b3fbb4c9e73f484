#pragma once

#include <QWidget>

class QPainterPath;

// The card of a page section: a rounded panel in the base colour whose thin border lies over the content.
// It adds no margins, size or clipping: callers pad and size what they put in it.
class ContentCardWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 14;
    static constexpr qreal borderOpacity = 0.09;

    explicit ContentCardWidget(QWidget* parent = nullptr);

    // A rounded rectangle whose corners ease into the edges (a squircle-like curve rather than a circular
    // arc); shared by every rounded shape of the pages.
    static QPainterPath continuousRect(const QRectF& rect, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    QWidget* m_border = nullptr;
};
