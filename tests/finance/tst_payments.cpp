/*
 * Tests the payment history in three layers: the PaymentHistory functions, the
 * PaymentHistory::Index with its model, and the PaymentsView page. The functions list the years,
 * filter by year and search text, total per currency, and word the row and empty-state texts. The
 * index is shared with the model and computes coverage across all its payments. The page is driven
 * through its widgets, shortcuts and sheets. Every case uses a FixedClock and a calendar pinned to
 * the São Paulo zone, so year boundaries and day starts do not depend on the machine. A seeded
 * randomized check compares the index with plainFiltered, a direct restatement of the filter rule,
 * over histories with unusual case folding, repeated instants and mixed currency spellings.
 */
#include "FinanceTestSupport.h"
#include "FixedClock.h"
#include "LibraryRecords.h"
#include "LivePaletteSwitch.h"
#include "StoreWrites.h"
#include "core/AnnualDomainCosts.h"
#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "entry/ChoosePaymentDomainView.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "finance/PaymentHistory.h"
#include "finance/PaymentHistoryModel.h"
#include "finance/PaymentsView.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/WorkspaceNavigation.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <random>

namespace {

// The zone is fixed so that the year or day a payment falls in is the same on any machine; a
// late-evening instant here is already the next day in UTC.
Calendar calendar()
{
    return Calendar(QByteArray("America/Sao_Paulo"));
}

// Only the name is set; every other field keeps its default.
OwnedDomain domain(const QString& name)
{
    OwnedDomain d;
    d.name = name;
    return d;
}

// Builds a payment renewed for one calendar year in the fixed zone, with the amount parsed from
// text by dec so tests can write exact decimals.
Payment payment(const QString& name, Instant paidAt, const char* amount = "40",
                const QString& currency = "BRL", const QString& provider = {}, const QString& notes = {},
                QUuid domainID = {})
{
    Payment p;
    // Without a domainID each payment gets a fresh one, so unrelated payments never share a
    // domain; tests that link payments to one domain pass its id.
    p.domainID = domainID.isNull() ? Uuids::create() : domainID;
    p.domainName = name;
    p.provider = provider;
    p.notes = notes;
    p.amount = dec(amount);
    p.currency = currency;
    p.paidAt = paidAt;
    p.newExpiry = calendar().addingYears(paidAt, 1).value();
    return p;
}

// Reduces payments to their domain names so that membership and order can be compared in one
// QCOMPARE.
QStringList names(const QList<Payment>& payments)
{
    QStringList out;
    for (const Payment& p : payments)
        out.append(p.domainName);
    return out;
}

// The payments shown, worked out plainly from the rule: for the generated histories below.
QList<Payment> plainFiltered(const QList<Payment>& payments, const PaymentHistory::Filters& filters,
                             const Calendar& cal)
{
    // A payment is dropped when a year is set and its paid instant falls in another year of cal's
    // zone. It is also dropped when a non-empty query appears, ignoring case, in none of name,
    // provider or notes. An empty query keeps every payment.
    QList<Payment> kept;
    for (const Payment& p : payments) {
        if (filters.year && cal.components(p.paidAt).year != *filters.year)
            continue;
        if (!filters.query.isEmpty() && !p.domainName.contains(filters.query, Qt::CaseInsensitive) &&
            !p.provider.contains(filters.query, Qt::CaseInsensitive) &&
            !p.notes.contains(filters.query, Qt::CaseInsensitive))
            continue;
        kept.append(p);
    }
    // Newest first by raw seconds; stable_sort keeps payments with the same instant in their input
    // order, the tie rule the search rows expect (tie1.com before tie2.com).
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Payment& a, const Payment& b) { return a.paidAt.seconds > b.paidAt.seconds; });
    return kept;
}

// A short text of letters whose case folding is unusual: sharp s, long s, Kelvin sign, dotted and
// dotless i, final sigma, accents composed and not, a letter past U+FFFF and lone surrogates.
QString oddText(std::mt19937& random, int maxLength)
{
    // static, so the table is built once; each QStringView points at a string literal that lives
    // for the whole program.
    static const QList<QStringView> pieces = {
        u"a",       u"A",          u"b",          u"B",      u"s",      u"S",      u"k",      u"K",
        u"i",       u"I",          u".",          u" ",      u"1",      u"\u00df", u"\u1e9e", u"\u017f",
        u"\u212a",  u"\u0130",     u"\u0131",     u"\u03c3", u"\u03c2", u"\u03a3", u"\u00e9", u"\u00c9",
        u"e\u0301", u"\U00010400", u"\U00010428", u"\xd801", u"\xdc00", u"\u00b5", u"\u039c", u"\u1fbe"};
    QString text;
    // The length runs from 0 to maxLength inclusive, so empty texts, and thus empty queries, come
    // up too. Because lone surrogates are among the pieces, the result can be ill-formed UTF-16.
    const int length = int(random() % unsigned(maxLength + 1));
    for (int i = 0; i < length; ++i)
        text += pieces[qsizetype(random() % pieces.size())];
    return text;
}

} // namespace

// Each private slot is one test case; the m_clock member pins the current instant and calendar for
// every slot of the run.
class PaymentsTest : public QObject {
    Q_OBJECT

    const FixedClock m_clock{saoPaulo(2026, 12, 14, 15), calendar()};

private slots:
    // Years come back distinct and newest first whatever the input order, and an empty list gives
    // no years; the year filter then keeps only that year's payments, newest first.
    void yearsNewestFirst()
    {
        const QList<Payment> payments{
            payment("a.com", saoPaulo(2024, 3, 1)), payment("b.com", saoPaulo(2026, 1, 1)),
            payment("c.com", saoPaulo(2025, 12, 31, 23, 30)), payment("d.com", saoPaulo(2025, 6, 1))};
        QCOMPARE(PaymentHistory::years(payments, calendar()), (QList<int>{2026, 2025, 2024}));
        QVERIFY(PaymentHistory::years({}, calendar()).isEmpty());
        PaymentHistory::Filters only2025;
        only2025.year = 2025;
        // Late on 31 December is still that year in the user's zone (already the next one in UTC).
        QCOMPARE(names(PaymentHistory::filtered(payments, only2025, calendar())),
                 (QStringList{"c.com", "d.com"}));
    }

    // Every row expects the order search() produces: late.com at 11h, then the two payments
    // sharing 10h in input order, then site.com.br at 9h. The query is used as typed. A leading
    // space must match, because it precedes the accented word in the provider. Spaces alone match
    // nothing. An unaccented spelling does not match the accented one.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty matches all")
            << QString() << QStringList{"late.com", "tie1.com", "tie2.com", "site.com.br"};
        QTest::newRow("capitals ignored, provider") << "REGISTRO" << QStringList{"site.com.br"};
        QTest::newRow("notes") << "NF-0042" << QStringList{"tie2.com"};
        QTest::newRow("untrimmed space is part of the search") << " Zé" << QStringList{"tie1.com"};
        QTest::newRow("accents count") << "Loja do Ze" << QStringList{};
        QTest::newRow("accented") << "loja do zé" << QStringList{"tie1.com"};
        QTest::newRow("spaces only") << "   " << QStringList{};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // tie1.com and tie2.com share this instant, so their relative order comes only from the
        // tie rule.
        const Instant tie = saoPaulo(2026, 5, 5, 10);
        const QList<Payment> payments{
            payment("tie1.com", tie, "10", "BRL", "Loja do Zé"),
            payment("site.com.br", saoPaulo(2026, 5, 5, 9), "10", "BRL", "Registro.br"),
            payment("tie2.com", tie, "10", "BRL", {}, "fatura NF-0042"),
            payment("late.com", saoPaulo(2026, 5, 5, 11)),
        };
        PaymentHistory::Filters filters;
        filters.query = query;
        QCOMPARE(names(PaymentHistory::filtered(payments, filters, calendar())), expected);
    }

    void yearAndSearchCombine()
    {
        const QList<Payment> payments{
            payment("a.com", saoPaulo(2025, 2, 1), "10", "USD"), payment("a.com", saoPaulo(2026, 2, 1), "20"),
            payment("b.com", saoPaulo(2025, 3, 1), "30"), payment("a.com", saoPaulo(2025, 4, 1), "5")};
        // Filters is initialised by position, year first and then query; the query matches the
        // three a.com payments and the year leaves the two paid that year.
        PaymentHistory::Filters filters{2025, QStringLiteral("a.com")};
        const QList<Payment> shown = PaymentHistory::filtered(payments, filters, calendar());
        QCOMPARE(shown.size(), 2);
        // One total per currency; the USD payment comes first in the input yet BRL is listed
        // first, so totals are not kept in payment order.
        QCOMPARE(PaymentHistory::totals(shown),
                 (QList<FinanceFormat::CurrencyAmount>{{"BRL", dec("5")}, {"USD", dec("10")}}));
        // countText takes the singular for one payment and the plural for two.
        QCOMPARE(PaymentHistory::countText(shown.size()), QStringLiteral("2 pagamentos"));
        QCOMPARE(PaymentHistory::countText(1), QStringLiteral("1 pagamento"));
    }

    void rowTexts()
    {
        Payment p = payment("a.com", saoPaulo(2026, 3, 2));
        // With no provider the detail line is the date alone; setting a provider appends it after
        // a middle dot.
        QCOMPARE(PaymentHistory::detailLine(p), QStringLiteral("2 de mar. de 2026"));
        p.provider = QStringLiteral("Registro.br");
        QCOMPARE(PaymentHistory::detailLine(p), QStringLiteral("2 de mar. de 2026 · Registro.br"));
        // coverageLine ends at the payment's new expiry, one year after paying, and words the year
        // count it is handed, so 3 shows as plural even though this payment spans one year.
        QCOMPARE(PaymentHistory::coverageLine(p, 1), QStringLiteral("Até 2 de mar. de 2027 · 1 ano"));
        QCOMPARE(PaymentHistory::coverageLine(p, 3), QStringLiteral("Até 2 de mar. de 2027 · 3 anos"));
    }

    // The title tells whether any payment exists at all, and the description appears unless
    // payments exist and the search hides them all. The action is addDomain for an empty library
    // with no search. It is none when domains exist but nothing was paid, and clearFilters
    // whenever a query is set.
    void emptyStates_data()
    {
        QTest::addColumn<bool>("domains");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("description");
        QTest::addColumn<int>("action");
        using A = PaymentHistory::EmptyState::Action;
        QTest::newRow("empty library")
            << false << false << QString() << "Nenhum pagamento registrado" << true << int(A::addDomain);
        QTest::newRow("domains, no payment")
            << true << false << QString() << "Nenhum pagamento registrado" << true << int(A::none);
        QTest::newRow("no payment, a search")
            << false << false << "x"
            << "Nenhum pagamento registrado" << true << int(A::clearFilters);
        QTest::newRow("none matches") << true << true << "zzz"
                                      << "Nenhum pagamento encontrado" << false << int(A::clearFilters);
    }

    void emptyStates()
    {
        QFETCH(bool, domains);
        QFETCH(bool, payments);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(bool, description);
        QFETCH(int, action);
        // Domains and payments are switched on separately; the payment's domainID is fresh, so it
        // does not point at the a.com domain built here.
        const LibraryData library =
            libraryOf(domains ? QList<OwnedDomain>{domain("a.com")} : QList<OwnedDomain>{},
                      payments ? QList<Payment>{payment("a.com", saoPaulo(2026, 1, 1))} : QList<Payment>{});
        PaymentHistory::Filters filters;
        filters.query = query;
        // emptyState reads only the library and the filters; no row sets a year.
        const PaymentHistory::EmptyState state = PaymentHistory::emptyState(library, filters);
        QCOMPARE(state.title, title);
        QCOMPARE(state.description.has_value(), description);
        if (description)
            QCOMPARE(*state.description,
                     QStringLiteral("Registre o valor pago ao provedor e o próximo vencimento."));
        QCOMPARE(int(state.action), action);
    }

    void registerSheet()
    {
        // One domain skips the chooser and opens the record sheet for it; with two, the chooser
        // opens instead.
        QCOMPARE(PaymentHistory::registerSheet({domain("a.com")}).kind, FinanceSheet::Kind::record);
        QCOMPARE(PaymentHistory::registerSheet({domain("a.com"), domain("b.com")}).kind,
                 FinanceSheet::Kind::choose);
    }

    // Both payments belong to one domain, and the second extends the first's expiry by exactly
    // three years, so its coverage reads three years. Filtering to the second's year hides the
    // first. The coverage text must still not change, because coverage comes from every payment
    // the index holds, not from the shown rows.
    void coveredYearsIgnoreFilters()
    {
        const OwnedDomain d = domain("a.com");
        Payment first = payment("a.com", saoPaulo(2024, 1, 10), "40", "BRL", {}, {}, d.id);
        first.newExpiry = saoPaulo(2026, 1, 10);
        Payment second = payment("a.com", saoPaulo(2025, 12, 1), "40", "BRL", {}, {}, d.id);
        second.newExpiry = saoPaulo(2029, 1, 10);
        const QList<Payment> all{first, second};
        PaymentHistoryModel model;
        // The tester checks the model's counts and change signals on every update and fails the
        // test through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The index is shared: setPayments gets it together with the row positions filtered from
        // it, so the model reads payments and coverage through the same index.
        const auto index = std::make_shared<const PaymentHistory::Index>(all, calendar());
        model.setPayments(index, index->filtered({}));
        // Newest first: the second payment leads.
        const QString unfiltered = model.index(0).data(PaymentHistoryModel::CoverageRole).toString();
        PaymentHistory::Filters only2025;
        only2025.year = 2025;
        model.setPayments(index, index->filtered(only2025));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0).data(PaymentHistoryModel::CoverageRole).toString(), unfiltered);
        QVERIFY(unfiltered.endsWith(QStringLiteral("3 anos")));
        // EditLabelRole names the row's domain in the text for its edit button.
        QCOMPARE(model.index(0).data(PaymentHistoryModel::EditLabelRole).toString(),
                 QStringLiteral("Editar pagamento de a.com"));
    }

    // With no domains the register button is disabled, its shortcut opens nothing, and the year
    // picker holds only the all-years entry; the empty state offers adding a domain, which opens
    // the domain editor as the page's sheet.
    void pageEmptyLibrary()
    {
        LibraryStore store(std::nullopt, {}, true);
        WorkspaceNavigation navigation;
        PaymentsView page(store, navigation);
        page.show();
        page.activateWindow();
        // The shortcut only reaches the page once its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* button = page.findChild<QPushButton*>(QStringLiteral("registerPayment"));
        QVERIFY(!button->isEnabled());
        QTest::keyClick(&page, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        // A button shortcut clicks a moment later, so this wait gives a wrongly enabled button
        // time to open a sheet before the check.
        QTest::qWait(200);
        QVERIFY(!page.sheet());
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("year"))->count(), 1);
        auto* empty = page.findChild<EmptyStateWidget*>(QStringLiteral("paymentsEmpty"));
        QCOMPARE(empty->titleLabel()->text(), QStringLiteral("Nenhum pagamento registrado"));
        auto* action = page.findChild<QPushButton*>(QStringLiteral("emptyAction"));
        QCOMPARE(action->text(), QStringLiteral("Adicionar domínio"));
        action->click();
        QVERIFY(qobject_cast<DomainEditor*>(page.sheet()));
        page.sheet()->reject();
    }

    // Drives the year picker and the search box through the page, the clear-filters action, a
    // correction that empties the selected year, and both ways of opening a sheet.
    void pageFiltersAndYearReset()
    {
        const OwnedDomain a = domain("a.com");
        const OwnedDomain b = domain("b.com");
        const Payment only2025 = payment("a.com", saoPaulo(2025, 4, 1), "40", "BRL", {}, {}, a.id);
        LibraryStore store(
            std::nullopt,
            libraryOf({a, b}, {only2025, payment("b.com", saoPaulo(2026, 2, 1), "9", "USD", {}, {}, b.id)}),
            true);
        WorkspaceNavigation navigation;
        PaymentsView page(store, navigation);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* year = page.findChild<QComboBox*>(QStringLiteral("year"));
        // Three entries: all years first, then the payment years newest first, so index 2 selects
        // the older year.
        QCOMPARE(year->count(), 3);
        QCOMPARE(year->itemText(1), QStringLiteral("2026"));
        year->setCurrentIndex(2);
        QCOMPARE(page.filters().year, 2025);
        QCOMPARE(page.model().rowCount(), 1);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("paymentCount"))->text(),
                 QStringLiteral("1 pagamento"));

        auto* search = page.findChild<QLineEdit*>(QStringLiteral("paymentSearch"));
        // The empty state is checked straight after typing, with no Return, so the filter follows
        // each keystroke.
        QTest::keyClicks(search, QStringLiteral("zzz"));
        auto* action = page.findChild<QPushButton*>(QStringLiteral("emptyAction"));
        QCOMPARE(page.findChild<EmptyStateWidget*>()->titleLabel()->text(),
                 QStringLiteral("Nenhum pagamento encontrado"));
        QCOMPARE(action->text(), QStringLiteral("Limpar filtros"));
        // Clearing empties the search and also returns the year picker to all years, bringing back
        // both payments.
        action->click();
        QCOMPARE(search->text(), QString());
        QCOMPARE(year->currentText(), QStringLiteral("Todos"));
        QCOMPARE(page.model().rowCount(), 2);

        // The only 2025 payment moves to 2026: the year filter returns to "Todos".
        year->setCurrentIndex(2);
        // The correction moves the only payment of the selected year into another year, which
        // removes that year from the picker; the page then drops its year filter and two entries
        // remain.
        Payment corrected = only2025;
        corrected.paidAt = saoPaulo(2026, 3, 1);
        StoreWrites::correctPayment(store, corrected);
        QCOMPARE(page.filters().year, std::nullopt);
        QCOMPARE(year->currentText(), QStringLiteral("Todos"));
        QCOMPARE(year->count(), 2);

        // Two domains: the chooser; Ctrl+Shift+P does the same.
        QTest::keyClick(&page, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        // A button's shortcut clicks it a moment later, as a press that shows.
        QTRY_VERIFY(page.sheet());
        // With two domains the sheet is a PaymentSheetDialog holding the chooser.
        auto* sheet = qobject_cast<PaymentSheetDialog*>(page.sheet());
        QVERIFY(sheet);
        QVERIFY(sheet->chooser());
        sheet->reject();
        QTRY_VERIFY(!page.sheet());

        // The pencil of a row corrects its payment; Return does the same.
        auto* list = page.findChild<QListView*>(QStringLiteral("payments"));
        // Return on the current row opens the same correction sheet as the row's pencil; its
        // financeSheet property is the correct- identity of the payment shown at that row.
        list->setCurrentIndex(page.model().index(0));
        QTest::keyClick(list, Qt::Key_Return);
        sheet = qobject_cast<PaymentSheetDialog*>(page.sheet());
        QVERIFY(sheet && sheet->editor());
        QCOMPARE(page.sheet()->property("financeSheet").toString(),
                 QStringLiteral("correct-") + Uuids::text(page.model().payment(0)->id));
        sheet->reject();
    }

    // The page is never shown, yet a direct click still opens a sheet; with a single domain it
    // goes straight to the payment editor, with no chooser.
    void oneDomainOpensItsForm()
    {
        const OwnedDomain a = domain("a.com");
        LibraryStore store(std::nullopt, libraryOf({a}, {}), true);
        WorkspaceNavigation navigation;
        PaymentsView page(store, navigation);
        page.findChild<QPushButton*>(QStringLiteral("registerPayment"))->click();
        auto* sheet = qobject_cast<PaymentSheetDialog*>(page.sheet());
        QVERIFY(sheet && sheet->editor() && !sheet->chooser());
        sheet->reject();
    }

    // The desktop switching to dark while the page is shown: the symbol of "Registrar pagamento" takes the
    // new ink.
    // Shown payments, totals, years and covered years equal their plain working on generated histories:
    // texts whose case folding is unusual, the same instant twice, several years and currency spellings.
    void filtersMatchThePlainRule()
    {
        const Calendar cal = calendar();
        // A fixed seed makes every round repeatable, so a failure reported with its round and
        // query can be rerun exactly.
        std::mt19937 random(20261214);
        static const QStringList currencies = {"BRL", "brl", "USD", "Usd", "EUR"};
        for (int round = 0; round < 60; ++round) {
            QList<Payment> payments;
            QList<QUuid> domains;
            // The bound is redrawn on each pass, but the first pass always runs, so there is at
            // least one domain and the later modulo by domains.size() never divides by zero.
            for (int d = 0; d < 1 + int(random() % 6); ++d)
                domains.append(Uuids::create());
            // From 0 to 79 payments, so some rounds check an empty history.
            const int count = int(random() % 80);
            for (int i = 0; i < count; ++i) {
                // About one payment in six after the first reuses an earlier paid instant,
                // producing exact ties. The rest fall on a random hour of days 1 to 28 across four
                // consecutive years, and every month has those days.
                const Instant paid = i > 0 && random() % 6 == 0
                                         ? payments[qsizetype(random() % payments.size())].paidAt
                                         : saoPaulo(2023 + int(random() % 4), 1 + int(random() % 12),
                                                    1 + int(random() % 28), int(random() % 24));
                Payment p = payment(oddText(random, 6), paid, "1", currencies[qsizetype(random() % 5)],
                                    oddText(random, 3), oddText(random, 4),
                                    domains[qsizetype(random() % domains.size())]);
                p.amount = Decimal::fromParts(DecimalMantissa(random() % 100000), -int(random() % 4));
                // About a third of the payments get a previous expiry, from 100 days before to 799
                // days after paying, so coverage is checked with and without one and on both sides
                // of the payment.
                if (random() % 3 == 0)
                    p.previousExpiry = paid.addingSeconds(86'400.0 * (int(random() % 900) - 100));
                // The new expiry always lies 1 to 1500 days after paying.
                p.newExpiry = paid.addingSeconds(86'400.0 * (int(random() % 1500) + 1));
                payments.append(p);
            }
            const PaymentHistory::Index index(payments, cal);
            // The reference years are each distinct year of a paid instant in the zone, newest
            // first.
            QList<int> years;
            for (const Payment& p : payments)
                if (!years.contains(cal.components(p.paidAt).year))
                    years.append(cal.components(p.paidAt).year);
            std::sort(years.begin(), years.end(), std::greater<>());
            QCOMPARE(index.years(), years);
            for (int query = 0; query < 12; ++query) {
                PaymentHistory::Filters filters;
                filters.query = oddText(random, 3);
                if (random() % 3 == 0)
                    filters.year = 2023 + int(random() % 4);
                const QList<Payment> expected = plainFiltered(payments, filters, cal);
                const std::vector<qsizetype> rows = index.filtered(filters);
                // Row positions are mapped back into payments, so the comparison checks which
                // payments are kept and their order, ties included.
                QList<Payment> shown;
                for (const qsizetype i : rows)
                    shown.append(payments.at(i));
                const QString where = QStringLiteral("round %1, query \"%2\"").arg(round).arg(filters.query);
                QVERIFY2(shown == expected, qPrintable(where));
                // Totals computed by the index over row positions must equal
                // PaymentHistory::totals over the reference list.
                QVERIFY2(index.totals(rows) == PaymentHistory::totals(expected), qPrintable(where));
            }
            // Coverage for every payment, shown or not, must match coveredYears worked out against
            // the full history.
            for (const Payment& p : payments)
                QCOMPARE(index.coverage().years(p), coveredYears(p, cal, payments));
        }
    }

    // The page sits inside a parent window, and the switch turns the palette dark for as long as
    // it is in scope; the icon must take the new text ink without the page being rebuilt.
    void registerSymbolFollowsALiveSwitch()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("a.com")}, {}), true);
        WorkspaceNavigation navigation;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new PaymentsView(store, navigation, &window);
        layout->addWidget(page);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = page->findChild<QPushButton*>(QStringLiteral("registerPayment"));
        QVERIFY(!LivePaletteSwitch::tintedWith(button->icon(), LivePaletteSwitch::text));
        const LivePaletteSwitch dark;
        QVERIFY(LivePaletteSwitch::tintedWith(button->icon(), LivePaletteSwitch::text));
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PaymentsTest)
#include "tst_payments.moc"
