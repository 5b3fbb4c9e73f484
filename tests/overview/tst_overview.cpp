/*
 * Unit tests for the Overview model that need no widgets. A fixed calendar is installed once, then
 * each test builds an Overview for a chosen moment and calls evaluate on hand-made LibraryData. It
 * then checks the strings, flags and lists of the returned Evaluation. The static helpers
 * composition, sizes, reviewTitle, followUps and open are checked directly with table rows and
 * edge inputs. The last test moves the clock across midnight to check that refreshDay reports a
 * change only when the date differs, and that it rebuilds the example preview for the new day.
 */
#include "OverviewTestSupport.h"
#include "overview/Overview.h"
#include "shell/ExampleLibrary.h"

#include <QtTest>

namespace {
using OverviewTest::at;
using OverviewTest::calendar;
// A Saturday, as the asserted date line "SÁBADO, 12 DE DEZEMBRO" shows. Every domain and clock
// below is dated from it.
const QDate todayDate(2026, 12, 12);
// Builds a domain that expires at noon, the given number of days after todayDate. A nullopt leaves
// expiry unset, which the tests use for undated domains. The provider defaults to "Porkbun", so
// domains count as one provider unless another one is passed.
OwnedDomain domain(const QString& name, std::optional<int> days, bool autoRenew = false,
                   const QString& provider = QStringLiteral("Porkbun"))
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    if (days)
        d.expiry = at(todayDate.addDays(*days), QTime(12, 0));
    d.autoRenew = autoRenew;
    return d;
}
// Keeps the order, so two domain lists can be compared by name alone.
QStringList names(const QList<OwnedDomain>& domains)
{
    QStringList out;
    for (const OwnedDomain& d : domains)
        out.append(d.name);
    return out;
}
} // namespace

class TestOverview : public QObject {
    Q_OBJECT
private slots:
    // Installs the shared test calendar before any test runs, so every Overview and date string
    // below uses it.
    void initTestCase() { Calendar::setFixed(calendar); }

    void compositions_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("composition");
        // The rows sit on both sides of each threshold. 734.5 is still compact and 735 is regular,
        // while 1099 is regular and 1100 is wide.
        QTest::newRow("734") << 734.0 << int(Composition::compact);
        QTest::newRow("734.5") << 734.5 << int(Composition::compact);
        QTest::newRow("735") << 735.0 << int(Composition::regular);
        QTest::newRow("1099") << 1099.0 << int(Composition::regular);
        QTest::newRow("1100") << 1100.0 << int(Composition::wide);
    }
    void compositions()
    {
        QFETCH(double, width);
        QFETCH(int, composition);
        // The enum is compared as an int because the data column was declared as int.
        QCOMPARE(int(Overview::composition(width)), composition);
    }

    // All fields of the compact metrics are checked. The regular and wide compositions are checked
    // only by band height, and wide also by padding and title size.
    void sizes()
    {
        const Overview::Sizes compact = Overview::sizes(Composition::compact);
        QCOMPARE(compact.padding, 25);
        QCOMPARE(compact.titleSize, 41);
        QCOMPARE(compact.bandHeight, 215);
        QCOMPARE(compact.mastheadWidth, 385);
        QCOMPARE(compact.sentenceWidth, 270);
        QCOMPARE(Overview::sizes(Composition::regular).bandHeight, 260);
        QCOMPARE(Overview::sizes(Composition::wide).bandHeight, 294);
        QCOMPARE(Overview::sizes(Composition::wide).padding, 49);
        QCOMPARE(Overview::sizes(Composition::wide).titleSize, 56);
    }

    void emptyLibraryPreviewsTheExample()
    {
        // With an empty library and no example store, evaluate previews the example. The title,
        // the panel flags and the horizon come from example data, not from the empty input.
        const Overview overview(at(todayDate, QTime(9, 0)), calendar);
        const Overview::Evaluation e = overview.evaluate({}, false, at(todayDate, QTime(9, 0)), calendar);
        QVERIFY(e.preview);
        QCOMPARE(e.title, QStringLiteral("Seu portfólio"));
        QCOMPARE(e.dateLine, QStringLiteral("SÁBADO, 12 DE DEZEMBRO"));
        QVERIFY(!e.hasDomains);
        QCOMPARE(e.firstSteps,
                 QStringLiteral("Adicione um domínio para acompanhar prazos e custos de renovação."));
        QVERIFY(e.panel.isPreview);
        QVERIFY(e.panel.hasPayments);
        QVERIFY(e.panel.hasWishes);
        QVERIFY(e.horizonIsExample);
        // A PortfolioBrief built from the same example data at the same moment shows that the
        // horizon lists exactly the example's upcoming domains, in the same order.
        const PortfolioBrief example(ExampleLibrary::data(at(todayDate), calendar),
                                     at(todayDate, QTime(9, 0)), calendar);
        QCOMPARE(names(e.horizonDomains), names(example.upcoming));
        QVERIFY(!e.horizonDomains.isEmpty());
        // In the preview, follow-ups and the review title stay empty even though the example
        // itself has domains.
        QVERIFY(e.followUps.isEmpty());
        QVERIFY(e.reviewTitle.isEmpty());
    }

    void wishesOnlyIsNotAPreview()
    {
        // One wish is enough to end the preview. The panel then reflects the real data, with
        // wishes and no payments, and the first-steps text changes.
        LibraryData data;
        WishItem wish;
        wish.name = QStringLiteral("ideia.com.br");
        data.wishes.append(wish);
        const Overview overview(at(todayDate), calendar);
        const Overview::Evaluation e = overview.evaluate(data, false, at(todayDate), calendar);
        QVERIFY(!e.preview);
        QCOMPARE(e.firstSteps,
                 QStringLiteral("Reúna seus domínios registrados e os nomes que você quer comprar."));
        QVERIFY(!e.panel.isPreview);
        QVERIFY(!e.panel.hasPayments);
        QVERIFY(e.panel.hasWishes);
        QVERIFY(e.horizonDomains.isEmpty());
        // The follow-ups equal the static followUps for the brief's insights with preview false.
        // For a library holding only a wish, that list is not empty.
        QCOMPARE(e.followUps, Overview::followUps(e.brief.insights, false));
        QVERIFY(!e.followUps.isEmpty());
    }

    void exampleStoreNeverPreviews()
    {
        const Overview overview(at(todayDate), calendar);
        // A true second argument marks the store as the example one. Preview is then false even
        // for an empty library, while the horizon is still flagged as example.
        const Overview::Evaluation empty = overview.evaluate({}, true, at(todayDate), calendar);
        QVERIFY(!empty.preview);
        QCOMPARE(empty.title, QStringLiteral("Portfólio de exemplo"));
        QCOMPARE(empty.firstSteps,
                 QStringLiteral("Reúna seus domínios registrados e os nomes que você quer comprar."));
        QVERIFY(empty.horizonIsExample);
        const Overview::Evaluation full =
            overview.evaluate(ExampleLibrary::data(at(todayDate), calendar), true, at(todayDate), calendar);
        QVERIFY(full.hasDomains);
        QCOMPARE(full.title, QStringLiteral("Portfólio de exemplo"));
        // At this date the example data holds six domains.
        QCOMPARE(full.domainCount, QStringLiteral("6 domínios"));
        QVERIFY(full.horizonIsExample);
        QVERIFY(!full.panel.isPreview);
        QVERIFY(full.panel.isExample);
    }

    void counts()
    {
        const Overview overview(at(todayDate), calendar);
        LibraryData data;
        // A domain 200 days out with auto-renew needs no review. Adding one due in 5 days without
        // auto-renew gives one review and brings in a second provider.
        data.domains.append(domain(QStringLiteral("um.com"), 200, true));
        Overview::Evaluation e = overview.evaluate(data, false, at(todayDate), calendar);
        QCOMPARE(e.domainCount, QStringLiteral("1 domínio"));
        QCOMPARE(e.providerCount, QStringLiteral("1 provedor"));
        QCOMPARE(e.reviewCount, 0);
        QVERIFY(e.reviewTitle.isEmpty());
        data.domains.append(domain(QStringLiteral("dois.com"), 5, false, QStringLiteral("Outro")));
        e = overview.evaluate(data, false, at(todayDate), calendar);
        QCOMPARE(e.domainCount, QStringLiteral("2 domínios"));
        QCOMPARE(e.providerCount, QStringLiteral("2 provedores"));
        QCOMPARE(e.reviewTitle, QStringLiteral("Revisar 1 domínio"));
        // A single undated domain with an empty provider leaves providerCount empty, instead of
        // producing a zero count.
        data.domains = {domain(QStringLiteral("sem.com"), std::nullopt, false, QString())};
        e = overview.evaluate(data, false, at(todayDate), calendar);
        QCOMPARE(e.providerCount, QString());
    }

    void reviewTitles()
    {
        // A count of 0 gives an empty string, 1 gives the singular and 12 the plural.
        QCOMPARE(Overview::reviewTitle(0), QString());
        QCOMPARE(Overview::reviewTitle(1), QStringLiteral("Revisar 1 domínio"));
        QCOMPARE(Overview::reviewTitle(12), QStringLiteral("Revisar 12 domínios"));
        LibraryData data;
        // Twelve undated domains plus one 300 days out give "12". Only the undated ones need
        // review here.
        for (int i = 0; i < 12; ++i)
            data.domains.append(domain(QStringLiteral("d%1.com").arg(i), std::nullopt));
        data.domains.append(domain(QStringLiteral("longe.com"), 300));
        const Overview overview(at(todayDate), calendar);
        QCOMPARE(overview.evaluate(data, false, at(todayDate), calendar).reviewTitle,
                 QStringLiteral("Revisar 12 domínios"));
    }

    void followUpRows()
    {
        // Five identical insights except for their ids. followUps keeps the first three when not
        // previewing. It returns nothing while previewing or when given no insights.
        QList<BriefInsight> five;
        for (int i = 0; i < 5; ++i)
            five.append(BriefInsight{QStringLiteral("i%1").arg(i), QStringLiteral("t"), QStringLiteral("d"),
                                     QStringLiteral("calendar"),
                                     BriefTarget::of(BriefTarget::Kind::domains)});
        QCOMPARE(Overview::followUps(five, false), five.mid(0, 3));
        QVERIFY(Overview::followUps(five, true).isEmpty());
        QVERIFY(Overview::followUps({}, false).isEmpty());
    }

    void agendaOnlyWithUpcomingDomains()
    {
        const Overview overview(at(todayDate), calendar);
        LibraryData data;
        // A domain 20 days overdue produces follow-ups but no agenda. The agenda appears only once
        // a domain due in 3 days is added.
        data.domains.append(domain(QStringLiteral("velho.com"), -20));
        Overview::Evaluation e = overview.evaluate(data, false, at(todayDate), calendar);
        QVERIFY(!e.followUps.isEmpty());
        QVERIFY(!e.showsAgenda);
        data.domains.append(domain(QStringLiteral("logo.com"), 3));
        e = overview.evaluate(data, false, at(todayDate), calendar);
        QVERIFY(e.showsAgenda);
    }

    void openingTargets()
    {
        LibraryData data;
        data.domains.append(domain(QStringLiteral("aqui.com"), 10));
        // open resolves a domain target to the matching OwnedDomain in the data, and an unknown id
        // to Nothing. A page target, such as prices for "com", comes back unchanged as a
        // BriefTarget.
        const Overview::Opening found = Overview::open(BriefTarget::domain(data.domains[0].id), data);
        QVERIFY(std::holds_alternative<OwnedDomain>(found));
        QCOMPARE(std::get<OwnedDomain>(found).name, QStringLiteral("aqui.com"));
        const Overview::Opening gone = Overview::open(BriefTarget::domain(QUuid::createUuid()), data);
        QVERIFY(std::holds_alternative<Overview::Nothing>(gone));
        const Overview::Opening page = Overview::open(BriefTarget::prices(QStringLiteral("com")), data);
        QCOMPARE(std::get<BriefTarget>(page), BriefTarget::prices(QStringLiteral("com")));
    }

    void newDayRebuildsPreviewAndCount()
    {
        // Built at 23:00, so a minute before midnight is still today and two minutes later is
        // tomorrow.
        Overview overview(at(todayDate, QTime(23, 0)), calendar);
        LibraryData data;
        // Manual renewal due in 31 days: outside the window today, inside tomorrow.
        data.domains.append(domain(QStringLiteral("manual.com"), 31));
        // The evaluate arguments are the same in both calls. The review count goes from 0 to 1
        // only after refreshDay has moved the Overview to the next day.
        QCOMPARE(overview.evaluate(data, false, Clock::now(), calendar).reviewCount, 0);
        const LibraryData before = overview.previewLibrary();
        // 23:59 is still the same date, so refreshDay returns false and the preview library keeps
        // its domains.
        QVERIFY(!overview.refreshDay(at(todayDate, QTime(23, 59)), calendar));
        QCOMPARE(overview.previewLibrary().domains, before.domains);
        // 00:01 falls on the next date, so refreshDay returns true and today() becomes the next
        // day.
        QVERIFY(overview.refreshDay(at(todayDate.addDays(1), QTime(0, 1)), calendar));
        QCOMPARE(overview.today(), at(todayDate.addDays(1)));
        QCOMPARE(overview.evaluate(data, false, Clock::now(), calendar).reviewCount, 1);
        QCOMPARE(overview.evaluate(data, false, Clock::now(), calendar).dateLine,
                 QStringLiteral("DOMINGO, 13 DE DEZEMBRO"));
        // The preview is rebuilt from ExampleLibrary for the new day. Its first expiry matches a
        // fresh build for tomorrow and differs from the one taken before.
        QCOMPARE(overview.previewLibrary().domains.first().expiry,
                 ExampleLibrary::data(at(todayDate.addDays(1)), calendar).domains.first().expiry);
        QVERIFY(overview.previewLibrary().domains.first().expiry != before.domains.first().expiry);
    }
};

// No widgets are created, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestOverview)
#include "tst_overview.moc"
