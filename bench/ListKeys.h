#pragma once

// Page Down, End and Home pressed in a list of a library window of the program's size, each delivered as
// the window system delivers a person's key: through the shortcut map and the application's filters to the
// focused list. A press is timed until the event loop has laid out and painted what it changed. Goal: one
// 16 ms frame a press.
#include "shell/Destination.h"
#include "shell/KestrivaneApp.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <qpa/qwindowsysteminterface.h>
#include <vector>

namespace ListKeys {

// Presses `key` in the active window and gives the time until the event loop has done what the press set
// going; then lets the key go.
inline double pressed(QWidget* window, Qt::Key key)
{
    // Each event a moment after the last, as a person's are.
    static ulong moment = 0;
    QWindow* handle = window->windowHandle();
    QElapsedTimer clock;
    clock.start();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        handle, moment += 80, QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        handle, moment += 80, QEvent::KeyRelease, key, Qt::NoModifier);
    return ms;
}

// Times `rounds` rounds of Page Down from the first record, End and Home in the list that `listOf` finds on
// `page` of a library window over `store`, with the focus given as Tab gives it; prints the median and the
// slowest press of each key under `what`. False when the keys do not reach the list or do not move its ring.
inline bool timePages(const char* what, LibraryStore& store, Destination page,
                      const std::function<QAbstractItemView*(QWidget*)>& listOf, int rounds = 15)
{
    // The program's style and the filters its keys go through, from here on: what a benchmark measured
    // before stays measured as it always was.
    KestrivaneApp::setUpApplication();
    WorkspaceWindow window(store);
    window.resize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight);
    window.show();
    window.showPage(page);
    QAbstractItemView* list = listOf(window.page());
    window.activateWindow();
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != list || !window.isActiveWindow()) {
        std::printf("%s: the list does not have the keyboard focus\n", what);
        return false;
    }
    pressed(&window, Qt::Key_Home);
    const int first = list->currentIndex().row();
    const struct {
        const char* name;
        Qt::Key key;
    } keys[] = {{"Page Down", Qt::Key_PageDown}, {"End", Qt::Key_End}, {"Home", Qt::Key_Home}};
    std::vector<double> times[3];
    bool moved = true;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int before = list->currentIndex().row();
            times[k].push_back(pressed(&window, keys[k].key));
            moved = moved && list->currentIndex().row() != before;
        }
        moved = moved && list->currentIndex().row() == first;
    }
    std::printf("%s (%d rows, a view %d px high), one press of each key, %d times:\n", what,
                list->model()->rowCount(list->rootIndex()), list->viewport()->height(), rounds);
    for (int k = 0; k < 3; ++k) {
        std::sort(times[k].begin(), times[k].end());
        const double median = times[k][times[k].size() / 2];
        const double worst = times[k].back();
        std::printf("  %-10s median %7.2f ms, slowest %7.2f ms (goal 16 ms)%s\n", keys[k].name, median, worst,
                    worst > 16 ? "  over one frame" : "");
    }
    if (!moved)
        std::printf("%s: a key left the ring where it was\n", what);
    return moved;
}

} // namespace ListKeys
