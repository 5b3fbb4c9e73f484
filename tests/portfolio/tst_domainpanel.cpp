/*
 * Tests the domain details panel of the portfolio. PortfolioInspectorContent::make reads a
 * LibraryStore and builds the texts the panel shows: expiry and due hint, yearly cost, renewal
 * mode, provider account and payment history. PortfolioInspectorPanel lays those out as an
 * inspector column or inside a sheet, and keeps its disclosure groups' state when the domain is
 * removed and the removal is undone. Later tests cover key handling, sizes, palette contrast and
 * the clipboard. The last test drives PortfolioView, where the selection picks the panel and a
 * narrow window opens the details in a DomainDetailsSheet. Every store is built from in-memory
 * records through libraryOf, and the test's FixedClock holds "now" at today.
 */
#include "FinanceTestSupport.h"
#include "FixedClock.h"
#include "GnomeButtonKeys.h"
#include "LibraryRecords.h"
#include "LivePaletteSwitch.h"
#include "StoreWrites.h"
#include "core/FinanceFormat.h"
#include "core/LibraryStore.h"
#include "portfolio/DomainDetailsSheet.h"
#include "portfolio/EmptyStateWidget.h"
#include "portfolio/PortfolioDomainFacts.h"
#include "portfolio/PortfolioDomainPanel.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioView.h"
#include "shell/AppArtwork.h"
#include "shell/ButtonKeys.h"
#include "shell/PortfolioFormat.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// The fixed instant that m_clock reports as now; every due hint and "paid today" case is measured
// from it.
const Instant today = saoPaulo(2026, 12, 14, 15);

// Offsets by calendar days from the date of today; daysFromToday(-1) gives the day before.
Instant daysFromToday(int days)
{
    const QDate date = QDate(2026, 12, 14).addDays(days);
    return saoPaulo(date.year(), date.month(), date.day(), 9);
}

// Builds a domain with only a name, an optional provider and an optional expiry; the id comes from
// OwnedDomain's own defaults.
OwnedDomain domain(const QString& name, const QString& provider = {}, std::optional<Instant> expiry = {})
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    d.expiry = expiry;
    return d;
}

// The expiry dates on every payment are fixed, since these tests look only at amount, currency and
// paid date.
Payment payment(const OwnedDomain& d, const char* amount, Instant paidAt, const QString& currency = "BRL")
{
    Payment p;
    p.domainID = d.id;
    p.domainName = d.name;
    p.amount = dec(amount);
    p.currency = currency;
    p.paidAt = paidAt;
    p.newExpiry = saoPaulo(2027, 12, 14);
    p.previousExpiry = saoPaulo(2026, 12, 14);
    return p;
}

// Returns the texts of all labels with this object name, in findChildren order.
QStringList texts(QWidget* root, const QString& name)
{
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>(name))
        out.append(label->text());
    return out;
}

// Finds a disclosure group by object name and returns its toggle, or null when the panel did not
// build that group.
QToolButton* groupToggle(QWidget* panel, const QString& group)
{
    QWidget* box = panel->findChild<QWidget*>(group);
    return box ? box->findChild<QToolButton*>(QStringLiteral("disclosure")) : nullptr;
}

} // namespace

// The class's FixedClock is built before any test runs and stays alive for all of them.
class InspectorTest : public QObject {
    Q_OBJECT

    const FixedClock m_clock{today};

private slots:
    // Installs the app's button key handling once, before any panel is created.
    void initTestCase() { ButtonKeys::install(); }

    void dueHints_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("overdue");
        // A due hint appears only from 30 days before expiry: at 31 days there is none, at 0 it
        // reads "Hoje", and past expiry it turns overdue with the day count.
        QTest::newRow("31 days: none") << 31 << ""
                                       << "" << false;
        QTest::newRow("30 days") << 30 << "Em 30 dias"
                                 << "clock" << false;
        QTest::newRow("tomorrow") << 1 << "Amanhã"
                                  << "clock" << false;
        QTest::newRow("today") << 0 << "Hoje"
                               << "clock" << false;
        QTest::newRow("yesterday") << -1 << "Vencido há 1 d"
                                   << "exclamationmark.circle" << true;
        QTest::newRow("400 days ago") << -400 << "Vencido há 400 d"
                                      << "exclamationmark.circle" << true;
    }
    void dueHints()
    {
        QFETCH(int, days);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(bool, overdue);
        const OwnedDomain d = domain("prazo.com.br", {}, daysFromToday(days));
        LibraryStore store(std::nullopt, libraryOf({d}), true);
        const auto content = PortfolioInspectorContent::make(store, d.id);
        QCOMPARE(content.expiryText, PortfolioFormat::date(*d.expiry));
        // An empty expected text means the row expects no due hint at all.
        QCOMPARE(content.due.has_value(), !text.isEmpty());
        if (!content.due)
            return;
        QCOMPARE(content.due->text, text);
        QCOMPARE(content.due->symbol, symbol);
        QCOMPARE(content.due->tone == PortfolioInspectorContent::Tone::overdue, overdue);
        // The accessible name is the hint text with "Prazo: " in front, so screen readers hear
        // what it refers to.
        QCOMPARE(content.due->accessibleName, QStringLiteral("Prazo: ") + text);
    }

    void factsWithoutCostsOrPayments()
    {
        OwnedDomain d = domain("vazio.com.br");
        d.autoRenew = true;
        LibraryStore store(std::nullopt, libraryOf({d}), true);
        const auto content = PortfolioInspectorContent::make(store, d.id);
        // No expiry date means no due hint.
        QCOMPARE(content.expiryText, QStringLiteral("Sem data"));
        QVERIFY(!content.due);
        QCOMPARE(content.annualCost, QStringLiteral("Não informado"));
        QCOMPARE(content.renewalMode, QStringLiteral("Automática"));
        QCOMPARE(content.providerText, QStringLiteral("Sem provedor informado"));
        QVERIFY(!content.account);

        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::inspector, [] {});
        // Value labels come in panel order: expiry, yearly cost, renewal mode, then the payments
        // value, which shows "Nenhum registrado" when there are none.
        QCOMPARE(texts(&panel, "valueText"),
                 QStringList({"Sem data", "Não informado", "Automática", "Nenhum registrado"}));
        // Groups and lines with nothing to show are never built, rather than built empty.
        QVERIFY(!panel.findChild<QWidget*>("paymentsGroup"));
        QVERIFY(!panel.findChild<QWidget*>("dnsGroup"));
        QVERIFY(!panel.findChild<QWidget*>("notesText"));
        QVERIFY(!panel.findChild<QWidget*>("accountLine"));
    }

    void yearlyCostFromPayments_data()
    {
        QTest::addColumn<int>("paidDay");
        QTest::addColumn<QString>("cost");
        // A payment made on or before today sets the yearly cost in its own currency; one dated
        // tomorrow does not count, so the domain's own 50 BRL shows.
        QTest::newRow("paid yesterday in another currency") << -1 << QString("US$\u00a030,00");
        QTest::newRow("paid today") << 0 << QString("US$\u00a030,00");
        QTest::newRow("paid tomorrow: own cost") << 1 << QString("R$\u00a050,00");
    }
    void yearlyCostFromPayments()
    {
        QFETCH(int, paidDay);
        QFETCH(QString, cost);
        OwnedDomain d = domain("custo.com.br");
        d.annualCost = dec("50");
        const Payment p = payment(d, "30", daysFromToday(paidDay), "USD");
        LibraryStore store(std::nullopt, libraryOf({d}, {p}), true);
        const auto content = PortfolioInspectorContent::make(store, d.id);
        QCOMPARE(content.annualCost, cost);
        // Listed whatever its day.
        QCOMPARE(content.history.size(), 1);
        QCOMPARE(content.payments.first().amount, QString("US$\u00a030,00"));
    }

    // History keeps only payments whose domain id matches, lists the latest first, and keeps list
    // order between payments of the same day.
    void historyByDomainIdLatestFirst()
    {
        const OwnedDomain d = domain("historia.com.br");
        const Payment first = payment(d, "10", saoPaulo(2024, 3, 1));
        const Payment tieA = payment(d, "20", saoPaulo(2025, 3, 1));
        const Payment tieB = payment(d, "30", saoPaulo(2025, 3, 1));
        // A separate domain that shares the name; its payment must be left out.
        Payment other = payment(domain("historia.com.br"), "99", saoPaulo(2026, 1, 1));
        LibraryStore store(std::nullopt, libraryOf({d}, {first, tieA, other, tieB}), true);
        const auto content = PortfolioInspectorContent::make(store, d.id);
        QList<QUuid> ids;
        for (const Payment& p : content.history)
            ids.append(p.id);
        // Input order was first, tieA, other, tieB: tieA and tieB share a date and stay in that
        // order ahead of the older first, and other is dropped.
        QCOMPARE(ids, QList<QUuid>({tieA.id, tieB.id, first.id}));
        QCOMPARE(content.payments.first().day, PortfolioFormat::date(tieA.paidAt));
        QCOMPARE(content.payments.first().accessibleName,
                 QStringLiteral("Editar pagamento de ") + FinanceFormat::day(tieA.paidAt));

        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::inspector, [] {});
        // The payments toggle shows the count, and there is one edit button for each payment.
        QCOMPARE(groupToggle(&panel, "paymentsGroup")->text(), QStringLiteral("Pagamentos (3)"));
        const auto edits = panel.findChildren<QPushButton*>("editPayment");
        QCOMPARE(edits.size(), 3);
        QCOMPARE(edits.first()->toolTip(), QStringLiteral("Editar pagamento"));
        QCOMPARE(edits.first()->accessibleName(), content.payments.first().accessibleName);
    }

    void accountLine_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("account");
        // The stored provider matches despite different capitals and surrounding spaces; an empty
        // label or an empty provider on the domain gives no account line.
        QTest::newRow("other capitals and spaces") << "Registro.br"
                                                   << "  REGISTRO.BR "
                                                   << "conta@studio"
                                                   << "conta@studio";
        QTest::newRow("empty label") << "Registro.br"
                                     << "Registro.br"
                                     << ""
                                     << "";
        QTest::newRow("empty provider") << ""
                                        << "Registro.br"
                                        << "conta"
                                        << "";
    }
    void accountLine()
    {
        QFETCH(QString, provider);
        QFETCH(QString, stored);
        QFETCH(QString, label);
        QFETCH(QString, account);
        const OwnedDomain d = domain("conta.com.br", provider);
        LibraryStore store(std::nullopt, libraryOf({d}, {}, {profile(stored, label)}), true);
        const auto content = PortfolioInspectorContent::make(store, d.id);
        QCOMPARE(content.account.value_or(QString()), account);
        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::inspector, [] {});
        // The account line is built only when make finds an account.
        QCOMPARE(panel.findChild<QWidget*>("accountLine") != nullptr, !account.isEmpty());
    }

    void nameServersByPositionAndNotes()
    {
        OwnedDomain d = domain("dns.com.br", "Registro.br");
        // Name servers are listed by position, so a repeated server shows twice and both count in
        // the title.
        d.nameservers = {"a.dns.br", "a.dns.br"};
        d.notes = "Primeira linha\nSegunda linha";
        LibraryStore store(std::nullopt, libraryOf({d}), true);
        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::inspector, [] {});
        QCOMPARE(groupToggle(&panel, "dnsGroup")->text(), QStringLiteral("Servidores DNS (2)"));
        QCOMPARE(texts(&panel, "nameserverRow"), QStringList({"a.dns.br", "a.dns.br"}));
        QCOMPARE(panel.findChild<QLabel*>("notesText")->text(), d.notes);
        QCOMPARE(panel.findChild<QLabel*>("domainName")->text(), d.name);
        QCOMPARE(panel.findChild<QLabel*>("providerText")->text(), QStringLiteral("Registro.br"));
    }

    void removalAndUndoKeepTheGroups()
    {
        OwnedDomain d = domain("volta.com.br");
        d.nameservers = {"ns1.volta.com.br"};
        LibraryStore store(std::nullopt, libraryOf({d}, {payment(d, "40", saoPaulo(2026, 1, 5))}), true);
        int closes = 0;
        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::inspector,
                                      [&] { ++closes; });
        // The panel must be shown so the visibility checks below mean something.
        panel.resize(290, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(!panel.dnsExpanded() && !panel.historyExpanded());
        groupToggle(&panel, "paymentsGroup")->click();
        QVERIFY(panel.historyExpanded());

        // Removing the domain through the store switches the panel, in place, to its removed
        // state.
        StoreWrites::removeDomain(store, d.id);
        QVERIFY(panel.removed());
        QVERIFY(panel.findChild<EmptyStateWidget*>("inspectorRemoved")->isVisible());
        QVERIFY(!panel.findChild<QWidget*>("inspectorHeader")->isVisible());
        QVERIFY(!panel.findChild<QPushButton*>("inspectorEdit")->isVisible());
        // After removal, Escape calls the close callback, unlike the normal inspector in
        // presentations.
        QTest::keyClick(&panel, Qt::Key_Escape);
        QTRY_COMPARE(closes, 1);

        // Undo brings the domain back with the payments group still open and the DNS group still
        // closed, as they were before removal.
        store.undo();
        QVERIFY(!panel.removed());
        QVERIFY(panel.historyExpanded());
        QVERIFY(!panel.dnsExpanded());
        // The payment rows are rebuilt, so this waits until the first one exists and is visible
        // again.
        QTRY_VERIFY(panel.findChildren<QWidget*>("paymentRow").value(0) &&
                    panel.findChildren<QWidget*>("paymentRow").first()->isVisible());
        QVERIFY(!panel.findChild<QLabel*>("nameserverRow")->isVisible());
    }

    void enterAndSpaceOpenADisclosure_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("gnomeKeys");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << false;
        QTest::newRow("Return, GNOME's keys") << int(Qt::Key_Return) << true;
    }

    // Enter and Space both open and close a disclosure, whatever the platform theme's keys for buttons.
    void enterAndSpaceOpenADisclosure()
    {
        QFETCH(int, key);
        QFETCH(bool, gnomeKeys);
        OwnedDomain d = domain("dns.com.br");
        d.nameservers = {"a.dns.br"};
        LibraryStore store(std::nullopt, libraryOf({d}), true);
        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::inspector, [] {});
        panel.show();
        // The panel must be the active window for key clicks to reach the focused toggle.
        QApplication::setActiveWindow(&panel);
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        QToolButton* toggle = groupToggle(&panel, "dnsGroup");
        toggle->setFocus(Qt::TabFocusReason);
        GnomeButtonKeys gnome;
        // Only the GNOME row adds this filter on the toggle, to check that its button key handling
        // does not stop Return from toggling.
        if (gnomeKeys)
            toggle->installEventFilter(&gnome);
        // The keypad Enter key comes with the keypad modifier, as real keypad presses do.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(toggle, Qt::Key(key), modifiers);
        QVERIFY(panel.dnsExpanded());
        QTest::keyClick(toggle, Qt::Key(key), modifiers);
        QVERIFY(!panel.dnsExpanded());
    }

    void presentations_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("inspector") << false;
        QTest::newRow("sheet") << true;
    }
    void presentations()
    {
        QFETCH(bool, sheet);
        const OwnedDomain d = domain("vista.com.br");
        LibraryStore store(std::nullopt, libraryOf({d}), true);
        int closes = 0;
        PortfolioInspectorPanel panel(store, d.id,
                                      sheet ? PortfolioInspectorPanel::Presentation::sheet
                                            : PortfolioInspectorPanel::Presentation::inspector,
                                      [&] { ++closes; });
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.findChild<QLabel*>("inspectorTitle")->text(), QStringLiteral("Detalhes do domínio"));
        auto* close = panel.findChild<QToolButton*>("closeInspector");
        auto* done = panel.findChild<QPushButton*>("inspectorDone");
        // An inspector has a close button and a sheet has a Done button, never both.
        QCOMPARE(close != nullptr, !sheet);
        QCOMPARE(done != nullptr, sheet);
        auto* edit = panel.findChild<QPushButton*>("inspectorEdit");
        QCOMPARE(edit->accessibleName(), QStringLiteral("Editar domínio"));
        QCOMPARE(edit->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
        QCOMPARE(panel.findChild<QPushButton*>("inspectorPay")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
        // The sheet has wider side margins than the inspector; top and bottom header margins are
        // the same in both.
        const int inset = sheet ? 23 : 17;
        QCOMPARE(panel.findChild<QWidget*>("inspectorHeader")->layout()->contentsMargins(),
                 QMargins(inset, 17, inset, 13));
        QCOMPARE(panel.findChild<QWidget*>("inspectorDetails")->layout()->contentsMargins(),
                 QMargins(inset, inset, inset, inset));

        QTest::keyClick(&panel, Qt::Key_Escape);
        // Gives a delayed close time to happen before counting: Escape closes only the sheet.
        QTest::qWait(250);
        QCOMPARE(closes, sheet ? 1 : 0);
        if (close) {
            QCOMPARE(close->accessibleName(), QStringLiteral("Fechar inspetor"));
            close->click();
            QCOMPARE(closes, 1);
        }
    }

    void formsOpenFromTheActions()
    {
        const OwnedDomain d = domain("forms.com.br");
        LibraryStore store(std::nullopt, libraryOf({d}, {payment(d, "40", saoPaulo(2026, 1, 5))}), true);
        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::inspector, [] {});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Each action opens a window-modal sheet; the test rejects it and waits until it is gone
        // before trying the next action.
        const QStringList names = {"inspectorEdit", "inspectorPay", "editPayment"};
        for (const QString& name : names) {
            panel.findChild<QPushButton*>(name)->click();
            QVERIFY2(panel.sheet(), qPrintable(name));
            QCOMPARE(panel.sheet()->windowModality(), Qt::WindowModal);
            panel.sheet()->reject();
            QTRY_VERIFY(!panel.sheet());
        }
    }

    void detailsSheetKeepsItsSize()
    {
        OwnedDomain d = domain("longo.com.br");
        // Sixty note lines and thirty name servers would grow a sheet that sized itself to its
        // content.
        for (int i = 0; i < 60; ++i)
            d.notes += QStringLiteral("Linha de nota número %1\n").arg(i);
        for (int i = 0; i < 30; ++i)
            d.nameservers.append(QStringLiteral("ns%1.exemplo.com.br").arg(i));
        LibraryStore store(std::nullopt, libraryOf({d}), true);
        QWidget host;
        host.show();
        DomainDetailsSheet* sheet = DomainDetailsSheet::present(store, d.id, &host);
        // Tracks the sheet so the test can see that Escape deletes it, not just hides it.
        QPointer<DomainDetailsSheet> alive(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->size(), QSize(510, 490));
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // Opening the long DNS group must not change the sheet's fixed size.
        groupToggle(sheet, "dnsGroup")->click();
        QCoreApplication::processEvents();
        QCOMPARE(sheet->size(), QSize(510, 490));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!alive);
    }

    // The desktop switching to dark while the details are open over their window: the disclosures' titles
    // read on the new window colour.
    void disclosuresFollowALiveSwitch()
    {
        OwnedDomain d = domain("dns.com.br", "Registro.br");
        d.nameservers = {"a.dns.br", "b.dns.br"};
        LibraryStore store(std::nullopt, libraryOf({d}, {payment(d, "40", today)}), true);
        QWidget host;
        host.show();
        DomainDetailsSheet sheet(store, d.id, &host);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // While this object exists the application palette is dark; the sheet's window colour must
        // already match it.
        const LivePaletteSwitch dark;
        const QColor window = sheet.palette().color(QPalette::Window);
        QCOMPARE(window, LivePaletteSwitch::window);
        for (const char* group : {"dnsGroup", "paymentsGroup"}) {
            // Each group's title colour must still meet the readable contrast ratio against the
            // new window colour.
            const QColor title = groupToggle(&sheet, group)->palette().color(QPalette::ButtonText);
            QVERIFY2(AppArtwork::contrast(title, window) >= AppArtwork::readableContrast, group);
        }
    }

    void copyingReplacesTheClipboard()
    {
        const OwnedDomain d = domain("copia.com.br");
        LibraryStore store(std::nullopt, libraryOf({d}), true);
        // Seeds the clipboard with HTML and a custom format so the test can show that copying
        // replaces all of it.
        auto* seed = new QMimeData;
        seed->setHtml("<b>antigo</b>");
        seed->setData("application/x-outro", "x");
        QApplication::clipboard()->setMimeData(seed);
        PortfolioInspectorPanel panel(store, d.id, PortfolioInspectorPanel::Presentation::sheet, [] {});
        auto* copy = panel.findChild<QToolButton*>("copyName");
        QCOMPARE(copy->accessibleName(), QStringLiteral("Copiar nome do domínio"));
        copy->click();
        const QMimeData* now = QApplication::clipboard()->mimeData();
        QCOMPARE(now->text(), d.name);
        // Only the plain text name is left afterwards.
        QVERIFY(!now->hasHtml());
        QVERIFY(!now->hasFormat("application/x-outro"));
    }

    void listColumnFollowsTheSelection()
    {
        const OwnedDomain a = domain("alfa.com.br", "Registro.br");
        const OwnedDomain b = domain("beta.com.br", "Registro.br");
        LibraryStore store(std::nullopt, libraryOf({a, b}), true);
        WorkspaceNavigation navigation;
        PortfolioView page(store, navigation, {});
        page.resize(1200, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Opens the docked details for the selected row; at 1200 wide they show in the inspector
        // column.
        page.table()->selectRow(0);
        page.model().openDetails(a, page.model().docked());
        QTRY_VERIFY(page.inspectorColumn()->isVisible());
        QVERIFY(page.inspectorPanel());
        QCOMPARE(page.inspectorPanel()->domainID(), a.id);
        QPointer<PortfolioInspectorPanel> first = page.inspectorPanel();
        // Changing the selection swaps in a panel for the new domain and deletes the old one.
        page.table()->selectRow(1);
        QCOMPARE(page.inspectorPanel()->domainID(), b.id);
        QTRY_VERIFY(!first);
        // Closing the inspector hides the column again.
        page.inspectorPanel()->findChild<QToolButton*>("closeInspector")->click();
        QTRY_VERIFY(!page.inspectorColumn()->isVisible());

        // Narrow: the details open in the sheet.
        page.resize(800, 700);
        page.model().openDetails(b, page.model().docked());
        QTRY_VERIFY(qobject_cast<DomainDetailsSheet*>(page.sheet()));
        auto* sheet = qobject_cast<DomainDetailsSheet*>(page.sheet());
        QCOMPARE(sheet->panel()->domainID(), b.id);
        sheet->panel()->findChild<QPushButton*>("inspectorDone")->click();
        QTRY_VERIFY(!page.sheet());
        // Closing the sheet with Done also clears the model's current detail.
        QVERIFY(!page.model().detail());
    }
};

QTEST_MAIN(InspectorTest)
#include "tst_domainpanel.moc"
