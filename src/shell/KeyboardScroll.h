#pragma once

// Scroll areas follow the keyboard. A control that the keyboard or the program gives the focus is scrolled
// into view in every scroll area around it; a click or a window coming forward moves nothing.
namespace KeyboardScroll {

// Once for the application, before its first window; a second call does nothing.
void install();

} // namespace KeyboardScroll
