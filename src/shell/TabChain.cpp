/*
 * Sets the order Tab takes through widgets added after a window's chain was built, and keeps the
 * focus's place when a part is rebuilt. stops() gathers a container's Tab stops, skipping those
 * nested in another stop, and follow() and precede() chain them with QWidget::setTabOrder.
 * FocusPlace records a path of steps from the container down to the focused widget, and restore()
 * walks the rebuilt tree matching each step. stopAtChoice keeps only a group's checked button a
 * stop, and FirstStopOnShow focuses a part's first stop when its window first shows.
 */
#include "shell/TabChain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

bool isStop(const QWidget* widget)
{
    // StrongFocus and WheelFocus include TabFocus and count, while ClickFocus alone does not.
    return widget->focusPolicy() & Qt::TabFocus;
}

// Whether `widget` shows, or will once the layouts show what was just added to them: it and each widget
// above it are shown or were never hidden on purpose.
bool shows(const QWidget* widget)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        // A child not yet shown because it was just added lacks WA_WState_ExplicitShowHide and
        // still counts as showing.
        if (widget->isHidden() &&
            (widget->isWindow() || widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return false;
    }
    return true;
}

bool takesFocus(const QWidget* widget)
{
    return widget->isEnabled() && shows(widget);
}

// The stops of `part` that can take the focus.
QList<QWidget*> takers(const QWidget* part)
{
    QList<QWidget*> out;
    for (QWidget* stop : TabChain::stops(part)) {
        if (takesFocus(stop))
            out.append(stop);
    }
    return out;
}

// Gives the focus to the first stop of a part as its window first shows, ringed as the keys ring it.
class FirstStopOnShow : public QObject {
public:
    FirstStopOnShow(QWidget* window, QWidget* part) : QObject(window), m_window(window), m_part(part)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Spontaneous shows come from the window system, for example on restore, so only a show
        // made by the program counts.
        if (watched != m_window || event->type() != QEvent::Show || event->spontaneous())
            return false;
        // Unhooking before focusing makes this run once; deleteLater keeps the object alive until
        // the event returns.
        m_window->removeEventFilter(this);
        deleteLater();
        for (QWidget* stop : TabChain::stops(m_part)) {
            if (stop->isEnabled() && stop->isVisibleTo(m_window)) {
                // Lets styles draw the focus ring as they would after a Tab, not as after a click.
                m_window->setAttribute(Qt::WA_KeyboardFocusChange);
                stop->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    QWidget* m_part;
};

} // namespace

QList<QWidget*> TabChain::stops(const QWidget* container)
{
    QList<QWidget*> out;
    const QList<QWidget*> widgets = container->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Widgets of a dialog or sheet parented inside the container belong to another window and
        // are left out.
        if (!isStop(widget) || widget->window() != container->window())
            continue;
        bool inner = false;
        // The climb stops at the container, so a spin box's inner line edit, which has the spin
        // box above it, is not listed.
        for (const QWidget* up = widget->parentWidget(); up && up != container && !inner;
             up = up->parentWidget())
            inner = isStop(up);
        if (!inner)
            out.append(widget);
    }
    return out;
}

QWidget* TabChain::follow(QWidget* previous, const QList<QWidget*>& next)
{
    for (QWidget* widget : next) {
        // With a null `previous` the first widget is only remembered: follow(nullptr, {a, b})
        // orders a before b and returns b.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    return previous;
}

void TabChain::precede(QWidget* next, const QList<QWidget*>& widgets)
{
    // Qt orders only widgets that take the focus: they go after the stop before `next`, whichever it is.
    QWidget* previous = next->previousInFocusChain();
    // Skips widgets that are being placed, so none is ordered after itself; if the walk comes back
    // round to `next`, the list goes right after `next`.
    while (previous != next && (previous->focusPolicy() == Qt::NoFocus || widgets.contains(previous)))
        previous = previous->previousInFocusChain();
    follow(previous, widgets);
}

TabChain::FocusPlace::FocusPlace(const QWidget* container)
{
    QWidget* focus = container->window()->focusWidget();
    // With no focus inside, m_steps stays empty and restore() does nothing.
    if (!focus || !container->isAncestorOf(focus))
        return;
    m_focus = focus;
    for (const QWidget* widget = focus;; widget = widget->parentWidget()) {
        Step step = stepOf(widget);
        const QList<QWidget*> inside = takers(widget);
        // Records which of this widget's stops holds or contains the focus.
        for (qsizetype i = 0; i < inside.size() && step.stop < 0; ++i) {
            if (inside[i] == focus || inside[i]->isAncestorOf(focus))
                step.stop = i;
        }
        if (widget != container) {
            // Counts like siblings before this one: the third of three cards with the same name
            // and properties gets ordinal 2.
            for (const QWidget* sibling : like(widget->parentWidget(), step)) {
                if (sibling == widget)
                    break;
                ++step.ordinal;
            }
        }
        m_steps.prepend(step);
        if (widget == container)
            break;
    }
}

void TabChain::FocusPlace::restore(QWidget* container) const
{
    if (m_steps.isEmpty())
        return;
    if (m_focus && container->isAncestorOf(m_focus) && takesFocus(m_focus)) {
        m_focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* at = container;
    qsizetype depth = 0;
    // Descends one step at a time, leaving `at` on the deepest widget matched and `depth` on its
    // step.
    while (depth + 1 < m_steps.size()) {
        QWidget* next = find(at, m_steps[depth + 1]);
        if (!next)
            break;
        at = next;
        ++depth;
    }
    if (depth + 1 == m_steps.size() && takesFocus(at)) {
        at->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The control is gone: the one in its place in the nearest part that is still there.
    while (true) {
        // The noted index is clamped: a step with stop -1 gives the first stop, and stop 4 among 3
        // stops gives the last.
        if (const QList<QWidget*> inside = takers(at); !inside.isEmpty()) {
            inside[std::clamp<qsizetype>(m_steps[depth].stop, 0, inside.size() - 1)]->setFocus(
                Qt::OtherFocusReason);
            return;
        }
        // When even the container has no stop, the focus is left where it is.
        if (at == container)
            return;
        at = at->parentWidget();
        --depth;
    }
}

TabChain::FocusPlace::Step TabChain::FocusPlace::stepOf(const QWidget* widget)
{
    Step step;
    step.name = widget->objectName();
    for (const QByteArray& name : widget->dynamicPropertyNames()) {
        // Qt's own, which say nothing of what the widget shows.
        if (!name.startsWith("_q_"))
            step.properties.append({name, widget->property(name.constData())});
    }
    step.spoken = widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        step.spoken += u'\n' + button->text();
    return step;
}

QWidget* TabChain::FocusPlace::find(const QWidget* parent, const Step& step)
{
    const QList<QWidget*> candidates = like(parent, step);
    for (QWidget* candidate : candidates) {
        // A matching spoken name wins over position, so a card that moved among its like siblings
        // is still found.
        if (stepOf(candidate).spoken == step.spoken)
            return candidate;
    }
    return candidates.isEmpty() ? nullptr : candidates[std::min(step.ordinal, candidates.size() - 1)];
}

QList<QWidget*> TabChain::FocusPlace::like(const QWidget* parent, const Step& step)
{
    QList<QWidget*> out;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Skips windows and widgets hidden on purpose, but not those merely not shown yet.
        if (!widget || widget->isWindow() ||
            (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        const Step other = stepOf(widget);
        if (other.name == step.name && other.properties == step.properties)
            out.append(widget);
    }
    return out;
}

void TabChain::stopAtChoice(QButtonGroup* group)
{
    const auto keepStop = [group] {
        QAbstractButton* chosen = group->checkedButton();
        bool focused = false;
        const QList<QAbstractButton*> buttons = group->buttons();
        for (QAbstractButton* button : buttons) {
            focused = focused || button->hasFocus();
            // With nothing checked, every button stays a stop so that Tab can still reach the
            // group.
            button->setFocusPolicy(button == chosen || !chosen ? Qt::TabFocus : Qt::NoFocus);
        }
        // The button that had the focus just lost its stop, so the chosen one takes the focus
        // over.
        if (focused && chosen && !chosen->hasFocus())
            chosen->setFocus(Qt::OtherFocusReason);
    };
    // The property marks the group so that calling again after adding buttons does not connect a
    // second time.
    if (!group->property("stopAtChoice").toBool()) {
        group->setProperty("stopAtChoice", true);
        QObject::connect(group, &QButtonGroup::idToggled, group, [keepStop](int, bool on) {
            if (on)
                keepStop();
        });
    }
    keepStop();
}

void TabChain::openOnFirstStop(QWidget* window, QWidget* part)
{
    // Parented to the window, it goes with the window if the window never shows.
    new FirstStopOnShow(window, part);
}
