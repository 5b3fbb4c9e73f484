#include "DesktopPalettes.h"
#include "FocusShown.h"
#include "ScriptedLookupSeam.h"
#include "WidgetLookup.h"
#include "core/LibraryStore.h"
#include "entry/BulkDomainEditor.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "entry/RegistrationBatch.h"
#include "market/MarketComparisonSheet.h"
#include "market/QuoteHistorySheet.h"
#include "market/WishEditor.h"
#include "portfolio/DomainDetailsSheet.h"
#include "portfolio/PortfolioDomainPanel.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioView.h"
#include "shell/ExampleLibrary.h"
#include "shell/KestrivaneApp.h"
#include "shell/SidebarView.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// The example library, its first domain with two name servers and two payments, and a price noted from a
// page, so that the inspector's disclosures and the history's source link are there.
LibraryData library()
{
    LibraryData data = ExampleLibrary::data(Clock::now());
    OwnedDomain& domain = data.domains.first();
    domain.nameservers = {QStringLiteral("a.dns.example"), QStringLiteral("b.dns.example")};
    for (const int years : {1, 2}) {
        Payment payment;
        payment.domainID = domain.id;
        payment.domainName = domain.name;
        payment.provider = domain.provider;
        payment.amount = Decimal(40);
        payment.paidAt = Clock::now().addingSeconds(-86400.0 * 365 * years);
        payment.newExpiry = payment.paidAt.addingSeconds(86400.0 * 365);
        data.payments.append(payment);
    }
    PriceQuote quote;
    quote.provider = QStringLiteral("Porkbun");
    quote.tld = QStringLiteral("example");
    quote.currency = QStringLiteral("USD");
    quote.registration = Decimal(9);
    quote.renewal = Decimal(10);
    quote.sourceURL = WebAddress{QStringLiteral("https://porkbun.example/example")};
    data.quotes.append(quote);
    return data;
}

// The window a row of the table walks, and the part of it whose stops count.
struct Walked {
    QWidget* window = nullptr;
    QWidget* within = nullptr;
};

// The week list of a week with one renewal, or the brief's facts, opened by a click on the overview.
QWidget* openPopover(QWidget* overview, bool week)
{
    QAbstractButton* opener = nullptr;
    for (QAbstractButton* button :
         overview->findChildren<QAbstractButton*>(QLatin1String(week ? "horizon-week" : "briefFactsButton")))
        if (button->isVisible() && (!week || button->accessibleName().endsWith(u"1 vencimento")))
            opener = button;
    if (!opener)
        return nullptr;
    QTest::mouseClick(opener, Qt::LeftButton);
    auto* popover =
        overview->findChild<QWidget*>(QLatin1String(week ? "horizon-week-details" : "briefFactsPopover"));
    return popover && QTest::qWaitForWindowExposed(popover) ? popover : nullptr;
}

// A sheet over `window`, shown; the batch with two names reviewed.
std::unique_ptr<QWidget> openSheet(const QString& name, LibraryStore& store, const OwnedDomain& domain,
                                   QWidget* window, RegistrationLookupSeam* lookup)
{
    std::unique_ptr<QWidget> sheet;
    if (name == "domain details")
        sheet = std::make_unique<DomainDetailsSheet>(store, domain.id, window);
    else if (name == "domain form")
        sheet = std::make_unique<DomainEditor>(store, domain, QString(), window, lookup);
    else if (name == "payment")
        sheet = std::make_unique<PaymentSheetDialog>(store, domain, window);
    else if (name == "wish")
        sheet = std::make_unique<WishEditor>(store, store.data().wishes.constFirst(), window);
    else if (name == "comparison")
        sheet = std::make_unique<MarketComparisonSheet>(store, QStringList{domain.name}, window);
    else if (name == "quote history")
        sheet = std::make_unique<QuoteHistorySheet>(store, store.data().quotes.constLast(), window);
    else
        sheet = std::make_unique<BulkDomainEditor>(store, window, lookup);
    sheet->show();
    if (!QTest::qWaitForWindowExposed(sheet.get()))
        return nullptr;
    if (name == "batch review") {
        child<QPlainTextEdit>(sheet.get(), "pastedText")
            ->setPlainText(QStringLiteral("novo.com.br\noutro.com.br"));
        QTest::mouseClick(child<QPushButton>(sheet.get(), "save"), Qt::LeftButton);
        if (!static_cast<BulkDomainEditor*>(sheet.get())->batch().isReviewed())
            return nullptr;
    }
    return sheet;
}

} // namespace

class TestFocusShown : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { KestrivaneApp::setUpApplication(); }

    void everyStopShowsFocus_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("place");
        QStringList places{QStringLiteral("sidebar")};
        for (const Destination page : Destinations::allCases())
            places << Destinations::rawValue(page);
        places << QStringLiteral("domain inspector") << QStringLiteral("domain details")
               << QStringLiteral("comparison") << QStringLiteral("quote history")
               << QStringLiteral("domain form") << QStringLiteral("payment") << QStringLiteral("wish")
               << QStringLiteral("batch entry") << QStringLiteral("batch review")
               << QStringLiteral("horizon week") << QStringLiteral("brief facts");
        for (const auto& [name, palette] : {std::pair{"light", DesktopPalettes::light()},
                                            std::pair{"qt6ct darker", DesktopPalettes::qt6ctDarker()}})
            for (const QString& place : places)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), place)))
                    << palette << place;
    }

    // Tab through each page, inspector, sheet and popover of a window at its first size, in the light palette
    // and in qt6ct's darker one: every stop's look changes where it stands by at least 3:1, over at least a
    // line along its short sides, and no side of its ring fades into what it lies on. A list shows its
    // current row, the first one when none was current.
    void everyStopShowsFocus()
    {
        QFETCH(QPalette, palette);
        QFETCH(QString, place);
        const DesktopPalettes::Scope desktop(palette);
        LibraryStore store{std::nullopt, library(), true};
        const OwnedDomain domain = store.data().domains.constFirst();
        WorkspaceWindow window{store};
        window.resize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ScriptedLookupSeam lookup;
        std::unique_ptr<QWidget> sheet;
        Walked walked{&window, window.sidebar()};
        if (const auto page = Destinations::fromRawValue(place)) {
            window.showPage(*page);
            walked.within = window.page();
        } else if (place == "domain inspector") {
            window.showPage(Destination::domains);
            auto* list = qobject_cast<PortfolioView*>(window.page());
            list->model().openDetails(domain, list->model().docked());
            QTRY_VERIFY(list->inspectorPanel() && list->inspectorPanel()->isVisible());
            walked.within = list->inspectorPanel();
        } else if (place == "horizon week" || place == "brief facts") {
            window.showPage(Destination::overview);
            QWidget* popover = openPopover(window.page(), place == "horizon week");
            QVERIFY(popover);
            walked = {popover, popover};
        } else if (place != "sidebar") {
            sheet = openSheet(place, store, domain, &window, &lookup);
            QVERIFY(sheet);
            walked = {sheet.get(), sheet.get()};
        }
        QCoreApplication::processEvents();

        const QList<FocusShown::Stop> stops = FocusShown::walk(walked.window, walked.within);
        QVERIFY(!stops.isEmpty());
        const QStringList silent = FocusShown::silent(stops);
        QVERIFY2(silent.isEmpty(), qPrintable(u"Tab stops showing no focus:\n"_qs + silent.join(u'\n')));
        for (const QAbstractItemView* list : walked.within->findChildren<QAbstractItemView*>())
            if (list->isVisible() && list->model() && list->model()->rowCount() > 0 &&
                (list->focusPolicy() & Qt::TabFocus))
                QVERIFY2(list->currentIndex().isValid(), qPrintable(FocusShown::describe(list)));
    }

    // A text box that scrolls its text line by line while it has the focus keeps its ring round its edges:
    // the text box moves what its viewport holds as it scrolls.
    void aTextBoxKeepsItsRingAsItScrolls()
    {
        LibraryStore store{std::nullopt, library(), true};
        WorkspaceWindow window{store};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ScriptedLookupSeam lookup;
        BulkDomainEditor sheet(store, &window, &lookup);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QApplication::setActiveWindow(&sheet);
        auto* box = child<QPlainTextEdit>(&sheet, "pastedText");
        QStringList names;
        for (int i = 0; i < 80; ++i)
            names << QStringLiteral("nome%1.com.br").arg(i);
        box->setPlainText(names.join(u'\n'));
        QTRY_VERIFY(box->hasFocus());
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(box->verticalScrollBar()->value() > 0);
        const QRect place(box->viewport()->mapTo(&sheet, QPoint()), box->viewport()->size());
        const QImage ringed = FocusShown::look(&sheet, place);
        child<QPushButton>(&sheet, "cancel")->setFocus(Qt::TabFocusReason);
        const FocusShown::Change change = FocusShown::compare(FocusShown::look(&sheet, place), ringed);
        // Two pixels thick all round, but for its rounded corners.
        QVERIFY2(change.pixels >= 3 * (place.width() + place.height()),
                 qPrintable(QString::number(change.pixels)));
    }

    void aDefaultButtonPassedOverLooksPlain_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << DesktopPalettes::light();
        QTest::newRow("qt6ct darker") << DesktopPalettes::qt6ctDarker();
    }

    // With the focus on "Cancelar", Enter presses "Cancelar": the sheet's default, "Salvar", then looks like
    // any other button, with no frame beside it that reads as a second focus ring. With the focus back in a
    // field, it is the default again and looks it.
    void aDefaultButtonPassedOverLooksPlain()
    {
        QFETCH(QPalette, palette);
        const DesktopPalettes::Scope desktop(palette);
        LibraryStore store{std::nullopt, library(), true};
        WorkspaceWindow window{store};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WishEditor sheet(store, store.data().wishes.constFirst(), &window);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QApplication::setActiveWindow(&sheet);
        auto* save = child<QPushButton>(&sheet, "wishSave");
        auto* cancel = child<QPushButton>(&sheet, "wishCancel");
        QVERIFY(save->isDefault());
        const auto look = [save] {
            QCoreApplication::processEvents();
            return save->grab().toImage();
        };
        const QImage marked = look();
        for (int i = 0; i < 10 && QApplication::focusWidget() != cancel; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cancel);
        const QImage passedOver = look();
        save->setDefault(false);
        const QImage plain = look();
        save->setDefault(true);
        QCOMPARE(passedOver, plain);
        QVERIFY(marked != plain);
        QTest::keyClick(cancel, Qt::Key_Backtab);
        QCOMPARE(look(), marked);
    }
};

QTEST_MAIN(TestFocusShown)
#include "tst_focusshown.moc"
