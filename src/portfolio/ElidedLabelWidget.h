#pragma once

#include <QLabel>

// A one-line label that shortens its text to the width it gets, with the whole text in its tooltip. It
// asks for its text's width but can be given less, so a long name never widens its layout.
class ElidedLabelWidget : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabelWidget(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    Qt::TextElideMode m_mode;
    QString m_full;
};
