#pragma once

#include <QWidget>

// The widget of that object name inside a page or sheet; a missing one stops the test program.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}
