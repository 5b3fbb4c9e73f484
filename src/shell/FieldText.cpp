#include "shell/FieldText.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

const QString filterName = QStringLiteral("startOnEntry");

// A line edit entered with Tab or a shortcut selects its whole text with the cursor at the end, and scrolls
// there. Selected beforehand with the cursor at the start, it keeps that selection and the start in view.
class StartOnEntry : public QObject {
public:
    explicit StartOnEntry(QLineEdit* field) : QObject(field) { setObjectName(filterName); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* field = static_cast<QLineEdit*>(watched);
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
             reason == Qt::ShortcutFocusReason) &&
            !field->hasSelectedText()) {
            const int end = int(field->text().size());
            field->setSelection(end, -end);
        }
        return false;
    }
};

} // namespace

void FieldText::fill(QLineEdit* field, const QString& text)
{
    if (!field->findChild<QObject*>(filterName, Qt::FindDirectChildrenOnly))
        field->installEventFilter(new StartOnEntry(field));
    if (field->text() == text)
        return;
    // The window's focus field, also while another window is active.
    const bool typing = field->window()->focusWidget() == field;
    const int cursor = field->cursorPosition();
    field->setText(text);
    field->setCursorPosition(typing ? std::min(cursor, int(text.size())) : 0);
}
