#pragma once

#include <QTextEdit>

// Read-only text that can be selected and wraps anywhere when a word is longer than the line: a long
// domain name runs onto further lines instead of being cut or widening what holds it. As tall as its lines
// at its width.
class WrappingText : public QTextEdit {
public:
    explicit WrappingText(QWidget* parent);
    // `lineGap` pixels apart between its lines, beside the font's own leading.
    void setShownText(const QString& text, int lineGap = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();
};
