// The history of one price series: which records belong to it and in what order, which can be deleted
// and opened, deletion with undo and its failure; and the sheet that shows it.

#include "DesktopUrlHandler.h"
#include "FinanceTestSupport.h"
#include "LivePaletteSwitch.h"
#include "MarketTestSupport.h"
#include "TempLibrary.h"
#include "core/MarketReference.h"
#include "market/QuoteHistory.h"
#include "market/QuoteHistorySheet.h"
#include "shell/MessageDialog.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using MarketTest::quote;

namespace {

const Instant now = at("America/Sao_Paulo", 2026, 12, 1, 10, 0);

QStringList providersOf(const QList<PriceQuote>& records)
{
    QStringList out;
    for (const PriceQuote& q : records)
        out.append(q.provider + u'@' + QString::number(q.observedAt.seconds, 'f', 0));
    return out;
}

QList<QWidget*> rows(QWidget* sheet)
{
    QList<QWidget*> visible;
    for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("historyRow")))
        visible.append(row);
    return visible;
}

} // namespace

class QuoteHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordsOfTheSeries();
    void sameInstantKeepsItsOrder();
    void rowActions_data();
    void rowActions();
    void headerAndPrices();
    void deleteAndUndo();
    void readOnlyLibraryKeepsTheSentence();
    void sheetDeletesAfterConfirming();
    void sheetShowsAFailureInRed();
    void sourceWithoutABrowser_data();
    void sourceWithoutABrowser();
    void dividersFollowALiveSwitch();

private:
    std::unique_ptr<MarketTestFixture> m_fixture;
    ScriptedMessageDialog m_alerts;
};

void QuoteHistoryTest::init()
{
    m_fixture = std::make_unique<MarketTestFixture>(now);
    m_alerts = ScriptedMessageDialog();
    MessageDialog::install(&m_alerts);
}

void QuoteHistoryTest::cleanup()
{
    MessageDialog::install(nullptr);
    m_fixture.reset();
}

void QuoteHistoryTest::recordsOfTheSeries()
{
    const Instant t1 = at("America/Sao_Paulo", 2026, 10, 1);
    const Instant t2 = at("America/Sao_Paulo", 2026, 11, 1);
    const Instant t3 = at("America/Sao_Paulo", 2026, 12, 1);
    const QList<PriceQuote> references = {
        quote("Porkbun", "com", "11.81", "11.81", t2, QuoteOrigin::reference, "USD"),
        quote("Porkbun", "net", "12", "12", t2, QuoteOrigin::reference, "USD")};
    const QList<PriceQuote> stored = {
        quote(" porkbun\n", "com", "10", "11", t1, QuoteOrigin::manual, "USD"),   // blanks and case
        quote("PORKBUN", "COM", "9", "11", t3, QuoteOrigin::catalog, "usd"),      // case everywhere
        quote("Porkbun", "com", "50", "60", t3, QuoteOrigin::manual, "BRL"),      // another currency
        quote("Porkbun", "com.br", "40", "40", t3, QuoteOrigin::manual, "USD"),   // another extension
        quote("Porkbun Inc", "com", "40", "40", t3, QuoteOrigin::manual, "USD")}; // another provider
    const QList<PriceQuote> records = QuoteHistory::records(
        quote("Porkbun", "com", "1", "1", t1, QuoteOrigin::manual, "USD"), references, stored);
    QCOMPARE(providersOf(records), (QStringList{"PORKBUN@" + QString::number(t3.seconds, 'f', 0),
                                                "Porkbun@" + QString::number(t2.seconds, 'f', 0),
                                                " porkbun\n@" + QString::number(t1.seconds, 'f', 0)}));

    // A series known only from a reference has that single row.
    PriceQuote onlyReference = MarketData::references().first();
    QCOMPARE(QuoteHistory::records(onlyReference, MarketData::references(), {}).size(), 1);
}

void QuoteHistoryTest::sameInstantKeepsItsOrder()
{
    const Instant t = at("America/Sao_Paulo", 2026, 11, 1);
    PriceQuote reference = quote("Registro.br", "com.br", "40", "40", t, QuoteOrigin::reference);
    PriceQuote first = quote("Registro.br", "com.br", "41", "41", t, QuoteOrigin::catalog);
    PriceQuote second = quote("registro.br", "com.br", "42", "42", t, QuoteOrigin::manual);
    PriceQuote newer = quote("Registro.br", "com.br", "43", "43", t.addingSeconds(1));
    const QList<PriceQuote> records = QuoteHistory::records(second, {reference}, {first, second, newer});
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(0).id, newer.id);
    QCOMPARE(records.at(1).id, reference.id);
    QCOMPARE(records.at(2).id, first.id);
    QCOMPARE(records.at(3).id, second.id);
}

void QuoteHistoryTest::rowActions_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("trash");
    QTest::addColumn<bool>("link");
    QTest::newRow("manual, no source") << int(QuoteOrigin::manual) << "" << true << false;
    QTest::newRow("manual, https") << int(QuoteOrigin::manual) << "https://loja.example/precos" << true
                                   << true;
    QTest::newRow("catalog, plain http")
        << int(QuoteOrigin::catalog) << "http://loja.example/" << false << true;
    QTest::newRow("reference, HTTPS upper case")
        << int(QuoteOrigin::reference) << "HTTPS://loja.example/" << false << true;
    QTest::newRow("ftp") << int(QuoteOrigin::manual) << "ftp://loja.example/tabela" << true << false;
    QTest::newRow("credentials") << int(QuoteOrigin::manual) << "https://eu:segredo@loja.example/" << true
                                 << false;
    QTest::newRow("no host") << int(QuoteOrigin::catalog) << "https:///precos" << false << false;
    QTest::newRow("mail") << int(QuoteOrigin::catalog) << "mailto:vendas@loja.example" << false << false;
}

void QuoteHistoryTest::rowActions()
{
    QFETCH(int, origin);
    QFETCH(QString, source);
    QFETCH(bool, trash);
    QFETCH(bool, link);
    PriceQuote record = quote("Loja", "com", "1", "1", now, QuoteOrigin(origin));
    if (!source.isEmpty())
        record.sourceURL = WebAddress{source};
    QCOMPARE(QuoteHistory::canDelete(record), trash);
    QCOMPARE(QuoteHistory::source(record).has_value(), link);
}

void QuoteHistoryTest::headerAndPrices()
{
    const PriceQuote record = quote("Porkbun", "com.br", "39.9", "1234.5", now, QuoteOrigin::manual, "USD");
    QCOMPARE(QuoteHistory(m_fixture->store, record).header(), QStringLiteral("Porkbun · .com.br · USD"));
    QCOMPARE(QuoteHistory::prices(record),
             QStringLiteral("Registro US$\u00a039,90 · Renovação US$\u00a01.234,50"));
}

void QuoteHistoryTest::deleteAndUndo()
{
    LibraryStore& store = m_fixture->store;
    const PriceQuote kept = quote("Loja", "com", "10", "10", now.addingSeconds(-60));
    const PriceQuote doomed = quote("Loja", "com", "12", "12", now);
    store.saveQuotes({kept, doomed}, {}, now);
    QuoteHistory history(store, doomed);
    QCOMPARE(history.records().size(), 2);

    QVERIFY(history.remove(doomed));
    QCOMPARE(store.undoLabel(), std::optional<QString>("remoção de cotação"));
    // The header stays the one the history was opened with.
    QCOMPARE(history.header(), QStringLiteral("Loja · .com · BRL"));
    QCOMPARE(history.records().size(), 1);
    QCOMPARE(history.records().first().id, kept.id);

    // Removing it again changes nothing and records no step.
    const qsizetype steps = store.undoSteps().size();
    QVERIFY(history.remove(doomed));
    QCOMPARE(store.undoSteps().size(), steps);

    store.undo();
    QCOMPARE(history.records().size(), 2);
    QVERIFY(history.error().isEmpty());

    // Changed in another window since the confirmation named it: it stays, and the sheet says so.
    PriceQuote corrected = doomed;
    corrected.renewal = Decimal::parse(u"13"_qs).value();
    store.saveQuotes({corrected}, {}, now);
    QVERIFY(!history.remove(doomed));
    QCOMPARE(history.records().size(), 2);
    QCOMPARE(history.error(), u"Esta anotação de preço mudou em outra janela e não foi excluída."_qs);
}

void QuoteHistoryTest::readOnlyLibraryKeepsTheSentence()
{
    const auto broken = m_fixture->readOnlyStore();
    QuoteHistory history(*broken, quote("Loja", "com", "1", "1", now));
    QVERIFY(!history.remove(quote("Loja", "com", "1", "1", now)));
    QCOMPARE(history.error(), broken->loadIssue().value_or(QString()));
    QVERIFY(!history.error().isEmpty());
}

void QuoteHistoryTest::sheetDeletesAfterConfirming()
{
    LibraryStore& store = m_fixture->store;
    PriceQuote manual = quote("Porkbun", "com", "9", "10", now, QuoteOrigin::manual, "USD");
    manual.sourceURL = WebAddress{QStringLiteral("https://porkbun.example/com")};
    const PriceQuote catalog =
        quote("Porkbun", "com", "11", "12", now.addingSeconds(-10), QuoteOrigin::catalog, "USD");
    store.saveQuotes({manual, catalog}, {}, now);

    QuoteHistorySheet sheet(store, catalog);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(sheet.width() >= 470 && sheet.height() >= 300);
    QCOMPARE(sheet.minimumSize(), QSize(470, 300));
    QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("historySeries"))->text(),
             QStringLiteral("Porkbun · .com · USD"));
    // The manual record, the catalog one, then the reference of 22 November.
    QCOMPARE(rows(&sheet).size(), 3);
    QCOMPARE(sheet.findChildren<QToolButton*>(QStringLiteral("historyDelete")).size(), 1);
    // The manual record's own link and the reference's; the catalog record has no source.
    QCOMPARE(sheet.findChildren<QLabel*>(QStringLiteral("historySource")).size(), 2);
    QCOMPARE(rows(&sheet).first()->findChild<QLabel*>(QStringLiteral("historyDate"))->text(),
             QStringLiteral("1 de dez. de 2026, 10:00"));
    QCOMPARE(rows(&sheet).last()->findChild<QLabel*>(QStringLiteral("historyOrigin"))->text(),
             QStringLiteral("Referência"));

    auto* trash = sheet.findChild<QToolButton*>(QStringLiteral("historyDelete"));
    QCOMPARE(trash->accessibleName(), QStringLiteral("Excluir anotação de preço"));
    m_alerts.setNextButton(QStringLiteral("Cancelar"));
    trash->click();
    QCOMPARE(m_alerts.shown.size(), 1);
    QCOMPARE(m_alerts.shown.first().title, QStringLiteral("Excluir anotação de preço?"));
    QVERIFY(m_alerts.shown.first().text.isEmpty());
    QCOMPARE(store.data().quotes.size(), 2);

    m_alerts.setNextButton(QStringLiteral("Excluir"));
    sheet.findChild<QToolButton*>(QStringLiteral("historyDelete"))->click();
    QCOMPARE(store.data().quotes.size(), 1);
    QCOMPARE(rows(&sheet).size(), 2);
    QVERIFY(sheet.findChildren<QToolButton*>(QStringLiteral("historyDelete")).isEmpty());
    QVERIFY(sheet.findChild<QLabel*>(QStringLiteral("historyError"))->isHidden());

    store.undo();
    QCOMPARE(rows(&sheet).size(), 3);

    // Escape closes it.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QVERIFY(!sheet.isVisible());
}

void QuoteHistoryTest::sheetShowsAFailureInRed()
{
    // A library that failed to load holds no manual record to delete; here the file changes on disk.
    TempLibrary library;
    const PriceQuote manual = quote("Loja", "com", "9", "10", now);
    library.store.saveQuotes({manual}, {}, now);
    QuoteHistorySheet sheet(library.store, manual);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // Another program changed the file: the store refuses to overwrite it.
    library.changeFileBehindTheStore();

    m_alerts.setNextButton(QStringLiteral("Excluir"));
    sheet.findChild<QToolButton*>(QStringLiteral("historyDelete"))->click();
    auto* error = sheet.findChild<QLabel*>(QStringLiteral("historyError"));
    QVERIFY(!error->isHidden());
    QVERIFY(!error->text().isEmpty());
    QCOMPARE(error->text(), sheet.history().error());
    QCOMPARE(rows(&sheet).size(), 1);
    QCOMPARE(library.store.data().quotes.size(), 1);
}

void QuoteHistoryTest::sourceWithoutABrowser_data()
{
    QTest::addColumn<bool>("keys");
    QTest::newRow("click") << false;
    QTest::newRow("Tab and Enter") << true;
}

// "Fonte" where the desktop has no browser, clicked or reached by Tab and opened with Enter: an alert over
// the sheet names the address the record keeps. Reached by Tab, it shows its focus by the ring round it
// alone, with no dotted frame of the link's own inside the ring.
void QuoteHistoryTest::sourceWithoutABrowser()
{
    QFETCH(bool, keys);
    PriceQuote manual = quote("Porkbun", "com", "9", "10", now, QuoteOrigin::manual, "USD");
    manual.sourceURL = WebAddress{QStringLiteral("https://porkbun.example/com")};
    m_fixture->store.saveQuotes({manual}, {}, now);
    QuoteHistorySheet sheet(m_fixture->store, manual);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    auto* source = rows(&sheet).first()->findChild<QLabel*>(QStringLiteral("historySource"));
    QVERIFY(source);
    DesktopUrlHandler desktop(QStringLiteral("https"), DesktopUrlHandler::Answer::refuses);
    if (keys) {
        // What the label paints itself, without the ring laid over it.
        const auto own = [source] {
            QImage image(source->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            source->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            return image;
        };
        // From "Concluir", Tab goes round to the link.
        auto* done = sheet.findChild<QPushButton*>(QStringLiteral("done"));
        QVERIFY(done);
        done->setFocus(Qt::TabFocusReason);
        const QImage unfocused = own();
        for (int i = 0; i < 10 && !source->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(source->hasFocus());
        QCOMPARE(own(), unfocused);
        QTest::keyClick(source, Qt::Key_Return);
    } else {
        QTest::mouseClick(source, Qt::LeftButton, {}, source->rect().center());
    }
    QCOMPARE(m_alerts.shown.size(), 1);
    QVERIFY2(m_alerts.shown.first().text.endsWith(QStringLiteral("\nhttps://porkbun.example/com")),
             qPrintable(m_alerts.shown.first().text));
    QCOMPARE(m_alerts.parents.first(), static_cast<const QWidget*>(&sheet));
}

// The desktop switching to dark while the sheet is open over its window: the lines between the records
// take the new ink, faded as before.
void QuoteHistoryTest::dividersFollowALiveSwitch()
{
    LibraryStore& store = m_fixture->store;
    const PriceQuote older =
        quote("Porkbun", "com", "11", "12", now.addingSeconds(-86400), QuoteOrigin::manual, "USD");
    const PriceQuote newer = quote("Porkbun", "com", "9", "10", now, QuoteOrigin::manual, "USD");
    store.saveQuotes({older, newer}, {}, now);
    QWidget window;
    window.resize(700, 700);
    window.show();
    QuoteHistorySheet sheet(store, newer, &window);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(!sheet.findChildren<QFrame*>(QStringLiteral("historyDivider")).isEmpty());
    const LivePaletteSwitch dark;
    const QList<QFrame*> dividers = sheet.findChildren<QFrame*>(QStringLiteral("historyDivider"));
    QVERIFY(!dividers.isEmpty());
    for (QFrame* divider : dividers) {
        const QColor ink = divider->palette().color(QPalette::WindowText);
        QCOMPARE(ink.rgb(), LivePaletteSwitch::text.rgb());
        QCOMPARE(qRound(ink.alphaF() * 10), 1);
    }
}

QTEST_MAIN(QuoteHistoryTest)
#include "tst_quotehistory.moc"
