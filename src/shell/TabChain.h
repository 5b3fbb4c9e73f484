#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <utility>

class QButtonGroup;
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
// Of the buttons of the exclusive `group`, only the checked one is a Tab stop, as among radio buttons: Tab
// rings the choice, the arrows (which Qt gives a checked button of a group) move it, and the focus follows a
// choice made while another of them has it. Called again once buttons are added.
void stopAtChoice(QButtonGroup* group);

// A window that shows its content to read rather than to fill in opens with the focus on the first stop of
// `part` in reading order, ringed as the keys ring it, rather than on a stop after it (its closing button)
// unseen.
void openOnFirstStop(QWidget* window, QWidget* part);

// Where the focus is inside a part about to be built anew, told by what the new part has too: from the part
// down to the focused widget, each widget's object name, dynamic properties (the record a card shows) and
// spoken name or text, its place among its like siblings, and the focus's place among its stops.
class FocusPlace {
public:
    // Notes the focus of the window of `container` (also while a sheet over that window has the
    // application's focus) where it lies inside `container`.
    explicit FocusPlace(const QWidget* container);
    // Gives the focus back inside `container`, built anew: to the same control, failing that to the stop in
    // its place in the deepest part of it that is still there. A focused control that was kept keeps it;
    // nothing where no focus was noted.
    void restore(QWidget* container) const;

private:
    struct Step {
        QString name;
        QList<std::pair<QByteArray, QVariant>> properties;
        QString spoken;
        // Among the siblings of the same name and properties.
        qsizetype ordinal = 0;
        // The focus's place among the stops of this step's widget.
        qsizetype stop = -1;
    };
    static Step stepOf(const QWidget* widget);
    // The children of `parent` of the step's name and properties that are not hidden on purpose.
    static QList<QWidget*> like(const QWidget* parent, const Step& step);
    // The child of `parent` that stands for `step`: the like one of the same spoken name, else the one in
    // its place among the like ones.
    static QWidget* find(const QWidget* parent, const Step& step);

    // From the container (its name unused) down to the focused widget.
    QList<Step> m_steps;
    QPointer<QWidget> m_focus;
};

} // namespace TabChain
