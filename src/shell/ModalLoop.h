#pragma once

class QWidget;

// A modal loop (an alert, a file panel, a menu opened with exec()) runs on the stack of the event that
// opened it: the click on a row's button or on an entry of its menu. While one runs, widgets handed to
// deleteLater() (a row a change from another window replaces, a sheet that closes) wait, and go once the
// outermost loop has returned and that event has been delivered: nothing is freed while Qt still delivers
// the click to it. Widgets of the loop's own window go as usual.
class ModalLoop {
public:
    // Held around the exec() of `window`.
    explicit ModalLoop(QWidget* window);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
};
