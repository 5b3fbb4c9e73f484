/*
 * Drives the prices page of a Qt desktop app through its widgets: the per-extension price table
 * (ExtensionPrices), the multi-domain cost comparison (MarketComparisonContent) with its currency
 * groups and horizon picker, the sheets that host both, and the page (PricesView) inside the
 * workspace window. Each test fills a LibraryStore from in-memory quotes, shows a widget, then
 * acts on it with clicks, keys or store writes and reads back the shown widgets by object name.
 * The helpers in the anonymous namespace turn the screen into strings: visible() orders shown
 * children by position, and shownTables() flattens the comparison into one line per currency group
 * and one per row. A Brazilian Portuguese default locale is set before each test, so money reads
 * like "US$ 10,00" and texts are compared in Portuguese.
 */
#include "DesktopUrlHandler.h"
#include "LivePaletteSwitch.h"
#include "PriceTestSupport.h"
#include "StoreWrites.h"
#include "brief/BriefTarget.h"
#include "core/LibraryStore.h"
#include "core/RegistrationLookup.h"
#include "market/ExtensionPrices.h"
#include "market/MarketComparisonSheet.h"
#include "market/MarketPriceRefresh.h"
#include "market/MarketPriceRefreshView.h"
#include "market/MarketPriceSheet.h"
#include "market/MarketSearchSession.h"
#include "market/MarketSegmentedControl.h"
#include "market/MarketTableWidget.h"
#include "market/PricesView.h"
#include "market/QuoteConfirmationLabel.h"
#include "market/QuoteConflicts.h"
#include "market/QuoteEditor.h"
#include "market/QuoteHistorySheet.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/AppArtwork.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

using namespace PriceTest;

// The widgets named `name` under `root` that are shown, in their order on screen (top to bottom, then left
// to right) once the pending layouts have run: rows moved in place are not in the order they were made.
template <typename T> QList<T*> visible(const QWidget* root, const QString& name)
{
    // Pending layouts run first so that the positions read below match the latest change; without
    // this, a row just moved in place could still report its old place and sort wrongly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Every position is mapped into the top-level window, so widgets under different parents are
    // compared on one set of axes.
    const QWidget* window = root->window();
    QList<T*> out;
    for (T* w : root->findChildren<T*>(name)) {
        // isVisibleTo the window drops widgets that are hidden themselves or under a hidden
        // ancestor, even while the window itself is not yet shown.
        if (w->isVisibleTo(window))
            out.append(w);
    }
    // A stable sort keeps findChildren order for widgets that sit at the very same point.
    std::stable_sort(out.begin(), out.end(), [window](const T* a, const T* b) {
        const QPoint at = a->mapTo(window, QPoint(0, 0));
        const QPoint bt = b->mapTo(window, QPoint(0, 0));
        // The y coordinate is compared before x: a widget at (x 200, y 10) comes before one at (x
        // 0, y 20), giving reading order.
        return std::pair(at.y(), at.x()) < std::pair(bt.y(), bt.x());
    });
    return out;
}

// Texts in the order of the given list, so a list from visible() reads top to bottom.
QStringList texts(const QList<QLabel*>& labels)
{
    QStringList out;
    for (const QLabel* l : labels)
        out << l->text();
    return out;
}

// One entry per action in menu order, so expected lists also pin down where a menu is divided.
QStringList actionTexts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

// The message is taken from the error type itself, so the tests follow its wording instead of
// repeating it.
QString invalidName()
{
    return RegistrationError(RegistrationError::Kind::invalidName).errorDescription();
}

// A price of the series observed `seconds` after the reference date: newer than the table's quotes.
PriceQuote laterQuote(const QString& provider, const QString& currency, const char* registration,
                      const char* renewal, qint64 seconds = 86'400)
{
    // Built like every other quote on the "zz" extension; only the observation time differs.
    PriceQuote q = quote(provider, QStringLiteral("zz"), currency, registration, renewal);
    // The default of 86'400 seconds puts the quote one day after the reference date, so it is the
    // newest of its series.
    q.observedAt = referenceDate.addingSeconds(double(seconds));
    return q;
}

// Over three years: A 10 + 2×30 = 70, B 40 + 2×10 = 60, C 40 + 2×10 = 60; over five B and C stay cheaper.
// In euros, two offers that tie.
LibraryData dollarsAndEuros()
{
    // Over one year only the registration counts: A 10, B 40, C 40, so A is the cheapest alone; E1
    // and E2 are 5 each and tie.
    return library({quote("A", "zz", "USD", "10", "30"), quote("B", "zz", "USD", "40", "10"),
                    quote("C", "zz", "USD", "40", "10"), quote("E1", "zz", "EUR", "5", "5"),
                    quote("E2", "zz", "EUR", "5", "5")});
}

// A comparison on a horizon of its own, as the sheet holds one: changed by its picker or by set().
struct ComparisonOnHorizon {
    // The getter and setter capture this: the view reads the horizon through the getter and any
    // change made by its picker goes through set().
    ComparisonOnHorizon(LibraryStore& store, const QStringList& names, MarketCostHorizon start)
        : horizon(start),
          view(
              store, names, [this] { return horizon; }, [this](MarketCostHorizon h) { set(h); })
    {
    }
    // Picker clicks and direct calls take one path: the value is stored, then the view is told to
    // read it again.
    void set(MarketCostHorizon h)
    {
        horizon = h;
        // Without this call the view would keep drawing the totals of the old horizon.
        view.horizonChanged();
    }

    // Declared before view on purpose: members are built in declaration order, so the horizon
    // already holds its start value when the view's constructor calls the getter.
    MarketCostHorizon horizon;
    MarketComparisonContent view;
};

// The comparison's tables as shown, top to bottom: for each currency its code, the fourth header and the
// same-total line; for each row "domain | provider | registration | renewal | total", then " | Menor total"
// when marked. A caption or menu that does not belong to the row's quote is named in the row.
QStringList shownTables(const QWidget* view, const LibraryStore& store)
{
    QStringList out;
    // Each shown currency group, in screen order.
    for (const QWidget* group : visible<QWidget>(view, QStringLiteral("currencyGroup"))) {
        // constFirst assumes every shown group shows its currency label and its total header; a
        // group without them would not yield a heading.
        QString heading = visible<QLabel>(group, QStringLiteral("groupCurrency")).constFirst()->text() +
                          QStringLiteral(" · ") +
                          visible<QLabel>(group, QStringLiteral("totalHeader")).constFirst()->text();
        // Present only when every offer of the group has the same total, as in the euro group.
        for (const QLabel* same : visible<QLabel>(group, QStringLiteral("sameTotal")))
            heading += QStringLiteral(" · ") + same->text();
        out << heading;
        const QList<QLabel*> domains = visible<QLabel>(group, QStringLiteral("offerDomain"));
        const QList<QLabel*> providers = visible<QLabel>(group, QStringLiteral("offerProvider"));
        const QList<QLabel*> captions = visible<QLabel>(group, QStringLiteral("quoteConfirmation"));
        const QList<QLabel*> registrations = visible<QLabel>(group, QStringLiteral("offerRegistration"));
        const QList<QLabel*> renewals = visible<QLabel>(group, QStringLiteral("offerRenewal"));
        const QList<QLabel*> totals = visible<QLabel>(group, QStringLiteral("offerTotal"));
        const QList<QToolButton*> menus = visible<QToolButton>(group, QStringLiteral("offerMenu"));
        // Every column must hold one cell per domain label; a surplus or a gap is written as a
        // line of its own so the comparison of lists fails visibly.
        for (const auto* cells : {&providers, &captions, &registrations, &renewals, &totals}) {
            if (cells->size() != domains.size())
                out << QStringLiteral("cells missing or left over");
        }
        // The row menus are checked the same way, as they are counted apart from the labels.
        if (menus.size() != domains.size())
            out << QStringLiteral("menus missing or left over");
        // Bounded by both lists, so a missing provider cell cannot index past the end.
        for (qsizetype i = 0; i < domains.size() && i < providers.size(); ++i) {
            const QString provider = providers[i]->text();
            QString row = domains[i]->text() + QStringLiteral(" | ") + provider;
            // value(i) gives nullptr past the end of a list, which is written as "?" instead of
            // crashing.
            const auto text = [](const QLabel* label) {
                return label ? label->text() : QStringLiteral("?");
            };
            for (const QList<QLabel*>* cells : {&registrations, &renewals, &totals})
                row += QStringLiteral(" | ") + text(cells->value(i));
            // The mark is looked for under the total cell's parent, so it counts only for the row
            // whose total it sits beside.
            if (i < totals.size() &&
                !visible<QLabel>(totals[i]->parentWidget(), QStringLiteral("lowestTotal")).isEmpty())
                row += QStringLiteral(" | Menor total");
            // The newest stored quote of the provider as spelt is the one the row shows.
            std::optional<PriceQuote> shown;
            // Quotes are matched on the exact provider spelling and the group's "currency"
            // property; with a strict less-than, of two quotes observed at the same time the first
            // stored one is kept.
            for (const PriceQuote& q : store.data().quotes) {
                if (q.provider == provider && q.currency == group->property("currency").toString() &&
                    (!shown || shown->observedAt < q.observedAt))
                    shown = q;
            }
            // The caption must be the one QuoteConfirmationLabel gives for that newest quote; any
            // other caption is named in the row.
            if (!shown || text(captions.value(i)) != QuoteConfirmationLabel::text(*shown))
                row += QStringLiteral(" | legenda de outra cotação");
            // Both the accessible name and the tooltip must carry the row's own domain and
            // provider, for example "Opções de loja.zz em B".
            const QString menuName =
                QStringLiteral("Opções de ") + domains[i]->text() + QStringLiteral(" em ") + provider;
            const QToolButton* menu = menus.value(i);
            if (!menu || menu->accessibleName() != menuName || menu->toolTip() != menuName)
                row +=
                    QStringLiteral(" | menu de outra oferta: ") + (menu ? menu->accessibleName() : QString());
            // Money formatted in the Brazilian locale uses no-break spaces; turning them into
            // plain spaces lets the expected rows be typed as "US$ 10,00".
            out << row.replace(QChar(0x00a0), u' ');
        }
    }
    return out;
}

// The tables' row menus in the order Tab reaches them.
QList<QWidget*> menusOnTab(const QWidget* view)
{
    // Tab order is read by walking the focus chain once around, from the window's successor back
    // to the window.
    QList<QWidget*> out;
    QWidget* window = view->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        // Only row menus that are shown and lie inside the comparison count; other focusable
        // widgets of the window are skipped.
        if (w->objectName() == u"offerMenu" && w->isVisibleTo(window) && view->isAncestorOf(w))
            out << w;
    }
    return out;
}

// The desktop's own alert, once it shows.
QPointer<QMessageBox> shownAlert()
{
    QPointer<QMessageBox> alert;
    // qWaitFor keeps the event loop running, so the alert can open, and polls until it is shown or
    // the wait times out.
    const bool shown = QTest::qWaitFor([&alert] {
        alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return alert && alert->isVisible();
    });
    // A null pointer on timeout lets the caller's QVERIFY fail instead of touching a missing box.
    return shown ? alert : nullptr;
}

} // namespace

using ComparisonChange = std::function<void(LibraryStore&, MarketComparisonContent&)>;
// Registers the callable type so it can be a column of the data-driven test below.
Q_DECLARE_METATYPE(ComparisonChange)

class TestPricesView : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests.
    void initTestCase()
    {
        // The refresh bars read the catalogs when they appear: every request ends at a closed local port.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    }
    // Runs before each test: every expected text and money format below assumes this locale.
    void init() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // The per-extension table.
    void typedExtensionIsAppliedOrRefused();
    void currencyPickerAppearsFiltersAndFallsBack();
    void emptyStateAndConflictsOnly();
    void extensionMenuSelectsAndResetsTheFilter();
    void manualPriceSaveSelectsTheExtensionAgain();
    void historyButtonsOpenTheSeries();

    // The comparison.
    void comparisonEmptyStateStandsAlone();
    void comparisonGroupsMarksAndHorizon();
    void comparisonRowsFollowEachChangeInPlace_data();
    void comparisonRowsFollowEachChangeInPlace();
    void focusStaysWithItsOfferWhenRowsMove();
    void anExtensionsOffersKeepTheFocusWhenBuiltAnew();
    void symbolsFollowThePalette();
    void titleSymbolFollowsALiveSwitch();
    void manualPriceIsAButtonOrAMenu();
    void unquotedNamesOpenTheirTariffs();
    void rowMenuOffersTheSourceOnlyForWebAddresses();
    void aRowGoneUnderItsAlertOutlivesTheClick();
    void aHistoryStaysWhenItsRecordGoesUnderAnAlert();
    void sheetsCloseOnEscape();

    // The page.
    void addingNamesKeepsFieldAndFocusRight();
    void returnInABlankFieldAttemptsTheAddition();
    void wishlistMenuAddsWithoutTouchingTheField();
    void removingTheLastChipBringsBackTheEmptyState();
    void switchingModesKeepsTypingLeavingThePageDoesNot();
    void briefPricesTargetOpensTheExtension();
    void linksReadOnLightAndDark();
};

// Starts on .com, refuses a malformed extension without leaving the shown one, then accepts a
// spaced, upper-case entry and shows it normalised.
void TestPricesView::typedExtensionIsAppliedOrRefused()
{
    // One quote, on .com.br, so the table has a row only once that extension is applied.
    LibraryStore store(std::nullopt, library({quote("Loja", "com.br", "BRL", "40", "50")}), true);
    ExtensionPrices prices(store, QStringLiteral("com"));
    prices.show();
    auto* field = prices.findChild<QLineEdit*>(QStringLiteral("extensionField"));
    auto* title = prices.findChild<QLabel*>(QStringLiteral("extensionTitle"));
    auto* notice = prices.findChild<QWidget*>(QStringLiteral("extensionNotice"));
    QCOMPARE(field->text(), QStringLiteral(".com"));
    QCOMPARE(title->text(), QStringLiteral(".com"));

    field->clear();
    // Typed key by key so the field receives the input as a user would give it.
    QTest::keyClicks(field, QStringLiteral("com/br"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->accessibleName(), QStringLiteral("Digite uma extensão válida, como .com ou .com.br."));
    QCOMPARE(title->text(), QStringLiteral(".com"));
    // A refused entry stays in the field as typed, so it can be corrected.
    QCOMPARE(field->text(), QStringLiteral("com/br"));

    // Leading and trailing spaces and capitals: the applied value comes back as ".com.br" in both
    // title and field.
    field->setText(QStringLiteral("  .COM.BR "));
    QTest::mouseClick(prices.findChild<QPushButton*>(QStringLiteral("applyExtension")), Qt::LeftButton);
    QCOMPARE(title->text(), QStringLiteral(".com.br"));
    QCOMPARE(field->text(), QStringLiteral(".com.br"));
    QVERIFY(!notice->isVisible());
    QVERIFY(texts(visible<QLabel>(&prices, QStringLiteral("providerName"))).contains("Loja"));

    // An empty field is refused too, and the title keeps the last applied extension.
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(notice->isVisible());
    QCOMPARE(title->text(), QStringLiteral(".com.br"));
}

// The picker shows only when the extension has more than one currency, filters rows and conflicts,
// and keeps its choice while that currency is absent.
void TestPricesView::currencyPickerAppearsFiltersAndFallsBack()
{
    const PriceQuote dollars = quote("Dólar", "zz", "USD", "10", "11");
    // Two providers whose names differ only by case are reported under QuoteConflicts and are not
    // listed as rows.
    const PriceQuote conflictA = quote("Briga", "zz", "USD", "5", "5");
    const PriceQuote conflictB = quote("briga", "zz", "USD", "6", "5");
    LibraryStore store(std::nullopt,
                       library({quote("Reais", "zz", "BRL", "40", "50"), dollars, conflictA, conflictB,
                                quote("Único", "yy", "EUR", "3", "3")}),
                       true);
    // Starts on "yy", which has a single currency.
    ExtensionPrices prices(store, QStringLiteral("yy"));
    prices.show();
    auto* picker = prices.findChild<QComboBox*>(QStringLiteral("currencyPicker"));
    QVERIFY(!picker->isVisible()); // one currency: no picker

    prices.select(QStringLiteral("zz"));
    QVERIFY(picker->isVisible());
    QStringList options;
    for (int i = 0; i < picker->count(); ++i)
        options << picker->itemText(i);
    // Lists "Todas" first, then the currencies of .zz only (BRL, USD); the EUR quote is on another
    // extension.
    QCOMPARE(options, (QStringList{"Todas", "BRL", "USD"}));
    QCOMPARE(picker->currentText(), QStringLiteral("Todas"));
    QCOMPARE(texts(visible<QLabel>(&prices, QStringLiteral("providerName"))),
             (QStringList{"Reais", "Dólar"}));

    // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's pick
    // would send it.
    picker->setCurrentIndex(2);
    emit picker->activated(2);
    QCOMPARE(texts(visible<QLabel>(&prices, QStringLiteral("providerName"))), QStringList{"Dólar"});
    // The filter reaches the conflicts as well: only the USD conflict entry remains.
    QCOMPARE(prices.findChild<QuoteConflicts*>()->quotes().size(), 1);

    // The dollar quotes go: every quote is shown and the picker, gone, would read "Todas".
    StoreWrites::removeQuote(store, dollars.id);
    StoreWrites::removeQuote(store, conflictA.id);
    StoreWrites::removeQuote(store, conflictB.id);
    QVERIFY(!picker->isVisible());
    QCOMPARE(texts(visible<QLabel>(&prices, QStringLiteral("providerName"))), QStringList{"Reais"});
    // The chosen currency is kept in the state even though nothing of it is shown.
    QCOMPARE(prices.state().currency, QStringLiteral("USD"));
    // …and the choice applies again as soon as the currency is back.
    store.saveQuotes({quote("Volta", "zz", "USD", "9", "9")}, {}, referenceDate);
    QCOMPARE(picker->currentText(), QStringLiteral("USD"));
    QCOMPARE(texts(visible<QLabel>(&prices, QStringLiteral("providerName"))), QStringList{"Volta"});
}

// An extension without quotes shows the empty state alone; an extension whose only quotes conflict
// shows neither the empty state nor the table, just the conflicts.
void TestPricesView::emptyStateAndConflictsOnly()
{
    LibraryStore store(
        std::nullopt, library({quote("Briga", "zz", "USD", "5", "5"), quote("briga", "zz", "USD", "6", "5")}),
        true);
    // "nada" has no quotes, and the conflicting pair belongs to .zz, so the conflicts stay hidden
    // here.
    ExtensionPrices prices(store, QStringLiteral("nada"));
    prices.show();
    QCOMPARE(visible<EmptyStateWidget>(&prices, QStringLiteral("extensionEmpty")).size(), 1);
    QCOMPARE(visible<EmptyStateWidget>(&prices, QStringLiteral("extensionEmpty"))
                 .constFirst()
                 ->titleLabel()
                 ->text(),
             QStringLiteral("Sem cotações para esta extensão"));
    QVERIFY(!prices.findChild<QuoteConflicts*>()->isVisible());

    prices.select(QStringLiteral("zz"));
    QVERIFY(visible<EmptyStateWidget>(&prices, QStringLiteral("extensionEmpty")).isEmpty());
    QVERIFY(visible<QWidget>(&prices, QStringLiteral("extensionTable")).isEmpty());
    auto* conflicts = prices.findChild<QuoteConflicts*>();
    QVERIFY(conflicts->isVisible());
    auto* history = conflicts->findChild<QPushButton*>(QStringLiteral("conflictHistory"));
    // The history button names provider, extension and currency of the conflict.
    QCOMPARE(history->accessibleName(), QStringLiteral("Ver histórico de Briga para .zz em USD"));
    QCOMPARE(conflicts->findChild<QLabel*>(QStringLiteral("conflictText"))->text(),
             QStringLiteral("Briga · .zz · USD"));
}

// Picking an extension from the menu selects it and clears the currency filter.
void TestPricesView::extensionMenuSelectsAndResetsTheFilter()
{
    LibraryStore store(
        std::nullopt,
        library({quote("Reais", "zz", "BRL", "40", "50"), quote("Dólar", "zz", "USD", "10", "11")}), true);
    ExtensionPrices prices(store, QStringLiteral("zz"));
    prices.show();
    auto* picker = prices.findChild<QComboBox*>(QStringLiteral("currencyPicker"));
    // Index 1 is BRL, as "Todas" sits at 0.
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    QCOMPARE(prices.state().currency, QStringLiteral("BRL"));

    auto* button = prices.findChild<QPushButton*>(QStringLiteral("extensionMenu"));
    QMenu* menu = button->menu();
    // The menu is filled when about to show; the signal is sent by hand since no popup is opened.
    emit menu->aboutToShow();
    QCOMPARE(actionTexts(menu),
             (QStringList{".ai", ".app", ".com", ".com.br", ".dev", ".io", ".net", ".org", ".zz"}));
    // Action 2 is ".com".
    menu->actions().at(2)->trigger();
    QCOMPARE(prices.state().selected, QStringLiteral("com"));
    QVERIFY(prices.state().currency.isEmpty());
    QCOMPARE(prices.findChild<QLineEdit*>(QStringLiteral("extensionField"))->text(), QStringLiteral(".com"));
}

// Saving a manual price returns the extension to its default state, discarding both the currency
// filter and a refused entry in the field.
void TestPricesView::manualPriceSaveSelectsTheExtensionAgain()
{
    LibraryStore store(
        std::nullopt,
        library({quote("Reais", "zz", "BRL", "40", "50"), quote("Dólar", "zz", "USD", "10", "11")}), true);
    QWidget host;
    // The page is a child of host so that the editor opened from it has a parent window for its
    // modality.
    auto* prices = new ExtensionPrices(store, QStringLiteral("zz"), &host);
    host.show();
    auto* picker = prices->findChild<QComboBox*>(QStringLiteral("currencyPicker"));
    // Sent without setCurrentIndex: the state filters on USD, index 2, though the box itself was
    // not moved.
    emit picker->activated(2);
    prices->findChild<QLineEdit*>(QStringLiteral("extensionField"))->setText("com/br");
    // A malformed entry sets the notice but leaves the filtered rows in place.
    prices->applyField();
    QVERIFY(!prices->state().notice.isEmpty());
    QCOMPARE(texts(visible<QLabel>(prices, QStringLiteral("providerName"))), QStringList{"Dólar"});

    QTest::mouseClick(prices->findChild<QPushButton*>(QStringLiteral("addManualPrice")), Qt::LeftButton);
    auto* editor = prices->findChild<QuoteEditor*>();
    QVERIFY(editor);
    QCOMPARE(editor->windowModality(), Qt::WindowModal);
    editor->findChild<QLineEdit*>(QStringLiteral("provider"))->setText(QStringLiteral("Nova"));
    editor->findChild<QLineEdit*>(QStringLiteral("registration"))->setText(QStringLiteral("1"));
    editor->findChild<QLineEdit*>(QStringLiteral("renewal"))->setText(QStringLiteral("2"));
    editor->findChild<QPushButton*>(QStringLiteral("save"))->click();
    // The editor writes to the store on the shown extension: a third quote, on "zz".
    QCOMPARE(store.data().quotes.size(), 3);
    QCOMPARE(store.data().quotes.last().tld, QStringLiteral("zz"));
    // The extension again: every currency, the field's own text, no notice; the new price is listed.
    QCOMPARE(prices->state(), MarketPrices::ExtensionPriceState(QStringLiteral("zz")));
    QCOMPARE(picker->currentText(), QStringLiteral("Todas"));
    QVERIFY(texts(visible<QLabel>(prices, QStringLiteral("providerName"))).contains("Nova"));
    // The editor goes only after the event loop runs, so the check is retried.
    QTRY_VERIFY(!prices->findChild<QuoteEditor*>());
}

// Both the row's history button and the conflict's history button open a window-modal history
// sheet.
void TestPricesView::historyButtonsOpenTheSeries()
{
    const PriceQuote loja = quote("Loja", "zz", "USD", "10", "11");
    const PriceQuote conflict = quote("Briga", "zz", "EUR", "5", "5");
    LibraryStore store(std::nullopt, library({loja, conflict, quote("briga", "zz", "EUR", "6", "5")}), true);
    QWidget host;
    auto* prices = new ExtensionPrices(store, QStringLiteral("zz"), &host);
    host.show();
    // The bar asks for the shown extension and knows the stored ones besides.
    auto* bar = prices->findChild<MarketPriceRefreshView*>();
    // The refresh controller asks only for the shown extension, here "zz".
    QCOMPARE(bar->controller()->tlds(), QSet<QString>{"zz"});
    QVERIFY(bar->controller()->refreshOnEntry());

    // Loja's is the only row, as the two EUR quotes conflict; so the first history button is its
    // own.
    auto* history = visible<QToolButton>(prices, QStringLiteral("offerHistory")).constFirst();
    QCOMPARE(history->accessibleName(), QStringLiteral("Histórico de Loja"));
    QCOMPARE(history->toolTip(), QStringLiteral("Ver histórico e fonte"));
    QTest::mouseClick(history, Qt::LeftButton);
    auto* sheet = prices->findChild<QuoteHistorySheet*>();
    QVERIFY(sheet);
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    sheet->reject();
    // The rejected sheet is deleted later; QTRY_VERIFY lets the event loop run until it is gone.
    QTRY_VERIFY(!prices->findChild<QuoteHistorySheet*>());

    QTest::mouseClick(visible<QPushButton>(prices, QStringLiteral("conflictHistory")).constFirst(),
                      Qt::LeftButton);
    QVERIFY(prices->findChild<QuoteHistorySheet*>());
    prices->findChild<QuoteHistorySheet*>()->reject();
}

// Names without a usable domain leave the comparison on its empty state; one valid name replaces
// it with the body's note even with an empty store.
void TestPricesView::comparisonEmptyStateStandsAlone()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    MarketCostHorizon horizon = MarketCostHorizon::three;
    // A name without a dot and an empty string: neither counts as a domain.
    MarketComparisonContent content(
        store, {QStringLiteral("sem ponto"), QString()}, [&] { return horizon; },
        [&](MarketCostHorizon h) { horizon = h; });
    content.show();
    QVERIFY(content.findChild<QWidget*>(QStringLiteral("comparisonEmpty"))->isVisible());
    QVERIFY(!content.findChild<QWidget*>(QStringLiteral("comparisonBody"))->isVisible());
    QVERIFY(!content.findChild<QWidget*>(QStringLiteral("comparisonNote"))->isVisible());
    content.setDomains({QStringLiteral("loja.com.br")});
    QVERIFY(!content.findChild<QWidget*>(QStringLiteral("comparisonEmpty"))->isVisible());
    QVERIFY(content.findChild<QWidget*>(QStringLiteral("comparisonNote"))->isVisible());
}

// One year marks A alone and shows the euro tie as a same-total line; five years re-sorts the
// dollars and marks the two that tie at the lowest total.
void TestPricesView::comparisonGroupsMarksAndHorizon()
{
    LibraryStore store(std::nullopt, dollarsAndEuros(), true);
    ComparisonOnHorizon host(store, {QStringLiteral("loja.zz")}, MarketCostHorizon::one);
    MarketComparisonContent& view = host.view;
    MarketCostHorizon& horizon = host.horizon;
    view.show();

    // Groups are found by their "currency" property, not by position.
    const auto groupOf = [&](const QString& currency) -> QWidget* {
        for (QWidget* g : visible<QWidget>(&view, QStringLiteral("currencyGroup"))) {
            if (g->property("currency").toString() == currency)
                return g;
        }
        return nullptr;
    };
    const auto providersOf = [&](QWidget* group) {
        return texts(visible<QLabel>(group, QStringLiteral("offerProvider")));
    };
    // One year: A is the cheapest alone.
    QCOMPARE(providersOf(groupOf("USD")), (QStringList{"A", "B", "C"}));
    QCOMPARE(visible<QLabel>(groupOf("USD"), QStringLiteral("lowestTotal")).size(), 1);
    QCOMPARE(visible<QLabel>(groupOf("EUR"), QStringLiteral("sameTotal")).constFirst()->text(),
             QStringLiteral("Mesmo total nas 2 ofertas"));
    QVERIFY(visible<QLabel>(groupOf("EUR"), QStringLiteral("lowestTotal")).isEmpty());
    // The dollar offers differ, so no same-total line.
    QVERIFY(visible<QLabel>(groupOf("USD"), QStringLiteral("sameTotal")).isEmpty());
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(
        visible<QLabel>(groupOf("USD"), QStringLiteral("groupCurrency")).constFirst());
    // The currency label is exposed to accessibility as a heading, named by the currency code.
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("USD"));

    auto* period = view.findChild<MarketSegmentedControl*>(QStringLiteral("comparisonPeriod"));
    QCOMPARE(period->accessibleName(), QStringLiteral("Período"));
    // Segments are keyed by the number of years: segment(5) is five years.
    QTest::mouseClick(period->segment(5), Qt::LeftButton);
    QCOMPARE(horizon, MarketCostHorizon::five);
    QCOMPARE(visible<QLabel>(groupOf("USD"), QStringLiteral("totalHeader")).constFirst()->text(),
             QStringLiteral("Total em 5 anos"));
    // Re-sorted: B and C tie for the lowest total and both are marked.
    QCOMPARE(providersOf(groupOf("USD")), (QStringList{"B", "C", "A"}));
    QCOMPARE(visible<QLabel>(groupOf("USD"), QStringLiteral("lowestTotal")).size(), 2);
    // The shown total is formatted with the locale's no-break space; its accessible name spells
    // the plain amount and code.
    QCOMPARE(visible<QLabel>(groupOf("USD"), QStringLiteral("offerTotal")).constFirst()->text(),
             QStringLiteral("US$\u00a080,00"));
    QCOMPARE(visible<QLabel>(groupOf("USD"), QStringLiteral("offerTotal")).constFirst()->accessibleName(),
             QStringLiteral("80 USD"));
}

// Each row pairs one change to the store, the horizon or the names with the tables expected
// afterwards, starting from one year on "loja.zz".
void TestPricesView::comparisonRowsFollowEachChangeInPlace_data()
{
    QTest::addColumn<ComparisonChange>("change");
    QTest::addColumn<QStringList>("shown");

    // Clicks the segment for n years.
    const auto years = [](int n) {
        return ComparisonChange([n](LibraryStore&, MarketComparisonContent& view) {
            QTest::mouseClick(
                view.findChild<MarketSegmentedControl*>(QStringLiteral("comparisonPeriod"))->segment(n),
                Qt::LeftButton);
        });
    };
    // Removes every quote of the named providers.
    const auto removing = [](QStringList providers) {
        return ComparisonChange([providers](LibraryStore& store, MarketComparisonContent&) {
            // Iterates a copy of the quotes, since each removal changes the store's own list.
            for (const PriceQuote& q : QList<PriceQuote>(store.data().quotes)) {
                if (providers.contains(q.provider))
                    StoreWrites::removeQuote(store, q.id);
            }
        });
    };
    const auto saving = [](PriceQuote q) {
        return ComparisonChange(
            [q](LibraryStore& store, MarketComparisonContent&) { store.saveQuotes({q}, {}, referenceDate); });
    };
    const auto naming = [](QStringList names) {
        return ComparisonChange(
            [names](LibraryStore&, MarketComparisonContent& view) { view.setDomains(names); });
    };
    // The rows at one year: each total equals the registration price, 5, 10 and 40.
    const QString euro1 = QStringLiteral("loja.zz | E1 | € 5,00 | € 5,00 | € 5,00");
    const QString euro2 = QStringLiteral("loja.zz | E2 | € 5,00 | € 5,00 | € 5,00");
    const QString eurTied = QStringLiteral("EUR · Total em 1 ano · Mesmo total nas 2 ofertas");
    const QString usd = QStringLiteral("USD · Total em 1 ano");
    const QString a = QStringLiteral("loja.zz | A | US$ 10,00 | US$ 30,00 | US$ 10,00 | Menor total");
    const QString b = QStringLiteral("loja.zz | B | US$ 40,00 | US$ 10,00 | US$ 40,00");
    const QString c = QStringLiteral("loja.zz | C | US$ 40,00 | US$ 10,00 | US$ 40,00");

    // From one year: the euros tie, A is the cheapest dollar offer alone.
    QTest::newRow("five years: re-sorted, marks moved, totals and headers anew")
        << years(5)
        << QStringList{"EUR · Total em 5 anos · Mesmo total nas 2 ofertas",
                       "loja.zz | E1 | € 5,00 | € 5,00 | € 25,00",
                       "loja.zz | E2 | € 5,00 | € 5,00 | € 25,00",
                       "USD · Total em 5 anos",
                       "loja.zz | B | US$ 40,00 | US$ 10,00 | US$ 80,00 | Menor total",
                       "loja.zz | C | US$ 40,00 | US$ 10,00 | US$ 80,00 | Menor total",
                       "loja.zz | A | US$ 10,00 | US$ 30,00 | US$ 130,00"};
    QTest::newRow("five years and back to one")
        << ComparisonChange([years](LibraryStore& store, MarketComparisonContent& view) {
               years(5)(store, view);
               years(3)(store, view);
               years(1)(store, view);
           })
        << QStringList{eurTied, euro1, euro2, usd, a, b, c};
    // D costs 1 in the first year, below A's 10, so it takes the first row and the mark from A.
    QTest::newRow("a cheaper offer comes first")
        << saving(quote("D", "zz", "USD", "1", "1"))
        << QStringList{eurTied,
                       euro1,
                       euro2,
                       usd,
                       "loja.zz | D | US$ 1,00 | US$ 1,00 | US$ 1,00 | Menor total",
                       "loja.zz | A | US$ 10,00 | US$ 30,00 | US$ 10,00",
                       b,
                       c};
    // Without A, B and C both cost 40: when every offer ties the group shows a same-total line and
    // marks none.
    QTest::newRow("the cheapest offer goes: the rest tie")
        << removing({"A"})
        << QStringList{eurTied, euro1, euro2, "USD · Total em 1 ano · Mesmo total nas 2 ofertas", b, c};
    // A's newer quote costs 50 in the first year, above B and C's 40; they now tie for the lowest
    // while A does not, so both are marked and A moves last with new cells.
    QTest::newRow("a newer price moves its row and renews its cells")
        << saving(laterQuote("A", "USD", "50", "30"))
        << QStringList{eurTied,
                       euro1,
                       euro2,
                       usd,
                       "loja.zz | B | US$ 40,00 | US$ 10,00 | US$ 40,00 | Menor total",
                       "loja.zz | C | US$ 40,00 | US$ 10,00 | US$ 40,00 | Menor total",
                       "loja.zz | A | US$ 50,00 | US$ 30,00 | US$ 50,00"};
    // The newer quote of A's series spells the provider "a": the row shows the new spelling and
    // keeps its place and mark, with no second row.
    QTest::newRow("the provider spelt anew in a newer quote of the series")
        << saving(laterQuote("a", "USD", "10", "30"))
        << QStringList{
               eurTied, euro1, euro2, usd, "loja.zz | a | US$ 10,00 | US$ 30,00 | US$ 10,00 | Menor total",
               b,       c};
    // With both euro quotes gone the EUR group disappears.
    QTest::newRow("a currency goes") << removing({"E1", "E2"}) << QStringList{usd, a, b, c};
    // Groups run in currency order, so BRL comes before EUR and USD.
    QTest::newRow("a currency comes before the others")
        << saving(quote("R", "zz", "BRL", "20", "20"))
        << QStringList{"BRL · Total em 1 ano",
                       "loja.zz | R | R$ 20,00 | R$ 20,00 | R$ 20,00",
                       eurTied,
                       euro1,
                       euro2,
                       usd,
                       a,
                       b,
                       c};
    // Each offer appears once per name: the euro tie counts 4 offers, and at equal totals casa.zz
    // rows sort before loja.zz rows, both A rows marked.
    QTest::newRow("another name's rows among the first's")
        << naming({"loja.zz", "casa.zz"})
        << QStringList{"EUR · Total em 1 ano · Mesmo total nas 4 ofertas",
                       "casa.zz | E1 | € 5,00 | € 5,00 | € 5,00",
                       "casa.zz | E2 | € 5,00 | € 5,00 | € 5,00",
                       euro1,
                       euro2,
                       usd,
                       "casa.zz | A | US$ 10,00 | US$ 30,00 | US$ 10,00 | Menor total",
                       a,
                       "casa.zz | B | US$ 40,00 | US$ 10,00 | US$ 40,00",
                       "casa.zz | C | US$ 40,00 | US$ 10,00 | US$ 40,00",
                       b,
                       c};
    // The old name's rows are all replaced by the new name's.
    QTest::newRow("every row replaced by another name's")
        << naming({"casa.zz"})
        << QStringList{eurTied,
                       "casa.zz | E1 | € 5,00 | € 5,00 | € 5,00",
                       "casa.zz | E2 | € 5,00 | € 5,00 | € 5,00",
                       usd,
                       "casa.zz | A | US$ 10,00 | US$ 30,00 | US$ 10,00 | Menor total",
                       "casa.zz | B | US$ 40,00 | US$ 10,00 | US$ 40,00",
                       "casa.zz | C | US$ 40,00 | US$ 10,00 | US$ 40,00"};
}

// Counts and order of rows and marks must match after the change, and Tab must reach the row menus
// in screen order.
void TestPricesView::comparisonRowsFollowEachChangeInPlace()
{
    QFETCH(ComparisonChange, change);
    QFETCH(QStringList, shown);
    LibraryStore store(std::nullopt, dollarsAndEuros(), true);
    ComparisonOnHorizon host(store, {QStringLiteral("loja.zz")}, MarketCostHorizon::one);
    MarketComparisonContent& view = host.view;
    // A fixed size so every row has its place laid out before positions are read.
    view.resize(700, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Seven lines at the start: the EUR heading with its two rows, then the USD heading with
    // three.
    QCOMPARE(shownTables(&view, store).size(), 7); // the starting tables, as shown before the change

    change(store, view);
    QCOMPARE(shownTables(&view, store), shown);
    // Tab reaches the row menus in the order the rows are shown.
    const QList<QWidget*> onScreen = [&] {
        QList<QWidget*> out;
        for (QToolButton* menu : visible<QToolButton>(&view, QStringLiteral("offerMenu")))
            out << menu;
        return out;
    }();
    QCOMPARE(menusOnTab(&view), onScreen);
}

// A row moved by a re-sort keeps its button object, so the keyboard focus moves with the offer.
void TestPricesView::focusStaysWithItsOfferWhenRowsMove()
{
    LibraryStore store(std::nullopt,
                       library({quote("A", "zz", "USD", "10", "30"), quote("B", "zz", "USD", "40", "10")}),
                       true);
    ComparisonOnHorizon host(store, {QStringLiteral("loja.zz")}, MarketCostHorizon::one);
    MarketComparisonContent& view = host.view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // At one year A costs 10 and B 40, so B's menu is second.
    QToolButton* b = visible<QToolButton>(&view, QStringLiteral("offerMenu")).at(1);
    QCOMPARE(b->accessibleName(), QStringLiteral("Opções de loja.zz em B"));
    b->setFocus();
    QVERIFY(b->hasFocus());

    // Over five years B comes first: its row moves with its button, and the focus with it.
    host.set(MarketCostHorizon::five);
    // Over five years B costs 80 and A 130: B's row comes first, and it is the very same button.
    QCOMPARE(visible<QToolButton>(&view, QStringLiteral("offerMenu")).at(0), b);
    QVERIFY(b->hasFocus());
    QCOMPARE(b->accessibleName(), QStringLiteral("Opções de loja.zz em B"));
    // A cheaper offer pushes it down again.
    store.saveQuotes({quote("D", "zz", "USD", "1", "1")}, {}, referenceDate);
    QCOMPARE(visible<QToolButton>(&view, QStringLiteral("offerMenu")).at(1), b);
    QVERIFY(b->hasFocus());
}

// A price saved or removed builds the extension's offers anew: the focus stays with its offer's history
// button.
void TestPricesView::anExtensionsOffersKeepTheFocusWhenBuiltAnew()
{
    LibraryStore store(std::nullopt,
                       library({quote("A", "zz", "USD", "10", "30"), quote("B", "zz", "USD", "40", "10")}),
                       true);
    QWidget host;
    auto* prices = new ExtensionPrices(store, QStringLiteral("zz"), &host);
    host.show();
    // Focus is only given inside an active window.
    QApplication::setActiveWindow(&host);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QToolButton* b = nullptr;
    for (QToolButton* button : visible<QToolButton>(prices, QStringLiteral("offerHistory")))
        if (button->accessibleName() == QStringLiteral("Histórico de B"))
            b = button;
    QVERIFY(b);
    // Focus as if reached by Tab.
    b->setFocus(Qt::TabFocusReason);
    store.saveQuotes({quote("C", "zz", "USD", "1", "1")}, {}, referenceDate);
    // The rebuild may settle over more than one pass of the event loop, so the check is retried
    // until a shown widget has the focus.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Histórico de B"));
}

// The icons of the row menu and of the manual-price button are drawn in their button's text
// colour, and drawn again when the palette changes.
void TestPricesView::symbolsFollowThePalette()
{
    LibraryStore store(std::nullopt, library({quote("A", "zz", "USD", "1", "1")}), true);
    MarketCostHorizon horizon = MarketCostHorizon::three;
    MarketComparisonContent view(
        store, {QStringLiteral("loja.zz")}, [&] { return horizon; },
        [&](MarketCostHorizon h) { horizon = h; });
    view.show();
    // The colour of a symbol's most opaque pixel.
    const auto tint = [](const QAbstractButton* button) {
        const QImage image =
            button->icon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
        // Starting fully transparent, any pixel with some opacity replaces it; of equally opaque
        // pixels the first found is kept.
        QColor strongest(0, 0, 0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > strongest.alpha())
                    strongest = pixel;
            }
        }
        return strongest.name();
    };
    const QList<QAbstractButton*> symbols{view.findChild<QToolButton*>(QStringLiteral("offerMenu")),
                                          view.findChild<QPushButton*>(QStringLiteral("manualPriceButton"))};
    for (const QAbstractButton* button : symbols)
        QCOMPARE(tint(button), button->palette().color(QPalette::ButtonText).name());

    // A palette reaches the content before its buttons: each symbol is drawn again in its button's colour.
    const QPalette dark(QColor(0x35, 0x35, 0x35));
    view.setPalette(dark);
    for (const QAbstractButton* button : symbols)
        QCOMPARE(tint(button), dark.color(QPalette::ButtonText).name());
    // …and rows kept across a change of horizon keep it.
    horizon = MarketCostHorizon::five;
    view.horizonChanged();
    QCOMPARE(tint(view.findChild<QToolButton*>(QStringLiteral("offerMenu"))),
             dark.color(QPalette::ButtonText).name());
}

// The desktop switching to dark while the page is shown: the symbol beside a title takes the title's new
// colour, which reaches the title after the row holding both.
void TestPricesView::titleSymbolFollowsALiveSwitch()
{
    LibraryStore store(
        std::nullopt, library({quote("Briga", "zz", "USD", "5", "5"), quote("briga", "zz", "USD", "6", "5")}),
        true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* prices = new ExtensionPrices(store, QStringLiteral("zz"), &window);
    layout->addWidget(prices);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the conflicting pair is stored, so the conflicts section and its title are shown.
    auto* title = prices->findChild<MarketStyle::SymbolLabel*>(QStringLiteral("conflictsTitle"));
    QVERIFY(title && title->isVisible());
    QLabel* symbol = nullptr;
    // The symbol is the direct child label other than the text label; if there were several, the
    // last one found would be used.
    for (QLabel* label : title->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label != title->textLabel())
            symbol = label;
    }
    QVERIFY(symbol);
    const LivePaletteSwitch dark;
    const QColor ink = title->textLabel()->palette().color(QPalette::WindowText);
    QCOMPARE(ink, LivePaletteSwitch::text);
    // The pixmap is wrapped in an icon only to reuse the switch's tint check.
    QVERIFY(LivePaletteSwitch::tintedWith(QIcon(symbol->pixmap()), ink));
}

// One name gives a single manual-price button; names on several extensions give a menu of those
// extensions, each opening an editor preset to its extension.
void TestPricesView::manualPriceIsAButtonOrAMenu()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    MarketCostHorizon horizon = MarketCostHorizon::three;
    MarketComparisonContent view(
        store, {QStringLiteral("a.com")}, [&] { return horizon; }, [&](MarketCostHorizon h) { horizon = h; });
    view.show();
    auto* button = view.findChild<QPushButton*>(QStringLiteral("manualPriceButton"));
    auto* menu = view.findChild<QPushButton*>(QStringLiteral("manualPriceMenu"));
    QVERIFY(button->isVisible());
    QVERIFY(!menu->isVisible());

    // Three names on three extensions: the menu lists each once, sorted.
    view.setDomains({QStringLiteral("a.com.br"), QStringLiteral("b.dev"), QStringLiteral("c.com")});
    QVERIFY(!button->isVisible());
    QVERIFY(menu->isVisible());
    QCOMPARE(actionTexts(menu->menu()), (QStringList{".com", ".com.br", ".dev"}));
    // Action 2 is ".dev", so the editor opens on "dev".
    menu->menu()->actions().at(2)->trigger();
    auto* editor = view.findChild<QuoteEditor*>();
    QVERIFY(editor);
    QCOMPARE(editor->model()->tld(), QStringLiteral("dev"));
    editor->reject();
}

// A name whose extension has no price is listed with a tariffs button; a name whose extension has
// only conflicting quotes gets neither a group nor a listing, only the conflicts.
void TestPricesView::unquotedNamesOpenTheirTariffs()
{
    LibraryStore store(
        std::nullopt, library({quote("Briga", "zz", "USD", "5", "5"), quote("briga", "zz", "USD", "6", "5")}),
        true);
    QWidget host;
    MarketCostHorizon horizon = MarketCostHorizon::three;
    auto* view = new MarketComparisonContent(
        store, {QStringLiteral("loja.nada"), QStringLiteral("loja.zz")}, [&] { return horizon; },
        [&](MarketCostHorizon h) { horizon = h; }, &host);
    host.show();
    // Only priceless names are listed; a name whose extension only disagrees is in neither place.
    QCOMPARE(texts(visible<QLabel>(view, QStringLiteral("unquotedName"))), QStringList{"loja.nada"});
    QVERIFY(visible<QWidget>(view, QStringLiteral("currencyGroup")).isEmpty());
    QVERIFY(view->findChild<QuoteConflicts*>()->isVisible());
    auto* tariffs = visible<QPushButton>(view, QStringLiteral("unquotedTariffs")).constFirst();
    // The tariffs button names the domain it opens.
    QCOMPARE(tariffs->accessibleName(), QStringLiteral("Ver tarifas para loja.nada"));
    QTest::mouseClick(tariffs, Qt::LeftButton);
    auto* sheet = view->findChild<MarketPriceSheet*>();
    QVERIFY(sheet);
    // The tariffs sheet opens the per-extension prices on the name's extension, at its ideal size
    // and with its minimum size set.
    QCOMPARE(sheet->prices()->state().selected, QStringLiteral("nada"));
    QCOMPARE(sheet->size(), MarketPriceSheet::idealSheetSize);
    QCOMPARE(sheet->minimumSize(), MarketPriceSheet::minimumSheetSize);
    sheet->reject();
}

// A row's menu offers to open the quote's source only when the address is a plain https one;
// quotes without a source, with credentials in it, or on ftp get none.
void TestPricesView::rowMenuOffersTheSourceOnlyForWebAddresses()
{
    LibraryStore store(std::nullopt,
                       library({quote("Porkbun", "zz", "USD", "1", "1", "https://porkbun.com/zz"),
                                quote("Sem fonte", "zz", "USD", "2", "2"),
                                quote("Com senha", "zz", "USD", "3", "3", "https://u:p@loja.example/"),
                                quote("Arquivo", "zz", "USD", "4", "4", "ftp://loja.example/")}),
                       true);
    MarketCostHorizon horizon = MarketCostHorizon::one;
    MarketComparisonContent view(
        store, {QStringLiteral("loja.zz")}, [&] { return horizon; },
        [&](MarketCostHorizon h) { horizon = h; });
    view.show();
    // One menu per quote; with totals 1, 2, 3 and 4 the rows run in that order.
    const QList<QToolButton*> menus = visible<QToolButton>(&view, QStringLiteral("offerMenu"));
    QCOMPARE(menus.size(), 4);
    QCOMPARE(menus[0]->accessibleName(), QStringLiteral("Opções de loja.zz em Porkbun"));
    // Each button opens its own menu when clicked.
    const auto menuOf = [](QToolButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        auto* menu = button->findChild<QMenu*>(QStringLiteral("offerMenuList"));
        const QStringList items = menu ? actionTexts(menu) : QStringList();
        if (menu)
            menu->close();
        return items;
    };
    const QStringList first = menuOf(menus[0]);
    // The first row's https source gives the source entry before the separator.
    QCOMPARE(first.mid(0, 3), (QStringList{"Tarifas de .zz…", "Abrir fonte da cotação", "—"}));
    QVERIFY(first.size() > 3); // Porkbun's own link follows
    for (int i = 1; i < 4; ++i)
        QCOMPARE(menuOf(menus[i]).mid(0, 2), (QStringList{"Tarifas de .zz…", "—"}));
}

// Another window removes the quote whose row's menu led to an alert: the row goes while the alert is open,
// and answering the alert afterwards changes nothing.
void TestPricesView::aRowGoneUnderItsAlertOutlivesTheClick()
{
    const PriceQuote porkbun = quote("Porkbun", "zz", "USD", "1", "1", "https://porkbun.example/zz");
    LibraryStore store(std::nullopt, library({porkbun, quote("Outra", "zz", "USD", "2", "2")}), true);
    ComparisonOnHorizon comparison(store, {QStringLiteral("loja.zz")}, MarketCostHorizon::one);
    comparison.view.resize(700, 500);
    comparison.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&comparison.view));
    // QPointer becomes null once the button is deleted, which is how the row's removal is seen.
    QPointer<QToolButton> button = visible<QToolButton>(&comparison.view, QStringLiteral("offerMenu")).at(0);
    QCOMPARE(button->accessibleName(), QStringLiteral("Opções de loja.zz em Porkbun"));
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<QMenu> menu = button->findChild<QMenu*>(QStringLiteral("offerMenuList"));
    QVERIFY(menu);
    QAction* source = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == u"Abrir fonte da cotação")
            source = action;
    QVERIFY(source);

    // The desktop is set to refuse https links, so opening the source raises the alert.
    DesktopUrlHandler desktop(QStringLiteral("https"), DesktopUrlHandler::Answer::refuses);
    // The action is clicked at its own place inside the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(source).center());
    const QPointer<QMessageBox> alert = shownAlert();
    QVERIFY(alert);
    // The removal happens while the alert is still open.
    StoreWrites::removeQuote(store, porkbun.id);
    QTRY_VERIFY(!button);
    // The alert stays shown though the row that led to it is gone.
    QVERIFY(alert->isVisible());
    QTest::keyClick(alert, Qt::Key_Escape);
    QTRY_VERIFY(!alert);
    // Only the other offer's row is left, unchanged.
    QCOMPARE(shownTables(&comparison.view, store),
             (QStringList{"USD · Total em 1 ano", "loja.zz | Outra | US$ 2,00 | US$ 2,00 | US$ 2,00"}));
}

// Another window deletes the record whose "Fonte" led to an alert: once the alert is answered, the history
// stays open on what is left of its series, and the page opens histories again afterwards.
void TestPricesView::aHistoryStaysWhenItsRecordGoesUnderAnAlert()
{
    PriceQuote older = quote("Loja", "zz", "USD", "10", "11", "https://loja.example/zz");
    // One day before the reference date, so the second quote is the newer one.
    older.observedAt = referenceDate.addingSeconds(-86'400);
    const PriceQuote newer = quote("Loja", "zz", "USD", "9", "11", "https://loja.example/zz");
    LibraryStore store(std::nullopt, library({older, newer}), true);
    QWidget host;
    host.resize(700, 600);
    auto* prices = new ExtensionPrices(store, QStringLiteral("zz"), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(visible<QToolButton>(prices, QStringLiteral("offerHistory")).constFirst(),
                      Qt::LeftButton);
    QPointer<QuoteHistorySheet> sheet = prices->findChild<QuoteHistorySheet*>();
    QVERIFY(sheet);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    // The first source link in the sheet.
    auto* link = sheet->findChildren<QLabel*>(QStringLiteral("historySource")).constFirst();

    DesktopUrlHandler desktop(QStringLiteral("https"), DesktopUrlHandler::Answer::refuses);
    // Tracks the clicked label so its deletion can be seen.
    const QPointer<QLabel> clicked(link);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    const QPointer<QMessageBox> alert = shownAlert();
    QVERIFY(alert);
    StoreWrites::removeQuote(store, newer.id);
    // The sheet rebuilds its rows, so the clicked link goes away while the alert is shown.
    QTRY_VERIFY(!clicked);
    QTest::keyClick(alert, Qt::Key_Escape);
    QTRY_VERIFY(!alert);
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    // Only the older record remains in the series.
    QCOMPARE(sheet->findChildren<QWidget*>(QStringLiteral("historyRow")).size(), 1);
    sheet->reject();
    QTRY_VERIFY(!sheet);

    // The page still opens a history after a rebuild under an alert.
    QTest::mouseClick(visible<QToolButton>(prices, QStringLiteral("offerHistory")).constFirst(),
                      Qt::LeftButton);
    QVERIFY(prices->findChild<QuoteHistorySheet*>());
    QVERIFY(prices->findChild<QuoteHistorySheet*>()->isVisible());
    prices->findChild<QuoteHistorySheet*>()->reject();
}

// Both sheets open window-modal with keyboard focus on their first control, and close on Escape
// but not on Return.
void TestPricesView::sheetsCloseOnEscape()
{
    LibraryStore store(std::nullopt, library({quote("A", "zz", "USD", "1", "1")}), true);
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QPointer<MarketComparisonSheet> comparison =
        MarketComparisonSheet::present(store, {QStringLiteral("loja.zz")}, &parent);
    QVERIFY(QTest::qWaitForWindowExposed(comparison));
    QCOMPARE(comparison->windowModality(), Qt::WindowModal);
    // The comparison opens on three years by default, at its ideal size.
    QCOMPARE(comparison->horizon(), MarketCostHorizon::three);
    QCOMPARE(comparison->size(), MarketComparisonSheet::idealSheetSize);
    // It opens with the focus on its first control in reading order, ringed (the style rings a control only
    // where the window's focus moved by the keys); Tab goes on from there.
    QApplication::setActiveWindow(comparison);
    QVERIFY(QTest::qWaitForWindowActive(comparison));
    auto* refresh = comparison->findChild<QPushButton*>(QStringLiteral("refreshButton"));
    // Focus is given after the sheet shows, so the check is retried.
    QTRY_COMPARE(QApplication::focusWidget(), refresh);
    QVERIFY(comparison->testAttribute(Qt::WA_KeyboardFocusChange));
    // Tab from the refresh button moves into the period control.
    QTest::keyClick(refresh, Qt::Key_Tab);
    QVERIFY(comparison->findChild<MarketSegmentedControl*>(QStringLiteral("comparisonPeriod"))
                ->isAncestorOf(QApplication::focusWidget()));
    // Return in a field of the sheet does not close it; Esc does.
    QTest::keyClick(comparison, Qt::Key_Escape);
    QTRY_VERIFY(!comparison);

    // The extension's prices open the same way, on their first control rather than on "Concluir".
    QPointer<MarketPriceSheet> tariffs = MarketPriceSheet::present(store, QStringLiteral("zz"), &parent);
    QVERIFY(QTest::qWaitForWindowExposed(tariffs));
    QApplication::setActiveWindow(tariffs);
    QVERIFY(QTest::qWaitForWindowActive(tariffs));
    // The focus lands inside the prices, not on a dialog button.
    QTRY_VERIFY(tariffs->prices()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(tariffs->testAttribute(Qt::WA_KeyboardFocusChange));
    auto* field = tariffs->findChild<QLineEdit*>(QStringLiteral("extensionField"));
    field->setFocus();
    // Return in the field applies the extension and leaves the sheet open.
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(tariffs && tariffs->isVisible());
    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_VERIFY(!tariffs);
}

// Adding names clears the field and keeps its focus; a refused name keeps the field's text and
// shows why.
void TestPricesView::addingNamesKeepsFieldAndFocusRight()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    MarketSearchSession session;
    int discovered = 0;
    // The callback counts clicks on the discover buttons.
    PricesView page(store, session, QStringLiteral("com"), [&] { ++discovered; });
    page.resize(900, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* input = page.findChild<QLineEdit*>(QStringLiteral("domainInput"));
    auto* issue = page.findChild<QWidget*>(QStringLiteral("domainIssue"));
    auto* headerDiscover = page.findChild<QPushButton*>(QStringLiteral("headerDiscover"));
    QVERIFY(input->text().isEmpty());
    QVERIFY(!input->hasFocus());
    QVERIFY(!issue->isVisible());
    QVERIFY(!headerDiscover->isVisible());
    QVERIFY(page.findChild<QWidget*>(QStringLiteral("domainsEmpty"))->isVisible());
    // With no names the comparison is hidden and the empty state shown.
    QVERIFY(!page.comparison()->isVisible());

    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("discoverButton")), Qt::LeftButton);
    QCOMPARE(discovered, 1);

    input->setFocus();
    // Spaces trimmed and capitals lowered: the name is added as "loja.com.br".
    QTest::keyClicks(input, QStringLiteral("  Loja.COM.BR "));
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(session.shortlist(), QStringList{"loja.com.br"});
    QVERIFY(input->text().isEmpty());
    QVERIFY(input->hasFocus());
    QVERIFY(headerDiscover->isVisible());
    QVERIFY(!page.findChild<QWidget*>(QStringLiteral("domainsEmpty"))->isVisible());
    QVERIFY(page.comparison()->isVisible());
    QCOMPARE(visible<QWidget>(&page, QStringLiteral("comparisonChip")).size(), 1);

    // A full address with scheme, "www", path and capitals reduces to the name already listed, so
    // it is refused as a duplicate and the field keeps the text.
    QTest::keyClicks(input, QStringLiteral("https://www.LOJA.com.br/x"));
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("addDomain")), Qt::LeftButton);
    QVERIFY(issue->isVisible());
    QCOMPARE(issue->accessibleName(), QStringLiteral("Este domínio já está na comparação."));
    QCOMPARE(input->text(), QStringLiteral("https://www.LOJA.com.br/x"));

    // A name without a dot is refused as invalid and nothing is added.
    input->setText(QStringLiteral("nome sem ponto"));
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(issue->accessibleName(), invalidName());
    QCOMPARE(input->text(), QStringLiteral("nome sem ponto"));
    QCOMPARE(session.shortlist().size(), 1);

    input->setText(QStringLiteral("segundo.dev"));
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(!issue->isVisible()); // a success clears the message
    QCOMPARE(session.shortlist(), (QStringList{"loja.com.br", "segundo.dev"}));
    // The comparison follows the shortlist in the same order.
    QCOMPARE(page.comparison()->domains(), session.shortlist());
}

// The add button stays disabled for a blank field, yet Return still attempts the addition and
// reports the name as invalid.
void TestPricesView::returnInABlankFieldAttemptsTheAddition()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    MarketSearchSession session;
    PricesView page(store, session, QStringLiteral("com"), {});
    page.show();
    auto* input = page.findChild<QLineEdit*>(QStringLiteral("domainInput"));
    auto* add = page.findChild<QPushButton*>(QStringLiteral("addDomain"));
    QVERIFY(!add->isEnabled());
    QTest::keyClicks(input, QStringLiteral("   "));
    QVERIFY(!add->isEnabled());
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(page.findChild<QWidget*>(QStringLiteral("domainIssue"))->accessibleName(), invalidName());
    QTest::keyClicks(input, QStringLiteral("a"));
    // Any non-blank text enables the button.
    QVERIFY(add->isEnabled());
}

// The wishlist menu adds a name without changing what is typed, and disables names already in the
// comparison.
void TestPricesView::wishlistMenuAddsWithoutTouchingTheField()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    MarketSearchSession session;
    PricesView page(store, session, QStringLiteral("com"), {});
    page.show();
    auto* wishes = page.findChild<QPushButton*>(QStringLiteral("wishMenu"));
    // With no wishes stored the menu button is hidden.
    QVERIFY(!wishes->isVisible());
    auto* scope = page.findChild<MarketPriceRefreshView*>(QStringLiteral("scopeRefresh"));
    // The refresh scope widens once a wish is stored.
    QCOMPARE(scope->controller()->scopeDescription(), QStringLiteral("Extensões em destaque"));
    QVERIFY(!scope->controller()->refreshOnEntry());
    StoreWrites::saveWish(store, wish("zeta.com"));
    QCOMPARE(scope->controller()->scopeDescription(),
             QStringLiteral("Extensões em destaque e da lista de interesse"));
    StoreWrites::saveWish(store, wish("alfa.com.br"));
    QVERIFY(wishes->isVisible());

    auto* input = page.findChild<QLineEdit*>(QStringLiteral("domainInput"));
    input->setText(QStringLiteral("digitando"));
    QMenu* menu = wishes->menu();
    emit menu->aboutToShow();
    // Wishes listed in alphabetical order, not in the order saved.
    QCOMPARE(actionTexts(menu), (QStringList{"alfa.com.br", "zeta.com"}));
    // Action 1 is "zeta.com".
    menu->actions().at(1)->trigger();
    QCOMPARE(session.shortlist(), QStringList{"zeta.com"});
    QCOMPARE(input->text(), QStringLiteral("digitando"));
    // Refilled on the next showing: the name just added is disabled.
    emit menu->aboutToShow();
    QVERIFY(menu->actions().at(0)->isEnabled());
    QVERIFY(!menu->actions().at(1)->isEnabled());
}

// The lowest-total mark and the header's discover button use the palette's link colour where it
// reads, and a readable colour where it does not.
void TestPricesView::linksReadOnLightAndDark()
{
    LibraryStore store(std::nullopt,
                       library({quote("A", "zz", "USD", "10", "10"), quote("B", "zz", "USD", "20", "20")}),
                       true);
    MarketSearchSession session;
    session.addToComparison(QStringLiteral("loja.zz"), {});
    PricesView page(store, session, QStringLiteral("com"), {});
    const QPalette light = QApplication::style()->standardPalette();
    // The style's standard palette, where the link colour reads on the window.
    page.setPalette(light);
    page.resize(900, 700);
    page.show();
    const QLabel* lowest = visible<QLabel>(&page, QStringLiteral("lowestTotal")).constFirst();
    QCOMPARE(lowest->text(), QStringLiteral("Menor total"));
    const auto* discover = page.findChild<QPushButton*>(QStringLiteral("headerDiscover"));
    const auto shown = [&] {
        return QList<QColor>{lowest->palette().color(lowest->foregroundRole()),
                             discover->palette().color(QPalette::ButtonText)};
    };
    // Where the palette's link colour reads, it is the colour shown.
    const QColor lightLink = light.color(QPalette::Link);
    QCOMPARE(shown(), (QList<QColor>{lightLink, lightLink}));

    // A dark palette made from its window colour alone keeps the default dark blue link.
    const QPalette dark(QColor(0x35, 0x35, 0x35));
    // The derived dark palette's link colour falls below the readable contrast, so the page must
    // choose another.
    QVERIFY(AppArtwork::contrast(dark.color(QPalette::Link), dark.color(QPalette::Window)) <
            AppArtwork::readableContrast);
    page.setPalette(dark);
    // Each shown colour must reach the readable contrast on both window and base colours.
    for (const QColor& colour : shown()) {
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
            const double ratio = AppArtwork::contrast(colour, dark.color(role));
            QVERIFY2(ratio >= AppArtwork::readableContrast, qPrintable(QString::number(ratio)));
        }
    }
    // Back on the light palette the link colour is shown again.
    page.setPalette(light);
    QCOMPARE(shown(), (QList<QColor>{lightLink, lightLink}));
}

// Removing the only chip empties the shortlist and brings back the empty state, hiding the
// comparison and the header's discover button.
void TestPricesView::removingTheLastChipBringsBackTheEmptyState()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    MarketSearchSession session;
    session.addToComparison(QStringLiteral("loja.com.br"), {});
    PricesView page(store, session, QStringLiteral("com"), {});
    page.show();
    QVERIFY(!page.findChild<QWidget*>(QStringLiteral("domainsEmpty"))->isVisible());
    auto* remove = visible<QToolButton>(&page, QStringLiteral("removeChip")).constFirst();
    QCOMPARE(remove->accessibleName(), QStringLiteral("Remover da comparação: loja.com.br"));
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(session.shortlist().isEmpty());
    QVERIFY(page.findChild<QWidget*>(QStringLiteral("domainsEmpty"))->isVisible());
    QVERIFY(!page.comparison()->isVisible());
    QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("headerDiscover"))->isVisible());
}

// Switching between compare and extension modes keeps the field's text and its issue; leaving the
// page and coming back builds it anew, keeping only the shortlist and horizon held by the
// navigation.
void TestPricesView::switchingModesKeepsTypingLeavingThePageDoesNot()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    WorkspaceWindow window(store);
    window.show();
    window.showPage(Destination::prices);
    QWidget* page = window.page();
    QCOMPARE(page->objectName(), QStringLiteral("page-prices"));
    auto* mode = page->findChild<MarketSegmentedControl*>(QStringLiteral("priceMode"));
    QCOMPARE(mode->accessibleName(), QStringLiteral("Comparar"));
    auto* input = page->findChild<QLineEdit*>(QStringLiteral("domainInput"));
    QTest::keyClicks(input, QStringLiteral("a.com"));
    // "a.com" is added; "errado" is then refused, leaving text and issue in place.
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClicks(input, QStringLiteral("errado"));
    QTest::keyClick(input, Qt::Key_Return);
    // The horizon is set on the navigation's market state, which outlives the page.
    window.navigation().market().setComparisonHorizon(MarketCostHorizon::five);

    // Segment 1 is the extensions mode; it opens on the page's starting extension, "com".
    QTest::mouseClick(mode->segment(1), Qt::LeftButton);
    QCOMPARE(window.navigation().market().priceMode(), PriceComparisonMode::extensions);
    QVERIFY(static_cast<PricesView*>(page)->extensionPrices());
    QCOMPARE(static_cast<PricesView*>(page)->extensionPrices()->state().selected, QStringLiteral("com"));
    QTest::mouseClick(mode->segment(0), Qt::LeftButton);
    QCOMPARE(input->text(), QStringLiteral("errado"));
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("domainIssue"))->isVisible());

    window.showPage(Destination::overview);
    window.showPage(Destination::prices);
    // A new page object, so the pointer is read again.
    page = window.page();
    QVERIFY(page->findChild<QLineEdit*>(QStringLiteral("domainInput"))->text().isEmpty());
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("domainIssue"))->isVisible());
    QCOMPARE(window.navigation().market().shortlist(), QStringList{"a.com"});
    QCOMPARE(window.navigation().market().comparisonHorizon(), MarketCostHorizon::five);
    // The rebuilt period control reads the kept five-year horizon.
    QCOMPARE(page->findChild<MarketSegmentedControl*>(QStringLiteral("comparisonPeriod"))->currentId(), 5);
}

// A brief's prices target opens the page in extensions mode on the target's extension.
void TestPricesView::briefPricesTargetOpensTheExtension()
{
    LibraryStore store(std::nullopt, LibraryData(), true);
    WorkspaceWindow window(store);
    window.show();
    window.navigation().openInsight(BriefTarget::prices(QStringLiteral("dev")));
    auto* page = qobject_cast<PricesView*>(window.page());
    QVERIFY(page);
    QCOMPARE(page->findChild<MarketSegmentedControl*>(QStringLiteral("priceMode"))->currentId(), 1);
    QVERIFY(page->extensionPrices());
    QCOMPARE(page->extensionPrices()->findChild<QLabel*>(QStringLiteral("extensionTitle"))->text(),
             QStringLiteral(".dev"));
}

// Creates the application object and runs every private slot; the moc include is needed as the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPricesView)
#include "tst_pricesview.moc"
