#pragma once

#include <QDialog>
#include <QList>
#include <QMargins>
#include <QSize>
#include <optional>

class QScrollArea;

// What every sheet is: a window-modal dialog of the window that asked for it, which the window manager
// gives a title and a close button but no minimise or maximise button. It opens centred over that window
// and inside the screen's available area; a sheet of fixed size whose size changes while it shows (a form
// taking a chooser's place) is centred again. Enter on a button presses it (ButtonKeys); elsewhere it runs
// only the button the sheet marks as its default: no other push button of it, also one added while it shows,
// is auto-default, so none becomes the default by taking the focus or by coming first as the sheet shows.
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    explicit SheetDialog(QWidget* parent = nullptr);

    // Centres the window `window` over the window of `over` (over the available area without one), inside
    // the available area of that window's screen; a resizable window is first made smaller where it would
    // not fit, as far as its minimum size allows.
    static void place(QWidget* window, const QWidget* over);
    // The window manager's frame around `window`: its own once the desktop has framed it, else that of
    // another window that shows (none before the first one).
    static QMargins frameMargins(const QWidget* window);
    // The size of `window`, with a layout, for what its layout needs at least `usual`: taller, and wider
    // only where a one-line text needs it, with each scroll area of its column holding what it shows whole,
    // up to the screen. The scroll areas counted go to `held`.
    static QSize neededSize(const QWidget* window, const QSize& usual, QList<QScrollArea*>* held = nullptr);

protected:
    // The sheet's size at the usual font. Where a larger font or a longer text needs more room, it grows to
    // what its layout needs, with each scroll area of its column holding what it shows whole: taller, and
    // wider only where a one-line text needs it, up to the screen; beyond that its scroll areas scroll.
    void setUsualSize(const QSize& usual);
    // The least size of a sheet the person may resize; a larger font or a longer text raises it to what its
    // layout needs.
    void setLeastSize(const QSize& least);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes `widget` and what it holds into the sheet's care: their push buttons stop being auto-default
    // and the sheet hears of the widgets added to them later.
    void adopt(QWidget* widget);
    void adoptOne(QWidget* widget);
    void fitSize();

    std::optional<QSize> m_usualSize;
    std::optional<QSize> m_leastSize;
    QObject* m_heldWatch = nullptr;
};
