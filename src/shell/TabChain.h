#pragma once

#include <QList>

class QWidget;

// The order Tab takes through widgets made at different times. A widget made later joins the end of its
// window's chain, wherever its layout shows it: a part built anew is put back in its place.
namespace TabChain {

// The widgets inside `container`, of its window, that Tab stops at, in the order of the widget tree. The
// inner stops of a stop (a compound field) go with it and are not listed.
QList<QWidget*> stops(const QWidget* container);
// Tab goes from `previous` through `next` in their order, or through `next` alone where `previous` is null.
// Returns the last one, or `previous` when `next` is empty.
QWidget* follow(QWidget* previous, const QList<QWidget*>& next);
// Tab goes through `widgets` in their order just before it reaches `next`.
void precede(QWidget* next, const QList<QWidget*>& widgets);

} // namespace TabChain
