#pragma once

#include <QPushButton>

// A flat button read as a link: its symbol and text drawn from its leading edge and sized to them, so
// they line up with the texts above and beside it (a push button's padding would set them in).
class InlineLink : public QPushButton {
    Q_OBJECT
public:
    explicit InlineLink(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
