#pragma once

class QAbstractItemView;
class QKeyEvent;
class QWidget;

// Scroll areas follow the keyboard. A control that the keyboard or the program gives the focus is scrolled
// into view in every scroll area around it; a click or a window coming forward moves nothing. PageUp,
// PageDown, Home, End and the arrows that the focused control leaves unused scroll the area around it, or,
// with the focus outside every area, the one area of the window that can scroll that way, so that
// read-only content past the fold can be read without the mouse. In a list (also a tree whose records sit
// under section rows), and in a set of cards declared with pageCards, Page Up and Page Down move the ring
// about a view's height and Home and End to the first and the last record, alone or with Ctrl, passing over
// section headings and keeping the ring in view.
namespace KeyboardScroll {

// Once for the application, before its first window; a second call does nothing.
void install();

// Scrolls every scroll area around `widget`, innermost first, until it shows with a margin, once the
// layouts waiting to be applied have been.
void reveal(QWidget* widget);

// Whether `key` is one that moves a list's ring a view's height or to an end: Page Up, Page Down, Home or
// End, alone or with Ctrl.
bool leaps(const QKeyEvent* key);
// For a list whose keys a field takes (a result list under a search field): moves the list's current row as
// Page Up, Page Down, Home or End pressed in the list would. False for another key.
bool leap(QAbstractItemView* list, const QKeyEvent* key);

// A list reached with Tab rings its current row without choosing it; a key that acts on the chosen row
// (Enter, Delete) first chooses the ringed one, as Space would, so that it acts on the ringed record.
void chooseRingedRow(QAbstractItemView* list);

// The cards that `holder` holds, each the outermost widget naming its record in the dynamic property
// `idProperty`, are paged through as a list's rows are: the focus goes to the same control of another card.
void pageCards(QWidget* holder, const char* idProperty);

} // namespace KeyboardScroll
