// The price refresh: which catalogs are asked, what is saved with which check times, the status sentence,
// cancellation, and the choice of the observations that enter the library.

#include "../core/StoreTestSupport.h"
#include "core/LibraryStore.h"
#include "core/MarketReference.h"
#include "market/sources/MarketCatalogRefresh.h"
#include "market/sources/MarketCatalogUpdate.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace MarketCatalogs;

namespace {

// Splits on spaces and skips empty parts, so "" gives an empty set and a repeated word counts
// once; for example "com io" gives {com, io}.
QSet<QString> set(const QString& words)
{
    const QStringList list = words.split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

// Builds one catalog row priced in BRL for Registro.br and USD for every other catalog. The
// currency is part of what observationsToSave treats as one series, so a hand-changed currency
// starts a separate series.
PriceQuote quote(MarketCatalog source, const QString& tld, const char* registration, const char* renewal,
                 Instant at, QuoteOrigin origin = QuoteOrigin::catalog)
{
    PriceQuote q;
    q.provider = displayName(source);
    q.tld = tld;
    q.currency = source == MarketCatalog::registroBR ? QStringLiteral("BRL") : QStringLiteral("USD");
    // The parsed value is dereferenced without a check, so every literal passed in must be a valid
    // decimal.
    q.registration = *Decimal::parse(QString::fromLatin1(registration));
    q.renewal = *Decimal::parse(QString::fromLatin1(renewal));
    q.observedAt = at;
    q.sourceURL = WebAddress::fromUrl(QUrl(QStringLiteral("https://example.com/prices")));
    q.origin = origin;
    return q;
}

// A reader whose answers the test scripts per catalog: quotes, a failure, or holding until released.
class ScriptedReader {
public:
    // Every read returns one of these. Its destructor appends the catalog to cancelled, so the
    // tests can count how many reads the refresh let go, whether they had finished or were still
    // held.
    struct Hold : Pending {
        ScriptedReader* owner;
        MarketCatalog source;
        ~Hold() override { owner->cancelled.append(source); }
    };

    // Per-catalog answer, given the asked extensions and the refresh time. A catalog with no entry
    // answers with an empty list, which still counts as an answer.
    QHash<MarketCatalog, std::function<QList<PriceQuote>(const QSet<QString>&, Instant)>> answers;
    // Catalogs listed here answer with a response failure, which takes precedence over any
    // scripted answer.
    QSet<MarketCatalog> failing;
    // Catalogs listed here get no answer until release is called; their completion callbacks wait
    // in waiting.
    QSet<MarketCatalog> held;
    // One entry per read request in arrival order, with the extension set the refresh asked of
    // that catalog.
    QList<std::pair<MarketCatalog, QSet<QString>>> calls;
    QList<MarketCatalog> cancelled;
    QList<std::pair<MarketCatalog, ReadDone>> waiting;

    // The lambda captures this, so the ScriptedReader must outlive the refresh that uses it.
    CatalogReader reader()
    {
        return [this](MarketCatalog source, const QSet<QString>& tlds, Instant at, ReadDone done) {
            calls.append({source, tlds});
            if (held.contains(source)) {
                waiting.append({source, done});
            } else {
                ReadResult result = QList<PriceQuote>{};
                if (failing.contains(source))
                    result = CatalogFailure(MarketCatalogError::response());
                else if (answers.contains(source))
                    result = answers.value(source)(tlds, at);
                // Even a ready answer is delivered on a later event-loop turn, after refresh has
                // returned its handle, so the tests must spin the loop (QTRY_VERIFY, qWait) before
                // anything is reported.
                QTimer::singleShot(0, [done, result] { done(result); });
            }
            // A Hold is returned for held and answered reads alike, so destroying the refresh
            // records one cancellation per catalog asked.
            auto hold = std::make_unique<Hold>();
            hold->owner = this;
            hold->source = source;
            return std::unique_ptr<Pending>(std::move(hold));
        };
    }

    // Calls every stored callback for the catalog. The scripted answer gets an empty extension set
    // and a default Instant, not the original arguments, and the entries stay in waiting.
    void release(MarketCatalog source)
    {
        for (const auto& [s, done] : waiting) {
            if (s == source)
                done(answers.contains(s) ? answers.value(s)({}, Instant{}) : QList<PriceQuote>{});
        }
    }
};

} // namespace

class CatalogRefreshTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void summary_data();
    void summary();
    void emptySetAsksNothing();
    void asksCatalogsAndRecordsChecks();
    void emptyBatchStillRecordsChecks();
    void everyCatalogFails();
    void cancelledRefreshSavesNothing();
    void cancelledWhileSavingReportsNothing();
    void storeErrorEndsTheRefresh();
    void sameDayRefreshes();
    void repeatedRowsSave();
    void observationsToSaveRules();

private:
    // Starts a refresh and spins the event loop until its completion callback fires; returns an
    // empty optional if that never happens within the QTRY timeout.
    std::optional<RefreshResult> run(const QSet<QString>& tlds, Instant at, ScriptedReader& reader);

    // A fresh directory per test, so each test's store file starts absent.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LibraryStore> m_store;
};

void CatalogRefreshTest::initTestCase()
{
    // Pins the calendar once for the whole run, so "the same day" in these tests means a São Paulo
    // day whatever the machine's own zone.
    Calendar::setFixed(Calendar(QByteArray("America/Sao_Paulo")));
}

// Each test starts from empty LibraryData, with no quotes, no catalog checks and nothing to undo.
void CatalogRefreshTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store =
        std::make_unique<LibraryStore>(m_dir->filePath(QStringLiteral("Biblioteca.json")), LibraryData{});
}

void CatalogRefreshTest::cleanup()
{
    // The store goes first because its file lives inside the temporary directory.
    m_store.reset();
    m_dir.reset();
}

std::optional<RefreshResult> CatalogRefreshTest::run(const QSet<QString>& tlds, Instant at,
                                                     ScriptedReader& reader)
{
    std::optional<RefreshResult> result;
    // The handle must stay alive until the result arrives. Destroying it lets the refresh go, and
    // a refresh let go never reports (see cancelledWhileSavingReportsNothing).
    const auto handle = refresh(
        tlds, *m_store, at, [&](const RefreshResult& r) { result = r; }, reader.reader());
    // QTRY_VERIFY returns from the enclosing function on failure, which would not compile inside a
    // function returning a value, so it runs inside a void lambda.
    [&] {
        QTRY_VERIFY(result.has_value());
    }();
    return result;
}

// Rows give the asked extensions, the quoted ones, the failed catalogs and the expected sentence.
// Failed names appear sorted and joined by " e ", and missing extensions appear sorted with a
// leading dot and joined by ", ".
void CatalogRefreshTest::summary_data()
{
    QTest::addColumn<QString>("tlds");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("nothing asked") << ""
                                   << "" << QStringList{} << "Preços conferidos nas fontes oficiais.";
    QTest::newRow("all quoted") << "com net"
                                << "com net" << QStringList{} << "Preços conferidos nas fontes oficiais.";
    QTest::newRow("one failed, io missing")
        << "com io"
        << "com" << QStringList{"Porkbun"} << "Falha na consulta a Porkbun. Sem tarifa confirmada para .io.";
    // .com is not reported as missing here, because every catalog asked for it failed and none
    // answered without a price.
    QTest::newRow("all four failed")
        << "com"
        << "" << QStringList{"Porkbun", "OVHcloud", "Amazon Route 53", "Google Cloud Domains"}
        << "Falha na consulta a Amazon Route 53 e Google Cloud Domains e OVHcloud e Porkbun.";
    // The missing .app and .com.br come out sorted even though they were asked in another order.
    QTest::newRow("missing in order")
        << "com.br app com"
        << "com" << QStringList{} << "Sem tarifa confirmada para .app, .com.br.";
    // Registro.br is only asked about .br extensions, so its failure leaves a .com-only refresh
    // with the plain success sentence.
    QTest::newRow("failure of a catalog not asked")
        << "com"
        << "com" << QStringList{"Registro.br"} << "Preços conferidos nas fontes oficiais.";
    // com.br is asked of all five: one failed, four answered without a price.
    QTest::newRow(".br alone failed")
        << "com.br"
        << "" << QStringList{"Registro.br"}
        << "Falha na consulta a Registro.br. Sem tarifa confirmada para .com.br.";
}

// Exercises the sentence alone, building the update directly without any reader or store.
void CatalogRefreshTest::summary()
{
    QFETCH(QString, tlds);
    QFETCH(QString, quoted);
    QFETCH(QStringList, failed);
    QFETCH(QString, sentence);
    const MarketCatalogUpdate update{set(quoted), failed};
    QCOMPARE(update.summary(set(tlds)), sentence);
}

void CatalogRefreshTest::emptySetAsksNothing()
{
    ScriptedReader reader;
    const auto result = run({}, StoreTest::noon(2026, 12, 14), reader);
    QCOMPARE(std::get<MarketCatalogUpdate>(*result), MarketCatalogUpdate{});
    QVERIFY(reader.calls.isEmpty());
    // An empty request saves nothing, so no undo step is created.
    QVERIFY(!m_store->canUndo());
    QCOMPARE(std::get<MarketCatalogUpdate>(*result).summary({}),
             QStringLiteral("Preços conferidos nas fontes oficiais."));
}

void CatalogRefreshTest::asksCatalogsAndRecordsChecks()
{
    ScriptedReader reader;
    reader.failing.insert(MarketCatalog::porkbun);
    reader.answers[MarketCatalog::ovhcloud] = [](const QSet<QString>&, Instant at) {
        return QList<PriceQuote>{quote(MarketCatalog::ovhcloud, QStringLiteral("com"), "11.99", "12.99", at)};
    };
    const Instant at = StoreTest::noon(2026, 12, 14);
    const auto result = run(set(QStringLiteral("com io")), at, reader);
    const auto update = std::get<MarketCatalogUpdate>(*result);

    QCOMPARE(reader.calls.size(), 4); // no standard .br category: the registry is not asked
    // Each catalog receives the whole asked set, not a per-catalog subset.
    for (const auto& [source, tlds] : reader.calls) {
        QVERIFY(source != MarketCatalog::registroBR);
        QCOMPARE(tlds, set(QStringLiteral("com io")));
    }
    // Failures are reported by display name.
    QCOMPARE(update.failedCatalogs, QStringList{QStringLiteral("Porkbun")});
    QCOMPARE(update.quotedExtensions, set(QStringLiteral("com")));
    QCOMPARE(update.summary(set(QStringLiteral("com io"))),
             QStringLiteral("Falha na consulta a Porkbun. Sem tarifa confirmada para .io."));

    const LibraryData& data = m_store->data();
    QCOMPARE(data.quotes.size(), 1);
    QCOMPARE(data.quotes.first().provider, QStringLiteral("OVHcloud"));
    // Every answering catalog has its check recorded, with or without a quote; the failed one has none.
    const PriceCatalogChecks checks = data.priceCatalogChecks.value();
    // Keys come out in display-name order; Porkbun is absent because it failed, and Registro.br
    // because it was not asked.
    QCOMPARE(checks.keys(), QStringList({"Amazon Route 53", "Google Cloud Domains", "OVHcloud"}));
    for (const auto& perExtension : checks) {
        // OVHcloud quoted only .com, yet its .io check is recorded too: a check marks the
        // extension as asked of that catalog, not as priced.
        QCOMPARE(perExtension.keys(), QStringList({"com", "io"}));
        QCOMPARE(perExtension.value(QStringLiteral("io")), at);
    }
    // The whole refresh is saved as one undoable step under this label.
    QCOMPARE(m_store->undoLabel(), QStringLiteral("atualização de preços"));
}

void CatalogRefreshTest::emptyBatchStillRecordsChecks()
{
    ScriptedReader reader; // every catalog answers, none with a price
    const Instant at = StoreTest::noon(2026, 12, 14);
    const auto result = run(set(QStringLiteral("com.br")), at, reader);
    const auto update = std::get<MarketCatalogUpdate>(*result);
    QVERIFY(update.failedCatalogs.isEmpty());
    QVERIFY(update.quotedExtensions.isEmpty());
    QCOMPARE(update.summary(set(QStringLiteral("com.br"))), QStringLiteral("Sem tarifa confirmada para .com.br."));
    QVERIFY(m_store->data().quotes.isEmpty());
    const PriceCatalogChecks checks = m_store->data().priceCatalogChecks.value();
    // .com.br is asked of all five catalogs, the four general ones plus Registro.br, and each
    // answered with an empty list.
    QCOMPARE(checks.size(), 5);
    for (const auto& perExtension : checks)
        QCOMPARE(perExtension.value(QStringLiteral("com.br")), at);
}

void CatalogRefreshTest::everyCatalogFails()
{
    ScriptedReader reader;
    reader.failing = {MarketCatalog::porkbun, MarketCatalog::route53, MarketCatalog::ovhcloud,
                      MarketCatalog::googleCloud, MarketCatalog::registroBR};
    const auto result = run(set(QStringLiteral("com")), StoreTest::noon(2026, 12, 14), reader);
    const auto update = std::get<MarketCatalogUpdate>(*result);
    QCOMPARE(update.failedCatalogs.size(), 4);
    QCOMPARE(
        update.summary(set(QStringLiteral("com"))),
        QStringLiteral("Falha na consulta a Amazon Route 53 e Google Cloud Domains e OVHcloud e Porkbun."));
    // With no catalog answering there is nothing to save: no undo step, and the checks stay unset
    // rather than becoming an empty map.
    QVERIFY(!m_store->canUndo());
    QVERIFY(!m_store->data().priceCatalogChecks.has_value());
}

void CatalogRefreshTest::cancelledRefreshSavesNothing()
{
    ScriptedReader reader;
    reader.held.insert(MarketCatalog::googleCloud);
    reader.answers[MarketCatalog::porkbun] = [](const QSet<QString>&, Instant at) {
        return QList<PriceQuote>{quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", at)};
    };
    bool reported = false;
    auto handle = refresh(
        set(QStringLiteral("com com.br")), *m_store, StoreTest::noon(2026, 12, 14),
        [&](const RefreshResult&) { reported = true; }, reader.reader());
    // All five reads are requested during refresh() itself, before the event loop has run.
    QCOMPARE(reader.calls.size(), 5);
    // Porkbun's quote has already arrived at this point, yet the test expects it never to be
    // saved, because only Google Cloud is still open.
    QTest::qWait(50); // the other four have answered by now
    QVERIFY(handle->isRunning());
    handle->cancel();
    // Cancelling destroys the handles of all five reads, including the four that had already
    // answered.
    QCOMPARE(reader.cancelled.size(), 5); // every read is let go
    // A late answer delivered after cancel must neither report nor save.
    reader.release(MarketCatalog::googleCloud);
    QTest::qWait(50);
    QVERIFY(!reported);
    QVERIFY(!m_store->canUndo());
}

void CatalogRefreshTest::cancelledWhileSavingReportsNothing()
{
    ScriptedReader reader;
    bool reported = false;
    std::unique_ptr<Refresh> handle = refresh(
        set(QStringLiteral("com")), *m_store, StoreTest::noon(2026, 12, 14),
        [&](const RefreshResult&) { reported = true; }, reader.reader());
    // An observer of the published save lets the refresh go.
    QObject observer;
    // Resetting the handle from inside dataChanged destroys the refresh while the store is still
    // publishing its save.
    connect(m_store.get(), &LibraryStore::dataChanged, &observer, [&] { handle.reset(); });
    // The save itself still lands and can be undone, but the destroyed refresh must not call its
    // completion callback.
    QTRY_VERIFY(m_store->canUndo());
    QVERIFY(!handle);
    QVERIFY(!reported);
}

void CatalogRefreshTest::storeErrorEndsTheRefresh()
{
    const QString path = m_dir->filePath(QStringLiteral("Danificada.json"));
    // The file holds invalid JSON, so the store opens with a load issue instead of data.
    StoreTest::writeFile(path, "{ not a library");
    m_store = std::make_unique<LibraryStore>(path, LibraryData{});
    QVERIFY(m_store->loadIssue().has_value());
    ScriptedReader reader;
    const auto result = run(set(QStringLiteral("com")), StoreTest::noon(2026, 12, 14), reader);
    QVERIFY(std::holds_alternative<LibraryIssue>(*result));
    // The refresh ends with that same issue as its result instead of a catalog update.
    QCOMPARE(std::get<LibraryIssue>(*result).message(), *m_store->loadIssue());
}

void CatalogRefreshTest::sameDayRefreshes()
{
    ScriptedReader reader;
    QString price = QStringLiteral("11.81");
    // price is captured by reference, so later changes to it alter what Porkbun answers in the
    // following runs.
    reader.answers[MarketCatalog::porkbun] = [&](const QSet<QString>&, Instant at) {
        return QList<PriceQuote>{
            quote(MarketCatalog::porkbun, QStringLiteral("com"), price.toLatin1().constData(), "11.81", at)};
    };
    auto porkbunQuotes = [&] {
        QList<PriceQuote> out;
        for (const PriceQuote& q : m_store->data().quotes) {
            if (q.provider == QLatin1String("Porkbun"))
                out.append(q);
        }
        return out;
    };
    const QSet<QString> tlds = set(QStringLiteral("com"));

    run(tlds, StoreTest::noon(2026, 12, 14, 9), reader);
    run(tlds, StoreTest::noon(2026, 12, 14, 15), reader);
    // Two unchanged runs on the same day keep a single observation, and its time moves to the
    // later run.
    QCOMPARE(porkbunQuotes().size(), 1);
    QCOMPARE(porkbunQuotes().first().observedAt, StoreTest::noon(2026, 12, 14, 15));

    price = QStringLiteral("9.99"); // a changed price is a second observation
    run(tlds, StoreTest::noon(2026, 12, 14, 16), reader);
    QCOMPARE(porkbunQuotes().size(), 2);

    run(tlds, StoreTest::noon(2026, 12, 15, 9), reader); // the next day, unchanged: a new observation
    QCOMPARE(porkbunQuotes().size(), 3);
    QCOMPARE(
        m_store->data().priceCatalogChecks->value(QStringLiteral("Porkbun")).value(QStringLiteral("com")),
        StoreTest::noon(2026, 12, 15, 9));
}

void CatalogRefreshTest::repeatedRowsSave()
{
    // The price list has two equal rows for one extension: one observation, kept by every same-day
    // refresh, and never a batch with a repeated id.
    ScriptedReader reader;
    reader.answers[MarketCatalog::route53] = [](const QSet<QString>&, Instant at) {
        return QList<PriceQuote>{quote(MarketCatalog::route53, QStringLiteral("net"), "11", "11", at),
                                 quote(MarketCatalog::route53, QStringLiteral("net"), "11", "11", at)};
    };
    // Three same-day runs, each of which must finish with an update rather than a store error
    // caused by a duplicate id.
    for (int hour : {9, 10, 11}) {
        const auto result = run(set(QStringLiteral("net")), StoreTest::noon(2026, 12, 14, hour), reader);
        QVERIFY(std::holds_alternative<MarketCatalogUpdate>(*result));
    }
    QList<PriceQuote> route53;
    for (const PriceQuote& q : m_store->data().quotes) {
        if (q.provider == QLatin1String("Amazon Route 53"))
            route53.append(q);
    }
    QCOMPARE(route53.size(), 1);
    // The one surviving row carries the time of the last run, 11:00.
    QCOMPARE(route53.first().observedAt, StoreTest::noon(2026, 12, 14, 11));
}

void CatalogRefreshTest::observationsToSaveRules()
{
    // This pure function takes its calendar as an argument, so it can be tested without the fixed
    // one.
    const Calendar calendar(QByteArray("America/Sao_Paulo"));
    const Instant monday = StoreTest::noon(2026, 12, 14, 9);
    const Instant later = StoreTest::noon(2026, 12, 14, 15);
    const Instant tuesday = StoreTest::noon(2026, 12, 15, 9);
    const PriceQuote stored = quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", monday);
    const QList<PriceQuote> library{stored};
    // Compares a single new quote against a library that holds one Porkbun .com observation from
    // Monday at 9:00.
    auto one = [&](const PriceQuote& q) {
        return observationsToSave({q}, library, calendar);
    };

    // Older than the newest stored observation: dropped.
    QVERIFY(one(quote(MarketCatalog::porkbun, QStringLiteral("com"), "9", "9", monday.addingSeconds(-60)))
                .isEmpty());
    // Equal at the newest time: dropped; different at that time: kept as new.
    QVERIFY(one(quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", monday)).isEmpty());
    // A different registration price at the newest stored time is kept, and it gets its own id.
    const auto changedNow = one(quote(MarketCatalog::porkbun, QStringLiteral("com"), "12", "11.81", monday));
    QCOMPARE(changedNow.size(), 1);
    QVERIFY(changedNow.first().id != stored.id);
    // The same day, unchanged: replaces the stored observation by taking its id.
    const auto sameDay = one(quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.810", "11.81", later));
    QCOMPARE(sameDay.size(), 1);
    QCOMPARE(sameDay.first().id, stored.id);
    // The replacement keeps the stored id but takes the new observation time.
    QCOMPARE(sameDay.first().observedAt, later);
    // The next day: a new observation.
    QVERIFY(one(quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", tuesday)).first().id !=
            stored.id);
    // A series with nothing stored: kept; reference quotes are no stored catalog series.
    const auto fresh = one(quote(MarketCatalog::porkbun, QStringLiteral("io"), "1", "1", monday));
    QCOMPARE(fresh.size(), 1);
    // Another series (other currency) is apart.
    PriceQuote brl = quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", later);
    brl.currency = QStringLiteral("BRL");
    // The BRL quote falls on the same day with equal prices, yet it does not take the stored USD
    // id.
    QVERIFY(one(brl).first().id != stored.id);

    // Within a batch: equal rows collapse, and an offer's id goes to one quote at most.
    const QList<PriceQuote> batch{
        quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", later),
        quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", later),
        quote(MarketCatalog::porkbun, QStringLiteral("com"), "13", "13", later)};
    // The two equal rows collapse into one that takes the stored id, and the 13 row is saved with
    // an id of its own.
    const auto saved = observationsToSave(batch, library, calendar);
    QCOMPARE(saved.size(), 2);
    // The output keeps the batch order: the collapsed 11.81 row first, then the 13 row.
    QCOMPARE(saved.at(0).id, stored.id);
    QCOMPARE(saved.at(1).registration, Decimal(13));
    QSet<QUuid> ids;
    for (const PriceQuote& q : saved)
        ids.insert(q.id);
    // Equal counts mean no id repeats within the saved batch.
    QCOMPARE(ids.size(), saved.size());

    // A manual quote of the same series is no stored catalog observation.
    PriceQuote manual = stored;
    manual.origin = QuoteOrigin::manual;
    // The equal catalog quote at Monday 9:00 was dropped against the catalog row earlier, but it
    // is kept against the manual one.
    QCOMPARE(
        observationsToSave({quote(MarketCatalog::porkbun, QStringLiteral("com"), "11.81", "11.81", monday)},
                           {manual}, calendar)
            .size(),
        1);
}

// A QCoreApplication event loop without a GUI is enough for the zero-delay timers and the QTRY
// waits these tests rely on.
QTEST_GUILESS_MAIN(CatalogRefreshTest)
#include "tst_catalogrefresh.moc"
