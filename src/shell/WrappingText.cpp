/*
 * Keeps read-only, selectable text wrapped to the viewport's width, with a fixed height equal to
 * the laid-out document's height. setShownText, every resize and every font change all re-measure
 * through fitHeight.
 */
#include "shell/WrappingText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <cmath>

WrappingText::WrappingText(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line breaks inside a word only when that word cannot fit the line whole, so a long domain
    // name still wraps instead of overflowing.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // With no document margin, the measured layout height is the text's own height and nothing
    // more.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    // Ignored horizontally, so the text never holds its container wider than it is given; Fixed
    // vertically, because fitHeight sets the height.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void WrappingText::setShownText(const QString& text, int lineGap)
{
    setPlainText(text);
    // A gap of 0 leaves the block formats untouched, so only the font's own leading applies.
    if (lineGap != 0) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        QTextBlockFormat gap;
        gap.setLineHeight(lineGap, QTextBlockFormat::LineDistanceHeight);
        all.mergeBlockFormat(gap);
    }
    fitHeight();
}

void WrappingText::fitHeight()
{
    // The layout must wrap at the current viewport width before it is measured. A ceil then rounds
    // up, so a 41.2-pixel document gets 42 and its last line is not cut.
    document()->setTextWidth(viewport()->width());
    const int h = int(std::ceil(document()->documentLayout()->documentSize().height()));
    // setFixedHeight causes a resize, which calls back here; once the height matches, the
    // comparison stops the cycle.
    if (h != height())
        setFixedHeight(std::max(h, fontMetrics().height()));
}

void WrappingText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A new width rewraps the lines, which changes the height they need.
    fitHeight();
}

void WrappingText::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    // A new font changes the line heights, so the text is measured again.
    if (event->type() == QEvent::FontChange)
        fitHeight();
}
