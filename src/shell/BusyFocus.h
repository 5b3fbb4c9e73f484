#pragma once

class QWidget;

// A control that its own press makes busy or done (a refresh running, a name saved, the last item reached).
// Disabled while it has the focus, it would hand the focus to the next stop, where the next key would act.
// Instead it keeps the focus, looks disabled and takes no press: no click, key or shortcut reaches it but
// Tab, Shift+Tab and Escape. Once the focus leaves it, it is disabled as usual. Without the focus it is
// simply disabled; `busy` false enables it again.
void keepFocusWhileBusy(QWidget* control, bool busy);

// Whether `control` is busy while keeping the focus: enabled, yet it takes no press, also from code that
// presses a focused button for a key.
bool keptBusy(const QWidget* control);
