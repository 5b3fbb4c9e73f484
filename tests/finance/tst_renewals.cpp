/*
 * Tests the renewal agenda and the layout shared by both finance pages. RenewalAgenda is built
 * from library data, a period, a fixed now and the São Paulo calendar, and is checked for its
 * order and month groups, its day-based overdue and projection limits, its cost estimates and
 * forecast totals, and the copies and calendar text it exports. RenewalAgendaModel and
 * RenewalsView are then driven through rows, pickers, menus and sheets. Scripted message and file
 * dialogs are installed for the whole run and cleared before each test, so exports get a path and
 * failures an answer without anyone at the screen. The layout cases read painted text rectangles
 * to check margins, elision and centring.
 */
#include "FinanceTestSupport.h"
#include "FixedClock.h"
#include "LibraryRecords.h"
#include "LivePaletteSwitch.h"
#include "PaintedContrast.h"
#include "core/LibraryStore.h"
#include "core/RenewalCalendar.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "finance/CurrencySummaryView.h"
#include "finance/FinanceSheet.h"
#include "finance/PaymentsView.h"
#include "finance/RenewalAgenda.h"
#include "finance/RenewalAgendaModel.h"
#include "finance/RenewalsView.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/FileDialog.h"
#include "shell/MessageDialog.h"
#include "shell/WorkspaceNavigation.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The test's present is mid-afternoon, so expiries earlier the same day fall before it in time yet
// still belong to today.
const Instant now = saoPaulo(2026, 12, 14, 15);

// A missing expiry makes the domain undated; the provider is optional.
OwnedDomain domain(const QString& name, std::optional<Instant> expiry, const QString& provider = {})
{
    OwnedDomain d;
    d.name = name;
    d.expiry = expiry;
    d.provider = provider;
    return d;
}

// years, when given, is stored as coveredYearsOverride; the export test passes 3 so that a 300 BRL
// payment yields 100 a year.
Payment payment(const OwnedDomain& d, const char* amount, const QString& currency, Instant paidAt,
                Instant newExpiry, std::optional<qint64> years = std::nullopt)
{
    Payment p;
    p.domainID = d.id;
    p.domainName = d.name;
    p.amount = dec(amount);
    p.currency = currency;
    p.paidAt = paidAt;
    p.newExpiry = newExpiry;
    p.coveredYearsOverride = years;
    return p;
}

QStringList names(const QList<OwnedDomain>& domains)
{
    QStringList out;
    for (const OwnedDomain& d : domains)
        out.append(d.name);
    return out;
}

// The agenda ("agenda") or the payment history, shown 900 by 600.
std::unique_ptr<QWidget> financePage(const QString& page, LibraryStore& store,
                                     WorkspaceNavigation& navigation)
{
    // Any page name other than "agenda" gives the payments view; the page is returned shown but
    // perhaps not yet exposed, so callers wait before measuring.
    std::unique_ptr<QWidget> shown;
    if (page == QLatin1String("agenda"))
        shown = std::make_unique<RenewalsView>(store, navigation, RenewalPeriod::all);
    else
        shown = std::make_unique<PaymentsView>(store, navigation);
    shown->resize(900, 600);
    shown->show();
    return shown;
}

Calendar calendar()
{
    return Calendar(QByteArray("America/Sao_Paulo"));
}

} // namespace

// The clock and the scripted dialogs are members, so they last for the whole run; each slot is one
// test case.
class RenewalsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Installing the scripted dialogs lets tests choose the answers and read back what was
        // shown, so no modal window waits for a person.
        MessageDialog::install(&m_alerts);
        FileDialog::install(&m_files);
    }
    void cleanupTestCase()
    {
        // The hooks are cleared before the members they point at are destroyed.
        MessageDialog::install(nullptr);
        FileDialog::install(nullptr);
    }
    void init()
    {
        // Recorded alerts and preset file answers from one test must not carry into the next.
        m_alerts.shown.clear();
        m_files = {};
    }

    // Sheets tied to a domain or a payment carry a prefix and the uppercase UUID without braces,
    // so the same domain or payment always gives the same id. The new-domain and chooser sheets
    // have fixed ids.
    void sheetIdentity()
    {
        const OwnedDomain d = domain("a.com", {});
        Payment p;
        QCOMPARE(FinanceSheet::record(d).id(),
                 QStringLiteral("record-") + d.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(FinanceSheet::domain(d).id(),
                 QStringLiteral("domain-") + d.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(FinanceSheet::correct(p).id(),
                 QStringLiteral("correct-") + p.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(FinanceSheet::newDomain().id(), QStringLiteral("new-domain"));
        QCOMPARE(FinanceSheet::choose().id(), QStringLiteral("choose"));
    }

    // Each row gives domains, a period, the expected domain order and the month group labels
    // heading them. Equal instants are ordered by name, comparing numbers by value and ignoring
    // case, so site2 precedes Site10. Within a day the earlier hour leads. One month in two years
    // makes two groups. Undated domains come last in their own group. The unknown period keeps
    // only the undated domains, by name.
    void agendaOrder_data()
    {
        QTest::addColumn<QList<OwnedDomain>>("domains");
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("groups");
        // All three domains in the first row expire at this one instant, so only the name rule
        // orders them.
        const Instant day = saoPaulo(2027, 2, 3, 9);
        QTest::newRow("equal instants by name, digits by value, case ignored")
            << QList<OwnedDomain>{domain("Site10.com", day), domain("site2.com", day), domain("b.com", day)}
            << int(RenewalPeriod::all) << QStringList{"b.com", "site2.com", "Site10.com"}
            << QStringList{"Fevereiro de 2027"};
        QTest::newRow("same day, earlier time first")
            << QList<OwnedDomain>{domain("a.com", saoPaulo(2027, 2, 3, 18)),
                                  domain("z.com", saoPaulo(2027, 2, 3, 8))}
            << int(RenewalPeriod::all) << QStringList{"z.com", "a.com"} << QStringList{"Fevereiro de 2027"};
        QTest::newRow("one month in two years, undated last")
            << QList<OwnedDomain>{domain("late.com", saoPaulo(2028, 3, 1)), domain("none.com", {}),
                                  domain("early.com", saoPaulo(2027, 3, 31))}
            << int(RenewalPeriod::all) << QStringList{"early.com", "late.com", "none.com"}
            << QStringList{"Março de 2027", "Março de 2028", "Sem vencimento informado"};
        QTest::newRow("Sem data: one section")
            << QList<OwnedDomain>{domain("b.com", {}), domain("a.com", {}), domain("dated.com", day)}
            << int(RenewalPeriod::unknown) << QStringList{"a.com", "b.com"}
            << QStringList{"Sem vencimento informado"};
        QTest::newRow("empty") << QList<OwnedDomain>{} << int(RenewalPeriod::all) << QStringList{}
                               << QStringList{};
    }

    void agendaOrder()
    {
        QFETCH(QList<OwnedDomain>, domains);
        QFETCH(int, period);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, groups);
        // The agenda takes all its inputs at construction; ordered() lists the domains without
        // headers and groups() gives the header labels.
        const RenewalAgenda agenda(libraryOf(domains), RenewalPeriod(period), now, calendar());
        QCOMPARE(names(agenda.ordered()), expected);
        QStringList labels;
        for (const auto& g : agenda.groups())
            labels.append(g.label);
        QCOMPARE(labels, groups);
    }

    // Overdue is decided by day in the zone, not by instant. An expiry at 00:30 today, hours
    // before now, is not overdue and is inside the 30-day period, while 23:00 yesterday is
    // overdue. The projection reaches through the same calendar day a year on, at any hour, and
    // excludes the day after.
    void daysAroundToday_data()
    {
        QTest::addColumn<Instant>("expiry");
        QTest::addColumn<bool>("projected");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<bool>("in30");
        QTest::newRow("today, early") << saoPaulo(2026, 12, 14, 0, 30) << true << false << true;
        QTest::newRow("yesterday") << saoPaulo(2026, 12, 13, 23) << false << true << false;
        QTest::newRow("a year ahead") << saoPaulo(2027, 12, 14, 22) << true << false << false;
        QTest::newRow("a year and a day ahead") << saoPaulo(2027, 12, 15, 1) << false << false << false;
    }

    // Three agendas over one library, for the all, overdue and next-30-days periods, each checked
    // for whether it holds the one domain.
    void daysAroundToday()
    {
        QFETCH(Instant, expiry);
        QFETCH(bool, projected);
        QFETCH(bool, overdue);
        QFETCH(bool, in30);
        const OwnedDomain d = domain("a.com", expiry);
        const LibraryData library = libraryOf({d});
        const RenewalAgenda all(library, RenewalPeriod::all, now, calendar());
        QCOMPARE(all.projection().size(), projected ? 1 : 0);
        QCOMPARE(all.overdue(d), overdue);
        QCOMPARE(RenewalAgenda(library, RenewalPeriod::overdue, now, calendar()).ordered().size(),
                 overdue ? 1 : 0);
        QCOMPARE(RenewalAgenda(library, RenewalPeriod::next30, now, calendar()).ordered().size(),
                 in30 ? 1 : 0);
    }

    // Window precomputes a period's bounds once; it must answer exactly as the direct
    // RenewalPeriods::includes, for the undated case and for every sampled instant of every
    // period.
    void periodWindowMatchesTheDayCount()
    {
        // Every six hours from two days back to past a year ahead, across the zone's day starts.
        const Calendar zone = calendar();
        for (const RenewalPeriod period : RenewalPeriods::allCases()) {
            const RenewalPeriods::Window window(period, now, zone);
            QCOMPARE(window.includes(std::nullopt),
                     RenewalPeriods::includes(period, std::nullopt, now, zone));
            for (int step = -8; step < 4 * 400; ++step) {
                // Step -8 is two days before today's start and 4 * 400 steps reach 400 days ahead;
                // the added second puts each sample just after a six-hour mark, so day starts are
                // crossed rather than landed on.
                const Instant expiry = saoPaulo(2026, 12, 14, 0).addingSeconds(6 * 3600.0 * step + 1);
                QCOMPARE(window.includes(expiry), RenewalPeriods::includes(period, expiry, now, zone));
            }
        }
    }

    // paid.com is estimated from its payment: 100 BRL for the two years between paying and the new
    // expiry, or 50 BRL a year, instead of its own 999 EUR. dollars.com has only its annual cost
    // and adds 12.5 USD. nocost.com has neither, and future.com's payment is dated after now and
    // unused, so both count as without cost. The projection holds all four domains although the
    // period is overdue.
    void forecast()
    {
        const OwnedDomain paid = [] {
            OwnedDomain d = domain("paid.com", saoPaulo(2027, 5, 1));
            d.annualCost = dec("999");
            d.currency = QStringLiteral("EUR");
            return d;
        }();
        OwnedDomain dollars = domain("dollars.com", saoPaulo(2027, 1, 10));
        dollars.annualCost = dec("12.5");
        dollars.currency = QStringLiteral("USD");
        const OwnedDomain noCost = domain("nocost.com", saoPaulo(2027, 2, 1));
        const OwnedDomain later = domain("future.com", saoPaulo(2027, 3, 1));
        const QList<Payment> payments{
            payment(paid, "100", "BRL", saoPaulo(2025, 5, 1), saoPaulo(2027, 5, 1)),
            // Dated after today: not used yet, so the domain counts as without cost.
            payment(later, "40", "BRL", saoPaulo(2026, 12, 20), saoPaulo(2028, 3, 1)),
        };
        const RenewalAgenda agenda(libraryOf({paid, dollars, noCost, later}, payments),
                                   RenewalPeriod::overdue, now, calendar());
        const auto estimate = agenda.estimate(paid);
        QVERIFY(estimate);
        QCOMPARE(estimate->currency, QStringLiteral("BRL"));
        QCOMPARE(estimate->amount, dec("50"));
        QCOMPARE(agenda.forecastTotals(),
                 (QList<FinanceFormat::CurrencyAmount>{{"BRL", dec("50")}, {"USD", dec("12.5")}}));
        QCOMPARE(agenda.projection().size(), 4);
        QCOMPARE(agenda.projectedCaption(), QStringLiteral("renovações previstas"));
        QCOMPARE(agenda.withoutCostText(), QStringLiteral("2 domínios sem custo informado"));

        // With one domain the caption and the without-cost text take the singular.
        const RenewalAgenda one(libraryOf({noCost}), RenewalPeriod::all, now, calendar());
        QCOMPARE(one.withoutCostText(), QStringLiteral("1 domínio sem custo informado"));
        QCOMPARE(one.projectedCaption(), QStringLiteral("renovação prevista"));

        // An empty library reports itself empty, has no totals and no without-cost text, and keeps
        // the plural caption for zero.
        const RenewalAgenda empty(LibraryData{}, RenewalPeriod::all, now, calendar());
        QVERIFY(empty.libraryEmpty());
        QVERIFY(empty.forecastTotals().isEmpty());
        QCOMPARE(empty.projectedCaption(), QStringLiteral("renovações previstas"));
        QCOMPARE(empty.withoutCostText(), std::nullopt);
    }

    // The library holds one overdue domain, one undated domain and one due at 00:10 today. All
    // periods and the next 30 days can export, the latter because today's domain counts although
    // its hour has passed. The overdue and undated periods cannot, so an overdue or undated domain
    // alone does not enable export.
    void exportEnablement_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Todos") << int(RenewalPeriod::all) << true;
        QTest::newRow("Vencidos") << int(RenewalPeriod::overdue) << false;
        QTest::newRow("Sem data") << int(RenewalPeriod::unknown) << false;
        QTest::newRow("Em 30 dias: today counts") << int(RenewalPeriod::next30) << true;
    }

    void exportEnablement()
    {
        QFETCH(int, period);
        QFETCH(bool, enabled);
        const LibraryData library =
            libraryOf({domain("old.com", saoPaulo(2026, 12, 1)), domain("none.com", {}),
                       domain("today.com", saoPaulo(2026, 12, 14, 0, 10))});
        QCOMPARE(RenewalAgenda(library, RenewalPeriod(period), now, calendar()).canExport(), enabled);
        // An empty library cannot export even with all periods selected.
        QVERIFY(!RenewalAgenda(LibraryData{}, RenewalPeriod::all, now, calendar()).canExport());
    }

    // Exported copies replace a domain's cost with the agenda's estimate: paid.com paid 300 BRL
    // for an overridden 3 years, so its copy carries 100 BRL instead of its own 10 USD. own.com
    // has no payment and keeps its 40, and none.com keeps no cost. Copies follow agenda order,
    // with the overdue own.com first and the undated domain last.
    void exportCopiesCarryTheEstimate()
    {
        OwnedDomain paid = domain("paid.com", saoPaulo(2027, 1, 20), QStringLiteral("Registro.br"));
        paid.annualCost = dec("10");
        paid.currency = QStringLiteral("USD");
        OwnedDomain own = domain("own.com", saoPaulo(2026, 11, 2));
        own.annualCost = dec("40");
        const OwnedDomain none = domain("none.com", {});
        const QList<Payment> payments{
            payment(paid, "300", "BRL", saoPaulo(2024, 1, 20), saoPaulo(2027, 1, 20), 3)};
        const RenewalAgenda agenda(libraryOf({none, paid, own}, payments), RenewalPeriod::all, now,
                                   calendar());
        const QList<OwnedDomain> copies = agenda.exportCopies();
        QCOMPARE(names(copies), (QStringList{"own.com", "paid.com", "none.com"}));
        QCOMPARE(copies.at(1).annualCost, dec("100"));
        QCOMPARE(copies.at(1).currency, QStringLiteral("BRL"));
        QCOMPARE(copies.at(0).annualCost, dec("40"));
        QCOMPARE(copies.at(2).annualCost, std::nullopt);

        // The document's bytes must be exactly the UTF-8 of the calendar text built with reminders
        // 15 days before. Only paid.com yields an event; the overdue and the undated domain give
        // none. Its cost appears with the BRL symbol taken from the estimate.
        const CalendarDocument document = RenewalAgenda::calendar(copies, 15, now, calendar());
        const QString text = RenewalCalendar::contents(copies, 15, now, calendar());
        QCOMPARE(document.data, text.toUtf8());
        QVERIFY(!document.data.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(document.data.count("BEGIN:VEVENT"), 1);
        QVERIFY(text.contains(QStringLiteral("paid.com")));
        QVERIFY(text.contains(QStringLiteral("R$")));
    }

    // Rows interleave month headers with domain rows: December header, b.com, January header,
    // a.com, the undated header, c.com, six in all. A domain row carries its overdue state, badge
    // day and month, cost text, a portal link that depends on its provider text, and its action
    // label. The label is Definir data when undated and Registrar pagamento when dated.
    void model()
    {
        OwnedDomain linked = domain("a.com", saoPaulo(2027, 1, 5), QStringLiteral("Registro.br"));
        const OwnedDomain unlinked = domain("b.com", saoPaulo(2026, 12, 1), QStringLiteral("Loja do Zé"));
        const OwnedDomain bare = domain("c.com", {});
        LibraryStore store(std::nullopt, libraryOf({linked, unlinked, bare}), true);
        RenewalAgendaModel model(store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // setAgenda replaces the whole content; the tester checks the model announces that
        // consistently, and the overdue agenda leaves one header and one row.
        model.setAgenda(RenewalAgenda(store.data(), RenewalPeriod::all, now, calendar()));
        QCOMPARE(model.rowCount(), 6);
        QVERIFY(model.index(0).data(RenewalAgendaModel::HeaderRole).toBool());
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("Dezembro de 2026"));
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("b.com"));
        QVERIFY(model.index(1).data(RenewalAgendaModel::OverdueRole).toBool());
        QCOMPARE(model.index(1).data(RenewalAgendaModel::PortalRole).toString(), QString());
        QCOMPARE(model.index(1).data(RenewalAgendaModel::BadgeDayRole).toString(), QStringLiteral("1"));
        QCOMPARE(model.index(1).data(RenewalAgendaModel::BadgeMonthRole).toString(), QStringLiteral("DEZ."));
        QCOMPARE(model.index(1).data(RenewalAgendaModel::CostRole).toString(),
                 QStringLiteral("Sem custo informado"));
        QCOMPARE(model.index(3).data().toString(), QStringLiteral("a.com"));
        QVERIFY(!model.index(3).data(RenewalAgendaModel::PortalRole).toString().isEmpty());
        QCOMPARE(model.index(5).data(RenewalAgendaModel::ActionRole).toString(),
                 QStringLiteral("Definir data"));
        QCOMPARE(model.index(3).data(RenewalAgendaModel::ActionRole).toString(),
                 QStringLiteral("Registrar pagamento"));
        model.setAgenda(RenewalAgenda(store.data(), RenewalPeriod::overdue, now, calendar()));
        QCOMPARE(model.rowCount(), 2);
    }

    // Labels share one row while they fit, spaced by rowSpacing, and wrap at one pixel below the
    // preferred width, spaced by lineSpacing. The extra one is subtracted because QRect right()
    // and bottom() are the last pixel inside. A narrower width needs more height.
    void currencySummaryWraps()
    {
        CurrencySummaryView view;
        view.setTotals({{"BRL", dec("1234.5")}, {"USD", dec("12")}});
        QCOMPARE(view.labels().size(), 2);
        // The accessible name writes the amount with a decimal comma and puts the currency code
        // after it.
        QCOMPARE(view.labels().at(0)->accessibleName(), QStringLiteral("1234,5 BRL"));
        view.resize(view.sizeHint());
        view.show();
        QVERIFY(view.inOneRow());
        QCOMPARE(view.labels().at(1)->x() - view.labels().at(0)->geometry().right() - 1,
                 CurrencySummaryView::rowSpacing);
        view.resize(view.sizeHint().width() - 1, 200);
        QVERIFY(!view.inOneRow());
        QCOMPARE(view.labels().at(1)->y() - view.labels().at(0)->geometry().bottom() - 1,
                 CurrencySummaryView::lineSpacing);
        QVERIFY(view.heightForWidth(10) > view.heightForWidth(1000));
    }

    // An empty library shows the empty agenda with a zero count, a disabled export and an action
    // to add a domain. When domains exist but none falls in the next 30 days, the empty state
    // instead offers to widen the period, and its action returns the picker to all.
    void pageEmptyStatesAndPeriod()
    {
        LibraryStore empty(std::nullopt, {}, true);
        WorkspaceNavigation navigation;
        {
            RenewalsView page(empty, navigation, RenewalPeriod::all);
            auto* state = page.findChild<EmptyStateWidget*>(QStringLiteral("agendaEmpty"));
            QCOMPARE(state->titleLabel()->text(), QStringLiteral("Agenda vazia"));
            QCOMPARE(page.findChild<QLabel*>(QStringLiteral("projectedCount"))->text(), QStringLiteral("0"));
            QVERIFY(!page.findChild<QToolButton*>(QStringLiteral("exportCalendar"))->isEnabled());
            auto* add = page.findChild<QPushButton*>(QStringLiteral("emptyAction"));
            QCOMPARE(add->text(), QStringLiteral("Adicionar domínio"));
            add->click();
            QVERIFY(qobject_cast<DomainEditor*>(page.sheet()));
            page.sheet()->reject();
        }
        LibraryStore store(std::nullopt,
                           libraryOf({domain("far.com", saoPaulo(2028, 6, 1)), domain("nd.com", {})}), true);
        RenewalsView page(store, navigation, RenewalPeriod::next30);
        auto* picker = page.findChild<QComboBox*>(QStringLiteral("period"));
        // Six periods, with index 5 selecting the unknown period.
        QCOMPARE(picker->count(), 6);
        QCOMPARE(picker->currentText(), QStringLiteral("Em 30 dias"));
        auto* state = page.findChild<EmptyStateWidget*>(QStringLiteral("agendaEmpty"));
        QCOMPARE(state->titleLabel()->text(), QStringLiteral("Nenhum vencimento neste período"));
        page.findChild<QPushButton*>(QStringLiteral("emptyAction"))->click();
        QCOMPARE(picker->currentText(), QStringLiteral("Todos"));
        // Four rows: a month header and a row for the dated domain, and the undated header and its
        // row.
        QCOMPARE(page.model().rowCount(), 4);
        picker->setCurrentIndex(5);
        QCOMPARE(page.period(), RenewalPeriod::unknown);
        QCOMPARE(page.model().rowCount(), 2);

        // The undated row's button sets a date; its context menu records a payment all the same.
        page.activate(1);
        // On an undated row the activation sets a date, so the domain editor opens.
        QVERIFY(qobject_cast<DomainEditor*>(page.sheet()));
        page.sheet()->reject();
        // The wait lets the page clear its sheet before the menu opens another.
        QTRY_VERIFY(!page.sheet());
        // The caller owns the returned menu, hence the unique_ptr; its first entry records a
        // payment even for the undated row.
        std::unique_ptr<QMenu> menu(page.contextMenu(1));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Registrar pagamento"));
        menu->actions().at(0)->trigger();
        QVERIFY(qobject_cast<PaymentSheetDialog*>(page.sheet()));
        page.sheet()->reject();
    }

    void exportWritesAndFails()
    {
        QTemporaryDir dir;
        LibraryStore store(std::nullopt,
                           libraryOf({domain("old.com", saoPaulo(2026, 1, 1)),
                                      domain("next.com", saoPaulo(2027, 1, 9)), domain("none.com", {})}),
                           true);
        WorkspaceNavigation navigation;
        RenewalsView page(store, navigation, RenewalPeriod::all);
        auto* button = page.findChild<QToolButton*>(QStringLiteral("exportCalendar"));
        QVERIFY(button->isEnabled());
        // The export button's menu offers three reminder choices; the middle one reminds 15 days
        // before.
        const QList<QAction*> items = button->menu()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(1)->text(), QStringLiteral("Lembrar 15 dias antes"));

        const QString path = dir.filePath(QStringLiteral("agenda.ics"));
        // The scripted file dialog answers the next save request with this path and records the
        // name it was offered.
        m_files.setNextFileName(path);
        items.at(1)->trigger();
        QCOMPARE(m_files.lastProposedName, QStringLiteral("Renovações Kestrivane.ics"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file holds exactly the document the page built, with its 15-day trigger, and a
        // successful export raises no alert.
        QCOMPARE(written.readAll(), page.calendarDocument()->data);
        QVERIFY(page.calendarDocument()->data.contains("TRIGGER:-P15D"));
        QVERIFY(m_alerts.shown.isEmpty());

        // A folder that refuses writing: the alert, then a new export starts at once. With rights that
        // ignore folder permissions, a "folder" that is a plain file fails as really.
        QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        // Read and enter only, so creating a file inside should fail.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        // If the process can write there anyway, the file exported above is used as the folder,
        // since no path can be created beneath a plain file.
        if (QFile probe(locked + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
            locked = path;
        }
        m_files.setNextFileName(locked + QStringLiteral("/agenda.ics"));
        // The scripted alert is answered with OK.
        m_alerts.setNextButton(QStringLiteral("OK"));
        // The failing export uses the first menu entry. It must show exactly one alert that names
        // the file and has a single button, and leave no file behind.
        items.at(0)->trigger();
        QCOMPARE(m_alerts.shown.size(), 1);
        QCOMPARE(m_alerts.shown.at(0).title, QStringLiteral("Falha ao exportar calendário"));
        QVERIFY(m_alerts.shown.at(0).text.contains(QStringLiteral("agenda.ics")));
        QCOMPARE(m_alerts.shown.at(0).buttons.size(), 1);
        QVERIFY(!QFile::exists(locked + QStringLiteral("/agenda.ics")));
        m_files.setNextFileName(dir.filePath(QStringLiteral("again.ics")));
        // Right after the failure another export writes normally, so a failed export leaves
        // nothing that blocks the next.
        items.at(2)->trigger();
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("again.ics"))));
        // Write permission is restored so the temporary directory can be removed at the end.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The lists stand at the page's margins, as the header and the card above them: the rows' buttons end
    // where the card ends.
    void listsKeepThePageMargins_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("card");
        QTest::newRow("renewals") << QStringLiteral("agenda") << QStringLiteral("forecast");
        QTest::newRow("payments") << QStringLiteral("payments") << QStringLiteral("totals");
    }
    // Both rectangles are mapped into the page's coordinates. The card starts 28 pixels from the
    // page edge, the list shares both its edges, and the last row's top-right corner, mapped from
    // the viewport, must not pass the card.
    void listsKeepThePageMargins()
    {
        QFETCH(QString, page);
        QFETCH(QString, card);
        const OwnedDomain next = domain("next.com", saoPaulo(2027, 1, 9), QStringLiteral("Porkbun"));
        LibraryStore store(
            std::nullopt,
            libraryOf({next}, {payment(next, "40", "BRL", saoPaulo(2026, 1, 9), saoPaulo(2027, 1, 9))}),
            true);
        WorkspaceNavigation navigation;
        const std::unique_ptr<QWidget> shown = financePage(page, store, navigation);
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const auto* list = shown->findChild<QListView*>(page);
        const auto* box = shown->findChild<QWidget*>(card);
        QVERIFY(list->isVisible() && box->isVisible());
        const QRect listRect(list->mapTo(shown.get(), QPoint()), list->size());
        const QRect boxRect(box->mapTo(shown.get(), QPoint()), box->size());
        QCOMPARE(boxRect.left(), 28);
        QCOMPARE(listRect.left(), boxRect.left());
        QCOMPARE(listRect.right(), boxRect.right());
        const QRect row = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
        QVERIFY(list->viewport()->mapTo(shown.get(), row.topRight()).x() <= boxRect.right());
    }

    // The widths bracket the provider's room: at 500 the long provider is cut, while at 900 even
    // it is drawn whole.
    void aRowKeepsItsMarks_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("elided");
        QTest::newRow("narrow") << QStringLiteral("Amazon Route 53") << 500 << true;
        QTest::newRow("wide") << QStringLiteral("Registro.br") << 900 << false;
        QTest::newRow("wide, long provider") << QStringLiteral("Amazon Route 53") << 900 << false;
    }

    // One empty library per page type.
    void emptyListsKeepThePageMargins_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("renewals") << QStringLiteral("agenda");
        QTest::newRow("payments") << QStringLiteral("payments");
    }

    // Without rows, the line above the empty state stands at the page's side margins, as the list would.
    void emptyListsKeepThePageMargins()
    {
        QFETCH(QString, page);
        LibraryStore store(std::nullopt, LibraryData(), true);
        WorkspaceNavigation navigation;
        const std::unique_ptr<QWidget> shown = financePage(page, store, navigation);
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QList<QRect> lines;
        const QList<QFrame*> frames = shown->findChildren<QFrame*>();
        for (const QFrame* frame : frames)
            if (frame->isVisible() && frame->frameShape() == QFrame::HLine)
                lines << QRect(frame->mapTo(shown.get(), QPoint()), frame->size());
        // Exactly one visible horizontal line, inset 28 pixels on both sides; right() is the last
        // pixel, hence width - 1 - 28.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().left(), 28);
        QCOMPARE(lines.first().right(), shown->width() - 1 - 28);
    }

    // A provider is drawn whole where it has room, and in a narrow window gives way to the marks after it
    // (its dashboard, automatic renewal, overdue): "Vencido" is drawn whole, before the cost.
    void aRowKeepsItsMarks()
    {
        QFETCH(QString, provider);
        QFETCH(int, width);
        QFETCH(bool, elided);
        // The expiry lies years back, so the row is overdue; automatic renewal and a provider with
        // a dashboard link add the other marks.
        OwnedDomain late = domain("atrasado.com.br", saoPaulo(2020, 3, 1), provider);
        late.autoRenew = true;
        late.annualCost = dec("149");
        LibraryStore store(std::nullopt, libraryOf({late}), true);
        WorkspaceNavigation navigation;
        RenewalsView page(store, navigation, RenewalPeriod::all);
        page.resize(width, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* list = page.findChild<QListView*>(QStringLiteral("agenda"));
        // Row 0 is the month header, so the domain is row 1.
        const QModelIndex row = page.model().index(1);
        QVERIFY(row.data(RenewalAgendaModel::OverdueRole).toBool());
        QVERIFY(!row.data(RenewalAgendaModel::PortalRole).toString().isEmpty());
        const QRect rect = list->visualRect(row);
        QList<PaintedContrast::Mark> marks;
        // PaintedContrast::marks lists each text painted in the viewport with its rectangle; only
        // marks centred in this row are kept.
        for (const PaintedContrast::Mark& mark : PaintedContrast::marks(list->viewport()))
            if (rect.contains(mark.rect.center().toPoint()))
                marks << mark;
        const auto find = [&marks](const QString& what) {
            const auto found =
                std::find_if(marks.cbegin(), marks.cend(),
                             [&what](const PaintedContrast::Mark& m) { return m.what == what; });
            // A missing mark gives a null rectangle, which the checks below reject.
            return found == marks.cend() ? QRectF() : found->rect;
        };
        const QRectF name = find(late.name);
        const QRectF cost = find(row.data(RenewalAgendaModel::CostRole).toString());
        QVERIFY(!name.isNull() && !cost.isNull());
        // The line under the name.
        QStringList detail;
        // The detail line is every mark starting at or right of the name, below it and left of the
        // cost. It must hold exactly two marks, the provider and Vencido, each ending before the
        // cost.
        for (const PaintedContrast::Mark& mark : std::as_const(marks)) {
            if (mark.rect.left() < name.left() || mark.rect.top() < name.bottom() ||
                mark.rect.left() >= cost.left())
                continue;
            detail << mark.what;
            QVERIFY2(mark.rect.right() < cost.left(), qPrintable(mark.what));
        }
        QCOMPARE(detail.size(), 2);
        // When elided, the provider ends with an ellipsis yet keeps more than three characters.
        if (elided)
            QVERIFY2(detail.first().endsWith(u'…') && detail.first().size() > 3, qPrintable(detail.first()));
        else
            QCOMPARE(detail.first(), provider);
        QCOMPARE(detail.last(), QStringLiteral("Vencido"));
    }

    // The dated row's button records a payment; the undated row's button sets a date.
    void aNameAloneIsCentred_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("action");
        QTest::newRow("dated") << true << QStringLiteral("Registrar pagamento");
        QTest::newRow("undated") << false << QStringLiteral("Definir data");
    }

    // A row with nothing under the name (no provider, no automatic renewal, not overdue): the name stands
    // at the row's middle, level with its date or symbol and its button.
    void aNameAloneIsCentred()
    {
        QFETCH(bool, dated);
        QFETCH(QString, action);
        OwnedDomain alone =
            domain("lojavirtual.com.br", dated ? std::optional(saoPaulo(2027, 3, 5)) : std::nullopt);
        alone.annualCost = dec("12345.67");
        LibraryStore store(std::nullopt, libraryOf({alone}), true);
        WorkspaceNavigation navigation;
        RenewalsView page(store, navigation, RenewalPeriod::all);
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* list = page.findChild<QListView*>(QStringLiteral("agenda"));
        const QRect row = list->visualRect(page.model().index(1));
        QRectF name;
        QRectF button;
        // Only marks centred inside the row count, and the name and the button label are picked
        // out by their text.
        for (const PaintedContrast::Mark& mark : PaintedContrast::marks(list->viewport())) {
            if (!row.contains(mark.rect.center().toPoint()))
                continue;
            if (mark.what == alone.name)
                name = mark.rect;
            else if (mark.what == action)
                button = mark.rect;
        }
        QVERIFY(!name.isNull() && !button.isNull());
        // The name's centre must lie within one pixel of the row's middle and of the button's
        // centre.
        const double middle = row.top() + row.height() / 2.0;
        QVERIFY2(std::abs(name.center().y() - middle) <= 1,
                 qPrintable(QStringLiteral("%1 against %2").arg(name.center().y()).arg(middle)));
        QVERIFY2(std::abs(name.center().y() - button.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1 against %2").arg(name.center().y()).arg(button.center().y())));
    }

    // On a dated row, Return runs the row's action and opens the payment sheet; row 1 is used
    // because row 0 is the month header.
    void returnOpensTheRowAction()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("next.com", saoPaulo(2027, 1, 9))}), true);
        WorkspaceNavigation navigation;
        RenewalsView page(store, navigation, RenewalPeriod::all);
        page.resize(800, 600);
        page.show();
        auto* list = page.findChild<QListView*>(QStringLiteral("agenda"));
        list->setCurrentIndex(page.model().index(1));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(qobject_cast<PaymentSheetDialog*>(page.sheet()));
        page.sheet()->reject();
    }

    // The desktop switching to dark while the page is shown: the export symbol takes the new ink.
    void exportSymbolFollowsALiveSwitch()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("next.com", saoPaulo(2027, 1, 9))}), true);
        WorkspaceNavigation navigation;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The page is a child of a plain window; the switch object turns the palette dark for as
        // long as it exists, and the icon must follow without the page being reopened.
        auto* page = new RenewalsView(store, navigation, RenewalPeriod::all, &window);
        layout->addWidget(page);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* exportButton = page->findChild<QToolButton*>(QStringLiteral("exportCalendar"));
        QVERIFY(!LivePaletteSwitch::tintedWith(exportButton->icon(), LivePaletteSwitch::text));
        const LivePaletteSwitch dark;
        QVERIFY(LivePaletteSwitch::tintedWith(exportButton->icon(), LivePaletteSwitch::text));
    }

private:
    // Pins now and the zone for every slot of the run.
    const FixedClock m_clock{now, calendar()};
    // Records each alert shown and answers it with a preset button.
    ScriptedMessageDialog m_alerts;
    // Answers save requests with a preset path and keeps the file name that was proposed.
    ScriptedFileDialog m_files;
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(RenewalsTest)
#include "tst_renewals.moc"
