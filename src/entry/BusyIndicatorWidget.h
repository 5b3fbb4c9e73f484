/*
 * Declares the spinner widget, fixed at 16 by 16 pixels, with its own timer and the arc's current
 * angle, always 0 to 330 in steps of 30.
 */
#pragma once

#include <QWidget>

class QTimer;

// A small spinning arc shown while a lookup runs.
class BusyIndicatorWidget : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicatorWidget(const QString& accessibleName, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer;
    int m_angle = 0;
};
