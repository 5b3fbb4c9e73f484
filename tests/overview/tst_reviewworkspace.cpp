/*
 * Qt Test cases for the overview's review queue, run at a clock and calendar fixed once for the
 * whole run so that every date, ordering and text is reproducible. ReviewQueue::items turns
 * domains into queued items for a day. ReviewWorkspace holds that day together with the selection,
 * the open sheet and the feedback banner: evaluate refreshes the queue and keeps the selection,
 * open or openAdd starts a sheet, and reportChange closes it and judges the library's new state.
 * ReviewDetails::of builds the detail pane from an item and a LibraryStore, and ReviewListModel
 * lays the items out under section header rows.
 */
#include "FinanceTestSupport.h"
#include "OverviewTestSupport.h"
#include "core/LibraryStore.h"
#include "overview/ReviewListModel.h"
#include "overview/ReviewWorkspace.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace OverviewTest;

namespace {

// Every domain's due date is counted from this instant; `today` is its start of day on the fixed
// calendar, which is the day the workspaces and queues below are built for.
const Instant now = at(QDate(2026, 12, 14), QTime(15, 0));
const Instant today = calendar.startOfDay(now);

// Builds a domain due `days` days after `now`, or with no expiry at all when `days` is nullopt.
// Auto renewal is off and the provider is the same one unless a row asks otherwise.
OwnedDomain domain(const QString& name, std::optional<int> days, bool autoRenew = false,
                   const QString& provider = QStringLiteral("Porkbun"))
{
    return domainDue(name, days, now, autoRenew, provider);
}

// Returns n new random ids. Each one is distinct, so a list of indices into the pool stands for a
// list of distinct domains.
QList<QUuid> ids(int n)
{
    QList<QUuid> out;
    for (int i = 0; i < n; ++i)
        out.append(QUuid::createUuid());
    return out;
}

// Runs the queue on this single domain for `today` and stops the whole test process unless exactly
// one item comes out, so the details tests always work from an item the queue really produces.
ReviewItem itemOf(const OwnedDomain& d)
{
    const QList<ReviewItem> items = ReviewQueue::items({d}, today, calendar);
    if (items.size() != 1)
        qFatal("not in the queue");
    return items.first();
}

} // namespace

class ReviewWorkspaceTest : public QObject {
    Q_OBJECT
private slots:
    // Fixing both Clock and Calendar keeps relative texts such as "Vence amanhã" and the
    // 17-December expiry stable; cleanupTestCase puts both back to live values.
    void initTestCase()
    {
        Clock::setFixed(now);
        Calendar::setFixed(calendar);
    }
    void cleanupTestCase()
    {
        Clock::setFixed(std::nullopt);
        Calendar::setFixed(std::nullopt);
    }

    // Sheet ids join a kind prefix to the domain's id, written in upper case without braces; a
    // portal sheet is keyed by its provider name alone and carries no domain.
    void sheetIdentity()
    {
        const OwnedDomain d = domain("a.com", 3);
        const QString id = d.id.toString(QUuid::WithoutBraces).toUpper();
        QCOMPARE(ReviewSheet::edit(d).id(), "edit-" + id);
        QCOMPARE(ReviewSheet::payment(d).id(), "payment-" + id);
        QCOMPARE(ReviewSheet::portal("Porkbun").id(), QStringLiteral("portal-Porkbun"));
        QCOMPARE(ReviewSheet::add().id(), QStringLiteral("add"));
        QCOMPARE(ReviewSheet::portal("Porkbun").provider(), QStringLiteral("Porkbun"));
        QVERIFY(!ReviewSheet::portal("Porkbun").domain());
    }

    // Zero gets a general sentence instead of a count, one takes the singular and larger counts
    // the plural; 7000 checks that no thousands separator is inserted.
    void subtitle_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << "Vencimentos e cadastros que pedem conferência.";
        QTest::newRow("one") << 1 << "1 domínio precisa de conferência.";
        QTest::newRow("two") << 2 << "2 domínios precisam de conferência.";
        QTest::newRow("twelve") << 12 << "12 domínios precisam de conferência.";
        QTest::newRow("no grouping") << 7000 << "7000 domínios precisam de conferência.";
    }
    void subtitle()
    {
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(ReviewWorkspace::subtitle(count), expected);
    }

    void selectionUpkeep_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("selected"); // -1: none; 9: an id in neither list
        QTest::addColumn<int>("expected"); // -1: none
        // Indices into one pool of ids.
        QTest::newRow("first display selects the first")
            << QList<int>{0, 1, 2} << QList<int>{0, 1, 2} << -1 << 0;
        // The selected id 1 is still in the new list, so it stays selected even though its
        // position changes.
        QTest::newRow("a selection that stays") << QList<int>{0, 1, 2} << QList<int>{2, 1} << 1 << 1;
        // Id 1 sat at position 1 in the old list; the new list's position 1 holds id 2, so id 2 is
        // selected.
        QTest::newRow("left from the middle: the next moves up")
            << QList<int>{0, 1, 2, 3} << QList<int>{0, 2, 3} << 1 << 2;
        // Id 2 was at position 2, but the new list has only two entries, so the position is
        // clamped to the last one, id 1.
        QTest::newRow("left from the end: the new last") << QList<int>{0, 1, 2} << QList<int>{0, 1} << 2 << 1;
        // The old position of id 1 is read in the old list (1) and then looked up in the new
        // order, where position 1 is id 2.
        QTest::newRow("left with a new order") << QList<int>{0, 1, 2} << QList<int>{3, 2, 0} << 1 << 2;
        // With nothing left to select, the result is no selection even though something was
        // selected before.
        QTest::newRow("an empty new list") << QList<int>{0, 1} << QList<int>{} << 0 << -1;
        QTest::newRow("nothing selected, empty list") << QList<int>{} << QList<int>{} << -1 << -1;
        // Id 9 is in neither list, so the old position cannot be found and the new list's first id
        // is chosen.
        QTest::newRow("in neither list: the first") << QList<int>{0, 1} << QList<int>{1, 0} << 9 << 1;
    }
    void selectionUpkeep()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, selected);
        QFETCH(int, expected);
        // Ten ids, so that index 9 exists yet is absent from every list in the table.
        const QList<QUuid> pool = ids(10);
        const auto pick = [&](const QList<int>& indices) {
            QList<QUuid> out;
            for (int i : indices)
                out.append(pool.at(i));
            return out;
        };
        // -1 in the table means no selection at all.
        const std::optional<QUuid> chosen = selected < 0 ? std::nullopt : std::optional(pool.at(selected));
        const std::optional<QUuid> want = expected < 0 ? std::nullopt : std::optional(pool.at(expected));
        QCOMPARE(ReviewWorkspace::keptSelection(pick(before), pick(after), chosen), want);
    }

    // The upkeep runs on the first evaluation and whenever the queue's ids change, not otherwise.
    void evaluationKeepsTheSelection()
    {
        // The queue puts overdue late.com first, so it is the first selection; fine.com, 200 days
        // out, never enters the queue.
        const OwnedDomain late = domain("late.com", -3);
        const OwnedDomain soon = domain("soon.com", 2);
        const OwnedDomain later = domain("later.com", 9);
        QList<OwnedDomain> domains{soon, later, late, domain("fine.com", 200)};
        ReviewWorkspace w(today);
        // evaluate returns true when the upkeep ran. Here it is the first evaluation; the second
        // call below has the same ids and returns false, leaving the hand-picked soon.com in
        // place.
        QVERIFY(w.evaluate(domains, calendar));
        QCOMPARE(w.selected(), std::optional(late.id));
        QCOMPARE(w.detailItem()->domain.name, QStringLiteral("late.com"));
        w.select(soon.id);
        QVERIFY(!w.evaluate(domains, calendar));
        QCOMPARE(w.selected(), std::optional(soon.id));

        // soon.com is paid: later.com takes its place.
        domains[0].expiry = calendar.addingDays(now, 400);
        QVERIFY(w.evaluate(domains, calendar));
        QCOMPARE(w.selected(), std::optional(later.id));
        // Then the last one leaves: the new last is selected.
        domains[1].autoRenew = true;
        QVERIFY(w.evaluate(domains, calendar));
        QCOMPARE(w.selected(), std::optional(late.id));
        // With auto renewal and a date 30 days out, late.com leaves as well; the empty queue
        // leaves nothing selected and no detail item.
        domains[2].expiry.reset();
        domains[2].autoRenew = true;
        domains[2].expiry = calendar.addingDays(now, 30);
        QVERIFY(w.evaluate(domains, calendar));
        QCOMPARE(w.selected(), std::nullopt);
        QVERIFY(!w.detailItem());
    }

    void navigator()
    {
        // The queue orders these as a (overdue), b (due in 4 days) and c (no date), whatever order
        // they are passed in.
        const OwnedDomain a = domain("a.com", -5), b = domain("b.com", 4), c = domain("c.com", std::nullopt);
        ReviewWorkspace w(today);
        w.evaluate({c, b, a}, calendar);
        QVERIFY(w.showsNavigator());
        QCOMPARE(w.positionText(), QStringLiteral("1 de 3"));
        QCOMPARE(w.previous(), std::nullopt);
        QCOMPARE(w.next(), std::optional(b.id));
        w.select(c.id);
        QCOMPARE(w.positionText(), QStringLiteral("3 de 3"));
        QCOMPARE(w.previous(), std::optional(b.id));
        QCOMPARE(w.next(), std::nullopt);
        // No selection in the queue: no navigator, and the detail falls back to the first item.
        w.select(QUuid::createUuid());
        QVERIFY(!w.showsNavigator());
        QCOMPARE(w.positionText(), QString());
        QCOMPARE(w.detailItem()->id(), a.id);

        // A single-item queue still selects its item, but no navigator is shown for one position.
        ReviewWorkspace single(today);
        single.evaluate({a}, calendar);
        QCOMPARE(single.selected(), std::optional(a.id));
        QVERIFY(!single.showsNavigator());
    }

    void reportChange_data()
    {
        QTest::addColumn<int>("sheet");  // 0 edit, 1 payment, 2 portal, 3 add
        QTest::addColumn<int>("change"); // 0 none, 1 notes, 2 paid a year, 3 renamed, 4 removed
        QTest::addColumn<QString>("feedback");
        // Nothing changed, so closing the edit sheet reports nothing.
        QTest::newRow("cancelled edit") << 0 << 0 << QString();
        QTest::newRow("edit that stays") << 0 << 1 << "manual.com foi atualizado e continua em revisão.";
        // A payment pushing the expiry 370 days out takes the domain off the queue, which the
        // feedback states.
        QTest::newRow("payment that leaves") << 1 << 2 << "manual.com saiu da fila após a atualização.";
        // The feedback is worded from the library's record after the change, so it names the new
        // name.
        QTest::newRow("rename names the new name")
            << 0 << 3 << "novo-nome.com foi atualizado e continua em revisão.";
        // A domain gone from the library has nothing to report.
        QTest::newRow("removed while the sheet was open") << 0 << 4 << QString();
        // Portal and add sheets never produce feedback, even when the domain did change.
        QTest::newRow("portal sheet") << 2 << 1 << QString();
        QTest::newRow("add sheet") << 3 << 1 << QString();
    }
    void reportChange()
    {
        QFETCH(int, sheet);
        QFETCH(int, change);
        QFETCH(QString, feedback);
        const OwnedDomain manual = domain("manual.com", 5);
        QList<OwnedDomain> domains{manual, domain("outro.com", -2)};
        ReviewWorkspace w(today);
        w.evaluate(domains, calendar);
        // Indexed by the `sheet` column; the add sheet is opened through openAdd rather than open.
        const ReviewSheet sheets[] = {ReviewSheet::edit(manual), ReviewSheet::payment(manual),
                                      ReviewSheet::portal(manual.provider), ReviewSheet::add()};
        if (sheet == 3)
            w.openAdd();
        else
            w.open(sheets[sheet]);
        QCOMPARE(w.sheet()->id(), sheets[sheet].id());
        // Only edit and payment sheets (indices 0 and 1) record a baseline to compare the change
        // against.
        QCOMPARE(w.editingBaseline().has_value(), sheet < 2);
        switch (change) {
        case 1:
            domains[0].notes = QStringLiteral("conferido");
            break;
        case 2:
            domains[0].expiry = calendar.addingDays(now, 370);
            break;
        case 3:
            domains[0].name = QStringLiteral("novo-nome.com");
            break;
        case 4:
            domains.removeFirst();
            break;
        }
        // In every row the sheet is closed and the baseline dropped, whatever the change was.
        w.reportChange(domains, calendar, true);
        QVERIFY(!w.sheet());
        QVERIFY(!w.editingBaseline());
        QCOMPARE(w.feedback().value_or(QString()), feedback);
        QCOMPARE(w.showsBanner(domains), !feedback.isEmpty());
        // The reported domain is the library's updated record, which after a rename carries the
        // new name.
        if (!feedback.isEmpty())
            QCOMPARE(*w.updatedDomain(), domains.first());
    }

    // The banner shows only while the library holds the reported version of the domain; once the library
    // has left it, the banner is gone for good.
    void bannerFollowsTheLibrary()
    {
        const OwnedDomain manual = domain("manual.com", 5);
        const QList<OwnedDomain> before{manual};
        QList<OwnedDomain> after = before;
        after[0].notes = QStringLiteral("conferido");
        ReviewWorkspace w(today);
        w.evaluate(before, calendar);
        w.open(ReviewSheet::edit(manual));
        w.reportChange(after, calendar, true);
        QVERIFY(w.showsBanner(after));
        // An empty library no longer holds the reported version, so the banner is not shown for
        // it.
        QVERIFY(!w.showsBanner({})); // removed
        w.evaluate(after, calendar);
        QVERIFY(w.showsBanner(after));
        // Evaluating the old version hides the banner, and it clears the feedback for good:
        // redoing the change does not bring it back.
        w.evaluate(before, calendar); // undone
        QVERIFY(!w.showsBanner(before));
        w.evaluate(after, calendar); // redone: not this window's change to report again
        QVERIFY(!w.showsBanner(after));
        QVERIFY(!w.feedback());

        // A sheet of any kind hides it; so does its close button.
        w.open(ReviewSheet::portal("Porkbun"));
        QVERIFY(!w.feedback());
        w.reportChange(after, calendar, true);
        QVERIFY(!w.showsBanner(after));
        // An edit sheet with a fresh change raises a new banner, which closeFeedback then removes.
        w.open(ReviewSheet::edit(after.first()));
        QList<OwnedDomain> again = after;
        again[0].notes = QStringLiteral("de novo");
        w.reportChange(again, calendar, true);
        QVERIFY(w.showsBanner(again));
        w.closeFeedback();
        QVERIFY(!w.showsBanner(again));
        // The add sheet leaves the banner as it is.
        w.open(ReviewSheet::edit(again.first()));
        again[0].notes = QStringLiteral("terceira");
        w.reportChange(again, calendar, true);
        w.openAdd();
        QVERIFY(w.showsBanner(again));
    }

    void newDayClearsTheBanner()
    {
        const OwnedDomain manual = domain("manual.com", 5);
        QList<OwnedDomain> domains{manual};
        ReviewWorkspace w(today);
        w.evaluate(domains, calendar);
        w.open(ReviewSheet::edit(manual));
        domains[0].notes = QStringLiteral("conferido");
        w.reportChange(domains, calendar, true);
        // An hour later is still the same day, so refreshDay reports no change and the banner
        // stays.
        QVERIFY(!w.refreshDay(now.addingSeconds(3600), calendar));
        QVERIFY(w.showsBanner(domains));
        // The next day moves the page's day to tomorrow's start and hides the banner, while
        // updatedDomain still returns the changed record.
        QVERIFY(w.refreshDay(*calendar.addingDays(now, 1), calendar));
        QCOMPARE(w.day(), *calendar.addingDays(today, 1));
        QVERIFY(!w.showsBanner(domains));
        QCOMPARE(*w.updatedDomain(), domains.first());
    }

    // The leaving test asks the queue of the page's day: a domain due in four days leaves the queue a
    // month on only if the day moved.
    void reportChangeJudgesOnThePageDay()
    {
        // The page's day is 20 days after today, so this domain, due 40 days from now, is 20 days
        // away on that day; it is in the queue there, and the feedback says it stays in review.
        const OwnedDomain manual = domain("manual.com", 40);
        QList<OwnedDomain> domains{manual};
        ReviewWorkspace w(*calendar.addingDays(today, 20));
        w.evaluate(domains, calendar);
        QCOMPARE(w.items().size(), 1);
        w.open(ReviewSheet::edit(manual));
        domains[0].notes = QStringLiteral("conferido");
        w.reportChange(domains, calendar, true);
        QCOMPARE(*w.feedback(), QStringLiteral("manual.com foi atualizado e continua em revisão."));
    }

    void details_data()
    {
        QTest::addColumn<OwnedDomain>("domain");
        QTest::addColumn<QList<ProviderAccess>>("profiles");
        QTest::addColumn<int>("line"); // ReviewDetails::DashboardLine
        QTest::addColumn<QString>("primaryLink");
        QTest::addColumn<QStringList>("buttons"); // titles in order, "*" marking the primary one
        // Builds a provider profile; without an address its portalURL is left unset.
        const auto profile = [](const QString& provider, std::optional<QString> address) {
            ProviderAccess p;
            p.provider = provider;
            if (address)
                p.portalURL = WebAddress::parse(*address);
            return p;
        };
        const QString porkbun = QStringLiteral("https://porkbun.com/account/domainsSpeedy");
        // Manual renewal with a date: the payment button leads and is primary, and the dashboard
        // line is the suggested link, while primaryLink stays empty.
        QTest::newRow("manual renewal: payment first, suggested dashboard")
            << domain("manual.com", 3) << QList<ProviderAccess>{} << int(ReviewDetails::DashboardLine::link)
            << QString() << QStringList{"*Registrar pagamento", "Editar cadastro"};
        QTest::newRow("missing date: set the date first")
            << domain("sem.com", std::nullopt) << QList<ProviderAccess>{}
            << int(ReviewDetails::DashboardLine::link) << QString()
            << QStringList{"*Definir vencimento", "Registrar pagamento"};
        QTest::newRow("past date renewed by hand: payment first")
            << domain("vencido.com", -4) << QList<ProviderAccess>{} << int(ReviewDetails::DashboardLine::link)
            << QString() << QStringList{"*Registrar pagamento", "Editar cadastro"};
        // Auto renewal on the default provider: the dashboard address becomes the primary link,
        // and no button is marked primary.
        QTest::newRow("provider first with a dashboard")
            << domain("auto.com", -4, true) << QList<ProviderAccess>{}
            << int(ReviewDetails::DashboardLine::none) << porkbun
            << QStringList{"Editar cadastro", "Registrar pagamento"};
        // An unknown provider has no dashboard to suggest, so the line asks for one to be
        // configured and the edit button becomes primary.
        QTest::newRow("provider first without a dashboard")
            << domain("auto.com", -4, true, "Registradora Local") << QList<ProviderAccess>{}
            << int(ReviewDetails::DashboardLine::configure) << QString()
            << QStringList{"*Editar cadastro", "Registrar pagamento"};
        // The stored name has surrounding spaces and another case, yet it still matches the
        // domain's provider; its missing address turns the suggested link into a configure line.
        QTest::newRow("a stored profile without address beats the suggestion")
            << domain("manual.com", 3) << QList<ProviderAccess>{profile(" porkbun ", std::nullopt)}
            << int(ReviewDetails::DashboardLine::configure) << QString()
            << QStringList{"*Registrar pagamento", "Editar cadastro"};
        QTest::newRow("a stored address, provider first")
            << domain("auto.com", -1, true, "Registradora Local")
            << QList<ProviderAccess>{profile("Registradora Local", "https://painel.example/")}
            << int(ReviewDetails::DashboardLine::none) << QStringLiteral("https://painel.example/")
            << QStringList{"Editar cadastro", "Registrar pagamento"};
        // With no provider there is no dashboard line, and editing the record comes first.
        QTest::newRow("no provider: no dashboard line")
            << domain("anon.com", -4, true, QString()) << QList<ProviderAccess>{}
            << int(ReviewDetails::DashboardLine::none) << QString()
            << QStringList{"*Editar cadastro", "Registrar pagamento"};
    }
    void details()
    {
        QFETCH(OwnedDomain, domain);
        QFETCH(QList<ProviderAccess>, profiles);
        QFETCH(int, line);
        QFETCH(QString, primaryLink);
        QFETCH(QStringList, buttons);
        LibraryData data;
        data.domains = {domain};
        if (!profiles.isEmpty())
            data.providerAccess = profiles;
        const LibraryStore store(std::nullopt, data, true);
        const ReviewItem item = itemOf(domain);
        const ReviewDetails d = ReviewDetails::of(item, store, now, calendar);
        QCOMPARE(int(d.dashboardLine), line);
        QCOMPARE(d.primaryLink ? d.primaryLink->text : QString(), primaryLink);
        QStringList shown;
        // A button's title depends on both the action and the item's reason; "*" marks the first
        // button only when firstActionPrimary is set.
        for (qsizetype i = 0; i < d.actions.size(); ++i)
            shown.append((i == 0 && d.firstActionPrimary ? "*" : "") +
                         ReviewDetails::title(d.actions.at(i), item.reason));
        QCOMPARE(shown, buttons);
    }

    void detailFacts()
    {
        OwnedDomain bare = domain("sem.com", std::nullopt, false, QString());
        OwnedDomain priced = domain("caro.com", 3, true);
        priced.autoRenew = false;
        // The cost is set after auto renewal has been turned off, so this record has a manual
        // renewal and a stated annual cost.
        priced.annualCost = dec("40");
        OwnedDomain paid = domain("pago.com", -2);
        Payment payment;
        payment.domainID = paid.id;
        payment.domainName = paid.name;
        payment.amount = dec("120");
        payment.currency = QStringLiteral("USD");
        payment.paidAt = *calendar.addingDays(now, -400);
        // The recorded payment moved the expiry to 2 days ago, matching pago.com's due date.
        payment.previousExpiry = *calendar.addingDays(now, -368);
        payment.newExpiry = *calendar.addingDays(now, -2);
        // Dated tomorrow: not counted yet.
        Payment future = payment;
        future.id = QUuid::createUuid();
        future.paidAt = *calendar.addingDays(now, 1);
        future.newExpiry = *calendar.addingDays(now, 700);
        LibraryData data;
        data.domains = {bare, priced, paid};
        data.payments = {payment, future};
        const LibraryStore store(std::nullopt, data, true);

        const ReviewDetails b = ReviewDetails::of(itemOf(bare), store, now, calendar);
        QCOMPARE(b.provider, QStringLiteral("Sem provedor informado"));
        QCOMPARE(b.expiry, QStringLiteral("Sem data"));
        QCOMPARE(b.annualCost, QStringLiteral("Não informado"));
        QCOMPARE(b.renewal, QStringLiteral("Manual no cadastro"));
        const ReviewDetails p = ReviewDetails::of(itemOf(priced), store, now, calendar);
        QCOMPARE(p.provider, QStringLiteral("Porkbun"));
        // Due 3 days after 14 December 2026 gives 17 December, in the short Portuguese date form.
        QCOMPARE(p.expiry, QStringLiteral("17 de dez. de 2026"));
        QCOMPARE(p.annualCost, QStringLiteral("R$\u00a040,00"));
        const ReviewDetails q = ReviewDetails::of(itemOf(paid), store, now, calendar);
        QCOMPARE(q.annualCost, QStringLiteral("US$\u00a0120,00"));
        // Only the local copy changes; itemOf rebuilds the item from it while the store keeps the
        // old record, and the renewal text follows the item's domain.
        paid.autoRenew = true;
        QCOMPARE(ReviewDetails::of(itemOf(paid), store, now, calendar).renewal,
                 QStringLiteral("Automática no cadastro"));
    }

    void listModel()
    {
        const OwnedDomain late = domain("vencido.com", -3), soon = domain("logo.com", 1),
                          missing = domain("sem.com", std::nullopt),
                          missing2 = domain("outro.com", std::nullopt);
        ReviewListModel model;
        // The tester checks the model's consistency on every change in QtTest failure mode, so a
        // faulty signal fails this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        model.setItems(ReviewQueue::items({missing, soon, late, missing2}, today, calendar));
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(model.index(row).data().toString());
        // Header rows sit above each section: overdue first, then manual renewal, then missing
        // date, where outro.com sorts ahead of sem.com.
        QCOMPARE(rows, (QStringList{"Conferir vencimento", "vencido.com", "Renovação manual", "logo.com",
                                    "Data ausente", "outro.com", "sem.com"}));
        // Header rows take no flags at all, so they cannot be selected, and item() returns null
        // for them.
        QCOMPARE(model.flags(model.index(0)), Qt::NoItemFlags);
        QVERIFY(model.flags(model.index(1)) & Qt::ItemIsSelectable);
        QCOMPARE(model.index(3).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("logo.com, Renovação manual, Vence amanhã"));
        QCOMPARE(model.index(6).data(ReviewListModel::TimingRole).toString(),
                 QStringLiteral("Sem data de vencimento"));
        QCOMPARE(model.rowOf(soon.id), 3);
        QCOMPARE(model.item(3)->id(), soon.id);
        QVERIFY(!model.item(2));
        QCOMPARE(model.rowOf(QUuid::createUuid()), -1);

        // The same rows with a changed record: no reset, the text follows.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        OwnedDomain noted = soon;
        noted.notes = QStringLiteral("conferir");
        model.setItems(ReviewQueue::items({missing, noted, late, missing2}, today, calendar));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        model.setItems(ReviewQueue::items({missing, noted, late, missing2}, today, calendar));
        QCOMPARE(changes.size(), 1);
        // A section that empties loses its header.
        model.setItems(ReviewQueue::items({missing, late}, today, calendar));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(2).data().toString(), QStringLiteral("Data ausente"));
        model.setItems({});
        QCOMPARE(model.rowCount(), 0);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(ReviewWorkspaceTest)
#include "tst_reviewworkspace.moc"
