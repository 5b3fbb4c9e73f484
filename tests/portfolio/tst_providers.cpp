/*
 * Checks how the library's domains are grouped by provider (ProviderGroups) and how the Providers
 * page (ProvidersView) shows those groups, both alone and inside a WorkspaceWindow. Each test
 * builds a LibraryStore from libraryOf with domains, payments and access profiles. It then checks
 * group names and order, count lines, per-currency annual totals and access-profile lookup. The
 * widget tests cover the empty state, the access editor sheet, card layout at the window's least
 * size, where focus lands after the cards are rebuilt, and the jump to the filtered domain list. A
 * FixedClock set to `today` lives as long as the test object, and the fixture payments are dated
 * before or after that instant.
 */
#include "FinanceTestSupport.h"
#include "FixedClock.h"
#include "LibraryRecords.h"
#include "StoreWrites.h"
#include "TextFit.h"
#include "WidgetInk.h"
#include "core/LibraryStore.h"
#include "portfolio/EmptyStateWidget.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioView.h"
#include "portfolio/ProviderGroups.h"
#include "portfolio/ProvidersView.h"
#include "shell/PageTitle.h"
#include "shell/ProviderAccessEditor.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The instant the tests treat as now: a payment dated 5 January 2026 falls before it, one dated 15
// December 2026 after it.
const Instant today = saoPaulo(2026, 12, 14, 15);

// Builds a domain with only the fields these tests read; a null cost leaves annualCost unset,
// which is the "no cost" case, and the currency defaults to BRL.
OwnedDomain domain(const QString& name, const QString& provider, const char* cost = nullptr,
                   const QString& currency = "BRL")
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    // Parsed with dec only when given, so passing nullptr is different from passing "0".
    if (cost)
        d.annualCost = dec(cost);
    d.currency = currency;
    return d;
}

// Builds a renewal that takes the domain's id and name and runs from 10 January 2026 to 10 January
// of 2026 + years, so the span is exactly `years` years. For example, years 3 gives a new expiry
// in 2029.
Payment payment(const OwnedDomain& d, const char* amount, const QString& currency, Instant paidAt, int years)
{
    Payment p;
    p.domainID = d.id;
    p.domainName = d.name;
    p.amount = dec(amount);
    p.currency = currency;
    p.paidAt = paidAt;
    p.previousExpiry = saoPaulo(2026, 1, 10);
    p.newExpiry = saoPaulo(2026 + years, 1, 10);
    return p;
}

// Keeps the order that ProviderGroups::make returned, so comparing these lists checks order as
// well as membership.
QStringList names(const QList<ProviderGroup>& groups)
{
    QStringList out;
    for (const ProviderGroup& g : groups)
        out.append(g.name);
    return out;
}

// One formatted string per currency total, in the order the group holds them.
QStringList costTexts(const ProviderGroup& group)
{
    QStringList out;
    for (const auto& total : group.totals)
        out.append(FinanceFormat::money(total.amount, total.currency));
    return out;
}

} // namespace

// Unit and widget tests for provider grouping and the Providers page; each slot builds its own
// store, so no state carries between tests.
class ProvidersTest : public QObject {
    Q_OBJECT

    const FixedClock m_clock{today};

private slots:
    // Rows give the library's domains, the expected group names in order, and each group's count
    // line (singular "domínio" for one, plural otherwise).
    void groupsAndOrder_data()
    {
        QTest::addColumn<QList<OwnedDomain>>("domains");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("counts");
        // An empty library yields no groups at all, not even a no-provider group.
        QTest::newRow("empty library") << QList<OwnedDomain>{} << QStringList{} << QStringList{};
        QTest::newRow("all without provider")
            << QList<OwnedDomain>{domain("a.com", ""), domain("b.com", "")}
            << QStringList{"Sem provedor informado"} << QStringList{"2 domínios"};
        // Providers that differ only in case merge into one group, named with the spelling of the
        // first domain in the list ("porkbun" from a.com).
        QTest::newRow("providers alike but for case")
            << QList<OwnedDomain>{domain("a.com", "porkbun"), domain("b.com", "Porkbun")}
            << QStringList{"porkbun"} << QStringList{"2 domínios"};
        // An empty provider and a provider written as the no-provider label in capitals fall into
        // one group of 2, named as written.
        QTest::newRow("the no-provider text written out")
            << QList<OwnedDomain>{domain("a.com", "SEM PROVEDOR INFORMADO"), domain("b.com", "")}
            << QStringList{"SEM PROVEDOR INFORMADO"} << QStringList{"2 domínios"};
        // Groups with more domains come first, and ties do not follow input order: Zeta, given
        // second, comes before alfa, given first.
        QTest::newRow("3, 1 and 1; Zeta before alfa")
            << QList<OwnedDomain>{domain("1.com", "alfa"), domain("2.com", "Zeta"), domain("3.com", "Meio"),
                                  domain("4.com", "Meio"), domain("5.com", "Meio")}
            << QStringList{"Meio", "Zeta", "alfa"} << QStringList{"3 domínios", "1 domínio", "1 domínio"};
    }
    void groupsAndOrder()
    {
        QFETCH(QList<OwnedDomain>, domains);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, counts);
        LibraryStore store(std::nullopt, libraryOf(domains), true);
        const QList<ProviderGroup> groups = ProviderGroups::make(store);
        QCOMPARE(names(groups), expected);
        QStringList lines;
        for (const ProviderGroup& g : groups)
            lines.append(g.countLine);
        QCOMPARE(lines, counts);
    }

    // Groups come from the library's domains only: a payment for a domain not in the library and a
    // stored Porkbun profile create no group. The page still shows its title, with the empty state
    // as the stacked widget's current page and no cards.
    void emptyLibraryEvenWithPaymentsAndProfiles()
    {
        const OwnedDomain gone = domain("sumiu.com", "Porkbun");
        LibraryStore store(std::nullopt,
                           libraryOf({}, {payment(gone, "10", "USD", saoPaulo(2026, 1, 1), 1)},
                                     {profile("Porkbun", "conta")}),
                           true);
        QVERIFY(ProviderGroups::make(store).isEmpty());
        ProvidersView page(store, {});
        auto* title = page.findChild<PageTitle*>();
        QCOMPARE(title->titleLabel()->text(), QStringLiteral("Provedores"));
        QCOMPARE(title->subtitleLabel()->text(), QStringLiteral("Domínios e custos anuais por provedor."));
        auto* empty = page.findChild<EmptyStateWidget*>();
        QCOMPARE(empty->titleLabel()->text(), QStringLiteral("Nenhum provedor cadastrado"));
        QCOMPARE(page.findChild<QStackedWidget*>()->currentWidget(), empty);
        QVERIFY(page.findChildren<QWidget*>("providerCard").isEmpty());
    }

    // Annual totals are kept per currency and may draw on payments rather than on the domain's own
    // cost.
    void costsPerCurrency()
    {
        OwnedDomain threeYears = domain("tres.com", "Porkbun", "999", "BRL");
        OwnedDomain usd = domain("dolar.com", "Porkbun", "12.5", "USD");
        OwnedDomain brl = domain("real.com", "Porkbun", "40");
        OwnedDomain bare = domain("nada.com", "Porkbun");
        OwnedDomain future = domain("futuro.com", "Outro", "20");
        // The 3-year USD payment replaces tres.com's own 999 BRL cost. The Outro payment is dated
        // the day after `today`.
        const QList<Payment> payments = {payment(threeYears, "300", "USD", saoPaulo(2026, 1, 5), 3),
                                         payment(future, "90", "BRL", saoPaulo(2026, 12, 15), 1)};
        LibraryStore store(std::nullopt, libraryOf({threeYears, usd, brl, bare, future}, payments), true);
        const QList<ProviderGroup> groups = ProviderGroups::make(store);
        // Porkbun, with 4 domains, comes before Outro, with 1.
        QCOMPARE(names(groups), QStringList({"Porkbun", "Outro"}));
        // 300 over 3 years: 100 a year, in the payment's currency.
        QCOMPARE(groups[0].items[0].annualCost, std::optional(dec("100")));
        QCOMPARE(groups[0].items[0].currency, QStringLiteral("USD"));
        // Porkbun's BRL total is real.com's 40. Its USD total is 100 from tres.com plus 12.50 from
        // dolar.com, which is 112.50. nada.com adds nothing to either total.
        QCOMPARE(costTexts(groups[0]), QStringList({"R$\u00a040,00", "US$\u00a0112,50"}));
        // The count still includes nada.com, which has no cost.
        QCOMPARE(groups[0].countLine, QStringLiteral("4 domínios"));
        // A payment dated after today does not count yet.
        QCOMPARE(costTexts(groups[1]), QStringList({"R$\u00a020,00"}));

        // A group whose only domain has no cost shows the no-cost text in its providerCost label
        // instead of a zero total.
        LibraryStore none(std::nullopt, libraryOf({domain("nada.com", "Porkbun")}), true);
        ProvidersView page(none, {});
        QCOMPARE(page.findChild<QLabel*>("providerCost")->text(), QStringLiteral("Custo não informado"));
    }

    // Rows give the stored profile's provider text, its account label, and the count line expected
    // for the Porkbun group.
    void countLineAndAccess_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("line");
        // Surrounding spaces and capitals in the stored name still match the Porkbun/porkbun
        // group, and a non-empty label is appended after " · ".
        QTest::newRow("label") << "  PORKBUN "
                               << "studio@porkbun"
                               << "2 domínios · studio@porkbun";
        // An empty label leaves the count line bare, with no separator.
        QTest::newRow("empty label") << "Porkbun"
                                     << ""
                                     << "2 domínios";
    }
    void countLineAndAccess()
    {
        QFETCH(QString, stored);
        QFETCH(QString, label);
        QFETCH(QString, line);
        LibraryStore store(
            std::nullopt,
            libraryOf({domain("a.com", "Porkbun"), domain("b.com", "porkbun")}, {}, {profile(stored, label)}),
            true);
        QCOMPARE(ProviderGroups::make(store).first().countLine, line);
        // The stored profile, written as stored.
        QCOMPARE(ProviderGroups::accessProfile(store, "Porkbun").provider, stored);

        ProvidersView page(store, {});
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The button opens a ProviderAccessEditor as the page's sheet. Its title uses the stored
        // spelling, and its account field is prefilled with the label.
        page.findChild<QPushButton*>("configureAccess")->click();
        auto* sheet = qobject_cast<ProviderAccessEditor*>(page.sheet());
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Acesso a ") + stored);
        QCOMPARE(sheet->findChild<QLineEdit*>("account")->text(), label);
        sheet->reject();
        // The sheet goes away after reject only once events run, hence QTRY.
        QTRY_VERIFY(!page.sheet());
    }

    // With no stored profile, accessProfile returns a fresh ProviderAccess named as asked, with an
    // empty label and no portal URL.
    void accessForANewProfileAndNoProviderCard()
    {
        LibraryStore store(std::nullopt, libraryOf({domain("a.com", "Porkbun"), domain("b.com", "")}), true);
        const ProviderAccess fresh = ProviderGroups::accessProfile(store, "Porkbun");
        QCOMPARE(fresh.provider, QStringLiteral("Porkbun"));
        QVERIFY(fresh.accountLabel.isEmpty());
        QVERIFY(!fresh.portalURL);
        ProvidersView page(store, {});
        const auto cards = page.findChildren<QWidget*>("providerCard");
        // One card for Porkbun and one for the empty provider; the no-provider card comes second.
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[1]->property("provider").toString(), QStringLiteral("Sem provedor informado"));
        // The no-provider card has neither an access button nor a portal link, while a named
        // provider's card has the access button even without a profile.
        QVERIFY(!cards[1]->findChild<QPushButton*>("configureAccess"));
        QVERIFY(!cards[1]->findChild<QPushButton*>("portalLink"));
        QVERIFY(cards[0]->findChild<QPushButton*>("configureAccess"));
    }

    // "Abrir painel" ends where the totals above it end.
    void dashboardLinkEndsUnderTheTotals()
    {
        // No profile is stored, yet the Registro.br card shows a visible portalLink, so this test
        // needs no access setup.
        LibraryStore store(std::nullopt, libraryOf({domain("a.com.br", "Registro.br", "40")}), true);
        ProvidersView page(store, {});
        page.resize(900, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* card = page.findChild<QWidget*>("providerCard");
        auto* link = card->findChild<QPushButton*>("portalLink");
        QVERIFY(link && link->isVisible());
        const QRect linkInk = inkBounds(link, card);
        const QRect totalInk = inkBounds(card->findChild<QLabel*>("providerCost"), card);
        // Compares the painted right edges of the link and the total rather than the widget
        // rectangles, allowing 2 pixels.
        QVERIFY2(std::abs(linkInk.right() - totalInk.right()) <= 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(linkInk.right()).arg(totalInk.right())));
    }

    void cardsKeepToTheListAtTheLeastSize_data()
    {
        QTest::addColumn<int>("points");
        // One row per font size: 9, 11 and 12 points.
        for (const int points : {9, 11, 12})
            QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(points))) << points;
    }

    // At the window's least size, with more cards than fit and so a scroll bar, each card keeps within the
    // list in the usual desktop font sizes: a long provider name shortens, whole in its tooltip, and the
    // totals, the buttons and "Abrir painel" stand whole inside the card.
    void cardsKeepToTheListAtTheLeastSize()
    {
        QFETCH(int, points);
        const TextFit::DesktopFont font(points);
        // A provider name too long for a card at the least window size.
        const QString regional = QStringLiteral("Provedor Regional de Hospedagem e Serviços Digitais Ltda.");
        // Two domains under the long name, one in BRL and one in USD, give the first card two
        // totals. The eight single-domain registrars that follow bring the count to 9 cards,
        // enough to need a scroll bar.
        QList<OwnedDomain> domains{domain("lojavirtual.com.br", regional, "12345.67"),
                                   domain("lojavirtual.com", regional, "12345.67", "USD")};
        for (int i = 1; i <= 8; ++i)
            domains << domain(QStringLiteral("filial%1.com.br").arg(i),
                              QStringLiteral("Registrador %1").arg(i), "23456.78");
        ProviderAccess access = profile(regional, QStringLiteral("financeiro@hospedagemregional.com.br"));
        access.portalURL = WebAddress::parse(QStringLiteral("https://painel.hospedagemregional.com.br"));
        LibraryStore store(std::nullopt, libraryOf(domains, {}, {access}), true);
        WorkspaceWindow window(store);
        window.resize(window.minimumSize());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The least size the window allows, which this test relies on.
        QCOMPARE(window.size(), QSize(870, 580));
        window.navigation().select(Destination::providers);
        auto* page = qobject_cast<ProvidersView*>(window.page());
        QVERIFY(page);
        // Lets the page switch and layout settle before the geometry is read.
        QCoreApplication::processEvents();
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("providerCards"));
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        const QWidget* viewport = scroll->viewport();
        const auto cards = page->findChildren<QWidget*>(QStringLiteral("providerCard"));
        QCOMPARE(cards.size(), 9);
        for (QWidget* card : cards) {
            const QRect inList(card->mapTo(viewport, QPoint()), card->size());
            // Each card must lie horizontally inside the scroll area's viewport, so that the
            // vertical scroll bar does not cover it.
            QVERIFY2(inList.left() >= 0 && inList.right() < viewport->width(),
                     qPrintable(QStringLiteral("%1: %2 to %3 in %4")
                                    .arg(card->property("provider").toString())
                                    .arg(inList.left())
                                    .arg(inList.right())
                                    .arg(viewport->width())));
            const QList<QWidget*> parts = card->findChildren<QWidget*>();
            for (const QWidget* part : parts) {
                if (!part->isVisible())
                    continue;
                // Every visible child must sit wholly inside its card, and each button must be at
                // least as wide as its size hint.
                QVERIFY2(card->rect().contains(QRect(part->mapTo(card, QPoint()), part->size())),
                         qPrintable(part->objectName()));
                if (qobject_cast<const QPushButton*>(part))
                    QVERIFY2(part->width() >= part->sizeHint().width(), qPrintable(part->objectName()));
            }
            // TextFit::cutTexts lists the texts in the card that do not fit; any entry fails the
            // test.
            const QStringList cut = TextFit::cutTexts(card);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        }
        const QWidget* first = cards.first();
        QVERIFY(first->findChild<QPushButton*>(QStringLiteral("portalLink"))->isVisible());
        const auto* name = first->findChild<QLabel*>(QStringLiteral("providerName"));
        // The label keeps the full name as its text, so the shortening is only in how it is
        // painted.
        QCOMPARE(name->text(), regional);
        // Cut to the card's width, whole in its tooltip.
        QCOMPARE(name->toolTip(), regional);
        QStringList totals;
        for (const QLabel* total : first->findChildren<QLabel*>(QStringLiteral("providerCost")))
            totals << total->text();
        // Both totals use the pt-BR money format, with a no-break space after the symbol.
        QCOMPARE(totals, QStringList({"R$\u00a012.345,67", "US$\u00a012.345,67"}));
    }

    // Rows give the control focused on the Nuvem Local card, the change that rebuilds the cards,
    // and the control expected to hold focus afterwards.
    void theFocusStaysOnItsCardAcrossARebuild_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved access") << "configureAccess"
                                      << "save"
                                      << "configureAccess";
        QTest::newRow("undo") << "openProvider"
                              << "undo"
                              << "openProvider";
        // The dashboard's link goes with the address the undo takes back: the control in its place.
        QTest::newRow("undo takes the control") << "portalLink"
                                                << "undo"
                                                << "configureAccess";
    }

    // Saving a card's access or an undo builds the cards anew: the focus stays on the same control of the
    // same card, or where it is gone, on the card.
    void theFocusStaysOnItsCardAcrossARebuild()
    {
        QFETCH(QString, control);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        LibraryStore store(
            std::nullopt, libraryOf({domain("a.com", "Porkbun", "10"), domain("b.com", "Nuvem Local", "40")}),
            true);
        ProviderAccess access = profile(QStringLiteral("Nuvem Local"), QStringLiteral("conta"));
        access.portalURL = ProviderAccess::parseURL(QStringLiteral("https://painel.nuvem.example"));
        // Stores a profile with a portal URL so that the Nuvem Local card has a portalLink. The
        // undo rows take this write back.
        StoreWrites::saveProvider(store, access);
        WorkspaceWindow window(store);
        window.resize(1190, 792);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.navigation().select(Destination::providers);
        auto* page = qobject_cast<ProvidersView*>(window.page());
        QVERIFY(page);
        // Looked up again after the change, so it returns the rebuilt card instead of a pointer
        // kept from before. Only a visible card counts.
        const auto cardOf = [page](const QString& provider) -> QWidget* {
            for (QWidget* card : page->findChildren<QWidget*>("providerCard"))
                if (card->property("provider") == provider && card->isVisible())
                    return card;
            return nullptr;
        };
        QWidget* focused = cardOf(QStringLiteral("Nuvem Local"))->findChild<QPushButton*>(control);
        QVERIFY(focused && focused->isVisible());
        focused->setFocus(Qt::TabFocusReason);
        if (change == "save") {
            // Space on the focused button opens the editor sheet. The sheet is made the active
            // window before the account is edited and saved.
            QTest::keyClick(focused, Qt::Key_Space);
            auto* sheet = qobject_cast<ProviderAccessEditor*>(page->sheet());
            QVERIFY(sheet && QTest::qWaitForWindowExposed(sheet));
            QApplication::setActiveWindow(sheet);
            sheet->findChild<QLineEdit*>("account")->setText(QStringLiteral("outra conta"));
            sheet->save();
            QTRY_VERIFY(!page->sheet());
            // The save reached the store before the focus is checked.
            QCOMPARE(store.profile(QStringLiteral("Nuvem Local"))->accountLabel,
                     QStringLiteral("outra conta"));
        } else {
            store.undo();
        }
        // The window's focus, which the window gives back as the sheet over it closes.
        QWidget* now = window.focusWidget();
        QVERIFY(now);
        QCOMPARE(now->objectName(), expected);
        // The focused control must be a direct child of the rebuilt Nuvem Local card, not of a
        // card from before the rebuild.
        QCOMPARE(now->parentWidget(), cardOf(QStringLiteral("Nuvem Local")));
    }

    // Porkbun, with 2 of the 3 domains, is the first card. Its openProvider button switches the
    // window to the domain list, filtered to Porkbun, showing those 2 rows.
    void openProviderShowsTheFilteredList()
    {
        LibraryStore store(std::nullopt,
                           libraryOf({domain("a.com", "Porkbun"), domain("b.com", "Registro.br"),
                                      domain("c.com", "Porkbun")}),
                           true);
        WorkspaceWindow window(store);
        window.resize(1190, 792);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigation().select(Destination::providers);
        auto* providers = qobject_cast<ProvidersView*>(window.page());
        QVERIFY(providers);
        const auto cards = providers->findChildren<QWidget*>("providerCard");
        QCOMPARE(cards.first()->property("provider").toString(), QStringLiteral("Porkbun"));
        cards.first()->findChild<QPushButton*>("openProvider")->click();
        QTRY_VERIFY(qobject_cast<PortfolioView*>(window.page()));
        auto* list = qobject_cast<PortfolioView*>(window.page());
        QCOMPARE(window.navigation().providerFilter(), QStringLiteral("Porkbun"));
        QCOMPARE(list->model().rowCount(), 2);
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(ProvidersTest)
#include "tst_providers.moc"
