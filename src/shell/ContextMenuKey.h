#pragma once

// Shift+F10, the desktop's other key for a context menu, opens the focused control's context menu as the
// menu key does: a row's menu on a list, the edit menu on a text field.
namespace ContextMenuKey {

// Once for the application, before its first window; a second call does nothing.
void install();

} // namespace ContextMenuKey
