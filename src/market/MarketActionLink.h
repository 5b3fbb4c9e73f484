#pragma once

#include <QEnterEvent>
#include <QPushButton>

// A button drawn as a link: its text and optional symbol in the accent colour, no frame, underlined
// under the pointer, sized to its label. Long labels wrap; lines start at the leading edge.
class MarketActionLink : public QPushButton {
    Q_OBJECT
public:
    MarketActionLink(const QString& text, const QString& symbol = QString(), QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    int iconSide() const;
    int textWidth(int width) const;
    QRect textBounds(int width) const;

    QString m_symbol;
    bool m_hovered = false;
};
