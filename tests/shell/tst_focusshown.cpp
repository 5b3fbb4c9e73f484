#include "DesktopPalettes.h"
#include "DesktopUrlHandler.h"
#include "FocusShown.h"
#include "ScriptedLookupSeam.h"
#include "TextFit.h"
#include "WidgetLookup.h"
#include "core/LibraryStore.h"
#include "entry/BulkDomainEditor.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "entry/RegistrationBatch.h"
#include "finance/RenewalAgendaModel.h"
#include "finance/RenewalsView.h"
#include "market/MarketComparisonSheet.h"
#include "market/MarketSearchSession.h"
#include "market/QuoteEditor.h"
#include "market/QuoteHistorySheet.h"
#include "market/WishEditor.h"
#include "platform/MemoryNotificationCenter.h"
#include "portfolio/DomainDetailsSheet.h"
#include "portfolio/PortfolioDomainPanel.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioView.h"
#include "shell/ExampleLibrary.h"
#include "shell/InlineLink.h"
#include "shell/KestrivaneApp.h"
#include "shell/LocalReminders.h"
#include "shell/ProviderAccessEditor.h"
#include "shell/SettingsWindow.h"
#include "shell/SidebarView.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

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
    else if (name == "new domain")
        sheet = std::make_unique<DomainEditor>(store, std::nullopt, QString(), window, lookup);
    else if (name == "provider access")
        sheet = std::make_unique<ProviderAccessEditor>(store, domain.provider, std::nullopt, window);
    else if (name == "manual price")
        sheet = std::make_unique<QuoteEditor>(store, QStringLiteral("com.br"), window);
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

// The places the walks go through: the sidebar, each page, the inspector, each sheet, the settings window
// and each popover.
QStringList places()
{
    QStringList out{QStringLiteral("sidebar")};
    for (const Destination page : Destinations::allCases())
        out << Destinations::rawValue(page);
    out << QStringLiteral("domain inspector") << QStringLiteral("domain details")
        << QStringLiteral("comparison") << QStringLiteral("quote history") << QStringLiteral("domain form")
        << QStringLiteral("new domain") << QStringLiteral("payment") << QStringLiteral("wish")
        << QStringLiteral("provider access") << QStringLiteral("manual price")
        << QStringLiteral("batch entry") << QStringLiteral("batch review") << QStringLiteral("horizon week")
        << QStringLiteral("brief facts") << QStringLiteral("settings");
    return out;
}

// The example library in a window at its first size, with `place` open in it or over it: a page, the
// inspector, a sheet or a popover. No window is walked where it did not open.
struct OpenPlace {
    LibraryStore store{std::nullopt, library(), true};
    WorkspaceWindow window{store};
    ScriptedLookupSeam lookup;
    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    MemoryNotificationCenter center;
    LocalReminders reminders{center, &settings};
    std::unique_ptr<QWidget> sheet;
    Walked walked;

    explicit OpenPlace(const QString& place)
    {
        window.resize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight);
        window.show();
        if (QTest::qWaitForWindowExposed(&window))
            walked = open(place);
    }

private:
    Walked open(const QString& place)
    {
        const OwnedDomain domain = store.data().domains.constFirst();
        Walked opened{&window, window.sidebar()};
        if (const auto page = Destinations::fromRawValue(place)) {
            // A brief typed, so that "Gerar nomes" is a stop.
            if (*page == Destination::discover)
                window.navigation().market().setBrief(
                    {QStringLiteral("Cafeteria de bairro com torra artesanal"), NamingStyle::evocative, 12});
            window.showPage(*page);
            opened.within = window.page();
        } else if (place == "domain inspector") {
            window.showPage(Destination::domains);
            auto* list = qobject_cast<PortfolioView*>(window.page());
            list->model().openDetails(domain, list->model().docked());
            if (!QTest::qWaitFor(
                    [list] { return list->inspectorPanel() && list->inspectorPanel()->isVisible(); }))
                return {};
            opened.within = list->inspectorPanel();
        } else if (place == "horizon week" || place == "brief facts") {
            window.showPage(Destination::overview);
            QWidget* popover = openPopover(window.page(), place == "horizon week");
            if (!popover)
                return {};
            opened = {popover, popover};
        } else if (place == "settings") {
            auto* settingsWindow = new SettingsWindow(store, reminders);
            sheet.reset(settingsWindow);
            settingsWindow->present(&window);
            if (!QTest::qWaitForWindowExposed(settingsWindow))
                return {};
            opened = {settingsWindow, settingsWindow};
        } else if (place != "sidebar") {
            sheet = openSheet(place, store, domain, &window, &lookup);
            if (!sheet)
                return {};
            opened = {sheet.get(), sheet.get()};
        }
        QCoreApplication::processEvents();
        return opened;
    }
};

// How the desktop sends the repeats of a held key: flagged as repeats, or as X11 sends those Qt could not
// tell apart, each a plain release and press with one timestamp.
enum class Repeats { flagged, unflagged };

// Holds `key` down on what has the focus: the press unless only `repeats` are sent, then the auto-repeats as
// the desktop sends them (each a release and a press), then the release. The repeats go where the focus is
// then, as a sheet that the press opened takes it; once a sheet closes, the desktop makes `under` active
// again, as the window it was over. Unflagged repeats come through the window system, timed as it times
// them.
void hold(int key, int repeats, bool pressed = true, QWidget* under = nullptr,
          Repeats kind = Repeats::flagged)
{
    // Milliseconds, as the window system counts them; never 0, which an event made without a time has.
    static ulong clock = 1000;
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    const auto send = [&](bool press, bool repeat, ulong at) {
        QCoreApplication::processEvents();
        if (under && !QApplication::activeWindow())
            QApplication::setActiveWindow(under);
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            return;
        if (kind == Repeats::flagged)
            QTest::simulateEvent(target, press, key, modifiers, text, repeat);
        else
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                target->window()->windowHandle(), at, press ? QEvent::KeyPress : QEvent::KeyRelease, key,
                modifiers, text);
    };
    if (pressed)
        send(true, false, clock += 40);
    for (int i = 0; i < repeats; ++i) {
        clock += 33;
        send(false, true, clock);
        send(true, true, clock);
    }
    if (pressed)
        send(false, false, clock += 40);
    QCoreApplication::processEvents();
}

// Whether the focus moved as Tab moves it while this lives, with no Tab pressed: as it does off a control
// disabled under it.
struct FocusMoves : QObject {
    bool asTab = false;
    FocusMoves() { qApp->installEventFilter(this); }
    ~FocusMoves() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            asTab = asTab || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        }
        return false;
    }
};

// The stops Tab reaches within the walked part of a window, in order, from where the focus is.
QList<QWidget*> tabStops(const Walked& walked)
{
    QApplication::setActiveWindow(walked.window);
    QList<QWidget*> seen;
    QList<QWidget*> stops;
    for (int i = 0, inside = 0; i < 120; ++i) {
        QWidget* from = QApplication::focusWidget();
        if (!walked.window->isAncestorOf(from))
            from = nullptr;
        QTest::keyClick(from ? from : walked.window, Qt::Key_Tab);
        QWidget* reached = QApplication::focusWidget();
        // Tab moving between the links of one label.
        if (reached && reached == from && ++inside <= 4)
            continue;
        inside = 0;
        if (!reached || seen.contains(reached))
            break;
        seen << reached;
        if (walked.within == reached || walked.within->isAncestorOf(reached))
            stops << reached;
    }
    return stops;
}

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown << top;
    return shown;
}

} // namespace

class TestFocusShown : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { KestrivaneApp::setUpApplication(); }

    void everyStopShowsFocus_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("place");
        // The desktop's font, and a larger one that brings texts nearer a control's edges.
        for (const auto& [name, palette, points] :
             {std::tuple{"light", DesktopPalettes::light(), 0},
              std::tuple{"qt6ct darker", DesktopPalettes::qt6ctDarker(), 0},
              std::tuple{"qt6ct darker, 13 pt", DesktopPalettes::qt6ctDarker(), 13}})
            for (const QString& place : places())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), place)))
                    << palette << points << place;
    }

    // Each page, inspector, sheet, window and popover of a window at its first size, in the light palette
    // and in qt6ct's darker one (also at 13 points): the stop a sheet, window or popover opens on, and every
    // stop Tab and a click on a field bring the focus to, changes its look where it stands by at least 3:1,
    // over at least a line along its short sides, with one ring that lies off its texts and symbols and no
    // side of which fades into what it lies on. A list shows its current row, the first one when none was
    // current.
    void everyStopShowsFocus()
    {
        QFETCH(QPalette, palette);
        QFETCH(int, points);
        QFETCH(QString, place);
        const DesktopPalettes::Scope desktop(palette);
        std::optional<TextFit::DesktopFont> font;
        if (points > 0)
            font.emplace(points);
        const OpenPlace opened(place);
        const Walked& walked = opened.walked;
        QVERIFY(walked.window);

        const QList<FocusShown::Stop> stops = FocusShown::walk(walked.window, walked.within);
        QVERIFY(!stops.isEmpty());
        const QStringList silent = FocusShown::silent(stops);
        QVERIFY2(silent.isEmpty(), qPrintable(u"Tab stops showing no focus:\n"_qs + silent.join(u'\n')));
        // A sheet, window or popover opens with the focus on one of its controls, shown.
        if ((opened.sheet || walked.window != &opened.window) && place != "domain form")
            QVERIFY2(stops.constFirst().name.endsWith(FocusShown::opening),
                     qPrintable(place + u" opens with no control focused"_qs));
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

    // A link that rings itself just outside its edges keeps its ring in view when its layout moves it to
    // the edge of what holds it, where the ring needs a box further up to lie in.
    void aLinksRingFollowsItsLayout()
    {
        QWidget window;
        window.resize(320, 200);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(20, 20, 20, 20);
        auto* box = new QWidget(&window);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(10, 10, 10, 10);
        auto* link = new InlineLink(QStringLiteral("Abrir painel"), box);
        column->addWidget(link, 0, Qt::AlignLeft | Qt::AlignTop);
        auto* other = new QPushButton(QStringLiteral("Outro"), box);
        column->addWidget(other, 0, Qt::AlignLeft | Qt::AlignBottom);
        outer->addWidget(box);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        link->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(link->hasFocus());
        column->setContentsMargins(0, 0, 0, 0);
        QTRY_COMPARE(link->pos(), QPoint(0, 0));
        QCoreApplication::processEvents();
        const QRect place = QRect(link->mapTo(&window, QPoint()), link->size()).adjusted(-8, -8, 8, 8);
        const QImage ringed = FocusShown::look(&window, place);
        other->setFocus(Qt::TabFocusReason);
        const FocusShown::Change change = FocusShown::compare(FocusShown::look(&window, place), ringed);
        // Two pixels thick all round, but for its rounded corners.
        QVERIFY2(change.pixels >= 3 * (link->width() + link->height()),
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

    void homeAndEndReachTheRecords_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("held");
        for (const Qt::KeyboardModifier held : {Qt::NoModifier, Qt::ControlModifier}) {
            const char* with = held == Qt::NoModifier ? "" : ", Ctrl";
            QTest::addRow("Renovações%s", with) << "renewals"
                                                << "agenda" << int(held);
            QTest::addRow("Para revisar%s", with) << "review"
                                                  << "review-list" << int(held);
        }
    }

    // In a list that opens with a section header, End rings its last record and Home its first, chosen as
    // End chose, with the header above it in view; with Ctrl as without.
    void homeAndEndReachTheRecords()
    {
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(int, held);
        OpenPlace opened(page);
        QVERIFY(opened.walked.window);
        opened.window.resize(870, 580);
        QApplication::setActiveWindow(&opened.window);
        auto* view = child<QListView>(opened.walked.within, qPrintable(list));
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        const QAbstractItemModel* model = view->model();
        int first = 0;
        while (first < model->rowCount() && !(model->index(first, 0).flags() & Qt::ItemIsEnabled))
            ++first;
        QVERIFY2(first > 0 && first < model->rowCount(), "the list does not open with a header");
        QTest::keyClick(view, Qt::Key_End, Qt::KeyboardModifiers(held));
        QCOMPARE(view->currentIndex().row(), model->rowCount() - 1);
        const bool chosen = view->selectionModel()->isSelected(view->currentIndex());
        QTest::keyClick(view, Qt::Key_Home, Qt::KeyboardModifiers(held));
        QCOMPARE(view->currentIndex().row(), first);
        QCOMPARE(view->selectionModel()->isSelected(view->currentIndex()), chosen);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    }

    void aHeldKeyActsOnce_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("kind");
        const std::tuple<const char*, QString, Qt::Key> held[] = {
            {"Enter on a renewal", "row", Qt::Key_Return},
            {"keypad Enter on a renewal", "row", Qt::Key_Enter},
            {"Enter in Valor pago", "amount", Qt::Key_Return},
            {"keypad Enter in Valor pago", "amount", Qt::Key_Enter},
            {"Enter on Salvar", "save", Qt::Key_Return},
            {"Space on Salvar", "save", Qt::Key_Space}};
        for (const Repeats kind : {Repeats::flagged, Repeats::unflagged})
            for (const auto& [name, focus, key] : held)
                QTest::addRow("%s%s", name, kind == Repeats::flagged ? "" : ", unflagged")
                    << focus << int(key) << int(kind);
    }

    // One press, one action. Held on a renewal, Enter opens one payment sheet and records nothing; held in
    // the sheet's "Valor pago" or on its "Salvar", it records one payment and opens no sheet again. Unflagged
    // repeats come 45 times, as in about three seconds of a held key.
    void aHeldKeyActsOnce()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, kind);
        LibraryStore store{std::nullopt, library(), true};
        WorkspaceWindow window{store};
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.showPage(Destination::renewals);
        auto* page = qobject_cast<RenewalsView*>(window.page());
        auto* list = child<QListView>(page, "agenda");
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        list->setCurrentIndex(page->model().index(1));
        const qsizetype payments = store.data().payments.size();
        if (focus != "row") {
            QTest::keyClick(list, Qt::Key_Return);
            auto* sheet = qobject_cast<PaymentSheetDialog*>(page->sheet());
            QVERIFY(sheet);
            QVERIFY(QTest::qWaitForWindowActive(sheet));
            auto* amount = child<QLineEdit>(sheet, "amount");
            amount->selectAll();
            QTest::keyClicks(amount, "40");
            child<QWidget>(sheet, qPrintable(focus))->setFocus(Qt::TabFocusReason);
        }
        hold(key, Repeats(kind) == Repeats::flagged ? 8 : 45, true, &window, Repeats(kind));
        QTRY_COMPARE(store.data().payments.size(), payments + (focus == "row" ? 0 : 1));
        int sheets = 0;
        for (QWidget* shown : shownWindows())
            sheets += qobject_cast<PaymentSheetDialog*>(shown) != nullptr;
        QCOMPARE(sheets, focus == "row" ? 1 : 0);
    }

    void aHeldKeyStillTypes_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Space in a field") << "domain form"
                                          << "name" << int(Qt::Key_Space) << " ";
        QTest::newRow("Enter in the batch's box") << "batch entry"
                                                  << "pastedText" << int(Qt::Key_Return) << "\n";
    }

    // What a held key types, it keeps typing: spaces in a text field, new lines in a multi-line box.
    void aHeldKeyStillTypes()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, typed);
        OpenPlace opened(sheet);
        QVERIFY(opened.walked.window);
        QApplication::setActiveWindow(opened.walked.window);
        auto* field = child<QWidget>(opened.walked.window, qPrintable(text));
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        const auto contents = [field] {
            if (auto* line = qobject_cast<QLineEdit*>(field))
                return line->text();
            return qobject_cast<QPlainTextEdit*>(field)->toPlainText();
        };
        const qsizetype before = contents().count(typed);
        hold(key, 4);
        QCOMPARE(contents().count(typed), before + 5);
    }

    void aHeldKeyTypesNothingIntoTheSheetItOpens_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("key");
        QTest::newRow("Space on Salvar domínio") << "saveWish" << int(Qt::Key_Space);
        QTest::newRow("Enter on Adicionar em lote…") << "Adicionar em lote…" << int(Qt::Key_Return);
    }

    // Under X11 the first repeat of a held key can come as a plain release, which presses the button or the
    // menu item that took the key while the key is still down: the sheet it opens takes the focus. The
    // repeats that follow type nothing there: the sheet's fields stay as one press leaves them, empty.
    void aHeldKeyTypesNothingIntoTheSheetItOpens()
    {
        QFETCH(QString, opener);
        QFETCH(int, key);
        LibraryStore store{std::nullopt, library(), true};
        WorkspaceWindow window{store};
        window.resize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (opener == "saveWish") {
            window.showPage(Destination::wishlist);
            auto* button = child<QPushButton>(window.page(), "saveWish");
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(button->hasFocus());
        } else {
            WorkspaceMenuView::install(window, {});
            auto* file = window.findChild<QMenu*>(QStringLiteral("menu.file"));
            QVERIFY(file);
            file->popup(window.mapToGlobal(QPoint(20, 20)));
            QVERIFY(QTest::qWaitForWindowExposed(file));
            for (QAction* action : file->actions())
                if (action->text().remove(u'&') == opener)
                    file->setActiveAction(action);
            QVERIFY(file->activeAction());
        }
        const QSet<QWidget*> before = shownWindows();
        hold(key, 20, true, &window, Repeats::unflagged);
        const QList<QWidget*> opened = (shownWindows() - before).values();
        QCOMPARE(opened.size(), 1);
        for (const QLineEdit* field : opened.first()->findChildren<QLineEdit*>())
            QVERIFY2(field->text().isEmpty(),
                     qPrintable(field->objectName() + u": \""_qs + field->text() + u'"'));
        for (const QPlainTextEdit* box : opened.first()->findChildren<QPlainTextEdit*>())
            QVERIFY2(box->toPlainText().isEmpty(), qPrintable(box->objectName() + u" is not empty"_qs));
    }

    void aHeldSpaceTogglesOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("flagged") << int(Repeats::flagged);
        QTest::newRow("unflagged") << int(Repeats::unflagged);
    }

    // Space held on a check box ("Informar vencimento") toggles it once, however its repeats come.
    void aHeldSpaceTogglesOnce()
    {
        QFETCH(int, kind);
        OpenPlace opened(QStringLiteral("domain form"));
        QVERIFY(opened.walked.window);
        QApplication::setActiveWindow(opened.walked.window);
        auto* box = child<QCheckBox>(opened.walked.window, "hasExpiry");
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        const bool before = box->isChecked();
        QSignalSpy toggles(box, &QCheckBox::toggled);
        hold(Qt::Key_Space, 6, true, nullptr, Repeats(kind));
        QCOMPARE(toggles.size(), 1);
        QCOMPARE(box->isChecked(), !before);
    }

    void aHeldKeyActsAtNoStop_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("kind");
        for (const QString& place : places()) {
            QTest::newRow(qPrintable(place)) << place << int(Repeats::flagged);
            QTest::addRow("%s, unflagged", qPrintable(place)) << place << int(Repeats::unflagged);
        }
    }

    // At every stop Tab reaches in every page, inspector, sheet and popover, the repeats of a held Enter,
    // keypad Enter or Space, without their first press, change no record, open no window and close none:
    // flagged as repeats, or sent as X11 sends those it could not flag.
    void aHeldKeyActsAtNoStop()
    {
        QFETCH(QString, place);
        QFETCH(int, kind);
        OpenPlace opened(place);
        const Walked& walked = opened.walked;
        QVERIFY(walked.window);
        const QList<QWidget*> stops = tabStops(walked);
        QVERIFY(!stops.isEmpty());
        const QSet<QWidget*> windows = shownWindows();
        QSignalSpy changes(&opened.store, &LibraryStore::dataChanged);
        for (QWidget* stop : std::as_const(stops)) {
            stop->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != stop)
                continue;
            for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)})
                hold(key, 3, false, nullptr, Repeats(kind));
            const QString at = FocusShown::describe(stop);
            QVERIFY2(changes.isEmpty(), qPrintable(at));
            QVERIFY2(shownWindows() == windows, qPrintable(at));
        }
    }

    void aPressedButtonKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("place");
        for (const QString& place : places())
            QTest::newRow(qPrintable(place)) << place;
    }

    // Each button Tab reaches in every page, inspector, sheet and popover, pressed from the keys in a place
    // of its own: where it stays on screen and opens no window, it is not disabled under the focus, which
    // would hand the focus to the next stop; a button its press makes busy or done keeps the focus.
    void aPressedButtonKeepsTheFocus()
    {
        QFETCH(QString, place);
        // Nothing leaves the machine: the web goes to a closed local port, links and folders to no program.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
        const auto direct = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
        const DesktopUrlHandler web(QStringLiteral("https"), DesktopUrlHandler::Answer::opens);
        const DesktopUrlHandler files(QStringLiteral("file"), DesktopUrlHandler::Answer::opens);
        // A button's own menu pops up in a loop of its own, and leaves the focus on the button.
        const auto pressable = [](QWidget* stop) -> QAbstractButton* {
            auto* button = qobject_cast<QAbstractButton*>(stop);
            const auto* withMenu = qobject_cast<QPushButton*>(button);
            const auto* tool = qobject_cast<QToolButton*>(button);
            if (!button || !button->isEnabled() || (withMenu && withMenu->menu()) || (tool && tool->menu()))
                return nullptr;
            return button;
        };
        // Each press in a place of its own, opened for it; the place opened to find the buttons serves the
        // first of them.
        std::optional<OpenPlace> opened(std::in_place, place);
        QVERIFY(opened->walked.window);
        QList<QWidget*> stops = tabStops(opened->walked);
        QList<qsizetype> buttons;
        for (qsizetype i = 0; i < stops.size(); ++i)
            if (pressable(stops.at(i)))
                buttons << i;
        for (qsizetype n = 0; n < buttons.size(); ++n) {
            if (n > 0) {
                opened.reset();
                opened.emplace(place);
                QVERIFY(opened->walked.window);
                stops = tabStops(opened->walked);
            }
            const qsizetype i = buttons.at(n);
            QAbstractButton* button = i < stops.size() ? pressable(stops.at(i)) : nullptr;
            if (!button)
                continue;
            button->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != button)
                continue;
            const QString at = FocusShown::describe(button);
            const QSet<QWidget*> windows = shownWindows();
            const QPointer<QAbstractButton> still(button);
            const FocusMoves moves;
            QTest::keyClick(button, Qt::Key_Space);
            // At once, while what the press started may still be running, and once it has settled. A
            // control the page moves the focus to on purpose is fine; a disabled one hands it on as Tab does.
            for (const bool settled : {false, true}) {
                if (settled)
                    QTest::qWait(0);
                if (!still || !button->isVisible() || shownWindows() != windows)
                    break;
                QVERIFY2(button->isEnabled() || QApplication::focusWidget() == button || !moves.asTab,
                         qPrintable(u"disabled under the focus: "_qs + at));
            }
        }
    }
};

QTEST_MAIN(TestFocusShown)
#include "tst_focusshown.moc"
