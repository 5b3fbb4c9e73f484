#pragma once

class QWidget;

// Enter (Return or the keypad's Enter) on a focused button presses that button, as Space does and as the
// desktop's auto-default buttons do, in every window: a sheet, an alert, the settings window and the pages,
// whatever the platform theme's keys for buttons. Anywhere else, a check box or a segment among them, Enter
// is left to the window, so a sheet runs only the button it marks as its default.
namespace ButtonKeys {

// Once for the application, before its first window; a second call does nothing.
void install();

// Whether Enter presses `widget` while it has the focus: a push button, or another button that is not a
// choice (a checkable segment or box is chosen with Space and the arrows, and Enter there runs the default);
// a checkable disclosure opens and closes with it as with Space.
bool pressedByEnter(const QWidget* widget);

// Whether Enter in the window of `button`, a window's default button, presses another button instead: the
// default then does not look like one.
bool defaultPassedOver(const QWidget* button);

} // namespace ButtonKeys
