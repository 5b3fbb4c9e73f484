#pragma once

#include <QCoreApplication>
#include <QString>

// Installs an application-wide event filter of type `Filter`, a child of the application named `name`, once:
// a second call does nothing.
template <typename Filter> void installApplicationFilter(const QString& name)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new Filter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}
