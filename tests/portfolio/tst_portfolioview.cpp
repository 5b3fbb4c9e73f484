/*
 * Widget tests for the portfolio page: the domain badge, the content card, the empty state, and
 * PortfolioRowReveal driven through a scripted FakeTable. Next come PortfolioView shown at set
 * widths and desktop fonts, and WorkspaceWindow for the search command and quick find.
 * MessageDialog is routed to a ScriptedMessageDialog for the whole run and reset before every
 * slot, so removal confirmations are answered by script and recorded. The reveal goes on in later
 * event-loop turns, so its checks wait with QTRY.
 */
#include "FinanceTestSupport.h"
#include "LibraryRecords.h"
#include "PaintedContrast.h"
#include "StoreWrites.h"
#include "TextFit.h"
#include "core/LibraryStore.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "portfolio/ContentCardWidget.h"
#include "portfolio/DomainMark.h"
#include "portfolio/EmptyStateWidget.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioRowReveal.h"
#include "portfolio/PortfolioTableDelegate.h"
#include "portfolio/PortfolioTableModel.h"
#include "portfolio/PortfolioView.h"
#include "shell/MessageDialog.h"
#include "shell/PageTitle.h"
#include "shell/RingedRow.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {

// A table that does what it is told and can be made slow to take rows or to show one.
class FakeTable : public PortfolioRevealTable {
public:
    // Row count the reveal sees; it waits while this differs from the count it was given.
    int rows = 10;
    // Last row selected, -1 for none; selections and scrolls count the calls.
    int selected = -1;
    int selections = 0;
    int scrolls = 0;
    // Rows shown without scrolling; a scroll shows the row it was given.
    QSet<int> visible{0, 1, 2};

    // Each override only reads or records, so the tests set the table's state by hand.
    int rowCount() const override { return rows; }
    void selectRow(int row) override
    {
        selected = row;
        ++selections;
    }
    int selectedRow() const override { return selected; }
    bool isRowShown(int row) override { return visible.contains(row); }
    // A scroll always makes its row shown, unless a test clears visible again.
    void scrollToRow(int row) override
    {
        ++scrolls;
        visible.insert(row);
    }
};

// The reveal reaches the table through a getter that gives null while tableGone is set, as if the
// table had gone away.
struct RevealHarness {
    FakeTable table;
    bool tableGone = false;
    std::optional<PortfolioOpenRequest> pending;
    QList<QUuid> details;
    PortfolioRowReveal reveal{[this]() -> PortfolioRevealTable* {
        return tableGone ? nullptr : &table;
    }};

    // The request is read from pending each time it is asked for, and clearRequest empties it; row
    // is where the requested domain sits, and rowCount is the count the table must reach.
    PortfolioRowReveal::Inputs inputs(std::optional<int> row, int rowCount = 10)
    {
        PortfolioRowReveal::Inputs in;
        in.request = [this] {
            return pending;
        };
        in.clearRequest = [this] {
            pending.reset();
        };
        in.row = row;
        in.rowCount = rowCount;
        // Records each domain whose details the reveal opens.
        in.revealDetails = [this](const QUuid& id) {
            details.append(id);
        };
        return in;
    }
};

OwnedDomain domain(const QString& name, const QString& provider = {}, std::optional<Instant> expiry = {})
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    d.expiry = expiry;
    return d;
}

// The search command in `window`, shown and active: the page's search field once it has the focus.
QLineEdit* startSearch(WorkspaceWindow& window)
{
    // The command is given before the window shows; the helper gives null if the window never
    // becomes active or the field never gets the focus.
    window.beginSearch();
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    auto* field = window.page()->findChild<QLineEdit*>(QStringLiteral("searchField"));
    // The field is found by object name and waited on until it has the focus.
    return field && QTest::qWaitFor([field] { return field->hasFocus(); }) ? field : nullptr;
}

} // namespace

class PortfolioViewTest : public QObject {
    Q_OBJECT
private slots:
    // Every dialog of the run goes to m_alerts; init resets it before each slot.
    void initTestCase() { MessageDialog::install(&m_alerts); }
    void cleanupTestCase() { MessageDialog::install(nullptr); }
    void init() { m_alerts = {}; }

    // Colour index, 0 to 4, and initial for each name; -1 asks badge to count the colour itself.
    void badge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("initial");
        // An empty name gives index 0 and no initial.
        QTest::newRow("empty: teal, no initial") << "" << 0 << "";
        // The colour is the UTF-8 byte sum mod 5: 97 + 98 + 99 = 294, 294 % 5 = 4.
        QTest::newRow("abc: blue") << "abc" << 4 << "A";
        // 97 % 5 = 2 for a, 98 % 5 = 3 for b, 99 % 5 = 4 for c.
        QTest::newRow("a: green") << "a" << 2 << "A";
        QTest::newRow("b: brown") << "b" << 3 << "B";
        QTest::newRow("c: blue") << "c" << 4 << "C";
        // 57 + 120 = 177, 177 % 5 = 2; a digit is its own initial.
        QTest::newRow("leading digit") << "9x" << 2 << "9";
        // 120 + 110 + 45 + 45 = 320, 320 % 5 = 0.
        QTest::newRow("bytes summing to 320") << "xn--" << 0 << "X";
        // Bytes as written: 65 + 98 + 99 = 262, 262 % 5 = 2, not the 4 of "abc", while the initial
        // is upper case either way.
        QTest::newRow("colour from unchanged bytes") << "Abc" << 2 << "A";
        // e with a combining acute is one grapheme, so the initial keeps both code points.
        QTest::newRow("a whole grapheme")
            << QStringLiteral("e\u0301xemplo.com") << -1 << QStringLiteral("E\u0301");
        // ß upper-cases to "SS"; its bytes 0xC3 and 0x9F plus 97 give 451, 451 % 5 = 1.
        QTest::newRow("upper case longer than the letter")
            << QStringLiteral("ßa") << (0xC3 + 0x9F + 97) % 5 << QStringLiteral("SS");
    }
    void badge()
    {
        QFETCH(QString, name);
        QFETCH(int, color);
        QFETCH(QString, initial);
        // -1: the sum of the name's bytes, counted here.
        int expected = color;
        // Taking mod 5 at each byte gives the same result as the whole sum mod 5.
        if (expected < 0) {
            expected = 0;
            for (char byte : name.toUtf8())
                expected = (expected + static_cast<unsigned char>(byte)) % 5;
        }
        QCOMPARE(DomainMark::colorIndex(name), expected);
        QCOMPARE(DomainMark::initial(name), initial);
        DomainMark mark(name);
        // The mark is a fixed 33 by 33 with no accessible name.
        QCOMPARE(mark.size(), QSize(33, 33));
        QVERIFY(mark.accessibleName().isEmpty());
    }

    void badgeOfALongNameStaysSmall()
    {
        const QString name(100000, QChar(u'z'));
        const int index = DomainMark::colorIndex(name);
        QVERIFY(index >= 0 && index < 5);
        // 100000 × 122 = 12,200,000, and 12,200,000 % 5 = 0; the index stays in range whatever the
        // length.
        QCOMPARE(index, int((100000LL * 'z') % 5));
        DomainMark mark(name);
        // A 40 pt font does not grow the mark.
        mark.setFont(QFont(mark.font().family(), 40));
        QCOMPARE(mark.sizeHint(), QSize(33, 33));
        QCOMPARE(mark.size(), QSize(33, 33));
        // Each of the five colours differs in light and in dark.
        for (bool dark : {false, true}) {
            QSet<QRgb> colours;
            for (int i = 0; i < 5; ++i)
                colours.insert(DomainMark::color(i, dark).rgb());
            // Five distinct colours in each scheme.
            QCOMPARE(colours.size(), 5);
        }
    }

    void cardAddsNothingAndBordersItsContent()
    {
        ContentCardWidget card;
        auto* layout = new QVBoxLayout(&card);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* content = new QLabel(QStringLiteral("conteúdo"));
        content->setAutoFillBackground(true);
        QPalette red = content->palette();
        red.setColor(QPalette::Window, Qt::red);
        content->setPalette(red);
        layout->addWidget(content);
        card.resize(200, 80);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The card adds no margin: its content fills it.
        QCOMPARE(content->geometry(), card.rect());
        // The border line lies over the content that reaches the edge.
        const QImage picture = card.grab().toImage();
        // A pixel on the top edge is not the content's red, so the border is painted over it; one
        // in the middle stays red.
        const QColor edge = picture.pixelColor(100, 0);
        QVERIFY2(edge != QColor(Qt::red), qPrintable(edge.name()));
        QCOMPARE(picture.pixelColor(100, 40), QColor(Qt::red));
    }

    void emptyStateShowsWhatItIsGiven()
    {
        EmptyStateWidget empty(QStringLiteral("globe"), QStringLiteral("Nenhum domínio encontrado"),
                               QStringLiteral("Experimente outro nome ou provedor."));
        QPushButton* button = empty.addButton(QStringLiteral("Limpar filtros"));
        QCOMPARE(empty.titleLabel()->text(), QStringLiteral("Nenhum domínio encontrado"));
        QVERIFY(!empty.descriptionLabel()->isHidden());
        // No description hides its label.
        empty.setDescription(std::nullopt);
        QVERIFY(empty.descriptionLabel()->isHidden());
        QCOMPARE(button->text(), QStringLiteral("Limpar filtros"));
    }

    // A reveal whose row is already shown selects it without scrolling, opens its details once and
    // clears the request.
    void revealOfAVisibleRow()
    {
        RevealHarness h;
        const PortfolioOpenRequest request{Uuids::create(), Uuids::create()};
        h.pending = request;
        // With no row yet for the request, nothing starts.
        h.reveal.update(h.inputs(std::nullopt));
        QVERIFY(!h.reveal.isRunning());
        h.reveal.update(h.inputs(1));
        QCOMPARE(h.reveal.active(), std::optional(request.id));
        // The same request again starts nothing new.
        h.reveal.update(h.inputs(5));
        // Finishing clears the request and the active id.
        QTRY_VERIFY(!h.pending);
        QCOMPARE(h.table.selected, 1);
        QCOMPARE(h.table.scrolls, 0);
        QCOMPARE(h.details, QList<QUuid>{request.domainID});
        QVERIFY(!h.reveal.active());
    }

    // Row 8 is not shown, so the reveal scrolls once and then selects.
    void revealOfAFarRowScrollsThenFinishes()
    {
        RevealHarness h;
        const PortfolioOpenRequest request{Uuids::create(), Uuids::create()};
        h.pending = request;
        h.reveal.update(h.inputs(8));
        QTRY_VERIFY(!h.pending);
        QCOMPARE(h.table.selections, 1);
        QCOMPARE(h.table.scrolls, 1);
        QCOMPARE(h.details, QList<QUuid>{request.domainID});
    }

    // The table stays one row short of the count given, so the reveal waits through its pauses and
    // then gives up.
    void revealWaitsForTheTableThenGivesUp()
    {
        RevealHarness h;
        h.table.rows = 9; // not yet reloaded
        const PortfolioOpenRequest request{Uuids::create(), Uuids::create()};
        h.pending = request;
        QElapsedTimer clock;
        clock.start();
        h.reveal.update(h.inputs(1));
        QTest::qWait(100);
        // Still waiting after 100 ms.
        QVERIFY(h.pending);
        QTRY_VERIFY(!h.pending);
        // It gave up only after at least eight pauses, with 5 ms of slack for the timers.
        QVERIFY(clock.elapsed() >= 8 * PortfolioRowReveal::pauseMilliseconds - 5);
        // Never selected, so the details come at the end.
        QCOMPARE(h.table.selections, 0);
        QCOMPARE(h.details, QList<QUuid>{request.domainID});
    }

    void revealLeavesTheUsersChoice()
    {
        RevealHarness h;
        h.table.visible = {};
        const PortfolioOpenRequest request{Uuids::create(), Uuids::create()};
        h.pending = request;
        // The scroll does not show the row at once: keep it hidden until the user picks another row.
        h.reveal.update(h.inputs(4));
        QTRY_COMPARE(h.table.selections, 1);
        // After the first select the row is hidden again and the user picks row 2; the reveal must
        // not take the row back.
        h.table.visible.clear();
        h.table.selected = 2;
        QTRY_VERIFY(!h.pending);
        QCOMPARE(h.table.selected, 2);
        QCOMPARE(h.table.selections, 1);
        QCOMPARE(h.details.size(), 1);
    }

    // A second request while one runs takes over; only the second one's details open.
    void newerRequestReplacesTheRunningOne()
    {
        RevealHarness h;
        const PortfolioOpenRequest first{Uuids::create(), Uuids::create()};
        const PortfolioOpenRequest second{Uuids::create(), Uuids::create()};
        h.pending = first;
        h.reveal.update(h.inputs(1));
        h.pending = second;
        h.reveal.update(h.inputs(2));
        QCOMPARE(h.reveal.active(), std::optional(second.id));
        QTRY_VERIFY(!h.pending);
        QCOMPARE(h.details, QList<QUuid>{second.domainID});
        QCOMPARE(h.table.selected, 2);
    }

    // A request cleared by the page ends the reveal with nothing selected and no details.
    void requestClearedByThePage()
    {
        RevealHarness h;
        const PortfolioOpenRequest request{Uuids::create(), Uuids::create()};
        h.pending = request;
        h.reveal.update(h.inputs(1));
        h.pending.reset();
        QTRY_VERIFY(!h.reveal.active());
        QVERIFY(h.details.isEmpty());
        QCOMPARE(h.table.selections, 0);

        // The table going away ends the reveal and leaves the request.
        h.pending = request;
        h.reveal.update(h.inputs(1));
        // The table going away mid-reveal; once it is back, the kept request finishes on the next
        // update.
        h.tableGone = true;
        QTRY_VERIFY(!h.reveal.active());
        QCOMPARE(h.pending, std::optional(request));
        h.tableGone = false;
        h.reveal.update(h.inputs(1));
        QTRY_VERIFY(!h.pending);
        QCOMPARE(h.details.size(), 1);
    }

    // The page at 864 and 865 wide, one each side of docking, then narrower.
    void layoutAtTheDockingWidth()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("alpha.com"), domain("beta.com")}), true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(864, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Found by object name, as the page names its controls.
        auto* button = page.findChild<QToolButton*>(QStringLiteral("inspectorButton"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Ver detalhes"));
        // The tooltip adds the shortcut in the platform's own notation.
        QCOMPARE(button->toolTip(),
                 QStringLiteral("Ver detalhes (%1)")
                     .arg(QKeySequence(Qt::CTRL | Qt::Key_I).toString(QKeySequence::NativeText)));
        QVERIFY(!button->isEnabled());
        const auto margins = [&] {
            return page.findChild<QWidget*>("portfolioColumn")->layout()->contentsMargins();
        };
        // Without the inspector the column has 28 px side margins.
        QCOMPARE(margins(), QMargins(28, 20, 28, 16));

        page.resize(865, 600);
        QCOMPARE(button->accessibleName(), QStringLiteral("Mostrar inspetor"));
        page.table()->selectRow(0);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page.model().inspectorVisible());
        QTRY_VERIFY(page.inspectorColumn()->isVisible());
        // The docked inspector's width stays within the page's bounds.
        QVERIFY(page.inspectorColumn()->width() >= PortfolioView::inspectorMinimum);
        QVERIFY(page.inspectorColumn()->width() <= PortfolioView::inspectorMaximum);
        // With the inspector the side margins shrink to 20.
        QCOMPARE(margins(), QMargins(20, 20, 20, 16));
        // With the inspector, the bar shows the name and "Remover" only.
        QVERIFY(page.findChild<QPushButton*>("removeButton")->isVisible());
        QVERIFY(!page.findChild<QPushButton*>("editButton")->isVisible());

        // At 739 the inspector is hidden yet the margins stay 20, and the bar shows every action
        // again; at 800 they are back to 28.
        page.resize(739, 600);
        QVERIFY(!page.inspectorColumn()->isVisible());
        QCOMPARE(margins(), QMargins(20, 20, 20, 16));
        QVERIFY(page.findChild<QPushButton*>("editButton")->isVisible());
        QVERIFY(page.findChild<QPushButton*>("payButton")->isVisible());
        page.resize(800, 600);
        QCOMPARE(margins(), QMargins(28, 20, 28, 16));
        QCOMPARE(page.findChild<PageTitle*>()->subtitleLabel()->text(), QStringLiteral("2 domínios"));
    }

    // The spare width of a wide page is shared with the provider column, so "Sem provedor informado" is
    // shown whole; the name column keeps at least its own ideal width.
    void providerColumnTakesItsShareOfTheWidth_data()
    {
        QTest::addColumn<int>("width");
        // A wide page and the narrowest one.
        QTest::newRow("page of a 1600 px window") << 1380;
        QTest::newRow("page of the narrowest window") << 650;
    }
    void providerColumnTakesItsShareOfTheWidth()
    {
        QFETCH(int, width);
        LibraryStore store(std::nullopt, libraryOf({domain("alpha.com"), domain("beta.com", "Porkbun")}),
                           true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(width, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QHeaderView* header = page.table()->horizontalHeader();
        const int shown = header->sectionSize(PortfolioTableModel::providerColumn);
        // The cell's text stands 4 points inside each side of the column.
        const int wanted =
            page.table()->fontMetrics().horizontalAdvance(QStringLiteral("Sem provedor informado")) + 2 * 4;
        // Only the wide page must show the placeholder whole; both must give the provider column
        // at least its ideal.
        if (width > 1000)
            QVERIFY2(shown >= wanted, qPrintable(QStringLiteral("%1 < %2").arg(shown).arg(wanted)));
        QVERIFY(shown >= PortfolioTableModel::widths(PortfolioTableModel::providerColumn).ideal);
        QVERIFY(header->sectionSize(PortfolioTableModel::nameColumn) >=
                PortfolioTableModel::widths(PortfolioTableModel::nameColumn).ideal);
        int total = 0;
        for (int column = 0; column < PortfolioTableModel::columnCount_; ++column)
            total += header->sectionSize(column);
        // The sections together fill the viewport exactly, with no gap and no overflow.
        QCOMPARE(total, page.table()->viewport()->width());
    }

    // A desktop font of 11 or 12 points: the provider menu shows "Todos os provedores" whole and every
    // column title fits its column.
    void largerDesktopFontsFit_data()
    {
        // Each row sets the application font to its size.
        QTest::addColumn<int>("points");
        QTest::newRow("11 pt") << 11;
        QTest::newRow("12 pt") << 12;
    }
    void largerDesktopFontsFit()
    {
        QFETCH(int, points);
        const QFont before = QApplication::font();
        QFont font = before;
        font.setPointSize(points);
        QApplication::setFont(font);
        // The guard puts the font back even when a check fails.
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });

        // An expiry 120 days gone: the due line's longest usual text.
        LibraryStore store(std::nullopt,
                           libraryOf({domain("alpha.com", "Um registrador de nome muito comprido"),
                                      domain("beta.com", {}, Instant{Clock::now().seconds - 120 * 86400.0})}),
                           true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        auto* providers = page.findChild<QComboBox*>(QStringLiteral("providerFilter"));
        QCOMPARE(providers->currentText(), QStringLiteral("Todos os provedores"));
        // The option is built as the combo draws itself, to measure the text field the style gives
        // it.
        QStyleOptionComboBox option;
        option.initFrom(providers);
        option.editable = false;
        option.frame = true;
        option.currentText = providers->currentText();
        const QRect field = providers->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, providers);
        QVERIFY2(field.width() >= providers->fontMetrics().horizontalAdvance(providers->currentText()),
                 qPrintable(QStringLiteral("%1 wide").arg(field.width())));

        const QHeaderView* header = page.table()->horizontalHeader();
        // Each column title fits: no section is narrower than its hint.
        for (int column = 0; column < PortfolioTableModel::columnCount_; ++column) {
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(page.table()->model()->headerData(column, Qt::Horizontal).toString()));
        }
        // The due line under the date, in its smaller font, within the cell's padding.
        const QString due = page.tableModel()
                                ->index(1, PortfolioTableModel::expiryColumn)
                                .data(PortfolioTableModel::DueRole)
                                .toString();
        QCOMPARE(due, QStringLiteral("Vencido há 120 d"));
        // The due line is drawn at 0.8 of the table's font, 4 px in from each side.
        QFont small = page.table()->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        QVERIFY(header->sectionSize(PortfolioTableModel::expiryColumn) >=
                QFontMetrics(small).horizontalAdvance(due) + 2 * 4);
    }

    // A provider longer than the menu is drawn cut with "…" within its field, the whole name in the tooltip;
    // "Todos os provedores" is drawn whole.
    void aLongProviderIsCutInTheMenu()
    {
        // Keeps the text the menu gives the style to draw.
        class LabelRecorder : public QProxyStyle {
        public:
            // Written from a const override, so it is mutable.
            mutable QString drawn;
            void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const override
            {
                if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
                    combo && element == CE_ComboBoxLabel)
                    drawn = combo->currentText;
                QProxyStyle::drawControl(element, option, painter, widget);
            }
        } recorder;
        LibraryStore store(
            std::nullopt,
            libraryOf({domain("alpha.com", TextFit::longProvider), domain("beta.com", "Porkbun")}), true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* providers = child<QComboBox>(&page, "providerFilter");
        // The style is set after the first show; the guard, destroyed before recorder, puts the
        // default style back.
        providers->setStyle(&recorder);
        const auto unstyled = qScopeGuard([providers] { providers->setStyle(nullptr); });
        navigation.setProviderFilter(TextFit::longProvider);
        QCOMPARE(providers->currentText(), TextFit::longProvider);
        // grab paints the combo, so the recorder sees the label text.
        providers->grab();
        QVERIFY2(recorder.drawn.endsWith(QChar(0x2026)), qPrintable(recorder.drawn));
        // What is drawn is a leading part of the name and "…".
        QVERIFY(TextFit::longProvider.startsWith(recorder.drawn.chopped(1)));
        QStyleOptionComboBox option;
        option.initFrom(providers);
        option.currentText = providers->currentText();
        const QRect field = providers->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, providers);
        // The cut text fits the field with 2 px to spare.
        QVERIFY(providers->fontMetrics().horizontalAdvance(recorder.drawn) <= field.width() - 2);
        // A tooltip event at the field shows the whole name.
        QHelpEvent help(QEvent::ToolTip, QPoint(8, 8), providers->mapToGlobal(QPoint(8, 8)));
        QApplication::sendEvent(providers, &help);
        QCOMPARE(QToolTip::text(), TextFit::longProvider);
        QToolTip::hideText();

        navigation.setProviderFilter(QString());
        providers->grab();
        QCOMPARE(recorder.drawn, QStringLiteral("Todos os provedores"));
    }

    // The due line's colour: overdue differs and is reddish, and on a selected row it takes the
    // highlighted text colour.
    void dueLineColours()
    {
        QPalette palette;
        const QColor secondary = PortfolioTableDelegate::dueColor(palette, false, false);
        const QColor overdue = PortfolioTableDelegate::dueColor(palette, true, false);
        QVERIFY(overdue != secondary);
        QVERIFY(overdue.red() > overdue.green() && overdue.red() > overdue.blue());
        QCOMPARE(PortfolioTableDelegate::dueColor(palette, true, true),
                 palette.color(QPalette::HighlightedText));
    }

    // A right click below the last row opens no menu, and Delete asks only once a row is selected.
    void noMenuUnderTheRowsAndDeleteAsks()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("alpha.com"), domain("beta.com")}), true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        bool popped = false;
        // Closes any popup after 150 ms, so an unwanted menu cannot stall the test.
        QTimer::singleShot(150, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popped = true;
                popup->close();
            }
        });
        // A point 5 px above the viewport's bottom, below both rows.
        const QPoint below(20, page.table()->viewport()->height() - 5);
        QVERIFY(!page.table()->indexAt(below).isValid());
        emit page.table()->customContextMenuRequested(below);
        QTest::qWait(200);
        QVERIFY(!popped);

        // Before any row is selected, Delete shows no alert.
        QTest::keyClick(page.table(), Qt::Key_Delete);
        QTest::qWait(20);
        QVERIFY(m_alerts.shown.isEmpty());

        page.table()->setFocus();
        page.table()->selectRow(1);
        // The scripted dialog answers the next alert with "Remover".
        m_alerts.setNextButton(QStringLiteral("Remover"));
        QTest::keyClick(page.table(), Qt::Key_Delete);
        QTRY_COMPARE(m_alerts.shown.size(), 1);
        const AlertMessage& alert = m_alerts.shown.first();
        QCOMPARE(alert.title, QStringLiteral("Remover domínio?"));
        QCOMPARE(alert.text,
                 QStringLiteral("“beta.com” será removido do portfólio local. O histórico de pagamentos "
                                "será preservado."));
        QCOMPARE(alert.buttons.size(), 2);
        QCOMPARE(alert.buttons[0].text, QStringLiteral("Cancelar"));
        QCOMPARE(alert.buttons[1].role, AlertMessage::Role::destructive);
        // Confirming removes the selected beta.com.
        QTRY_COMPARE(store.data().domains.size(), 1);
        QCOMPARE(store.data().domains.first().name, QStringLiteral("alpha.com"));
    }

    // A new provider filter scrolls the table to the top; a search alone leaves the scroll where
    // it was.
    void providerChangeStartsAtTheTop()
    {
        QList<OwnedDomain> many;
        for (int i = 0; i < 80; ++i)
            many.append(domain(QStringLiteral("site%1.com").arg(i), i % 2 ? "Porkbun" : "Cloudflare"));
        LibraryStore store(std::nullopt, libraryOf(many), true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.table()->verticalScrollBar()->setValue(page.table()->verticalScrollBar()->maximum());
        page.model().setSearch(QStringLiteral("site"));
        QVERIFY(page.table()->verticalScrollBar()->value() > 0);
        navigation.setProviderFilter(QStringLiteral("porkbun"));
        QCOMPARE(page.table()->model()->rowCount(), 40);
        QCOMPARE(page.table()->verticalScrollBar()->value(), 0);
        // The entry that the filter lets through is the one shown.
        auto* providers = page.findChild<QComboBox*>(QStringLiteral("providerFilter"));
        QCOMPARE(providers->currentText(), QStringLiteral("Porkbun"));
        QCOMPARE(providers->count(), 3);
        QCOMPARE(providers->itemText(0), QStringLiteral("Todos os provedores"));
        // Emits activated as a user's pick of the first entry, which clears the filter.
        providers->activated(0);
        QCOMPARE(navigation.providerFilter(), QString());
        QCOMPARE(page.table()->model()->rowCount(), 80);
    }

    // Pay and edit open their forms as window-modal sheets, and closing a sheet ends the model's
    // matching state.
    void actionBarOpensTheFormsAsSheets()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("alpha.com")}), true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.table()->selectRow(0);

        QTest::mouseClick(page.findChild<QPushButton*>("payButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PaymentSheetDialog*>(page.sheet()));
        QCOMPARE(page.model().paying()->name, QStringLiteral("alpha.com"));
        QCOMPARE(page.sheet()->windowModality(), Qt::WindowModal);
        page.sheet()->reject();
        QTRY_VERIFY(!page.sheet());
        QVERIFY(!page.model().paying());

        QTest::mouseClick(page.findChild<QPushButton*>("editButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<DomainEditor*>(page.sheet()));
        QCOMPARE(page.model().editing()->name, QStringLiteral("alpha.com"));
        page.sheet()->reject();
        QTRY_VERIFY(!page.model().editing());
    }

    // In the window, the search command focuses the page's field, and the model knows it.
    void searchCommandFocusesTheField()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("alpha.com")}), true);
        WorkspaceWindow window(store);
        QVERIFY(startSearch(window));
        QVERIFY(qobject_cast<PortfolioView*>(window.page())->model().searchFocused());
    }

    void aRemovedRowHandsTheRingOn_data()
    {
        // Which row is removed, and the row that then gets the ring.
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("ringed");
        QTest::newRow("middle row") << 1 << 1;
        QTest::newRow("first row") << 0 << 0;
        QTest::newRow("last row") << 2 << 1;
    }

    // Delete and its confirmation ring the row now in the removed one's place, the new last row when the
    // last one went; the window's own undo rings the row that comes back.
    void aRemovedRowHandsTheRingOn()
    {
        QFETCH(int, removed);
        QFETCH(int, ringed);
        LibraryStore store(std::nullopt,
                           libraryOf({domain("alpha.com"), domain("beta.com"), domain("gamma.com")}), true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(800, 600);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTableView* table = page.table();
        table->setFocus(Qt::TabFocusReason);
        table->selectRow(removed);
        const QUuid gone = table->currentIndex().data(PortfolioTableModel::IdRole).toUuid();
        // The id that will sit at the ringed row: for the middle row gamma (index 2) moves up into
        // row 1; for the first, beta; for the last, beta at row 1.
        const QUuid next =
            table->model()->index(ringed + (ringed == removed), 0).data(PortfolioTableModel::IdRole).toUuid();
        m_alerts.setNextButton(QStringLiteral("Remover"));
        QTest::keyClick(table, Qt::Key_Delete);
        QTRY_COMPARE(store.data().domains.size(), 2);
        QVERIFY(table->hasFocus());
        QCOMPARE(table->currentIndex().row(), ringed);
        QCOMPARE(table->currentIndex().data(PortfolioTableModel::IdRole).toUuid(), next);
        {
            // The undo runs inside the page's own-change scope.
            const RingedRow::OwnChange own(&page);
            store.undo();
        }
        QCOMPARE(table->currentIndex().data(PortfolioTableModel::IdRole).toUuid(), gone);
        QCOMPARE(table->currentIndex().row(), removed);
    }

    // The search field's menu, opened from the keys and closed with Escape, leaves the search going and the
    // focus in the field: the next key types on.
    void theSearchFieldsMenuKeepsTheSearch()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("cafes.com"), domain("cafesa.com")}), true);
        WorkspaceWindow window(store);
        QLineEdit* field = startSearch(window);
        QVERIFY(field);
        QTest::keyClicks(field, "cafes");
        // Runs once the menu's own loop is going, and closes the menu with Escape.
        QTimer::singleShot(0, [] {
            if (QWidget* menu = QApplication::activePopupWidget())
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        // A keyboard context menu, as the menu key opens it.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(field, &menu);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The window comes back to the front as the menu goes.
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY(field->hasFocus());
        // Types into whatever has the focus, which must be the field.
        QTest::keyClicks(QApplication::focusWidget(), "a");
        QCOMPARE(field->text(), QStringLiteral("cafesa"));
        QVERIFY(qobject_cast<PortfolioView*>(window.page())->model().searchFocused());
    }

    // Quick find in the window reveals its row: selected, in view, with details in the inspector.
    void quickFindSelectsItsRow()
    {
        QList<OwnedDomain> many;
        // Zero-padded names keep name order equal to store order, so domains[47] shows at row 47.
        for (int i = 0; i < 60; ++i)
            many.append(domain(QStringLiteral("site%1.com").arg(i, 2, 10, QChar(u'0')), "Porkbun"));
        LibraryStore store(std::nullopt, libraryOf(many), true);
        WorkspaceWindow window(store);
        window.resize(1190, 792);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QUuid wanted = store.data().domains[47].id;
        QVERIFY(!window.navigation().revealDomain(store.data(), wanted));
        auto* page = qobject_cast<PortfolioView*>(window.page());
        QVERIFY(page);
        QTRY_VERIFY(!page->model().pendingReveal());
        QCOMPARE(page->model().selected(), std::optional(wanted));
        const QModelIndexList rows = page->table()->selectionModel()->selectedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().row(), 47);
        const QRect shown = page->table()->visualRect(rows.first());
        // The revealed row lies within the viewport.
        QVERIFY(page->table()->viewport()->rect().contains(shown));
        // Wide: the details open in the inspector column.
        QVERIFY(page->model().inspectorVisible());
    }

    void fiveDigitCostsShowWhole_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("points");
        // Each currency at 9, 11 and 12 pt, six rows in all.
        for (const char* currency : {"BRL", "USD"})
            for (const int points : {9, 11, 12})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 pt").arg(currency).arg(points)))
                    << QString::fromLatin1(currency) << points;
    }

    // At the window's first size, in the usual desktop font sizes, the cost column shows five-digit costs
    // whole beside a name column with room to spare, and widens when a larger cost comes in.
    void fiveDigitCostsShowWhole()
    {
        QFETCH(QString, currency);
        QFETCH(int, points);
        // The row's point size is used as the desktop font for this slot.
        const TextFit::DesktopFont font(points);
        OwnedDomain hosting =
            domain("lojavirtual.com.br", "Provedor Regional de Hospedagem e Serviços Digitais Ltda.");
        hosting.annualCost = dec("12345.67");
        hosting.currency = currency;
        OwnedDomain plain = domain("alpha.com", "Porkbun");
        plain.annualCost = dec("40");
        LibraryStore store(std::nullopt, libraryOf({plain, hosting}), true);
        WorkspaceWindow window(store);
        window.resize(1190, 792);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigation().select(Destination::domains);
        auto* page = qobject_cast<PortfolioView*>(window.page());
        QVERIFY(page);
        QCoreApplication::processEvents();
        // Texts painted at or right of the cost column's left edge.
        const auto paintedCosts = [page] {
            QStringList costs;
            const QList<PaintedContrast::Mark> marks = PaintedContrast::marks(page->table()->viewport());
            const int left = page->table()->columnViewportPosition(PortfolioTableModel::costColumn);
            for (const PaintedContrast::Mark& mark : marks)
                if (mark.rect.left() >= left)
                    costs << mark.what;
            return costs;
        };
        const QString symbol =
            currency == QLatin1String("BRL") ? QStringLiteral("R$") : QStringLiteral("US$");
        // Dot for thousands, decimal comma, and a no-break space after the symbol.
        const QString money = symbol + QChar(0xa0) + QStringLiteral("12.345,67");
        QVERIFY2(paintedCosts().contains(money), qPrintable(paintedCosts().join(QStringLiteral(" | "))));

        // A six-digit cost saved to the store must still show whole.
        hosting.annualCost = dec("123456.78");
        StoreWrites::saveDomain(store, hosting);
        QCoreApplication::processEvents();
        const QString larger = symbol + QChar(0xa0) + QStringLiteral("123.456,78");
        QVERIFY2(paintedCosts().contains(larger), qPrintable(paintedCosts().join(QStringLiteral(" | "))));
    }

private:
    // Answers and records every dialog of the run; init resets it.
    ScriptedMessageDialog m_alerts;
};

// Builds the test's main function, which runs every slot of PortfolioViewTest.
QTEST_MAIN(PortfolioViewTest)
#include "tst_portfolioview.moc"
