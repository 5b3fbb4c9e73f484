#pragma once

// The mouse wheel over a date, number or choice field. A field the user has not clicked or tabbed into
// leaves its value and the focus alone, and the wheel scrolls what is around it, so that scrolling down a
// form never changes a date or a currency it passes over; a field with the keyboard focus still takes it.
namespace FieldWheel {

// Once for the application, before its first window; a second call does nothing.
void install();

} // namespace FieldWheel
