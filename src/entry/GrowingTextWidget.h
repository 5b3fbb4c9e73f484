#pragma once

#include <QPlainTextEdit>

// A multi-line text field that grows with its text from `minLines` to `maxLines`, then scrolls. Return
// submits the form it is in, as in a one-line field, and Shift+Return breaks the line; a notes field turns
// that round (setReturnBreaksLines).
class GrowingTextWidget : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextWidget(int minLines = 2, int maxLines = 4, QWidget* parent = nullptr);

    // Lines the field shows now.
    int shownLines() const { return m_lines; }
    // Return breaks the line and Ctrl+Return submits, as in the desktop's notes fields.
    void setReturnBreaksLines(bool breaks) { m_returnBreaksLines = breaks; }

    // What Return does here, for what asks before a key reaches the field (a held Return adds lines only
    // where it breaks them).
    using QPlainTextEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    int m_minLines;
    int m_maxLines;
    int m_lines = 0;
    bool m_returnBreaksLines = false;
};
