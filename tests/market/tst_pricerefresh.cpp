// The catalog refresh bar: its status line, help tag, entry rule, cancellation and feedback, with a
// scripted catalog reader and a fixed clock; and the quote caption.

#include "FinanceTestSupport.h"
#include "MarketTestSupport.h"
#include "core/MarketCatalog.h"
#include "market/MarketPriceRefresh.h"
#include "market/MarketPriceRefreshView.h"
#include "market/QuoteConfirmationLabel.h"
#include "market/sources/MarketCatalogError.h"
#include "shell/ButtonKeys.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace MarketCatalogs;

namespace {

const Instant now = at("America/Sao_Paulo", 2026, 11, 22, 9, 45);

QSet<QString> set(const QString& words)
{
    const QStringList list = words.split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

// Answers every catalog with a quote per asked extension (except those it leaves out), or holds the
// answers until released; remembers what it was asked and what was cancelled.
class FakeCatalogs {
public:
    struct Hold : Pending {
        FakeCatalogs* owner;
        ~Hold() override { ++owner->dropped; }
    };

    QSet<QString> unpriced;
    bool holding = false;
    QList<QSet<QString>> asked; // the extensions of each read
    QList<std::pair<ReadDone, ReadResult>> waiting;
    int dropped = 0;

    CatalogReader reader()
    {
        return [this](MarketCatalog source, const QSet<QString>& tlds, Instant at, ReadDone done) {
            asked.append(tlds);
            QList<PriceQuote> quotes;
            for (const QString& tld : tlds) {
                if (!unpriced.contains(tld))
                    quotes.append(MarketTest::quote(displayName(source), tld, "10", "12", at,
                                                    QuoteOrigin::catalog, QStringLiteral("USD")));
            }
            if (holding)
                waiting.append({done, ReadResult(quotes)});
            else
                QTimer::singleShot(0, [done, quotes] { done(quotes); });
            auto hold = std::make_unique<Hold>();
            hold->owner = this;
            return std::unique_ptr<Pending>(std::move(hold));
        };
    }

    void release()
    {
        const auto pending = std::exchange(waiting, {});
        for (const auto& [done, result] : pending)
            done(result);
    }
};

} // namespace

class PriceRefreshTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusLine();
    void helpTag_data();
    void helpTag();
    void entryRule_data();
    void entryRule();
    void summaryLeavesAdditionalExtensionsOut();
    void changingExtensionsCancels();
    void extensionsChangedBySave_data();
    void extensionsChangedBySave();
    void leavingCancelsAndClearsFeedback();
    void emptyExtensionsDoNothing();
    void failedSaveIsTheFeedback();
    void barShowsItsStates();
    void theButtonKeepsTheFocusWhileRefreshing();
    void minimisingIsNoLeaving();
    void quoteCaption();

private:
    std::unique_ptr<MarketTestFixture> m_fixture;
    FakeCatalogs m_catalogs;
};

void PriceRefreshTest::init()
{
    m_fixture = std::make_unique<MarketTestFixture>(now);
    m_catalogs = FakeCatalogs();
}

void PriceRefreshTest::cleanup()
{
    m_fixture.reset();
}

void PriceRefreshTest::statusLine()
{
    LibraryStore& store = m_fixture->store;
    MarketPriceRefresh bar(store, set("com"), false);
    QCOMPARE(bar.statusLine(), QStringLiteral("Ainda sem preço confirmado nas fontes online."));

    // A check without a quote of that catalog.
    const Instant checked = at("America/Sao_Paulo", 2026, 11, 20, 8, 5);
    store.saveQuotes({}, {{QStringLiteral("Porkbun"), set("com")}}, checked);
    QCOMPARE(bar.statusLine(), QStringLiteral("Consulta sem cotação em 20 de nov. de 2026, 08:05"));

    // A catalog quote as new as its check confirms a price; the line follows the store.
    QSignalSpy changed(&bar, &MarketPriceRefresh::changed);
    const Instant confirmed = at("America/Sao_Paulo", 2026, 11, 21, 18, 30);
    store.saveQuotes({MarketTest::quote("Porkbun", "com", "10", "11", confirmed, QuoteOrigin::catalog)},
                     {{QStringLiteral("Porkbun"), set("com")}}, confirmed);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(bar.statusLine(), QStringLiteral("Último preço confirmado em 21 de nov. de 2026, 18:30"));

    // Another extension knows nothing of it.
    bar.setTlds(set("net"));
    QCOMPARE(bar.statusLine(), QStringLiteral("Ainda sem preço confirmado nas fontes online."));
}

void PriceRefreshTest::helpTag_data()
{
    QTest::addColumn<QString>("tlds");
    QTest::addColumn<QString>("tag");
    QTest::newRow("no registry") << "com net"
                                 << "Consultar as tarifas oficiais de Porkbun, Amazon Route 53, OVHcloud, "
                                    "Google Cloud Domains";
    QTest::newRow("with the registry") << "com com.br"
                                       << "Consultar as tarifas oficiais de Porkbun, Amazon Route 53, "
                                          "OVHcloud, Google Cloud Domains, Registro.br";
    QTest::newRow("nothing to ask") << ""
                                    << "";
}

void PriceRefreshTest::helpTag()
{
    QFETCH(QString, tlds);
    QFETCH(QString, tag);
    QCOMPARE(MarketPriceRefresh(m_fixture->store, set(tlds), false).helpTag(), tag);
}

void PriceRefreshTest::entryRule_data()
{
    QTest::addColumn<bool>("refreshOnEntry");
    QTest::addColumn<bool>("checkedToday");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("asked, not checked") << true << false << true;
    QTest::newRow("asked, every source checked today") << true << true << false;
    QTest::newRow("not asked") << false << false << false;
}

void PriceRefreshTest::entryRule()
{
    QFETCH(bool, refreshOnEntry);
    QFETCH(bool, checkedToday);
    QFETCH(bool, refreshes);
    LibraryStore& store = m_fixture->store;
    if (checkedToday) {
        QMap<QString, QSet<QString>> checks;
        for (MarketCatalog source : allCases())
            checks.insert(displayName(source), set("com"));
        store.saveQuotes({}, checks, now.addingSeconds(-3600));
    }
    MarketPriceRefresh bar(store, set("com"), refreshOnEntry, set("io"));
    bar.setLoader(m_catalogs.reader());
    bar.appear();
    QCOMPARE(bar.isRefreshing(), refreshes);
    QCOMPARE(bar.canRefresh(), !refreshes);
    if (!refreshes) {
        QVERIFY(m_catalogs.asked.isEmpty());
        return;
    }
    // The additional extensions are read with the bar's own.
    QCOMPARE(m_catalogs.asked.value(0), set("com io"));
    QTRY_VERIFY(!bar.isRefreshing());
    QCOMPARE(bar.feedback(), std::optional<QString>("Preços conferidos nas fontes oficiais."));
    QVERIFY(store.checkedPricesToday(set("com")));
    QCOMPARE(store.undoLabel(), std::optional<QString>("atualização de preços"));
}

void PriceRefreshTest::summaryLeavesAdditionalExtensionsOut()
{
    m_catalogs.unpriced = set("io dev");
    MarketPriceRefresh bar(m_fixture->store, set("com dev"), false, set("io"));
    bar.setLoader(m_catalogs.reader());
    bar.appear();
    QVERIFY(!bar.isRefreshing());
    bar.refresh();
    QVERIFY(bar.isRefreshing());
    bar.refresh(); // one at a time
    QCOMPARE(m_catalogs.asked.size(), 4);
    QTRY_VERIFY(!bar.isRefreshing());
    QCOMPARE(bar.feedback(), std::optional<QString>("Sem tarifa confirmada para .dev."));
}

void PriceRefreshTest::changingExtensionsCancels()
{
    m_catalogs.holding = true;
    LibraryStore& store = m_fixture->store;
    MarketPriceRefresh bar(store, set("com"), true);
    bar.setLoader(m_catalogs.reader());
    bar.appear();
    QVERIFY(bar.isRefreshing());
    const auto firstReads = m_catalogs.waiting;

    // The new set is not checked today: the old refresh stops and a new one starts for it.
    bar.setTlds(set("net"));
    QCOMPARE(m_catalogs.dropped, 4);
    QVERIFY(bar.isRefreshing());
    QVERIFY(!bar.feedback());
    QCOMPARE(m_catalogs.asked.last(), set("net"));

    // A late answer of the cancelled refresh changes nothing.
    for (const auto& [done, result] : firstReads)
        done(result);
    QTest::qWait(20);
    QVERIFY(!bar.feedback());
    QVERIFY(store.data().quotes.isEmpty());

    m_catalogs.holding = false;
    m_catalogs.release();
    QTRY_VERIFY(!bar.isRefreshing());
    QCOMPARE(bar.feedback(), std::optional<QString>("Preços conferidos nas fontes oficiais."));
    QCOMPARE(store.data().quotes.size(), 4);
    QCOMPARE(store.data().quotes.first().tld, QStringLiteral("net"));

    // The same set again is no change.
    bar.setTlds(set("net"));
    QVERIFY(bar.feedback());
}

void PriceRefreshTest::extensionsChangedBySave_data()
{
    QTest::addColumn<bool>("refreshOnEntry");
    QTest::newRow("refresh on entry") << true;
    QTest::newRow("refresh on demand") << false;
}

void PriceRefreshTest::extensionsChangedBySave()
{
    QFETCH(bool, refreshOnEntry);
    LibraryStore& store = m_fixture->store;
    MarketPriceRefresh bar(store, set("com"), refreshOnEntry);
    bar.setLoader(m_catalogs.reader());
    // As the price views do: the published save brings another extension into the shown bar, while the
    // refresh that saved is still finishing.
    connect(&store, &LibraryStore::dataChanged, &bar, [&] { bar.setTlds(set("com net")); });
    bar.appear();
    if (!refreshOnEntry)
        bar.refresh();
    QTRY_COMPARE(bar.tlds(), set("com net"));

    // The refresh for {com} was cancelled there: it reports nothing.
    QVERIFY(!bar.feedback());
    QVERIFY(!store.checkedPricesToday(set("com net")));
    if (refreshOnEntry) {
        // The one the new set started runs to its end.
        QVERIFY(bar.isRefreshing());
        QCOMPARE(m_catalogs.asked.size(), 8);
        QCOMPARE(m_catalogs.asked.last(), set("com net"));
    } else {
        QVERIFY(!bar.isRefreshing());
        QVERIFY(bar.canRefresh());
        bar.refresh();
    }
    QTRY_VERIFY(!bar.isRefreshing());
    QCOMPARE(bar.feedback(), std::optional<QString>("Preços conferidos nas fontes oficiais."));
    QVERIFY(store.checkedPricesToday(set("com net")));
}

void PriceRefreshTest::leavingCancelsAndClearsFeedback()
{
    MarketPriceRefresh bar(m_fixture->store, set("com"), false);
    bar.setLoader(m_catalogs.reader());
    bar.appear();
    bar.refresh();
    QTRY_VERIFY(bar.feedback());
    bar.disappear();
    QVERIFY(!bar.feedback());

    m_catalogs.holding = true;
    bar.appear();
    bar.refresh();
    QVERIFY(bar.isRefreshing());
    bar.disappear();
    QVERIFY(!bar.isRefreshing());
    m_catalogs.release();
    QTest::qWait(20);
    QVERIFY(!bar.feedback());
}

void PriceRefreshTest::emptyExtensionsDoNothing()
{
    MarketPriceRefresh bar(m_fixture->store, {}, true);
    bar.setLoader(m_catalogs.reader());
    bar.appear();
    bar.refresh();
    QVERIFY(!bar.isRefreshing());
    QVERIFY(!bar.canRefresh());
    QVERIFY(m_catalogs.asked.isEmpty());
    QCOMPARE(bar.statusLine(), QStringLiteral("Ainda sem preço confirmado nas fontes online."));
}

void PriceRefreshTest::failedSaveIsTheFeedback()
{
    const auto broken = m_fixture->readOnlyStore();
    MarketPriceRefresh bar(*broken, set("com"), true);
    bar.setLoader(m_catalogs.reader());
    bar.appear();
    QTRY_VERIFY(!bar.isRefreshing());
    QCOMPARE(bar.feedback(), broken->loadIssue());
    QVERIFY(bar.canRefresh());
}

void PriceRefreshTest::barShowsItsStates()
{
    m_catalogs.holding = true;
    QWidget window;
    auto* view = new MarketPriceRefreshView(m_fixture->store, set("com"), false, {},
                                            QStringLiteral("Extensões dos nomes comparados"), &window);
    view->controller()->setLoader(m_catalogs.reader());
    auto* button = window.findChild<QPushButton*>(QStringLiteral("refreshButton"));
    auto* feedback = window.findChild<QLabel*>(QStringLiteral("refreshFeedback"));
    QVERIFY(button && feedback);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(button->text(), QStringLiteral("Atualizar preços"));
    QVERIFY(button->isEnabled());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("refreshScope"))->text(),
             QStringLiteral("Extensões dos nomes comparados"));
    QVERIFY(feedback->isHidden());

    // Ctrl+R in the bar's window.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(view->controller()->isRefreshing()); // a shortcut presses the button visibly first
    // Busy, it takes no press: disabled, or, where it has the focus, keeping it and looking disabled.
    const qsizetype reads = m_catalogs.asked.size();
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(m_catalogs.asked.size(), reads);
    QCOMPARE(button->accessibleName(), QStringLiteral("Atualizando…"));

    m_catalogs.release();
    QTRY_VERIFY(!view->controller()->isRefreshing());
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Atualizar preços"));
    QCOMPARE(feedback->text(), QStringLiteral("Preços conferidos nas fontes oficiais."));
    QVERIFY(!feedback->isHidden());
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("refreshStatus"))->text().startsWith(u"Último preço"));

    // Hidden by its page: the feedback goes.
    view->hide();
    QVERIFY(!view->controller()->feedback());
}

// Pressed from the keys, "Atualizar preços" keeps the focus while it runs: it takes no press meanwhile, and
// the focus is still there when it is done.
void PriceRefreshTest::theButtonKeepsTheFocusWhileRefreshing()
{
    m_catalogs.holding = true;
    QWidget window;
    auto* view = new MarketPriceRefreshView(m_fixture->store, set("com"), false, {}, std::nullopt, &window);
    view->controller()->setLoader(m_catalogs.reader());
    auto* after = new QPushButton(QStringLiteral("Depois"), &window);
    after->move(0, 200);
    int pressedAfter = 0;
    connect(after, &QPushButton::clicked, this, [&] { ++pressedAfter; });
    auto* button = window.findChild<QPushButton*>(QStringLiteral("refreshButton"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    QTRY_VERIFY(view->controller()->isRefreshing());
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(button->palette().color(QPalette::Active, QPalette::ButtonText),
             button->palette().color(QPalette::Disabled, QPalette::ButtonText));
    const qsizetype reads = m_catalogs.asked.size();
    ButtonKeys::install();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(m_catalogs.asked.size(), reads);
    QCOMPARE(pressedAfter, 0);
    m_catalogs.release();
    QTRY_VERIFY(!view->controller()->isRefreshing());
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(button->isEnabled());
}

void PriceRefreshTest::minimisingIsNoLeaving()
{
    m_catalogs.holding = true;
    QWidget window;
    auto* view = new MarketPriceRefreshView(m_fixture->store, set("com"), true, {}, std::nullopt, &window);
    view->controller()->setLoader(m_catalogs.reader());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(view->controller()->isRefreshing());
    const qsizetype reads = m_catalogs.asked.size();

    window.showMinimized();
    QTest::qWait(20);
    window.showNormal();
    QTest::qWait(20);
    // The same refresh goes on: nothing was cancelled and the entry rule did not run again.
    QVERIFY(view->controller()->isRefreshing());
    QCOMPARE(m_catalogs.dropped, 0);
    QCOMPARE(m_catalogs.asked.size(), reads);
}

void PriceRefreshTest::quoteCaption()
{
    PriceQuote quote = MarketTest::quote("Porkbun", "com", "10", "11", now, QuoteOrigin::catalog);
    quote.pageReadWithAI = true;
    QCOMPARE(QuoteConfirmationLabel::text(quote),
             QStringLiteral("Consulta · modelo local · 22 de nov. de 2026, 09:45"));
    quote.origin = QuoteOrigin::reference;
    QCOMPARE(QuoteConfirmationLabel::text(quote), QStringLiteral("Referência · 22 de nov. de 2026"));
}

QTEST_MAIN(PriceRefreshTest)
#include "tst_pricerefresh.moc"
