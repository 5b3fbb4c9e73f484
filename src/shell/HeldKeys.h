#pragma once

// One press, one action: a held Enter, Return or Space (the keypad's Enter too, with any modifier) acts once,
// when it goes down. Its auto-repeats open, save, add, remove and press nothing, in every window: they are
// taken before any widget, window default or shortcut sees them. Only the text it is typed into gets them: an
// editable multi-line box whose Enter breaks lines keeps adding lines, and an editable field keeps typing
// spaces.
namespace HeldKeys {

// Once for the application, after the other application filters, so that it sees each key before they do; a
// second call does nothing.
void install();

} // namespace HeldKeys
