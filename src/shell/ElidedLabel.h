#pragma once

#include <QFont>
#include <QLabel>

// One line of text that gives way to its column: cut with "…" when narrower than the text, the whole text
// then in its tooltip. text() stays the whole text; while it fits, it is drawn (and selected) as a label's.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    ElidedLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

    // Another whole text, its tooltip following at once.
    void setText(const QString& text);
    // Where the text is cut: at its end unless told otherwise.
    void setElideMode(Qt::TextElideMode mode);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool cut() const;
    void updateToolTip();

    Qt::TextElideMode m_mode = Qt::ElideRight;
};
