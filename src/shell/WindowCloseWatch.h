#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Tells once that a window closed or hid; a minimise, a hide the desktop makes, does not count. Once told,
// the watch goes.
class WindowCloseWatch : public QObject {
public:
    // Watches `window`; `closed`, when given, runs at its close. A child of `owner`, or of the window.
    explicit WindowCloseWatch(QWidget* window, std::function<void()> closed = {}, QObject* owner = nullptr);
    ~WindowCloseWatch() override;

    QWidget* window() const { return m_window; }
    // Whether the window has stayed open since the watch began.
    bool open() const { return !m_closed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_onClose;
    bool m_closed = false;
};
