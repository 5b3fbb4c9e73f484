/*
 * Draws renewals as a row of week bars, each as tall as its share of the busiest week, with weeks
 * that hold no domains drawn as thin rules. setInputs builds a new HorizonWindow and compares it
 * with the one on screen: when the weeks match, only the bars whose count or scale changed are
 * redrawn or replaced; otherwise the whole row is rebuilt. The bars report hover, leave and click
 * back to the view, which keeps the hovered week and the selected week. When a bar paints, it asks
 * the view for the palette and for whether its week is active, so the view repaints every bar
 * whenever the hover or the selection changes. A click opens a popup under the bar that lists the
 * week's domains; the popup deletes itself on close, and its destroyed signal clears the
 * selection.
 */
#include "overview/RenewalHorizonView.h"

#include "shell/AppArtwork.h"
#include "shell/TabChain.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Fixed height of the bars row in pixels. Each bar and the count label above it are laid out
// upward from the bottom of the widget, so both must fit inside this height.
constexpr int barsHeight = 57;

// A week without domains: a thin rule at the bottom of the row.
class EmptyWeek : public QWidget {
public:
    explicit EmptyWeek(QWidget* parent) : QWidget(parent)
    {
        // Expanding, so empty weeks take their share of the row's width next to the bars. The
        // minimum of 4 keeps a rule visible even when the row is narrow.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumWidth(4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The window text colour at 22% opacity, so the rule follows both light and dark palettes.
        QColor rule = palette().color(QPalette::WindowText);
        rule.setAlphaF(0.22f);
        // The bottom pixel row, which is where every bar's base also sits, because bars are drawn
        // up from height().
        painter.fillRect(QRectF(0, height() - 1.0, width(), 1.0), rule);
    }
};

// One week's bar: its count above a bar as tall as its share of the busiest week.
class WeekBar : public QAbstractButton {
public:
    // The week is identified by its start instant rather than by its position, and the view looks
    // it up again in its current window when the bar is used.
    WeekBar(RenewalHorizonView* view, Instant start, int count, int maximum, QWidget* parent)
        : QAbstractButton(parent), m_view(view), m_start(start), m_count(count), m_maximum(maximum)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumWidth(12);
        setCursor(Qt::PointingHandCursor);
        // Tab focus makes each bar a keyboard stop. weekBars() uses this same policy to tell bars
        // apart from empty weeks.
        setFocusPolicy(Qt::TabFocus);
        // Passes the week's start, so select() finds the week in whatever window is current at the
        // moment of the click.
        connect(this, &QAbstractButton::clicked, this, [this] { m_view->select(m_start); });
    }

    // Lets updateBars change a bar in place, so the widget keeps its focus, its hover and its open
    // popover anchor.
    void setCount(int count, int maximum)
    {
        m_count = count;
        m_maximum = maximum;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = m_view->isDark();
        // On whole pixels, so that the part of the ring over the bar lies on its colour alone.
        const double bar = std::round(RenewalHorizon::barHeight(m_count, m_maximum));
        // The bar is drawn bottom-aligned. For example, with a height of 57 and a rounded bar of
        // 20, the rect runs from 37 to 57.
        const QRectF rect(0, height() - bar, width(), bar);
        // The active week is filled with ink and the others with accent. The count label stays
        // accent in both cases.
        const QColor fill = m_view->isActive(m_start) ? AppArtwork::ink(dark) : AppArtwork::accent(dark);
        painter.fillRect(rect, fill);
        QFont number = AppArtwork::scaledFont(font(), 10, QFont::DemiBold);
        painter.setFont(number);
        painter.setPen(AppArtwork::accent(dark));
        const QFontMetricsF metrics(number);
        // The label is placed 3 px above the top of the bar and is one line high. For example,
        // with the bar top at 37 and a line height of 13, it spans 21 to 34.
        const QRectF label(0, rect.top() - 3 - metrics.height(), width(), metrics.height());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignBottom, QString::number(m_count));
        // Around the week's count and bar (a ring on the bar alone would lie on its own green), apart from
        // the page above the bar and from the bar's colour where it lies on the bar.
        if (hasFocus()) {
            const QRectF ring(this->rect());
            painter.setClipRect(QRectF(0, 0, width(), rect.top()));
            AppArtwork::drawFocusRing(&painter, ring, AppArtwork::focusColour(palette()), 3);
            painter.setClipRect(rect);
            AppArtwork::drawFocusRing(&painter, ring, AppArtwork::focusColourOn(fill, palette()), 3);
        }
    }
    // Tells the view which week is now under the pointer, so every bar can repaint for the new
    // hover.
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        m_view->hover(m_start);
    }
    // Passes this bar's own week, so the view can ignore a leave that arrives after the next bar's
    // enter.
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        m_view->leave(m_start);
    }

private:
    RenewalHorizonView* m_view;
    Instant m_start;
    int m_count;
    int m_maximum;
};

} // namespace

// Starts from an empty domain list, so the constructor's rebuild() works on an empty window until
// setInputs supplies real data.
RenewalHorizonView::RenewalHorizonView(QWidget* parent)
    : QWidget(parent), m_window({}, Instant(), Calendar::current())
{
    setObjectName(QStringLiteral("renewal-horizon"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("horizon-title"));
    m_title->setAccessibleDescription(QStringLiteral("Cabeçalho"));
    m_span = new QLabel(QStringLiteral("90 dias"), this);
    AppArtwork::setTone(m_span, AppArtwork::Tone::secondary);
    header->addWidget(m_title, 0, Qt::AlignBottom);
    header->addStretch(1);
    header->addWidget(m_span, 0, Qt::AlignBottom);
    column->addLayout(header);

    m_bars = new QWidget(this);
    m_bars->setObjectName(QStringLiteral("horizon-bars"));
    m_bars->setAccessibleName(QStringLiteral("Vencimentos por semana"));
    // The fixed height matches barsHeight, which the bars use when they position their count
    // labels.
    m_bars->setFixedHeight(barsHeight);
    m_barsLayout = new QHBoxLayout(m_bars);
    m_barsLayout->setContentsMargins(0, 0, 0, 0);
    m_barsLayout->setSpacing(5);
    column->addWidget(m_bars);

    auto* axis = new QHBoxLayout;
    axis->setSpacing(4);
    m_firstDate = new QLabel(this);
    m_lastDate = new QLabel(this);
    axis->addWidget(m_firstDate);
    axis->addStretch(1);
    axis->addWidget(m_lastDate);
    column->addLayout(axis);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("horizon-summary"));
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    for (QLabel* label : {m_firstDate, m_lastDate, m_summary})
        AppArtwork::setTone(label, AppArtwork::Tone::secondary);

    // Fonts are set before the first rebuild, so the labels are already styled when the view is
    // first shown.
    applyStyle();
    rebuild();
}

// An open week goes first: its end reaches back to the bars, which must still be there.
RenewalHorizonView::~RenewalHorizonView()
{
    delete m_popover;
}

bool RenewalHorizonView::isDark() const
{
    // A window colour with lightness under 128 (on Qt's 0–255 scale) counts as dark. For example,
    // a lightness of 40 is dark and one of 200 is light.
    return palette().color(QPalette::Window).lightness() < 128;
}

void RenewalHorizonView::setInputs(const QList<OwnedDomain>& domains, Instant today, bool isExample)
{
    // The new window is built before the old one is replaced, so the two can be compared week by
    // week.
    HorizonWindow window(domains, today, Calendar::current());
    // The same weeks keep their bars, their hover and their open week: a bar whose count changed is
    // redrawn, and one that appears or goes is the only one replaced. Only a popover whose list no longer
    // holds is closed.
    const bool sameDays = sameWeeks(window, m_window) && m_barsLayout->count() == window.weeks.size();
    // The open popover closes when the weeks differ, or when the selected week's list of domains
    // no longer matches.
    if (m_popover && m_selected && !(sameDays && sameListing(*m_selected, window)))
        m_popover->close();
    // The previous window is kept as `shown`, so updateBars can compare each week's old count with
    // its new one.
    const HorizonWindow shown = std::exchange(m_window, std::move(window));
    m_isExample = isExample;
    // A week bar replaced under the focus gives it to the bar in its place.
    const TabChain::FocusPlace focus(m_bars);
    // The in-place path is taken only when something is placed. With nothing placed, rebuild()
    // hides the view instead.
    if (sameDays && m_window.placed > 0)
        updateBars(shown);
    else
        rebuild();
    focus.restore(m_bars);
}

QList<QWidget*> RenewalHorizonView::weekBars() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_barsLayout->count(); ++i) {
        // Only tab-focusable widgets are returned, which means WeekBars but not EmptyWeeks. They
        // come out in week order.
        if (QWidget* bar = m_barsLayout->itemAt(i)->widget(); bar && (bar->focusPolicy() & Qt::TabFocus))
            out.append(bar);
    }
    return out;
}

bool RenewalHorizonView::sameWeeks(const HorizonWindow& a, const HorizonWindow& b)
{
    // The four-iterator form of std::equal also returns false when the two windows have different
    // numbers of weeks.
    return std::equal(
        a.weeks.cbegin(), a.weeks.cend(), b.weeks.cbegin(), b.weeks.cend(),
        [](const HorizonWeek& x, const HorizonWeek& y) { return x.start == y.start && x.end == y.end; });
}

void RenewalHorizonView::updateBars(const HorizonWindow& shown)
{
    const int maximum = m_window.maximum();
    const bool sameMaximum = maximum == shown.maximum();
    for (qsizetype i = 0; i < m_window.weeks.size(); ++i) {
        const HorizonWeek& week = m_window.weeks[i];
        const qsizetype count = week.domains.size();
        const qsizetype was = shown.weeks[i].domains.size();
        // A week is skipped when its count is unchanged and its height cannot change. An empty
        // week ignores the maximum. For example, a week with 2 domains before and after is still
        // redrawn when the maximum goes from 4 to 5.
        if (count == was && (sameMaximum || count == 0))
            continue;
        QWidget* old = m_barsLayout->itemAt(int(i))->widget();
        // A bar that still has domains is updated in place. A bar that became empty, or an empty
        // week that gained domains, falls through and is replaced.
        if (auto* bar = dynamic_cast<WeekBar*>(old); bar && count > 0) {
            bar->setCount(int(count), maximum);
            bar->setToolTip(RenewalHorizon::tooltip(week));
            bar->setAccessibleName(RenewalHorizon::accessibleLabel(week));
            continue;
        }
        // A week gains its first domain or loses its last.
        if (m_hovered == week.start)
            m_hovered.reset();
        QWidget* replacement = count == 0 ? new EmptyWeek(m_bars) : weekButton(week, maximum);
        // replaceWidget hands back the old layout item, which is deleted, and the old widget is
        // deleted after it. The replacement takes the same index, so index i still maps to
        // weeks[i].
        delete m_barsLayout->replaceWidget(old, replacement);
        delete old;
    }
    setTexts();
}

bool RenewalHorizonView::sameListing(Instant start, const HorizonWindow& window) const
{
    // Finds a week by its start instant and returns a pointer into that window's list, or null
    // when no week starts there.
    const auto weekOf = [start](const HorizonWindow& w) -> const HorizonWeek* {
        for (const HorizonWeek& week : w.weeks) {
            if (week.start == start)
                return &week;
        }
        return nullptr;
    };
    const HorizonWeek* a = weekOf(m_window);
    const HorizonWeek* b = weekOf(window);
    // When the week is missing from either window, the listing counts as changed, and setInputs
    // closes the popover.
    if (!a || !b)
        return false;
    // What the popover shows of each domain.
    return std::equal(a->domains.cbegin(), a->domains.cend(), b->domains.cbegin(), b->domains.cend(),
                      [](const OwnedDomain& x, const OwnedDomain& y) {
                          return x.name == y.name && x.expiry == y.expiry && x.autoRenew == y.autoRenew &&
                                 x.annualCost == y.annualCost && x.currency == y.currency;
                      });
}

void RenewalHorizonView::hover(Instant week)
{
    // Every child of the bars row is repainted, because any bar may draw differently once the
    // hovered week changes.
    m_hovered = week;
    m_bars->update();
    for (QWidget* child : m_bars->findChildren<QWidget*>())
        child->update();
}

void RenewalHorizonView::leave(Instant week)
{
    // The next bar's enter may come first: only this bar's own hover is cleared.
    if (m_hovered != week)
        return;
    m_hovered.reset();
    for (QWidget* child : m_bars->findChildren<QWidget*>())
        child->update();
}

void RenewalHorizonView::select(Instant start)
{
    // Any open popover is closed first, so at most one week's details are shown at a time.
    if (m_popover)
        m_popover->close();
    const HorizonWeek* week = nullptr;
    QWidget* anchor = nullptr;
    // The anchor is the layout widget at the same index as the week, which relies on the row
    // holding one widget per week in order.
    for (qsizetype i = 0; i < m_window.weeks.size(); ++i) {
        if (m_window.weeks[i].start == start) {
            week = &m_window.weeks[i];
            anchor = m_barsLayout->itemAt(int(i)) ? m_barsLayout->itemAt(int(i))->widget() : nullptr;
        }
    }
    // When the start matches no week or no widget, nothing opens and the selection stays as it
    // was.
    if (!week || !anchor)
        return;
    m_selected = start;
    QFrame* popover = weekDetails(*week, RenewalHorizon::rangeText(*week));
    m_popover = popover;
    // The selection is cleared only if it still names this popover's week, and then the bars
    // repaint without the selection.
    connect(popover, &QObject::destroyed, this, [this, start] {
        if (m_selected == start)
            m_selected.reset();
        for (QWidget* child : m_bars->findChildren<QWidget*>())
            child->update();
    });
    // The popover is sized first, because its width and height are needed to place it.
    popover->adjustSize();
    // The popover is centred under the bar, 6 px below it. For example, with a bar 40 wide and a
    // popover 305 wide, it starts 132 px left of the bar.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() / 2 - popover->width() / 2, anchor->height() + 6));
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the popover inside the screen horizontally. The std::max keeps clamp's upper bound
        // at or above its lower bound when the popover is wider than the available space. For
        // example, on a screen from 0 to 1919, x stays between 0 and 1614.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popover->width())));
        // When the popover does not fit below the bar, it is placed 6 px above the bar, but never
        // above the top of the screen.
        if (at.y() + popover->height() > room.bottom())
            at.setY(std::max(room.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - popover->height() - 6));
    }
    popover->move(at);
    popover->show();
    for (QWidget* child : m_bars->findChildren<QWidget*>())
        child->update();
}

void RenewalHorizonView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The fonts are derived from font(), so a palette or font change restyles the labels.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyStyle();
}

void RenewalHorizonView::applyStyle()
{
    QFont title = AppArtwork::scaledFont(font(), 19, QFont::DemiBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_title->setFont(title);
    m_span->setFont(AppArtwork::scaledFont(font(), 12, QFont::Medium));
    const QFont caption = AppArtwork::scaledFont(font(), 10);
    for (QLabel* label : {m_firstDate, m_lastDate, m_summary})
        label->setFont(caption);
}

void RenewalHorizonView::rebuild()
{
    // The popover's anchor bar is about to be deleted, so the popover is closed first.
    if (m_popover)
        m_popover->close();
    // A stored week that no longer starts a bucket matches nothing.
    m_hovered.reset();
    // takeAt(0) empties the layout one item at a time, deleting each widget and its layout item.
    while (QLayoutItem* item = m_barsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With nothing placed, the view hides itself and uses an Ignored vertical policy, so it takes
    // no room in its parent's layout.
    if (m_window.placed < 1 || m_window.weeks.isEmpty()) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        return;
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const int maximum = m_window.maximum();
    for (const HorizonWeek& week : std::as_const(m_window.weeks))
        m_barsLayout->addWidget(week.domains.isEmpty() ? new EmptyWeek(m_bars) : weekButton(week, maximum));
    setTexts();
    setVisible(true);
}

void RenewalHorizonView::setTexts()
{
    if (m_window.placed < 1 || m_window.weeks.isEmpty())
        return;
    const QString title =
        m_isExample ? QStringLiteral("Renovações do exemplo") : QStringLiteral("Horizonte de renovações");
    // The title and its accessible name are set only when the title changes.
    if (title != m_title->text()) {
        m_title->setText(title);
        m_title->setAccessibleName(title);
    }
    m_firstDate->setText(RenewalHorizon::axisDate(m_window.weeks.first().start));
    // The axis runs from the start of the first week to the end of the last week.
    m_lastDate->setText(RenewalHorizon::axisDate(m_window.weeks.last().end));
    m_summary->setText(m_window.summary());
}

QWidget* RenewalHorizonView::weekButton(const HorizonWeek& week, int maximum)
{
    auto* bar = new WeekBar(this, week.start, int(week.domains.size()), maximum, m_bars);
    bar->setObjectName(QStringLiteral("horizon-week"));
    bar->setToolTip(RenewalHorizon::tooltip(week));
    bar->setAccessibleName(RenewalHorizon::accessibleLabel(week));
    bar->setAccessibleDescription(QStringLiteral("Abrir vencimentos da semana"));
    return bar;
}

QFrame* RenewalHorizonView::weekDetails(const HorizonWeek& week, const QString& range)
{
    // Qt::Popup closes the frame on a click outside it. WA_DeleteOnClose makes closing destroy the
    // frame, which fires the destroyed handler set up in select().
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("horizon-week-details"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    // The fixed width is the one select() uses to centre the popover under its bar.
    popover->setFixedWidth(305);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(11);

    auto* heading = new QLabel(range, popover);
    heading->setObjectName(QStringLiteral("horizon-week-range"));
    heading->setFont(AppArtwork::scaledFont(font(), 13, QFont::DemiBold));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(AppArtwork::divider(popover));

    // A stop of its own, so that the keys scroll a long week.
    QScrollArea* scroll = AppArtwork::ringedScrollArea(popover);
    scroll->setObjectName(QStringLiteral("horizon-week-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The list is 73 px per domain, capped at 280. For example, 2 domains give 146, while 5 would
    // give 365 and so are capped at 280 and scroll.
    scroll->setFixedHeight(int(std::min<qsizetype>(week.domains.size() * 73, 280)));
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    const QFont callout = AppArtwork::scaledFont(font(), 12);
    for (const OwnedDomain& domain : week.domains) {
        auto* row = new QWidget(list);
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto* name = new QLabel(domain.name, row);
        name->setFont(AppArtwork::scaledFont(font(), 13, QFont::DemiBold));
        name->setWordWrap(true);
        // Domain names can be selected with the mouse, so they can be copied.
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(name);
        // The row's spoken name joins the domain name, the date line when there is one, and the
        // cost.
        QStringList spoken{domain.name};
        // When the date line is empty, the row shows no date label and speaks no date.
        if (const QString date = RenewalHorizon::dateLine(domain); !date.isEmpty()) {
            auto* when = new QLabel(date, row);
            when->setFont(callout);
            AppArtwork::setTone(when, AppArtwork::Tone::secondary);
            lines->addWidget(when);
            spoken.append(date);
        }
        auto* cost = new QLabel(RenewalHorizon::costLine(domain), row);
        cost->setFont(callout);
        AppArtwork::setTone(cost, AppArtwork::Tone::secondary);
        lines->addWidget(cost);
        spoken.append(cost->text());
        row->setAccessibleName(spoken.join(QStringLiteral(", ")));
        rows->addWidget(row);
    }
    // The stretch keeps the rows at the top when the scroll area is taller than its list.
    rows->addStretch(1);
    scroll->setWidget(list);
    AppArtwork::addInLine(layout, scroll);
    // It opens with the focus on the week's list, ringed, so that the keys scroll it at once.
    TabChain::openOnFirstStop(popover, popover);
    return popover;
}
