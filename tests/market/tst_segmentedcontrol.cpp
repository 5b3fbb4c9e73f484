/*
 * Exercises MarketSegmentedControl as a row of exclusive checkable segments, each keyed by an
 * integer id. The first segment added becomes current, and clicks, arrow keys and setCurrentId
 * each move the choice. currentIdChanged fires once per real change and carries the new id.
 * Another case places the control between two line edits to check that Tab focus lands on the
 * chosen segment and that the arrows carry focus along with the choice. The last case reads
 * accessible names and checked state through QAccessible.
 */
#include "market/MarketSegmentedControl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// QTest runs each private slot as one test case.
class TestSegmentedControl : public QObject {
    Q_OBJECT

private slots:
    void firstSegmentIsCurrent();
    void clicksKeysAndSettingReportEachChangeOnce();
    void tabReachesTheChoiceAndTheArrowsMoveIt();
    void namedForAssistiveTechnologies();
};

void TestSegmentedControl::firstSegmentIsCurrent()
{
    MarketSegmentedControl control;
    // With no segment added there is no current id, and -1 stands for that.
    QCOMPARE(control.currentId(), -1);
    control.addSegment(QStringLiteral("Por domínio"), 7);
    control.addSegment(QStringLiteral("Por extensão"), 3);
    // Adding to an empty control makes that segment current, and the second addition leaves the
    // choice at 7, so ids are used as given rather than as positions.
    QCOMPARE(control.currentId(), 7);
    QVERIFY(control.segment(7)->isChecked());
    QVERIFY(!control.segment(3)->isChecked());
    QVERIFY(control.group()->exclusive());
    // Wide enough for both texts, whatever the style.
    QVERIFY(control.sizeHint().width() > control.segment(7)->sizeHint().width() * 3 / 2);
}

void TestSegmentedControl::clicksKeysAndSettingReportEachChangeOnce()
{
    MarketSegmentedControl control;
    control.addSegment(QStringLiteral("1 ano"), 1);
    control.addSegment(QStringLiteral("3 anos"), 3);
    control.addSegment(QStringLiteral("5 anos"), 5);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    // The spy starts after setup, so the choice of 1 made by addSegment is not counted.
    QSignalSpy changed(&control, &MarketSegmentedControl::currentIdChanged);

    QTest::mouseClick(control.segment(5), Qt::LeftButton);
    QCOMPARE(control.currentId(), 5);
    // A click on the chosen segment keeps it chosen and reports nothing.
    QTest::mouseClick(control.segment(5), Qt::LeftButton);
    QVERIFY(control.segment(5)->isChecked());

    control.setCurrentId(3);
    // Setting the id already current must not emit again, and an unknown id must leave both the
    // choice and the signal alone.
    control.setCurrentId(3);
    control.setCurrentId(42); // unknown: nothing changes
    QCOMPARE(control.currentId(), 3);

    control.segment(3)->setFocus(Qt::TabFocusReason);
    // Left from id 3 moves to the segment added before it, id 1, and chooses it.
    QTest::keyClick(control.segment(3), Qt::Key_Left);
    QCOMPARE(control.currentId(), 1);

    // Three emissions: 5 from the first click, 3 from the first setCurrentId and 1 from the arrow.
    // The repeated click, the repeated set and the unknown id added none.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.at(0).at(0).toInt(), 5);
    QCOMPARE(changed.at(1).at(0).toInt(), 3);
    QCOMPARE(changed.at(2).at(0).toInt(), 1);
}

// As among radio buttons: Tab rings the chosen segment, not the first one, and leaves the control at the
// next Tab; the arrows choose as they move the ring.
void TestSegmentedControl::tabReachesTheChoiceAndTheArrowsMoveIt()
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* control = new MarketSegmentedControl(&window);
    control->addSegment(QStringLiteral("1 ano"), 1);
    control->addSegment(QStringLiteral("3 anos"), 3);
    control->addSegment(QStringLiteral("5 anos"), 5);
    auto* after = new QLineEdit(&window);
    row->addWidget(before);
    row->addWidget(control);
    row->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus and Tab checks need the window to be the active one before any key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Choosing 3 before tabbing in shows that Tab lands on the choice and not on the first
    // segment.
    QTest::mouseClick(control->segment(3), Qt::LeftButton);
    before->setFocus(Qt::TabFocusReason);
    // Each key goes to whichever widget holds focus at that moment, as from a real keyboard.
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
    };

    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control->segment(3));
    press(Qt::Key_Right);
    QCOMPARE(control->currentId(), 5);
    QCOMPARE(QApplication::focusWidget(), control->segment(5));
    press(Qt::Key_Tab);
    // One Tab leaves the whole control and skips the segments that are not chosen.
    QCOMPARE(QApplication::focusWidget(), after);
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), control->segment(5));
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    // Two Lefts from 5 pass through 3 to 1.
    QCOMPARE(control->currentId(), 1);
    QCOMPARE(QApplication::focusWidget(), control->segment(1));

    // A choice the program makes while the control has the focus takes the ring along.
    control->setCurrentId(3);
    QCOMPARE(QApplication::focusWidget(), control->segment(3));
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), before);
}

void TestSegmentedControl::namedForAssistiveTechnologies()
{
    MarketSegmentedControl control;
    control.setAccessibleName(QStringLiteral("Comparar"));
    control.addSegment(QStringLiteral("Por domínio"), 0);
    control.addSegment(QStringLiteral("Por extensão"), 1);
    // The name was set before any segment was added, and it must still be exposed on the control
    // itself.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&control);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Comparar"));
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(control.segment(1));
    QVERIFY(second);
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Por extensão"));
    // Segments are reported as checkable, and segment 1 is unchecked because id 0, added first, is
    // current.
    QVERIFY(second->state().checkable);
    QVERIFY(!second->state().checked);
}

QTEST_MAIN(TestSegmentedControl)
#include "tst_segmentedcontrol.moc"
