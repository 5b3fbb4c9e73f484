#pragma once

#include <QScrollArea>
#include <QStringList>
#include <QWidget>

// The widget of that object name inside a page or sheet; a missing one stops the test program.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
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
