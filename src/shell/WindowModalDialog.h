#pragma once

#include <functional>

class QDialog;
class QObject;

// Alerts and file panels open window-modal with open() and return at once: no nested event loop runs
// while the person reads them, so nothing another window does meanwhile waits on them or unwinds under
// them. The answer comes later, to a callback.
namespace WindowModalDialog {

// Opens `dialog`, a child of the widget it is about, window-modal over that widget's window. `done(true)`
// runs once the person answered it. When that window closes first, the dialog ends as a cancel would and
// `done(false)` runs on the next turn of the event loop, never inside the window's own destructor. `done`
// runs at most once, and never after `context` is gone. The dialog deletes itself afterwards.
void open(QDialog* dialog, const QObject* context, std::function<void(bool answered)> done);

} // namespace WindowModalDialog
