#pragma once

// One press, one action: a held Enter, Return or Space (the keypad's Enter too, with any modifier) acts once,
// when it goes down. Its auto-repeats open, save, add, remove and press nothing, in every window: they are
// taken before any widget, window default or shortcut sees them. A repeat is a press flagged as one, or a
// press of the key with the timestamp of its last release, as X11 sends a repeat that Qt could not tell
// apart; such a press is taken too, so a button it would have held down clicks on none of the releases that
// follow. Only the text it was first pressed in gets them: an editable multi-line box whose Enter breaks
// lines keeps adding lines, and an editable field keeps typing spaces, but a field that a sheet opened by the
// press gives the focus to types nothing.
namespace HeldKeys {

// Once for the application, after the other application filters, so that it sees each key before they do; a
// second call does nothing.
void install();

} // namespace HeldKeys
