#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

// The widget of that object name inside a page or sheet; a missing one stops the test program.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

// A push button as the style sees it when it paints.
inline QStyleOptionButton buttonOption(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    return option;
}

// Where what a push button shows (its text and symbol, inside its padding) ends, in `in`'s coordinates.
inline int shownEnd(const QPushButton* button, const QWidget* in)
{
    const QStyleOptionButton option = buttonOption(button);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->mapTo(in, QPoint(contents.x() + contents.width(), 0)).x();
}

// The scroll areas shown inside `root` that Tab stops at although they draw no focus; the fields and
// buttons they hold are the stops.
inline QStringList scrollAreasOnTab(const QWidget* root)
{
    QStringList out;
    for (const QScrollArea* area : root->findChildren<QScrollArea*>())
        if (area->isVisible() && (area->focusPolicy() & Qt::TabFocus))
            out << area->objectName();
    return out;
}

// Where `widget` does not show in a scroll area around it: empty when each area around it shows all of it, or
// as much of it as its view holds.
inline QString outOfView(const QWidget* widget)
{
    for (const QWidget* above = widget->parentWidget(); above && !above->isWindow();
         above = above->parentWidget()) {
        const auto* area = qobject_cast<const QScrollArea*>(above);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        const QWidget* view = area->viewport();
        const QRect rect(widget->mapTo(view, QPoint(0, 0)), widget->size());
        const QRect shown = rect & view->rect();
        if (shown.width() == std::min(rect.width(), view->width()) &&
            shown.height() == std::min(rect.height(), view->height()))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        QString name = button && !button->text().isEmpty() ? button->text() : widget->accessibleName();
        if (name.isEmpty())
            name = widget->toolTip().isEmpty() ? widget->objectName() : widget->toolTip();
        return QStringLiteral("%1 (%2) at %3..%4 of %5's view 0..%6")
            .arg(name, QString::fromLatin1(widget->metaObject()->className()))
            .arg(rect.top())
            .arg(rect.bottom())
            .arg(area->objectName())
            .arg(view->height());
    }
    return {};
}
