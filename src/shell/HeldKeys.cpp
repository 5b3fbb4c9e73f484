#include "shell/HeldKeys.h"

#include "shell/ApplicationFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Whether `text`, the focused widget, types a held `key` as text: spaces into any editable text, new lines
// into an editable multi-line box whose Enter breaks the line (a box whose Enter sends the form says so).
bool typesRepeat(const QWidget* text, const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const auto* plain = qobject_cast<const QPlainTextEdit*>(text);
    const auto* rich = qobject_cast<const QTextEdit*>(text);
    if (plain || rich) {
        if ((plain && plain->isReadOnly()) || (rich && rich->isReadOnly()))
            return false;
        if (!isEnter(key->key()) || (key->modifiers() & Qt::ShiftModifier))
            return true;
        const auto enterKey = Qt::EnterKeyType(text->inputMethodQuery(Qt::ImEnterKeyType).toInt());
        return enterKey == Qt::EnterKeyDefault || enterKey == Qt::EnterKeyReturn;
    }
    if (key->key() != Qt::Key_Space)
        return false;
    if (const auto* field = qobject_cast<const QLineEdit*>(text))
        return !field->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(text))
        return combo->isEditable();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(text))
        return !spin->isReadOnly();
    return false;
}

// Whether `key`, a held key's event, repeats it. Under X11, Qt flags a repeat only when the press that
// follows its release is already queued; otherwise the repeat arrives as a plain release and press with one
// timestamp, which no person can type. An event made without a time (0) is never such a press.
bool repeats(const QKeyEvent* key)
{
    // Each key's last release, as its timestamp.
    static QHash<int, quint64> released;
    if (key->isAutoRepeat())
        return true;
    const quint64 at = key->timestamp();
    if (at == 0)
        return false;
    if (key->type() == QEvent::KeyRelease) {
        released.insert(key->key(), at);
        return false;
    }
    return released.value(key->key()) == at;
}

bool swallowRepeat(QWidget* widget, QEvent* event)
{
    // Each key's real press: the widget that had the focus as it went down.
    static QHash<int, QPointer<QWidget>> takers;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(isEnter(key->key()) || key->key() == Qt::Key_Space))
        return false;
    if (!repeats(key)) {
        if (type != QEvent::KeyRelease)
            takers.insert(key->key(), QApplication::focusWidget());
        return false;
    }
    // The text that took the real press takes what it types; what it leaves goes on to the controls around
    // it, where it must not act, and a shortcut on the key must not run again. A text the press opened or
    // moved the focus to (a sheet's first field) gets nothing.
    const QWidget* focus = QApplication::focusWidget();
    const bool toText = focus && focus == takers.value(key->key()) &&
                        (widget == focus || widget->focusProxy() == focus) && typesRepeat(focus, key);
    if (toText)
        return false;
    // Claimed as the focused control's own key, it reaches no shortcut and then stops here as a key press.
    event->accept();
    return true;
}

} // namespace

void HeldKeys::install()
{
    installApplicationFilter<WidgetEventFilter<swallowRepeat>>(QStringLiteral("heldKeys"));
}
