#include "shell/FieldWheel.h"

#include "shell/ApplicationFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace {

// Date, number and choice fields: spin boxes (date fields among them) and combo boxes.
QWidget* valueField(QObject* object)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(object))
        return spin;
    return qobject_cast<QComboBox*>(object);
}

bool holdsFocus(const QWidget* field)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == field || field->isAncestorOf(focus));
}

class FieldWheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // Qt gives a wheel-focus field the focus before any filter sees the wheel: such a field takes
            // it from a click or Tab only.
            if (QWidget* field = valueField(watched); field && field->focusPolicy() == Qt::WheelFocus)
                field->setFocusPolicy(Qt::StrongFocus);
        } else if (event->type() == QEvent::Wheel) {
            // Refused, the wheel goes on to the field's parents, up to the scroll area around it.
            if (QWidget* field = valueField(watched); field && !holdsFocus(field)) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void FieldWheel::install()
{
    installApplicationFilter<FieldWheelFilter>(QStringLiteral("fieldWheel"));
}
