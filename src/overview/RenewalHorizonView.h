#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"
#include "overview/HorizonWindow.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;

// The 90-day chart of the overview: one bar per week, a tooltip and a popover listing the week's domains.
// It takes no room when no week holds a domain.
class RenewalHorizonView : public QWidget {
    Q_OBJECT
public:
    explicit RenewalHorizonView(QWidget* parent = nullptr);
    ~RenewalHorizonView() override;

    void setInputs(const QList<OwnedDomain>& domains, Instant today, bool isExample);
    const HorizonWindow& window() const { return m_window; }

    std::optional<Instant> hoveredWeek() const { return m_hovered; }
    std::optional<Instant> selectedWeek() const { return m_selected; }
    QFrame* popover() const { return m_popover; }
    bool isDark() const;
    // The bars that Tab stops at, left to right: a bar replaced in place was made after its neighbours.
    QList<QWidget*> weekBars() const;

    // Used by the week bars.
    void hover(Instant week);
    void leave(Instant week);
    void select(Instant week);
    bool isActive(Instant week) const { return m_hovered == week || m_selected == week; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // `a` and `b` cover the same weeks.
    static bool sameWeeks(const HorizonWindow& a, const HorizonWindow& b);
    // The bars of the window shown before made to show the current one, which covers the same weeks.
    void updateBars(const HorizonWindow& shown);
    // The week starting at `start` lists the same domains in `window` as in the one shown.
    bool sameListing(Instant start, const HorizonWindow& window) const;
    void rebuild();
    void setTexts();
    void applyStyle();
    QWidget* weekButton(const HorizonWeek& week, int maximum);
    QFrame* weekDetails(const HorizonWeek& week, const QString& range);

    bool m_isExample = false;
    HorizonWindow m_window;
    std::optional<Instant> m_hovered;
    std::optional<Instant> m_selected;

    QLabel* m_title;
    QLabel* m_span;
    QWidget* m_bars;
    QHBoxLayout* m_barsLayout;
    QLabel* m_firstDate;
    QLabel* m_lastDate;
    QLabel* m_summary;
    QPointer<QFrame> m_popover;
};
