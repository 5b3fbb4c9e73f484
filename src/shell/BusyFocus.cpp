#include "shell/BusyFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace {

const QString guardName = QStringLiteral("busyFocusGuard");

// Keeps a busy control that has the focus from acting, and draws it in its palette's disabled colours.
class BusyGuard : public QObject {
public:
    explicit BusyGuard(QWidget* control)
        : QObject(control), m_control(control), m_palette(control->palette()),
          m_ownPalette(control->testAttribute(Qt::WA_SetPalette))
    {
        setObjectName(guardName);
        QPalette look = m_palette;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colour = QPalette::ColorRole(role);
            // The focus ring is drawn in the highlight: it stays as it was.
            if (colour == QPalette::Highlight || colour == QPalette::HighlightedText)
                continue;
            const QBrush disabled = look.brush(QPalette::Disabled, colour);
            look.setBrush(QPalette::Active, colour, disabled);
            look.setBrush(QPalette::Inactive, colour, disabled);
        }
        control->setPalette(look);
        control->installEventFilter(this);
    }

    // The control as it was; the guard goes once the event it may be filtering is through.
    void release()
    {
        m_control->removeEventFilter(this);
        m_control->setPalette(m_ownPalette ? m_palette : QPalette());
        setObjectName(QString());
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_control)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape;
        }
        case QEvent::FocusOut: {
            // The window going to the back or a menu over it keeps the focus where it is.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            release();
            m_control->setEnabled(false);
            return false;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_control;
    QPalette m_palette;
    bool m_ownPalette;
};

} // namespace

void keepFocusWhileBusy(QWidget* control, bool busy)
{
    auto* guard =
        static_cast<BusyGuard*>(control->findChild<QObject*>(guardName, Qt::FindDirectChildrenOnly));
    if (!busy) {
        if (guard)
            guard->release();
        control->setEnabled(true);
        return;
    }
    if (guard)
        return;
    if (control->isEnabled() && control->isVisible() && control->window()->focusWidget() == control) {
        new BusyGuard(control);
        return;
    }
    control->setEnabled(false);
}

bool keptBusy(const QWidget* control)
{
    return control->findChild<QObject*>(guardName, Qt::FindDirectChildrenOnly) != nullptr;
}
