#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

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

// An application-wide filter that hands the events of widgets to `handle`, which returns whether it took one.
template <bool (*handle)(QWidget*, QEvent*)> class WidgetEventFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched->isWidgetType() && handle(static_cast<QWidget*>(watched), event);
    }
};
