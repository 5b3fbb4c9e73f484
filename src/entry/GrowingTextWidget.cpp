/*
 * A plain-text edit whose fixed height follows its line count, recomputed by fit on every text,
 * size and font change. Its Return key either submits or breaks the line, depending on
 * m_returnBreaksLines.
 */
#include "entry/GrowingTextWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QTextBlock>

GrowingTextWidget::GrowingTextWidget(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), m_minLines(minLines), m_maxLines(maxLines)
{
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextWidget::fit);
    fit();
}

void GrowingTextWidget::keyPressEvent(QKeyEvent* event)
{
    // By default, Return submits and Shift+Return breaks the line. With line breaking on, Return
    // breaks the line and Ctrl+Return submits. Either way the key never reaches the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const bool submits = m_returnBreaksLines ? bool(event->modifiers() & Qt::ControlModifier)
                                                 : !(event->modifiers() & Qt::ShiftModifier);
        if (submits)
            emit submitted();
        else
            insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QVariant GrowingTextWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnterKeyType)
        return m_returnBreaksLines ? Qt::EnterKeyReturn : Qt::EnterKeyDone;
    return QPlainTextEdit::inputMethodQuery(query);
}

void GrowingTextWidget::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void GrowingTextWidget::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void GrowingTextWidget::fit()
{
    // Wrapped lines count, so a long line grows the field as a break would.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, m_minLines, m_maxLines);
    setVerticalScrollBarPolicy(lines >= m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // An unchanged count on a laid-out field skips the height update.
    if (lines == m_lines && height() > 0 && m_lines > 0)
        return;
    m_lines = lines;
    // The height is the line spacing times the line count, plus the document margin and frame on
    // both sides.
    const int height =
        fontMetrics().lineSpacing() * lines + int(2 * document()->documentMargin()) + 2 * frameWidth();
    setFixedHeight(height);
}
