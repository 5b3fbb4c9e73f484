/*
 * Widget tests for the overview page, shown inside a WorkspaceWindow over a temporary library
 * store. Each test saves domains, opens the window and takes the OverviewView as the window's
 * current page. It then finds controls by object name and checks their text, visibility and the
 * navigation destination their clicks set. Several tests write to the store while the window is
 * open and check the page again straight after, with no reload. So views are expected to follow
 * store writes, and to keep widgets whose content did not change. Layout checks wait for the
 * window to be exposed, then compare x positions mapped into the view so that edges line up.
 */
#include "StoreWrites.h"
#include "TempLibrary.h"
#include "TextFit.h"
#include "WidgetLookup.h"
#include "brief/BriefReadingPanel.h"
#include "overview/OverviewView.h"
#include "overview/RenewalHorizonView.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Unlike the unit tests, expiry is offset from Clock::now() in whole days of 86400 seconds. A
// domain due in 3 days expires 259200 s after the moment it was built.
OwnedDomain domain(const QString& name, std::optional<int> days, bool autoRenew,
                   const QString& provider = QStringLiteral("Porkbun"))
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    if (days)
        d.expiry = Clock::now().addingSeconds(*days * 86400.0);
    d.autoRenew = autoRenew;
    return d;
}

// A late domain, one without a date and one due in three days, each with insights of its own. Returns the
// late one.
OwnedDomain saveThreeInsights(LibraryStore& store)
{
    // The late domain is kept so callers can edit or remove it later by id. All three are saved in
    // one call.
    const OwnedDomain late = domain(QStringLiteral("atrasado.example"), -5, false);
    store.saveDomains({late, domain(QStringLiteral("sem.example"), std::nullopt, false),
                       domain(QStringLiteral("logo.example"), 3, false)});
    return late;
}

// Returns null when another page is showing, which the tests guard with QVERIFY.
OverviewView* overviewOf(WorkspaceWindow& window)
{
    return qobject_cast<OverviewView*>(window.page());
}

// Looks the bars up by object name. Here not every week has a bar: domains at 2, 3, 20 and 50 days
// give three bars.
QList<QAbstractButton*> bars(OverviewView* view)
{
    return view->findChildren<QAbstractButton*>(QStringLiteral("horizon-week"));
}

} // namespace

class TestOverviewView : public QObject {
    Q_OBJECT
private slots:
    void emptyLibraryPreviewsTheExample()
    {
        TempLibrary library;
        WorkspaceWindow window(library.store);
        window.resize(1000, 760);
        window.show();
        OverviewView* view = overviewOf(window);
        QVERIFY(view);
        // An empty store previews the example. First steps are shown, while counts, review and
        // follow-ups are hidden, and the horizon carries the example's title.
        QCOMPARE(view->findChild<QLabel*>(QStringLiteral("overview-title"))->text(),
                 QStringLiteral("Seu portfólio"));
        QVERIFY(view->findChild<QLabel*>(QStringLiteral("overview-first-steps"))->isVisible());
        QVERIFY(!view->findChild<QPushButton*>(QStringLiteral("overview-counts"))->isVisible());
        QVERIFY(!view->findChild<QPushButton*>(QStringLiteral("overview-review"))->isVisible());
        QVERIFY(!view->findChild<QWidget*>(QStringLiteral("overview-follow-up"))->isVisible());
        auto* horizon = view->findChild<RenewalHorizonView*>();
        QVERIFY(horizon->isVisible());
        QCOMPARE(horizon->findChild<QLabel*>(QStringLiteral("horizon-title"))->text(),
                 QStringLiteral("Renovações do exemplo"));
        // "Explorar exemplo" ends where the renewals under it end, its ring's room whole beside it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* example = view->findChild<QPushButton*>(QStringLiteral("briefExampleButton"));
        QVERIFY(example->isVisible());
        // The example button's visible right end must equal the horizon's right edge, mapped into
        // view coordinates, with nothing of its text reported outside.
        QCOMPARE(shownEnd(example, view), horizon->mapTo(view, QPoint(horizon->width(), 0)).x());
        QCOMPARE(TextFit::detail::outside(example), QString());

        // "Adicionar domínio" opens the form of the window.
        QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("overview-add")), Qt::LeftButton);
        // The add button opens the window's add sheet. Rejecting the dialog closes it before the
        // test ends.
        QCOMPARE(window.sheet(), std::optional(WorkspaceSheet::add));
        window.sheetDialog()->reject();
    }

    void countsButtonShowsTheDomainList()
    {
        TempLibrary library;
        library.store.saveDomains({domain(QStringLiteral("um.example"), 200, true)});
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        auto* counts = view->findChild<QPushButton*>(QStringLiteral("overview-counts"));
        QVERIFY(counts->isVisible());
        // The accessible name joins the domain count and the provider count with a comma.
        QCOMPARE(counts->accessibleName(), QStringLiteral("1 domínio, 1 provedor"));
        // Its text starts where the title above it starts, the ring's room kept before it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QLabel* text = counts->findChild<QLabel*>();
        QVERIFY(text->text().startsWith(QStringLiteral("1 domínio")));
        // The label's content starts at the same view x as the title above it.
        QCOMPARE(text->mapTo(view, QPoint(text->contentsRect().left(), 0)).x(),
                 view->findChild<QLabel*>(QStringLiteral("overview-title"))->mapTo(view, QPoint()).x());
        QVERIFY(!view->findChild<QPushButton*>(QStringLiteral("overview-review"))->isVisible());
        // A click sets the domains destination and replaces the window's page with the domains
        // page.
        QTest::mouseClick(counts, Qt::LeftButton);
        QCOMPARE(window.navigation().destination(), Destination::domains);
        QCOMPARE(window.page()->objectName(), QStringLiteral("page-domains"));
    }

    // A desktop font changed while the program runs: the counts line keeps room for its text and arrow.
    void countsButtonFollowsAFontChange()
    {
        TempLibrary library;
        library.store.saveDomains({domain(QStringLiteral("um.example"), 200, true)});
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        auto* counts = view->findChild<QPushButton*>(QStringLiteral("overview-counts"));
        // The font grows by half. invalidate makes the layout compute its size hint again from the
        // new font before the comparison.
        QFont larger = view->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        view->setFont(larger);
        counts->layout()->invalidate();
        const QSize needed = counts->layout()->sizeHint();
        // On failure, the message shows the button's actual size next to the size its layout
        // needs.
        QVERIFY2(counts->width() >= needed.width() && counts->height() >= needed.height(),
                 qPrintable(QStringLiteral("%1×%2 for %3×%4")
                                .arg(counts->width())
                                .arg(counts->height())
                                .arg(needed.width())
                                .arg(needed.height())));
    }

    void withoutTheModelTheBriefSaysSo()
    {
        TempLibrary library;
        library.store.saveDomains({domain(QStringLiteral("um.example"), 200, true)});
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        // The test expects no local language model on the machine. The control says so, and a
        // click opens a status popover.
        auto* control = view->findChild<QPushButton*>(QStringLiteral("briefSourceUnavailable"));
        QVERIFY(control->isVisible());
        QCOMPARE(control->text(), QStringLiteral("Modelo local indisponível"));
        QTest::mouseClick(control, Qt::LeftButton);
        QFrame* status = nullptr;
        // The popover is a separate top-level widget, so it is searched for among visible top
        // levels by object name, not among the view's children.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("briefAvailabilityPopover") && w->isVisible())
                status = qobject_cast<QFrame*>(w);
        }
        QVERIFY(status);
        QCOMPARE(status->findChild<QLabel*>(QStringLiteral("briefAvailabilityTitle"))->text(),
                 QStringLiteral("Modelo local"));
        QCOMPARE(status->findChild<QLabel*>(QStringLiteral("briefAvailabilityReason"))->text(),
                 QStringLiteral("Este computador não oferece um modelo de linguagem local."));
        // Closed so that it does not stay open after the window is gone.
        status->close();
    }

    void reviewActionFollowsTheStore()
    {
        TempLibrary library;
        // An undated domain needs review even with auto-renew.
        library.store.saveDomains({domain(QStringLiteral("sem.example"), std::nullopt, true)});
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        auto* review = view->findChild<QPushButton*>(QStringLiteral("overview-review"));
        QVERIFY(review->isVisible());
        QCOMPARE(review->text(), QStringLiteral("Revisar 1 domínio"));
        // This saveDomains adds to the store rather than replacing it: the label goes from 1 to 2
        // with no explicit refresh of the view.
        library.store.saveDomains({domain(QStringLiteral("manual.example"), 4, false)});
        QCOMPARE(review->text(), QStringLiteral("Revisar 2 domínios"));
        QTest::mouseClick(review, Qt::LeftButton);
        QCOMPARE(window.navigation().destination(), Destination::review);
    }

    void insightRowsOpenTheirPages()
    {
        TempLibrary library;
        const OwnedDomain late = saveThreeInsights(library.store);
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        // At most three rows, the same limit followUps applies.
        const QList<QPushButton*> rows = view->findChildren<QPushButton*>(QStringLiteral("overview-insight"));
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.size() <= 3);
        auto* agenda = view->findChild<QPushButton*>(QStringLiteral("overview-agenda"));
        QVERIFY(agenda->isVisible());
        // "Abrir agenda" ends where the renewals above it end, its ring's room whole beside it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto* horizon = view->findChild<RenewalHorizonView*>();
        // The agenda button's visible end lines up with the horizon's right edge, like the example
        // button in the empty state.
        QCOMPARE(shownEnd(agenda, view), horizon->mapTo(view, QPoint(horizon->width(), 0)).x());
        QCOMPARE(TextFit::detail::outside(agenda), QString());
        const QList<BriefInsight>& insights = view->evaluation().followUps;
        // Rows correspond one to one with the evaluation's follow-ups.
        QCOMPARE(rows.size(), insights.size());
        // The first insight of this library leads to a page (the overdue renewals).
        QVERIFY(insights.first().target.kind != BriefTarget::Kind::domain);
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        QVERIFY(window.navigation().destination() != Destination::overview);
    }

    void followUpRowsShowTheInsightsOfEachChange()
    {
        TempLibrary library;
        const OwnedDomain late = saveThreeInsights(library.store);
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        // Looked up afresh on each call, because store writes may replace rows.
        const auto rows = [view] {
            return view->findChildren<QPushButton*>(QStringLiteral("overview-insight"));
        };
        // For each row, the non-empty labels must read title then detail. The "insight" property
        // must hold the insight id, and the accessible name must be "title. detail".
        const auto verifyRows = [&] {
            const QList<BriefInsight>& insights = view->evaluation().followUps;
            const QList<QPushButton*> shown = rows();
            QCOMPARE(shown.size(), insights.size());
            for (qsizetype i = 0; i < shown.size(); ++i) {
                QStringList texts;
                for (const QLabel* label : shown[i]->findChildren<QLabel*>()) {
                    if (!label->text().isEmpty())
                        texts.append(label->text());
                }
                QCOMPARE(texts, (QStringList{insights[i].title, insights[i].detail}));
                QCOMPARE(shown[i]->property("insight").toString(), insights[i].id);
                QCOMPARE(shown[i]->accessibleName(),
                         insights[i].title + QStringLiteral(". ") + insights[i].detail);
            }
        };
        const QList<QPushButton*> first = rows();
        const QList<BriefInsight> insights = view->evaluation().followUps;
        QVERIFY(!first.isEmpty());
        verifyRows();
        // A failed QCOMPARE only returns from the lambda, so the test checks for failure itself
        // and stops.
        if (QTest::currentTestFailed())
            return;

        // A note changes nothing the rows show: they are the same rows.
        OwnedDomain noted = late;
        noted.notes = QStringLiteral("Ligar para o cliente");
        StoreWrites::saveDomain(library.store, noted);
        QCOMPARE(view->evaluation().followUps, insights);
        // The same button pointers as before: equal insights keep the existing rows instead of
        // rebuilding them.
        QCOMPARE(rows(), first);

        // Another overdue domain changes what the insights say: the rows say it too.
        library.store.saveDomains({domain(QStringLiteral("outro.example"), -3, false)});
        // A second overdue domain changes the insight list, and the rows must follow it.
        QVERIFY(view->evaluation().followUps != insights);
        verifyRows();
        if (QTest::currentTestFailed())
            return;

        // Fewer insights, fewer rows; a row leads where its present insight leads.
        StoreWrites::removeDomain(library.store, late.id);
        StoreWrites::saveDomain(library.store, domain(QStringLiteral("longe.example"), 200, true));
        verifyRows();
        if (QTest::currentTestFailed())
            return;
        const QList<QPushButton*> shown = rows();
        QVERIFY(!shown.isEmpty());
        const BriefTarget target = view->evaluation().followUps.first().target;
        QTest::mouseClick(shown.first(), Qt::LeftButton);
        // A domain target opens a details sheet, which is rejected to close it. Any other target
        // must move the navigation away from the overview.
        if (target.kind == BriefTarget::Kind::domain) {
            QVERIFY(view->detailsSheet());
            view->detailsSheet()->reject();
        } else {
            QVERIFY(window.navigation().destination() != Destination::overview);
        }
    }

    void domainTargetOpensDetailsOnlyWhileTheDomainIsThere()
    {
        TempLibrary library;
        const OwnedDomain d = domain(QStringLiteral("aqui.example"), 10, true);
        library.store.saveDomains({d});
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        // An id absent from the store opens nothing, and the page stays on the overview.
        view->open(BriefTarget::domain(QUuid::createUuid()));
        QVERIFY(!view->detailsSheet());
        QCOMPARE(window.navigation().destination(), Destination::overview);
        view->open(BriefTarget::domain(d.id));
        QVERIFY(view->detailsSheet());
        view->detailsSheet()->reject();
        // QTRY polls, because the sheet may not be cleared at the moment reject returns.
        QTRY_VERIFY(!view->detailsSheet());
    }

    void barsHoverAndOpenTheirWeek()
    {
        TempLibrary library;
        library.store.saveDomains(
            {domain(QStringLiteral("a.example"), 2, true), domain(QStringLiteral("b.example"), 3, true),
             domain(QStringLiteral("c.example"), 20, false), domain(QStringLiteral("d.example"), 50, true)});
        WorkspaceWindow window(library.store);
        window.resize(1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverviewView* view = overviewOf(window);
        auto* horizon = view->findChild<RenewalHorizonView*>();
        const QList<QAbstractButton*> weekBars = bars(view);
        // Domains at 2, 3, 20 and 50 days give three bars, and the first bar counts two due dates.
        QCOMPARE(weekBars.size(), 3);
        QCOMPARE(horizon->findChild<QLabel*>(QStringLiteral("horizon-summary"))->text(),
                 QStringLiteral("Este período inclui 4 de 4 vencimentos com data de hoje em diante."));
        QVERIFY(weekBars[0]->toolTip().startsWith(QStringLiteral("2 vencimentos · ")));

        // Entering the next bar before leaving the first: only the new one is active.
        QEnterEvent enterFirst(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // Enter events are sent straight to the bars, without moving the mouse, so the order can
        // be forced: the second bar is entered before the first is left.
        QCoreApplication::sendEvent(weekBars[0], &enterFirst);
        QEnterEvent enterSecond(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(weekBars[1], &enterSecond);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(weekBars[0], &leave);
        // Hovering the second bar reports weeks[2]. Bars exist only for some weeks, so a bar's
        // index and its week's index differ.
        QCOMPARE(horizon->hoveredWeek(), std::optional(horizon->window().weeks[2].start));
        // Counts the weeks reported active. Exactly one must be, even though the first bar never
        // got its leave event before the second was entered.
        int active = 0;
        for (const HorizonWeek& week : horizon->window().weeks)
            active += horizon->isActive(week.start) ? 1 : 0;
        QCOMPARE(active, 1);
        QCoreApplication::sendEvent(weekBars[1], &leave);
        // Leaving the second bar clears the hover.
        QVERIFY(!horizon->hoveredWeek());

        // Clicking the first bar opens a 305 px popover for weeks[0], with a list 146 px tall for
        // its two domains.
        QTest::mouseClick(weekBars[0], Qt::LeftButton);
        QFrame* popover = horizon->popover();
        QVERIFY(popover);
        QVERIFY(popover->isVisible());
        QCOMPARE(popover->width(), 305);
        QCOMPARE(popover->findChild<QLabel*>(QStringLiteral("horizon-week-range"))->text(),
                 RenewalHorizon::rangeText(horizon->window().weeks[0]));
        QCOMPARE(popover->findChild<QWidget*>(QStringLiteral("horizon-week-list"))->height(), 2 * 73);
        // The names start where the week's range above them starts, the ring's room kept before them.
        const QLabel* name = nullptr;
        for (const QLabel* label :
             popover->findChild<QWidget*>(QStringLiteral("horizon-week-list"))->findChildren<QLabel*>())
            name = label->text() == QStringLiteral("a.example") ? label : name;
        QVERIFY(name);
        QCOMPARE(
            name->mapTo(popover, QPoint()).x(),
            popover->findChild<QLabel*>(QStringLiteral("horizon-week-range"))->mapTo(popover, QPoint()).x());
        // While its popover is open, the clicked week stays active.
        QVERIFY(horizon->isActive(horizon->window().weeks[0].start));
        popover->close();
        // Closing the popover clears the selected week. QTRY polls until that happens.
        QTRY_VERIFY(!horizon->selectedWeek());
    }

    void barsFollowTheirWeeksAndKeepAnOpenWeekThatHolds()
    {
        TempLibrary library;
        const OwnedDomain first = domain(QStringLiteral("a.example"), 2, true);
        const OwnedDomain later = domain(QStringLiteral("c.example"), 20, false);
        library.store.saveDomains({first, domain(QStringLiteral("b.example"), 3, true), later});
        WorkspaceWindow window(library.store);
        window.resize(1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverviewView* view = overviewOf(window);
        auto* horizon = view->findChild<RenewalHorizonView*>();
        const QList<QAbstractButton*> weekBars = bars(view);
        // Domains at 2, 3 and 20 days give two bars. The second bar's week is opened.
        QCOMPARE(weekBars.size(), 2);
        QTest::mouseClick(weekBars[1], Qt::LeftButton);
        // A QPointer becomes null once the popover is deleted, which is how the test sees it close
        // later.
        const QPointer<QFrame> popover = horizon->popover();
        QVERIFY(popover && popover->isVisible());

        // A note shows nowhere in the horizon: the bars and the open week stay.
        OwnedDomain noted = first;
        noted.notes = QStringLiteral("Renovar com o cartão novo");
        StoreWrites::saveDomain(library.store, noted);
        // The same bar pointers, so a notes edit leaves the bars untouched.
        QCOMPARE(bars(view), weekBars);
        QVERIFY(popover && popover->isVisible());

        // One more domain in the first week: its bar counts it; the open week still holds.
        library.store.saveDomains({domain(QStringLiteral("d.example"), 4, true)});
        QCOMPARE(bars(view).size(), 2);
        // The new domain at 4 days raises the first bar's count to three. Its accessible name
        // follows weeks[0], and the open popover stays.
        QVERIFY(bars(view)[0]->toolTip().startsWith(QStringLiteral("3 vencimentos · ")));
        QCOMPARE(bars(view)[0]->accessibleName(),
                 RenewalHorizon::accessibleLabel(horizon->window().weeks[0]));
        QVERIFY(popover && popover->isVisible());

        // The open week's domain moves to the next week: its list no longer holds and closes.
        OwnedDomain moved = later;
        // Moving c.example one day later, from 20 to 21 days, takes it out of the open week.
        moved.expiry = moved.expiry->addingSeconds(86400.0);
        StoreWrites::saveDomain(library.store, moved);
        // The popover is deleted, so the QPointer turns null, and the selection is cleared.
        QTRY_VERIFY(!popover);
        QTRY_VERIFY(!horizon->selectedWeek());
        const QList<QAbstractButton*> now = bars(view);
        QCOMPARE(now.size(), 2);
        // The second bar now belongs to weeks[3] and holds one due date. Clicking it opens a
        // popover for that week.
        QCOMPARE(now[1]->accessibleName(), RenewalHorizon::accessibleLabel(horizon->window().weeks[3]));
        QVERIFY(now[1]->toolTip().startsWith(QStringLiteral("1 vencimento · ")));
        QTest::mouseClick(now[1], Qt::LeftButton);
        QVERIFY(horizon->popover());
        QCOMPARE(horizon->popover()->findChild<QLabel*>(QStringLiteral("horizon-week-range"))->text(),
                 RenewalHorizon::rangeText(horizon->window().weeks[3]));
        // The window closes with the week still open.
    }

    void nothingWithinNinetyDaysHidesTheHorizon()
    {
        TempLibrary library;
        library.store.saveDomains({domain(QStringLiteral("longe.example"), 200, true)});
        WorkspaceWindow window(library.store);
        window.show();
        auto* horizon = overviewOf(window)->findChild<RenewalHorizonView*>();
        // A domain 200 days out hides the horizon, yet window().upcoming still counts it as 1.
        QVERIFY(!horizon->isVisible());
        QCOMPARE(horizon->window().upcoming, 1);
    }

    void compositionFollowsTheWidth()
    {
        TempLibrary library;
        WorkspaceWindow window(library.store);
        window.show();
        OverviewView* view = overviewOf(window);
        // The view is resized directly: 700 is compact, 1200 wide and 900 regular, the same as the
        // unit test's thresholds.
        view->resize(700, 600);
        QCOMPARE(view->composition(), Composition::compact);
        view->resize(1200, 600);
        QCOMPARE(view->composition(), Composition::wide);
        view->resize(900, 600);
        QCOMPARE(view->composition(), Composition::regular);
    }
};

// Widgets are shown, so a full application is needed.
QTEST_MAIN(TestOverviewView)
#include "tst_overviewview.moc"
