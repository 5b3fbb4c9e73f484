#include "FixedClock.h"
#include "PaintedContrast.h"
#include "StoreWrites.h"
#include "TextFit.h"
#include "WidgetLookup.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "entry/BulkDomainEditor.h"
#include "entry/ChoosePaymentDomainListModel.h"
#include "entry/ChoosePaymentDomainView.h"
#include "entry/RegistrationBatchModel.h"
#include "finance/PaymentHistoryModel.h"
#include "finance/PaymentRowDelegate.h"
#include "finance/PaymentsView.h"
#include "finance/RenewalAgendaModel.h"
#include "finance/RenewalRowDelegate.h"
#include "finance/RenewalsView.h"
#include "market/CandidateCard.h"
#include "market/DiscoverView.h"
#include "market/MarketSearchSession.h"
#include "market/QuoteHistorySheet.h"
#include "market/WishRowDelegate.h"
#include "market/WishlistListModel.h"
#include "market/WishlistView.h"
#include "overview/RenewalHorizonView.h"
#include "overview/ReviewDetailPanel.h"
#include "overview/ReviewListModel.h"
#include "overview/ReviewRowDelegate.h"
#include "overview/ReviewWorkspacePage.h"
#include "portfolio/DomainDetailsSheet.h"
#include "portfolio/DomainMark.h"
#include "portfolio/PortfolioDomainPanel.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioTableDelegate.h"
#include "portfolio/PortfolioTableModel.h"
#include "portfolio/PortfolioView.h"
#include "shell/ButtonKeys.h"
#include "shell/ContextMenuKey.h"
#include "shell/ExampleLibrary.h"
#include "shell/FileDialog.h"
#include "shell/KestrivaneApp.h"
#include "shell/KeyboardScroll.h"
#include "shell/MessageDialog.h"
#include "shell/PageTitle.h"
#include "shell/QuickFindIndexBuilder.h"
#include "shell/QuickFindPanel.h"
#include "shell/SidebarView.h"
#include "shell/TabChain.h"
#include "shell/WorkspaceMenuView.h"
#include "shell/WorkspaceNavigation.h"

#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <sys/stat.h>

namespace {

OwnedDomain domain(const QString& name, std::optional<int> days, bool autoRenew)
{
    OwnedDomain d;
    d.name = name;
    d.provider = QStringLiteral("Porkbun");
    if (days)
        d.expiry = Clock::now().addingSeconds(*days * 86400.0);
    d.autoRenew = autoRenew;
    return d;
}

void clickRow(WorkspaceWindow* window, Destination page)
{
    QTreeWidget* list = window->sidebar()->list();
    const QRect rect = list->visualItemRect(window->sidebar()->row(page));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QString pageShown(WorkspaceWindow* window)
{
    return window->page()->objectName();
}

// A window made in a desktop font of `points` on the example library, or on an empty one, or on the example
// with a long provider and a long domain name.
struct FontWindow {
    FontWindow(int points, bool example, bool empty = false, bool longNames = false)
        : font(points), store(std::nullopt, library(empty, longNames), example)
    {
    }

    static LibraryData library(bool empty, bool longNames)
    {
        if (empty)
            return {};
        const LibraryData data = ExampleLibrary::data(Clock::now());
        return longNames ? TextFit::withLongNames(data) : data;
    }

    // Shown at `size`, or else at the window's least size.
    bool show(std::optional<QSize> size = std::nullopt)
    {
        window.resize(size.value_or(window.minimumSize()));
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Shown at its least size on `page`, and active.
    bool showActive(Destination page)
    {
        if (!show())
            return false;
        window.showPage(page);
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    TextFit::DesktopFont font;
    LibraryStore store;
    WorkspaceWindow window{store};
};

// Thirty of each record a list or a set of cards shows, so that each scrolls: domains with a provider and a
// payment each, wishes, and prices noted by hand of one series.
LibraryData longLists()
{
    LibraryData data;
    for (int i = 1; i <= 30; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        OwnedDomain owned = domain(u"dominio-"_qs + number + u".com.br"_qs, 100 + i, false);
        owned.provider = u"Provedor "_qs + number;
        data.domains.append(owned);
        Payment payment;
        payment.domainID = owned.id;
        payment.domainName = owned.name;
        payment.provider = owned.provider;
        payment.amount = Decimal(40 + i);
        payment.paidAt = Clock::now().addingSeconds(-86400.0 * i);
        payment.newExpiry = payment.paidAt.addingSeconds(86400.0 * 365);
        data.payments.append(payment);
        WishItem wish;
        wish.name = u"desejo-"_qs + number + u".com.br"_qs;
        wish.createdAt = Clock::now().addingSeconds(-3600.0 * i);
        data.wishes.append(wish);
        PriceQuote quote;
        quote.provider = QStringLiteral("Porkbun");
        quote.tld = QStringLiteral("example");
        quote.currency = QStringLiteral("USD");
        quote.registration = Decimal(9 + i);
        quote.renewal = Decimal(10 + i);
        quote.observedAt = Clock::now().addingSeconds(-86400.0 * i);
        data.quotes.append(quote);
    }
    return data;
}

QString focusedElsewhere(const QWidget* focus)
{
    return focus ? u"focus on "_qs + focus->objectName() : u"no focus"_qs;
}

// The lists and sets of cards the walks go through: a title, and the name `subjectOf` knows each by.
constexpr std::pair<const char*, const char*> everyList[] = {
    {"Lista de interesse", "wishlist"}, {"Meus domínios", "domains"},
    {"Pagamentos", "payments"},         {"Renovações", "renewals"},
    {"Para revisar", "review"},         {"Histórico de preços", "quote history"},
    {"Provedores", "providers"},        {"Selecionar domínio", "chooser"}};

// A list or a set of cards as the ring walk sees it: the records it shows, in order; putting the ring (the
// focus) on the one at a place; the record ringed, or what else has the focus; whether the ringed one shows;
// the scroll bar that moves it up and down.
struct Ringed {
    std::function<QStringList()> records;
    std::function<void(qsizetype)> ring;
    std::function<QString()> ringed;
    std::function<bool()> inView;
    std::function<QScrollBar*()> bar;

    // Rows without a record (a month's or a reason's heading) are passed over.
    static Ringed list(QAbstractItemView* view, int idRole)
    {
        return list(view, [idRole](const QModelIndex& index) {
            const QUuid id = index.siblingAtColumn(0).data(idRole).toUuid();
            return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces);
        });
    }

    // Each row's record named by `id`, empty for a row without one; in a tree, the rows under a section row
    // follow it.
    static Ringed list(QAbstractItemView* view, const std::function<QString(const QModelIndex&)>& id)
    {
        const auto rows = [view, id] {
            QModelIndexList out;
            const std::function<void(const QModelIndex&)> under = [&](const QModelIndex& parent) {
                for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                    const QModelIndex index = view->model()->index(row, 0, parent);
                    if (!id(index).isEmpty())
                        out << index;
                    under(index);
                }
            };
            under({});
            return out;
        };
        return {[id, rows] {
                    QStringList out;
                    for (const QModelIndex& row : rows())
                        out << id(row);
                    return out;
                },
                [view, rows](qsizetype place) {
                    view->setFocus(Qt::TabFocusReason);
                    view->setCurrentIndex(rows().at(place));
                },
                [view, id] {
                    QWidget* focus = view->window()->focusWidget();
                    return focus == view ? id(view->currentIndex()) : focusedElsewhere(focus);
                },
                [view] {
                    const QRect row = view->visualRect(view->currentIndex());
                    return row.isValid() && row.top() >= 0 && row.bottom() < view->viewport()->height();
                },
                [view] {
                    return view->verticalScrollBar();
                }};
    }

    // Cards named `card` in `area`, each naming its record in `property`, ringed on their `control`.
    static Ringed cards(QScrollArea* area, const QString& card, const char* property, const QString& control)
    {
        const auto cards = [area, card] {
            return area->widget()->findChildren<QWidget*>(card);
        };
        return {[cards, property] {
                    QStringList out;
                    for (const QWidget* each : cards())
                        out << each->property(property).toString();
                    return out;
                },
                [cards, control](qsizetype place) {
                    cards().at(place)->findChild<QWidget*>(control)->setFocus(Qt::TabFocusReason);
                },
                [area, property, control] {
                    QWidget* focus = area->window()->focusWidget();
                    QWidget* card = focus;
                    while (card && !card->property(property).isValid())
                        card = card->parentWidget();
                    return card && focus->objectName() == control ? card->property(property).toString()
                                                                  : focusedElsewhere(focus);
                },
                [area] {
                    QWidget* focus = area->window()->focusWidget();
                    if (!focus || !area->viewport()->isAncestorOf(focus))
                        return false;
                    const QRect shown(focus->mapTo(area->viewport(), QPoint()), focus->size());
                    return focus->isVisible() && area->viewport()->rect().contains(shown);
                },
                [area] {
                    return area->verticalScrollBar();
                }};
    }
};

// The windows shown now, menus among them.
QSet<QWidget*> shownNow()
{
    QSet<QWidget*> out;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            out.insert(widget);
    return out;
}

// What a window says: its title and spoken name, its labels and its fields.
QString textsOf(const QWidget* window)
{
    QStringList out{window->windowTitle(), window->accessibleName()};
    for (const QLabel* label : window->findChildren<QLabel*>())
        out << label->text();
    for (const QLineEdit* field : window->findChildren<QLineEdit*>())
        out << field->text();
    return out.join(u'\n');
}

// What a key pressed in a list acted on, and what went wrong around it.
struct Pressed {
    QString acted;
    QString fault;
};

// Presses `key` where the focus of `home` is and tells what it acted on: the alerts, sheets and menus it
// opened (a menu that names no record, by the sheet its "Editar domínio" opens), what it copied, and what
// `seen` shows after it. All it opened is closed again, and `home` is active again with its focus where it
// was; a fault says what of that failed.
Pressed pressedOn(QWidget* home, ScriptedMessageDialog& alerts, QKeyCombination key,
                  const std::function<QString()>& seen)
{
    const QSet<QWidget*> before = shownNow();
    const qsizetype asked = alerts.shown.size();
    QGuiApplication::clipboard()->clear();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
    QStringList out{QGuiApplication::clipboard()->text()};
    if (seen)
        out << seen();
    for (qsizetype i = asked; i < alerts.shown.size(); ++i)
        out << alerts.shown.at(i).title << alerts.shown.at(i).text;
    QList<QPointer<QWidget>> opened;
    for (QWidget* each : shownNow() - before)
        opened << each;
    for (qsizetype i = 0; i < opened.size(); ++i) {
        QWidget* each = opened.at(i);
        if (!each)
            continue;
        out << textsOf(each);
        if (auto* menu = qobject_cast<QMenu*>(each); menu && menu->accessibleName().isEmpty()) {
            for (QAction* action : menu->actions()) {
                if (action->text() != u"Editar domínio"_qs)
                    continue;
                const QSet<QWidget*> beforeAction = shownNow();
                action->trigger();
                QCoreApplication::processEvents();
                for (QWidget* sheet : shownNow() - beforeAction)
                    opened << sheet;
                break;
            }
        }
        if (opened.at(i))
            each->close();
    }
    Pressed pressed{out.join(u'\n'), {}};
    if (!QTest::qWaitFor([&] { return shownNow() == before; }))
        pressed.fault = u"a window stays open"_qs;
    // Keys go to the focus of the active window: the one that had the key is active again, as the desktop
    // makes it once what it opened closes.
    home->activateWindow();
    if (!QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == home && QApplication::focusWidget() == focus; }))
        pressed.fault = u"the focus is not back where the key was pressed"_qs;
    return pressed;
}

// A list or a set of cards in the subject walk: its ring; the record it highlights, if any; the keys that act
// on the chosen record, with the name of a record as what they open names it, and what shows their act
// besides the windows they open; the person's own removal of the ringed record, where the list has one, and
// whether the window can undo it then; another window's removal and addition; what else acts on the chosen
// record (the chooser's "Continuar"), telling a fault. Where the keys act only on a highlighted record (the
// chooser's Return goes on with the selected domain), they act on nothing while none is.
struct Subject {
    Ringed ringed;
    std::function<std::optional<QString>()> highlighted = [] {
        return std::optional<QString>();
    };
    // Whether the list highlights the chosen record.
    bool highlights = false;
    QList<QKeyCombination> keys;
    bool keysNeedHighlight = false;
    std::function<QString(const QString&)> name;
    std::function<QString()> seen;
    std::function<void()> removeOwn;
    bool ownUndo = true;
    std::function<void(const QString&)> removeElsewhere;
    std::function<void()> addElsewhere;
    std::function<QString(const QString&)> alsoActs;
};

// The subject's list `view` highlights its chosen record.
void highlightIn(Subject& subject, QAbstractItemView* view, int idRole)
{
    subject.highlights = true;
    subject.highlighted = [view, idRole]() -> std::optional<QString> {
        const QModelIndexList rows = view->selectionModel()->selectedIndexes();
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().siblingAtColumn(0).data(idRole).toUuid().toString(QUuid::WithoutBraces);
    };
}

// A record's name among `records`, by its id.
template <typename Record, typename Name>
std::function<QString(const QString&)> nameIn(const LibraryStore& store, QList<Record> LibraryData::*records,
                                              Name name)
{
    return [&store, records, name](const QString& id) {
        for (const Record& record : store.data().*records)
            if (record.id == QUuid(id))
                return record.*name;
        return QString();
    };
}

// A domain added elsewhere, first by name, provider and expiry, and due for review.
OwnedDomain addedDomain()
{
    OwnedDomain added = domain(u"aaa-novo.com.br"_qs, 10, false);
    added.provider = u"Provedor 00"_qs;
    return added;
}

// The subject walk's view of `list` in `window` over `store`, opened; a sheet it opens over the window is
// `sheet`. The person's answers to alerts go through `alerts`.
Subject subjectOf(const QString& list, LibraryStore& store, WorkspaceWindow& window, QDialog*& sheet,
                  ScriptedMessageDialog& alerts)
{
    Subject s;
    const auto domainName = nameIn(store, &LibraryData::domains, &OwnedDomain::name);
    s.name = domainName;
    s.removeElsewhere = [&store](const QString& id) {
        StoreWrites::removeDomain(store, QUuid(id));
    };
    s.addElsewhere = [&store] {
        store.saveDomain(addedDomain(), std::nullopt);
    };
    const QKeyCombination menuKey(Qt::ShiftModifier, Qt::Key_F10);
    if (list == "wishlist") {
        window.showPage(Destination::wishlist);
        auto* view = child<QListView>(window.page(), "wishList");
        s.ringed = Ringed::list(view, WishlistListModel::WishIdRole);
        highlightIn(s, view, WishlistListModel::WishIdRole);
        s.keys = {Qt::Key_Return, QKeyCombination(Qt::ControlModifier, Qt::Key_C), Qt::Key_Delete, menuKey};
        s.name = nameIn(store, &LibraryData::wishes, &WishItem::name);
        s.removeOwn = [&alerts, view] {
            alerts.setNextButton(u"Remover"_qs);
            QTest::keyClick(view, Qt::Key_Delete);
        };
        s.removeElsewhere = [&store](const QString& id) {
            StoreWrites::removeWish(store, QUuid(id));
        };
        s.addElsewhere = [&store] {
            WishItem wish;
            wish.name = u"aaa-novo.com.br"_qs;
            wish.createdAt = Clock::now().addingSeconds(60);
            store.saveWish(wish, std::nullopt);
        };
    } else if (list == "domains") {
        window.showPage(Destination::domains);
        auto* page = qobject_cast<PortfolioView*>(window.page());
        QTableView* table = page->table();
        s.ringed = Ringed::list(table, PortfolioTableModel::IdRole);
        highlightIn(s, table, PortfolioTableModel::IdRole);
        s.keys = {Qt::Key_Return, Qt::Key_Delete, menuKey};
        // Enter shows the domain in the inspector beside the list.
        s.seen = [page] {
            const std::optional<OwnedDomain> shown = page->model().selection();
            return shown ? shown->name : QString();
        };
        s.removeOwn = [&alerts, table] {
            alerts.setNextButton(u"Remover"_qs);
            QTest::keyClick(table, Qt::Key_Delete);
        };
    } else if (list == "payments") {
        window.showPage(Destination::payments);
        auto* page = qobject_cast<PaymentsView*>(window.page());
        s.ringed = Ringed::list(child<QListView>(page, "payments"), PaymentHistoryModel::PaymentIdRole);
        s.keys = {Qt::Key_Return};
        s.name = nameIn(store, &LibraryData::payments, &Payment::domainName);
        // From its own sheet, "Remover pagamento…" confirmed.
        s.removeOwn = [&alerts, &window, page] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(page->sheet());
            alerts.setNextButton(u"Remover pagamento"_qs);
            child<QPushButton>(page->sheet(), "remove")->click();
            QTRY_VERIFY(!page->sheet());
            QApplication::setActiveWindow(&window);
        };
        s.removeElsewhere = [&store](const QString& id) {
            StoreWrites::removePayment(store, QUuid(id));
        };
        s.addElsewhere = [&store] {
            const OwnedDomain paid = store.data().domains.constFirst();
            Payment payment;
            payment.domainID = paid.id;
            payment.domainName = paid.name;
            payment.provider = paid.provider;
            payment.amount = Decimal(99);
            payment.paidAt = Clock::now();
            payment.previousExpiry = paid.expiry;
            payment.newExpiry = paid.expiry->addingSeconds(86400.0 * 365);
            StoreWrites::recordPayment(store, payment, paid.expiry);
        };
    } else if (list == "renewals") {
        window.showPage(Destination::renewals);
        auto* view = child<QListView>(window.page(), "agenda");
        s.ringed = Ringed::list(view, RenewalAgendaModel::DomainIdRole);
        highlightIn(s, view, RenewalAgendaModel::DomainIdRole);
        s.keys = {Qt::Key_Return, menuKey};
    } else if (list == "review") {
        window.showPage(Destination::review);
        QListView* view = qobject_cast<ReviewWorkspacePage*>(window.page())->list();
        s.ringed = Ringed::list(view, ReviewListModel::DomainIdRole);
        highlightIn(s, view, ReviewListModel::DomainIdRole);
        s.keys = {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_E),
                  QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P)};
    } else if (list == "quote history") {
        sheet = new QuoteHistorySheet(store, store.data().quotes.constFirst(), &window);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->show();
        s.ringed = Ringed::cards(child<QScrollArea>(sheet, "historyList"), u"historyRow"_qs, "quoteID",
                                 u"historyDelete"_qs);
        // From its own trash button, confirmed with "Excluir"; the window's undo waits behind the sheet.
        s.removeOwn = [&alerts] {
            alerts.setNextButton(u"Excluir"_qs);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        };
        s.ownUndo = false;
        s.removeElsewhere = [&store](const QString& id) {
            StoreWrites::removeQuote(store, QUuid(id));
        };
        s.addElsewhere = [&store] {
            PriceQuote quote = store.data().quotes.constFirst();
            quote.id = Uuids::create();
            quote.observedAt = Clock::now();
            store.saveQuotes({quote}, {}, Clock::now());
        };
    } else if (list == "providers") {
        window.showPage(Destination::providers);
        s.ringed = Ringed::cards(child<QScrollArea>(window.page(), "providerCards"), u"providerCard"_qs,
                                 "provider", u"configureAccess"_qs);
        s.keys = {Qt::Key_Return};
        s.name = [](const QString& provider) {
            return provider;
        };
        s.removeElsewhere = [&store](const QString& provider) {
            for (const OwnedDomain& owned : store.data().domains)
                if (owned.provider == provider)
                    return store.removeDomain(owned);
        };
    } else if (list.startsWith(u"batch"_qs)) {
        // Twenty new names to add by hand, under one title, and ten already owned under a second one.
        auto* batch = new BulkDomainEditor(store, &window);
        sheet = batch;
        batch->setWindowModality(Qt::WindowModal);
        batch->show();
        QStringList names;
        for (int i = 1; i <= 20; ++i)
            names << u"novo-%1.com.br"_qs.arg(i, 2, 10, QLatin1Char('0'));
        for (int i = 1; list.endsWith(u"two sections"_qs) && i <= 10; ++i)
            names << u"dominio-%1.com.br"_qs.arg(i, 2, 10, QLatin1Char('0'));
        child<QPlainTextEdit>(batch, "pastedText")->setPlainText(names.join(u'\n'));
        child<QPushButton>(batch, "save")->click();
        s.ringed = Ringed::list(child<QTreeView>(batch, "rows"), [](const QModelIndex& index) {
            const int row = index.data(RegistrationBatchModel::rowRole).toInt();
            return row < 0 ? QString() : QString::number(row);
        });
    } else {
        window.showPage(Destination::payments);
        auto* page = qobject_cast<PaymentsView*>(window.page());
        page->registerPayment();
        sheet = page->sheet();
        auto* chooser = sheet->findChild<ChoosePaymentDomainView*>();
        auto* view = child<QListView>(sheet, "domains");
        s.ringed = Ringed::list(view, ChoosePaymentDomainListModel::IdRole);
        highlightIn(s, view, ChoosePaymentDomainListModel::IdRole);
        // Return goes on with the chosen domain, only while one is highlighted; the walk notes the domain
        // rather than letting the payment form take the chooser's place for good.
        QObject::disconnect(chooser, &ChoosePaymentDomainView::chosen, nullptr, nullptr);
        auto goneOnWith = std::make_shared<QString>();
        QObject::connect(chooser, &ChoosePaymentDomainView::chosen, chooser,
                         [goneOnWith](const OwnedDomain& owned) { *goneOnWith = owned.name; });
        s.keys = {Qt::Key_Return};
        s.keysNeedHighlight = true;
        s.seen = [goneOnWith] {
            return std::exchange(*goneOnWith, QString());
        };
        s.alsoActs = [chooser, view, domainName](const QString& record) {
            const bool lit = view->selectionModel()->hasSelection();
            const bool enabled = child<QPushButton>(chooser, "continue")->isEnabled();
            if (enabled != lit)
                return u"\"Continuar\" is %1 with %2 highlighted"_qs.arg(
                    enabled ? u"enabled"_qs : u"disabled"_qs, lit ? u"a domain"_qs : u"nothing"_qs);
            const std::optional<OwnedDomain> chosen = chooser->model().chosen();
            if (lit && (!chosen || chosen->name != domainName(record)))
                return u"\"Continuar\" goes on with %1"_qs.arg(chosen ? chosen->name : u"nothing"_qs);
            return QString();
        };
    }
    return s;
}

// A walk's window on the long lists at the main size, `list` opened in it by `subjectOf` (in a sheet over
// it, where the list is in one).
struct ListWalk {
    explicit ListWalk(const QString& list) : list(list), store(std::nullopt, library(list), false) {}
    ~ListWalk() { delete sheet; }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

    // The review lists only domains that want something: none of them has an expiry.
    static LibraryData library(const QString& list)
    {
        LibraryData data = longLists();
        if (list == "review")
            for (OwnedDomain& owned : data.domains)
                owned.expiry.reset();
        return data;
    }

    // Shows the window and opens the list; what shows it is active.
    bool open(ScriptedMessageDialog& alerts)
    {
        window.resize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        subject = subjectOf(list, store, window, sheet, alerts);
        QApplication::setActiveWindow(home());
        return QTest::qWaitForWindowActive(home());
    }

    QWidget* home() { return sheet ? static_cast<QWidget*>(sheet) : &window; }

    QString list;
    LibraryStore store;
    WorkspaceWindow window{store};
    QDialog* sheet = nullptr;
    Subject subject;
};

// Rows of two columns, 20 pixels high, every tenth one a heading (not enabled), counting what the views ask
// of each row. In a tree, each heading holds the nine rows after it. One heading may be `tall`, 400 pixels.
class CountingRows : public QAbstractItemModel {
public:
    CountingRows(int rows, bool tree, int tall = -1) : m_rows(rows), m_tree(tree), m_tall(tall) {}
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        return hasIndex(row, column, parent)
                   ? createIndex(row, column, parent.isValid() ? parent.row() + 1 : 0)
                   : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        return child.internalId() == 0 ? QModelIndex()
                                       : createIndex(int(child.internalId()) - 1, 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!m_tree)
            return parent.isValid() ? 0 : m_rows;
        if (!parent.isValid())
            return (m_rows + 9) / 10;
        return parent.internalId() == 0 && parent.column() == 0 ? std::min(9, m_rows - 1 - 10 * parent.row())
                                                                : 0;
    }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(100, place(index) == m_tall ? 400 : 20);
        return role == Qt::DisplayRole ? QVariant(u"Linha %1"_qs.arg(place(index))) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        ++asked;
        const Qt::ItemFlags leaf = index.internalId() == 0 ? Qt::NoItemFlags : Qt::ItemNeverHasChildren;
        return leaf | (isHeading(place(index)) ? Qt::NoItemFlags : QAbstractItemModel::flags(index));
    }
    static bool isHeading(int place) { return place % 10 == 0; }

    // Where a row lies down the view, counted from 0, and the row there.
    int place(const QModelIndex& index) const
    {
        const auto under = int(index.internalId());
        return under == 0 ? index.row() * (m_tree ? 10 : 1) : 10 * (under - 1) + 1 + index.row();
    }
    QModelIndex at(int place) const
    {
        if (!m_tree || isHeading(place))
            return index(m_tree ? place / 10 : place, 0);
        return index(place % 10 - 1, 0, index(place / 10, 0));
    }

    mutable int asked = 0;

private:
    int m_rows;
    bool m_tree;
    int m_tall;
};

using namespace std::chrono_literals;

// Runs steps one after the other from the event loop, each `gap` after the one before. The next step is
// set off before a step runs, so that a step that waits on a modal moment does not hold up the others.
class TimedSteps {
public:
    explicit TimedSteps(QList<std::function<void()>> steps, std::chrono::milliseconds gap = 60ms)
        : m_steps(std::move(steps)), m_gap(gap)
    {
        QTimer::singleShot(m_gap, &m_context, [this] { next(); });
    }

    bool done() const { return m_done; }

private:
    void next()
    {
        if (m_steps.isEmpty()) {
            m_done = true;
            return;
        }
        const std::function<void()> step = m_steps.takeFirst();
        QTimer::singleShot(m_gap, &m_context, [this] { next(); });
        step();
    }

    QList<std::function<void()>> m_steps;
    std::chrono::milliseconds m_gap;
    QObject m_context;
    bool m_done = false;
};

// The desktop's alert showing over `window`, if any.
QMessageBox* alertOver(const QWidget* window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top);
            box && box->isVisible() && box->parentWidget() && box->parentWidget()->window() == window)
            return box;
    return nullptr;
}

void press(QMessageBox* alert, const QString& button)
{
    if (!alert)
        return;
    for (QAbstractButton* b : alert->buttons())
        if (b->text() == button)
            return b->click();
}

// A library of domains in two windows, and the desktop's own alerts rather than scripted ones.
struct TwoWindows {
    TwoWindows(const QList<OwnedDomain>& domains, MessageDialog* scripted)
        : scripted(scripted), store(std::nullopt, library(domains), true)
    {
        MessageDialog::install(nullptr);
        for (WorkspaceWindow* window : {&a, &b}) {
            window->resize(window->minimumSize());
            window->show();
        }
    }
    ~TwoWindows() { MessageDialog::install(scripted); }

    static LibraryData library(const QList<OwnedDomain>& domains)
    {
        LibraryData data;
        data.domains = domains;
        return data;
    }

    // An alert over `window`, as any of its pages would show.
    static void alert(WorkspaceWindow& window)
    {
        AlertMessage alert;
        alert.title = QStringLiteral("Não foi possível abrir o endereço");
        alert.buttons = {{QStringLiteral("OK"), AlertMessage::Role::accept}};
        MessageDialog::instance().ask(&window, alert);
    }

    MessageDialog* scripted;
    LibraryStore store;
    WorkspaceWindow a{store};
    WorkspaceWindow b{store};
};
// Where `widget` lies in its window.
QRect inWindow(const QWidget* widget)
{
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// A Tab stop as a person hears it: its text, else its spoken name.
QString stopName(const QWidget* widget)
{
    const QString text = TextFit::detail::name(widget);
    return text.isEmpty() ? widget->accessibleName() : text;
}

// `b` comes before `a` in reading order: wholly above it, or on its line and to its left.
bool readsBefore(const QRect& b, const QRect& a)
{
    const bool sameLine = b.top() <= a.bottom() && a.top() <= b.bottom();
    return b.bottom() < a.top() || (sameLine && b.center().x() < a.center().x());
}

// The Tab stops inside `root` in the order Tab reaches them, from the first one in reading order once round
// its window; and where the order leaves reading order, the two stops, told as "before → after". Positions
// are compared with every scroll area at its start, so that what Tab scrolled into view moves nothing.
QString tabOrderAgainstReading(QWidget* root)
{
    QWidget* window = root->window();
    QList<QWidget*> shown;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
            widget->window() == window)
            shown.append(widget);
    }
    if (shown.isEmpty())
        return QStringLiteral("no Tab stop");
    QWidget* first = *std::min_element(shown.cbegin(), shown.cend(), [](const QWidget* a, const QWidget* b) {
        return readsBefore(inWindow(a), inWindow(b));
    });
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> order{first};
    for (int step = 0; step < 1000; ++step) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == from)
            return QStringLiteral("Tab stays in %1").arg(stopName(from));
        if (now == first)
            break;
        if (root->isAncestorOf(now) && !order.contains(now))
            order.append(now);
    }
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
    }
    QStringList wrong;
    for (qsizetype i = 1; i < order.size(); ++i) {
        if (readsBefore(inWindow(order[i]), inWindow(order[i - 1])))
            wrong << stopName(order[i - 1]) + QStringLiteral(" → ") + stopName(order[i]);
    }
    return wrong.join(QStringLiteral(" | "));
}

const QString noTooltip = QStringLiteral("(no tooltip)");

// What a tooltip request at `at` in `viewport` shows, sent to what is drawn there as the pointer's would be;
// `noTooltip` when nothing offers one.
QString tooltipAt(QWidget* viewport, QPoint at)
{
    QWidget* target = viewport->childAt(at);
    if (!target)
        target = viewport;
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(viewport, at), viewport->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    if (!help.isAccepted())
        return noTooltip;
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The row of `view` that shows `name`.
QModelIndex rowNamed(const QAbstractItemView* view, const QString& name)
{
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// How `view` lays out the row at `index`, as its delegate is given it.
QStyleOptionViewItem rowOption(QAbstractItemView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.rect = view->visualRect(index);
    return option;
}

// Where the delegate of a list of renewals, payments, wishes or domains to review draws a row's name.
QRect nameArea(QAbstractItemView* view, const QModelIndex& index)
{
    const QStyleOptionViewItem option = rowOption(view, index);
    QAbstractItemDelegate* delegate = view->itemDelegate();
    if (auto* renewals = qobject_cast<RenewalRowDelegate*>(delegate))
        return renewals->geometry(option, index).name;
    if (auto* payments = qobject_cast<PaymentRowDelegate*>(delegate))
        return payments->texts(option, index).name;
    if (auto* wishes = qobject_cast<WishRowDelegate*>(delegate))
        return wishes->texts(option, index).name;
    return ReviewRowDelegate::texts(option).first;
}

// The example library under the long names, with a payment for the long domain at the long provider.
LibraryData withLongNamesPaid()
{
    LibraryData data = TextFit::withLongNames(ExampleLibrary::data(Clock::now()));
    Payment payment = data.payments.first();
    payment.id = Uuids::create();
    payment.domainID = data.domains.first().id;
    payment.domainName = TextFit::longDomain;
    payment.provider = TextFit::longProvider;
    data.payments.append(payment);
    return data;
}

// The texts `painter` draws inside `area`, top to bottom, joined.
QString textsIn(QWidget* painter, const QRect& area)
{
    QList<PaintedContrast::Mark> inside;
    for (const PaintedContrast::Mark& mark : PaintedContrast::marks(painter))
        if (mark.what != u"symbol" && area.contains(mark.rect.center().toPoint()))
            inside << mark;
    std::stable_sort(inside.begin(), inside.end(),
                     [](const auto& a, const auto& b) { return a.rect.top() < b.rect.top(); });
    QString joined;
    for (const PaintedContrast::Mark& mark : std::as_const(inside))
        joined += mark.what;
    return joined;
}

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        FileDialog::install(&m_files);
        MessageDialog::install(&m_alerts);
        ContextMenuKey::install();
    }
    void cleanupTestCase()
    {
        FileDialog::install(nullptr);
        MessageDialog::install(nullptr);
    }
    void init()
    {
        m_files = {};
        m_alerts = {};
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void sidebarAndCommandsSwitchPages()
    {
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Visão geral"));
        QCOMPARE(pageShown(window), QStringLiteral("page-overview"));
        QCOMPARE(window->page()->locale().name(), QStringLiteral("pt_BR"));
        QVERIFY(window->navigation().hasMarket());

        clickRow(window, Destination::providers);
        QCOMPARE(window->windowTitle(), QStringLiteral("Provedores"));
        QCOMPARE(pageShown(window), QStringLiteral("page-providers"));

        window->navigation().openProvider(QStringLiteral("Porkbun"));
        QCOMPARE(pageShown(window), QStringLiteral("page-domains"));
        clickRow(window, Destination::domains);
        QCOMPARE(window->navigation().providerFilter(), QStringLiteral("Porkbun"));
        window->actions().navigate(Destination::domains);
        QCOMPARE(window->navigation().providerFilter(), QString());

        window->navigation().openProvider(QStringLiteral("Porkbun"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("brandButton")), Qt::LeftButton);
        QCOMPARE(window->windowTitle(), QStringLiteral("Visão geral"));
        QCOMPARE(window->navigation().providerFilter(), QString());
        QCOMPARE(window->sidebar()->list()->currentItem(), window->sidebar()->row(Destination::overview));
    }

    void everyPageFits_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("least");
        for (const bool least : {true, false})
            for (const bool empty : {false, true})
                for (const int points : {9, 11, 12, 13})
                    for (const Destination page : Destinations::allCases())
                        if (points < 13 || page == Destination::discover)
                            QTest::newRow(qPrintable(QStringLiteral("%1, %2 pt, %3, %4")
                                                         .arg(Destinations::rawValue(page))
                                                         .arg(points)
                                                         .arg(empty ? u"empty" : u"example")
                                                         .arg(least ? u"least size" : u"first size")))
                                << int(page) << points << empty << least;
    }

    // Each page of a full or an empty library, at the window's least size and at its first size, fits beside
    // the sidebar, which keeps its width, shows every one-line text whole and gives every wrapping text the
    // height of its lines.
    void everyPageFits()
    {
        QFETCH(int, page);
        QFETCH(int, points);
        QFETCH(bool, empty);
        QFETCH(bool, least);
        FontWindow shown(points, false, empty);
        QVERIFY(shown.show(least
                               ? std::nullopt
                               : std::optional(QSize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight))));
        WorkspaceWindow& window = shown.window;
        const int sidebar = window.sidebar()->width();
        window.showPage(Destination(page));
        QCoreApplication::processEvents();
        QVERIFY2(window.sidebar()->width() == sidebar, "sidebar");
        const QStringList cut = TextFit::cutTexts(window.page());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        const QStringList silent = scrollAreasOnTab(window.page());
        QVERIFY2(silent.isEmpty(), qPrintable(u"Tab stops showing no focus: "_qs + silent.join(u", ")));
    }

    void comparedNamesFitTheLeastWindow_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one name") << QStringList{QStringLiteral("loja.com.br")};
        QTest::newRow("four long names") << QStringList{
            TextFit::longDomain, QStringLiteral("associacao-dos-produtores-de-cafe-do-sul-de-minas.com"),
            QStringLiteral("cooperativa-de-artesaos-do-vale-do-jequitinhonha.net"),
            QStringLiteral("instituto-brasileiro-de-pesquisa-em-energia-renovavel.dev")};
    }

    // Names compared at a provider with a long name and five-digit prices, in a larger font and the least
    // window: the page is no wider than its view, and every text reads whole.
    void comparedNamesFitTheLeastWindow()
    {
        QFETCH(QStringList, names);
        FontWindow shown(13, false, false, true);
        QVERIFY(shown.show());
        WorkspaceWindow& window = shown.window;
        for (const QString& name : std::as_const(names))
            QVERIFY(window.navigation().market().addToComparison(name, {}));
        window.showPage(Destination::prices);
        // The rows' layouts settle over a few posted requests.
        QTest::qWait(100);
        QVERIFY(window.page()->findChild<QWidget*>(QStringLiteral("offerTable")));
        const auto* scroll = window.page()->findChild<QScrollArea*>(QStringLiteral("pricesScroll"));
        QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 wide in a view of %2")
                                .arg(scroll->widget()->width())
                                .arg(scroll->viewport()->width())));
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        // A title wrapped in a narrow table makes it taller, and its rows keep their lines.
        for (const QWidget* table : window.page()->findChildren<QWidget*>(QStringLiteral("offerTable")))
            QVERIFY(table->height() >= table->heightForWidth(table->width()));
        const QStringList cut = TextFit::cutTexts(window.page());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    // Suggested names in a larger font and the least window: the naming form's controls wrap rather than
    // holding the page wider than its view, so that nothing runs past the window's edge.
    void suggestedNamesFitTheLeastWindow()
    {
        FontWindow shown(13, false);
        QVERIFY(shown.show());
        WorkspaceWindow& window = shown.window;
        window.showPage(Destination::discover);
        MarketSearchSession& session = window.navigation().market();
        session.setBrief({QStringLiteral("Cafeteria de bairro com torra artesanal e clima acolhedor"),
                          NamingStyle::evocative, 12});
        session.generate();
        QVERIFY(!window.page()->findChildren<CandidateCard*>().isEmpty());
        const auto* scroll = window.page()->findChild<QScrollArea*>(QStringLiteral("discoverScroll"));
        QTRY_VERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("%1 wide in a view of %2")
                                    .arg(scroll->widget()->width())
                                    .arg(scroll->viewport()->width())));
        const QStringList cut = TextFit::cutTexts(window.page());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    void everyInspectorFits_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("points");
        for (const int points : {9, 11, 12, 15})
            for (const Destination page : {Destination::domains, Destination::review})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2 pt").arg(Destinations::rawValue(page)).arg(points)))
                    << int(page) << points;
    }

    // The domain inspector beside the list and the review page's details, on a domain with a long name at a
    // provider with a long name, show every text and control whole at the window's first size.
    void everyInspectorFits()
    {
        QFETCH(int, page);
        QFETCH(int, points);
        FontWindow shown(points, false, false, true);
        QVERIFY(shown.show(QSize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight)));
        WorkspaceWindow& window = shown.window;
        const OwnedDomain domain = shown.store.data().domains.constFirst();
        window.showPage(Destination(page));
        QWidget* inspector = nullptr;
        if (auto* list = qobject_cast<PortfolioView*>(window.page())) {
            list->model().openDetails(domain, list->model().docked());
            QTRY_VERIFY(list->inspectorPanel() && list->inspectorPanel()->isVisible());
            inspector = list->inspectorPanel();
        } else {
            auto* review = qobject_cast<ReviewWorkspacePage*>(window.page());
            QVERIFY(review);
            inspector = review->details();
        }
        QCoreApplication::processEvents();
        const bool domains = page == int(Destination::domains);
        const QWidget* name = inspector->findChild<QWidget*>(domains ? "domainName" : "review-name");
        QCOMPARE(name->property(domains ? "text" : "plainText").toString(), TextFit::longDomain);
        const QStringList cut = TextFit::cutTexts(inspector);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        const QStringList silent = scrollAreasOnTab(window.page());
        QVERIFY2(silent.isEmpty(), qPrintable(u"Tab stops showing no focus: "_qs + silent.join(u", ")));
    }

    void tabsFollowReadingOrder_data()
    {
        QTest::addColumn<QString>("place");
        for (const char* place : {"overview", "discovery card", "prices with names", "prices without names",
                                  "details sheet", "inspector"})
            QTest::newRow(place) << QString::fromLatin1(place);
    }

    // Tab goes through each place as it reads, top to bottom and left to right, also where parts of it were
    // made after the rest: the weeks of the horizon, a card's registration row, the chips and the refresh bar
    // of the prices, the details built anew from the library.
    void tabsFollowReadingOrder()
    {
        QFETCH(QString, place);
        FontWindow shown(9, false);
        QVERIFY(shown.show(QSize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight)));
        WorkspaceWindow& window = shown.window;
        QApplication::setActiveWindow(&window);
        const LibraryData& data = shown.store.data();
        QWidget* root = nullptr;
        std::unique_ptr<DomainDetailsSheet> sheet;
        if (place == "overview") {
            window.showPage(Destination::overview);
            root = window.page();
            QVERIFY(root->findChild<QWidget*>(QStringLiteral("horizon-week")));
        } else if (place == "discovery card") {
            window.showPage(Destination::discover);
            window.navigation().market().setBrief(
                {QStringLiteral("Cafeteria de bairro com torra artesanal"), NamingStyle::evocative, 12});
            window.navigation().market().generate();
            const QList<CandidateCard*> cards = qobject_cast<DiscoverView*>(window.page())->ideaCards();
            QVERIFY(!cards.isEmpty());
            root = cards.first();
            QVERIFY(root->findChild<QWidget*>(QStringLiteral("candidateCheck")));
        } else if (place.startsWith(u"prices")) {
            if (place == "prices with names") {
                window.navigation().market().addToComparison(QStringLiteral("loja.com.br"), {});
                window.navigation().market().addToComparison(QStringLiteral("loja.com"), {});
            }
            window.showPage(Destination::prices);
            root = window.page();
        } else {
            const auto paid =
                std::find_if(data.domains.cbegin(), data.domains.cend(), [&](const OwnedDomain& d) {
                    return std::any_of(data.payments.cbegin(), data.payments.cend(),
                                       [&](const Payment& p) { return p.domainID == d.id; });
                });
            QVERIFY(paid != data.domains.cend());
            if (place == "details sheet") {
                sheet = std::make_unique<DomainDetailsSheet>(shown.store, paid->id, &window);
                sheet->show();
                QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
                QApplication::setActiveWindow(sheet.get());
                root = sheet.get();
            } else {
                window.showPage(Destination::domains);
                auto* list = qobject_cast<PortfolioView*>(window.page());
                list->model().openDetails(*paid, list->model().docked());
                QTRY_VERIFY(list->inspectorPanel() && list->inspectorPanel()->isVisible());
                root = list->inspectorPanel();
            }
            // The payments open, their pencils shown.
            root->findChild<QWidget*>(QStringLiteral("paymentsGroup"))
                ->findChild<QToolButton*>(QStringLiteral("disclosure"))
                ->click();
            QVERIFY(root->findChild<QWidget*>(QStringLiteral("editPayment"))->isVisible());
        }
        QCoreApplication::processEvents();
        const QString wrong = tabOrderAgainstReading(root);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void cutRowsGiveTheWholeText_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("list");
        // The end of a short name the list shows.
        QTest::addColumn<QString>("shortEnd");
        QTest::newRow("renewals") << int(Destination::renewals) << u"agenda"_qs << u".example"_qs;
        QTest::newRow("payments") << int(Destination::payments) << u"payments"_qs << u".example"_qs;
        QTest::newRow("wishlist") << int(Destination::wishlist) << u"wishList"_qs << u".dev"_qs;
        QTest::newRow("review") << int(Destination::review) << u"review-list"_qs << u".example"_qs;
        QTest::newRow("quick find") << -1 << u"quickFindResults"_qs << u"jangada.example"_qs;
    }

    // At the window's least size, a list row that cuts a long name or provider with "…" gives the whole text
    // in its tooltip; a text that fits has none.
    void cutRowsGiveTheWholeText()
    {
        QFETCH(int, page);
        QFETCH(QString, list);
        QFETCH(QString, shortEnd);
        LibraryData data = withLongNamesPaid();
        // A note longer than the two lines a wish's row gives it.
        const QString note = QStringLiteral("Para a loja on-line da torrefação: ").repeated(8);
        data.wishes.last().notes = note;
        LibraryStore store(std::nullopt, data, false);
        WorkspaceWindow window(store);
        window.resize(window.minimumSize());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (page < 0) {
            // Quick find's rows are widgets: each title a shortened label.
            window.actions().quickFind();
            auto* panel = qobject_cast<QuickFindPanel*>(window.sheetDialog());
            QVERIFY(panel && QTest::qWaitForWindowExposed(panel));
            auto* builder = panel->findChild<QuickFindIndexBuilder*>();
            QVERIFY(QTest::qWaitFor([&] { return panel->hasIndex() && !builder->isBuilding(); }, 5000));
            auto* field = panel->findChild<QLineEdit*>(QStringLiteral("quickFindField"));
            QWidget* viewport = panel->findChild<QListWidget*>(list)->viewport();
            const auto titleAt = [viewport](const QString& title) {
                for (QLabel* label : viewport->findChildren<QLabel*>(QStringLiteral("title"))) {
                    if (label->text() == title && label->isVisible())
                        return label->mapTo(viewport, label->rect().center());
                }
                return QPoint(-1, -1);
            };
            field->setText(TextFit::longDomain.left(20));
            QCOMPARE(tooltipAt(viewport, titleAt(TextFit::longDomain)), TextFit::longDomain);
            field->setText(shortEnd);
            QCOMPARE(tooltipAt(viewport, titleAt(shortEnd)), noTooltip);
            return;
        }
        window.showPage(Destination(page));
        auto* view = window.page()->findChild<QListView*>(list);
        const auto name = [view](const QModelIndex& index) {
            return nameArea(view, index);
        };
        const QModelIndex cut = rowNamed(view, TextFit::longDomain);
        const QModelIndexList fits =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, shortEnd, 1, Qt::MatchEndsWith);
        QVERIFY(cut.isValid() && !fits.isEmpty());
        QCOMPARE(tooltipAt(view->viewport(), name(cut).center()), TextFit::longDomain);
        if (auto* renewals = qobject_cast<RenewalRowDelegate*>(view->itemDelegate()))
            QCOMPARE(
                tooltipAt(view->viewport(), renewals->geometry(rowOption(view, cut), cut).provider.center()),
                TextFit::longProvider);
        if (auto* wishes = qobject_cast<WishRowDelegate*>(view->itemDelegate()))
            QCOMPARE(tooltipAt(view->viewport(), wishes->texts(rowOption(view, cut), cut).detail.center()),
                     note);
        QCOMPARE(tooltipAt(view->viewport(), name(fits.first()).center()), noTooltip);
    }

    void longNamesKeepTheirExtension_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("points");
        for (const int points : {0, 13})
            for (const char* place : {"renewals", "payments", "wishlist", "compared chip", "compared offers",
                                      "wish comparison", "quick find", "domains beside the inspector"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QLatin1String(place), points ? QStringLiteral("13 pt") : QStringLiteral("usual font"))))
                    << QString::fromLatin1(place) << points;
    }

    // A domain name of 66 characters, in each list, table, chip and label that shows it, at the desktop's
    // usual font and at 13 points: cut, it is cut in its middle and ends in its extension, and its tooltip
    // holds the whole name. Beside the inspector, the domain column keeps room for a readable name.
    void longNamesKeepTheirExtension()
    {
        QFETCH(QString, place);
        QFETCH(int, points);
        std::optional<TextFit::DesktopFont> font;
        if (points > 0)
            font.emplace(points);
        LibraryStore store(std::nullopt, withLongNamesPaid(), false);
        WorkspaceWindow window(store);
        const bool inspector = place == "domains beside the inspector";
        window.resize(inspector ? QSize(KestrivaneApp::mainWidth, KestrivaneApp::mainHeight)
                                : window.minimumSize());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString& name = TextFit::longDomain;
        // What paints the name, and where in it.
        QWidget* painter = nullptr;
        QRect area;
        const auto label = [&](QWidget* root, const char* objectName) {
            for (QWidget* shown : root->findChildren<QWidget*>(QLatin1String(objectName)))
                if (shown->isVisible() &&
                    (shown->property("text").toString() == name || shown->accessibleName() == name)) {
                    painter = shown;
                    area = shown->rect();
                    return;
                }
        };
        if (place == "renewals" || place == "payments" || place == "wishlist") {
            window.showPage(place == "renewals"   ? Destination::renewals
                            : place == "payments" ? Destination::payments
                                                  : Destination::wishlist);
            auto* view = window.page()->findChild<QListView*>(place == "renewals"   ? "agenda"
                                                              : place == "payments" ? "payments"
                                                                                    : "wishList");
            QVERIFY(view);
            const QModelIndex row = rowNamed(view, name);
            QVERIFY(row.isValid());
            view->scrollTo(row);
            painter = view->viewport();
            area = nameArea(view, row);
        } else if (place == "compared chip" || place == "compared offers") {
            window.navigation().market().addToComparison(name, {});
            window.showPage(Destination::prices);
            // The rows' layouts settle over a few posted requests.
            QTest::qWait(100);
            label(window.page(), place == "compared chip" ? "chipName" : "offerDomain");
        } else if (place == "wish comparison") {
            window.showPage(Destination::wishlist);
            auto* wishes = qobject_cast<WishlistView*>(window.page());
            wishes->comparePrices(name);
            QVERIFY(wishes->sheet() && QTest::qWaitForWindowExposed(wishes->sheet()));
            QTest::qWait(100);
            label(wishes->sheet(), "offerDomain");
        } else if (place == "quick find") {
            window.actions().quickFind();
            auto* panel = qobject_cast<QuickFindPanel*>(window.sheetDialog());
            QVERIFY(panel && QTest::qWaitForWindowExposed(panel));
            auto* builder = panel->findChild<QuickFindIndexBuilder*>();
            QVERIFY(QTest::qWaitFor([&] { return panel->hasIndex() && !builder->isBuilding(); }, 5000));
            panel->findChild<QLineEdit*>(QStringLiteral("quickFindField"))->setText(name.left(20));
            label(panel, "title");
        } else {
            window.showPage(Destination::domains);
            auto* list = qobject_cast<PortfolioView*>(window.page());
            list->model().openDetails(store.data().domains.constFirst(), list->model().docked());
            QTRY_VERIFY(list->inspectorPanel() && list->inspectorPanel()->isVisible());
            QCoreApplication::processEvents();
            QTableView* table = list->table();
            const QModelIndex row = rowNamed(table, name);
            QVERIFY(row.isValid());
            painter = table->viewport();
            // The name after its badge.
            area =
                table->visualRect(row).adjusted(DomainMark::side + PortfolioTableDelegate::badgeGap, 0, 0, 0);
        }
        QVERIFY2(painter, "the name is shown nowhere");
        const QString shown = textsIn(painter, area);
        QVERIFY2(shown.endsWith(u".com.br") && (shown == name || shown.contains(u'…')), qPrintable(shown));
        if (shown != name)
            QCOMPARE(tooltipAt(painter, area.center()), name);
        // More than a few characters of the name around the "…".
        if (inspector)
            QVERIFY2(shown.size() >= 18, qPrintable(shown));
    }

    void sidebarFooterReadsWhole_data()
    {
        QTest::addColumn<bool>("example");
        QTest::addColumn<int>("points");
        for (const int points : {9, 11, 12}) {
            QTest::newRow(qPrintable(QStringLiteral("library, %1 pt").arg(points))) << false << points;
            QTest::newRow(qPrintable(QStringLiteral("example, %1 pt").arg(points))) << true << points;
        }
    }

    // The footer names the library ("Dados de exemplo" in the example window) in full, in a larger desktop
    // font too, at the window's least size.
    void sidebarFooterReadsWhole()
    {
        QFETCH(bool, example);
        QFETCH(int, points);
        FontWindow least(points, example);
        QVERIFY(least.show());
        WorkspaceWindow& window = least.window;
        const auto* footer = window.sidebar()->findChild<QLabel*>(QStringLiteral("footerText"));
        QCOMPARE(footer->text(),
                 example ? QStringLiteral("Dados de exemplo") : QStringLiteral("Biblioteca local"));
        QVERIFY2(footer->width() >= footer->minimumSizeHint().width(),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(footer->width()).arg(footer->minimumSizeHint().width())));
        QVERIFY(window.sidebar()->width() >= SidebarView::leastWidth);
    }

    // Where there is room, a page's secondary line under its title is one line.
    void subtitlesWrapOnlyWhenNarrow()
    {
        LibraryStore store(std::nullopt, ExampleLibrary::data(Clock::now()), true);
        WorkspaceWindow window(store);
        window.resize(1600, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const Destination page : Destinations::allCases()) {
            window.showPage(page);
            QCoreApplication::processEvents();
            const QList<PageTitle*> titles = window.page()->findChildren<PageTitle*>();
            for (const PageTitle* title : titles) {
                const QLabel* subtitle = title->subtitleLabel();
                if (subtitle && subtitle->isVisible())
                    QVERIFY2(subtitle->height() < 2 * subtitle->fontMetrics().lineSpacing(),
                             qPrintable(subtitle->text()));
            }
        }
    }

    void sidebarKeepsTheShownPageHighlighted()
    {
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTreeWidget* list = window->sidebar()->list();
        clickRow(window, Destination::domains);
        QTreeWidgetItem* domains = window->sidebar()->row(Destination::domains);

        // A section header is no row: clicking it changes neither the page nor the highlighted row.
        QTreeWidgetItem* header = list->topLevelItem(list->indexOfTopLevelItem(domains) - 3);
        QCOMPARE(header->text(0), QStringLiteral("Biblioteca"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(header).center());
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{domains});

        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(domains).center());
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{domains});
        QCOMPARE(pageShown(window), QStringLiteral("page-domains"));

        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(pageShown(window), QStringLiteral("page-providers"));
        QTest::keyClick(list, Qt::Key_Down); // past the "Financeiro" header
        QCOMPARE(pageShown(window), QStringLiteral("page-renewals"));
    }

    void pageIsRebuiltWhenShownAgain()
    {
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        MarketSearchSession* market = &window->navigation().market();
        QPointer<QWidget> first = window->page();
        window->showPage(Destination::prices);
        window->showPage(Destination::overview);
        QVERIFY(window->page() != first.data());
        QCOMPARE(&window->navigation().market(), market);
    }

    // A library that does not open shows its sentence in a banner, with no alert. The banner and the menu
    // offer "Importar backup" only where a backup can take the library's place, and the import there
    // restores it: a path that is a folder, a FIFO or a dangling link shows only the sentence that says what
    // to do, the menu's item is disabled, and no file chooser or confirmation leads to an import that can
    // only fail; a link to a damaged library is restored at the file it names, and stays a link.
    void bannerOffersOnlyWhatCanWork_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("damaged library") << "damaged";
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("link to a damaged library") << "link";
    }

    void bannerOffersOnlyWhatCanWork()
    {
        QFETCH(QString, kind);
        const QString backup = exampleBackup();
        const QString target = m_dir->filePath(QStringLiteral("Outro disco/Biblioteca.json"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        const auto writeDamaged = [](const QString& path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{ isto não é json");
        };
        if (kind == u"damaged") {
            writeDamaged(libraryPath());
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(libraryPath()));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(libraryPath()).constData(), 0644), 0);
        } else {
            QVERIFY(QFile::link(target, libraryPath()));
            if (kind == u"link")
                writeDamaged(target);
        }
        const bool offered = kind == u"damaged" || kind == u"link";

        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        QVERIFY(app.store().loadIssue());
        auto* banner = window->findChild<QWidget*>(QStringLiteral("loadIssueBanner"));
        QVERIFY(banner->isVisible());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("loadIssueText"))->text(),
                 *app.store().loadIssue());
        QCOMPARE(app.store().loadIssue()->contains(QStringLiteral("Importar backup")), offered);
        auto* import = window->findChild<QPushButton*>(QStringLiteral("bannerImport"));
        QCOMPARE(import->isVisibleTo(banner), offered);
        WorkspaceMenuView* menu = WorkspaceMenuView::install(*window, {});
        emit menu->findChild<QMenu*>(QStringLiteral("menu.file"))->aboutToShow();
        auto* restore = menu->findChild<QAction*>(QStringLiteral("command.restore"));
        QCOMPARE(restore->isEnabled(), offered);
        QCOMPARE(menu->findChild<QAction*>(QStringLiteral("command.export"))->isEnabled(), true);
        QVERIFY(m_alerts.shown.isEmpty());

        m_files.setNextFileName(backup);
        m_alerts.setNextButton(QStringLiteral("Importar"));
        if (!offered) {
            restore->trigger();
            QVERIFY(m_files.titles.isEmpty());
            QVERIFY(m_alerts.shown.isEmpty());
            // Asked by any other way, it says why at once.
            window->actions().restore();
            QVERIFY(m_files.titles.isEmpty());
            QCOMPARE(m_alerts.shown.size(), 1);
            QCOMPARE(m_alerts.shown[0].title, QStringLiteral("Kestrivane"));
            QCOMPARE(m_alerts.shown[0].text, *app.store().loadIssue());
            QVERIFY(banner->isVisible());
            return;
        }
        QTest::mouseClick(import, Qt::LeftButton);
        QCOMPARE(m_files.titles, QStringList{QStringLiteral("Importar backup do Kestrivane")});
        QVERIFY(!app.store().loadIssue());
        QVERIFY(!banner->isVisible());
        QCOMPARE(app.store().data().domains.size(), 6);
        if (kind == u"damaged")
            return;
        QVERIFY(QFileInfo(libraryPath()).isSymLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(LibraryJson::decode(file.readAll()), app.store().data());
    }

    void exportOntoTheLibraryIsRefused()
    {
        const FixedClock clock(
            Instant::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(22, 30), Qt::LocalTime)));
        KestrivaneApp app(libraryPath());
        StoreWrites::saveWish(app.store(),
                              WishItem{Uuids::create(), QStringLiteral("ideia.dev"), {}, Clock::now()});
        WorkspaceWindow* window = app.newLibraryWindow();

        window->actions().exportBackup();                                            // cancelled
        QCOMPARE(m_files.lastProposedName, QStringLiteral("Kestrivane-2026-03-06")); // the UTC day
        QVERIFY(m_alerts.shown.isEmpty());

        m_files.setNextFileName(libraryPath());
        window->actions().exportBackup();
        QCOMPARE(m_alerts.shown.size(), 1);
        QCOMPARE(m_alerts.shown[0].title, QStringLiteral("Kestrivane"));
        QVERIFY(!m_alerts.shown[0].text.isEmpty());
        QCOMPARE(m_alerts.shown[0].buttons.size(), 1);
        QCOMPARE(m_alerts.shown[0].buttons[0].text, QStringLiteral("OK"));
        QCOMPARE(app.store().data().wishes.size(), 1);
    }

    void importAsksThenCanBeUndone()
    {
        const QString backup = exampleBackup();
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        QSignalSpy actionsChanged(window, &WorkspaceWindow::actionsChanged);

        m_files.setNextFileName(backup);
        m_alerts.setNextButton(QStringLiteral("Cancelar"));
        window->actions().restore();
        QCOMPARE(m_alerts.shown.size(), 1);
        const AlertMessage& confirm = m_alerts.shown[0];
        QCOMPARE(confirm.title, QStringLiteral("Substituir a biblioteca por este backup?"));
        QCOMPARE(confirm.text,
                 QStringLiteral("O conteúdo de “exemplo.json” será carregado nesta biblioteca. Você "
                                "pode desfazer a importação pelo menu Editar."));
        QCOMPARE(app.store().data().domains.size(), 0);
        QVERIFY(!window->actions().undoLabel);

        m_files.setNextFileName(backup);
        m_alerts.setNextButton(QStringLiteral("Importar"));
        window->actions().restore();
        QCOMPARE(app.store().data().domains.size(), 6);
        QCOMPARE(window->actions().undoLabel, QStringLiteral("importação de backup"));
        QCOMPARE(actionsChanged.count(), 1);

        window->actions().undo();
        QCOMPARE(app.store().data().domains.size(), 0);
        QCOMPARE(m_alerts.shown.size(), 2); // no error alert
    }

    void failedUndoShowsTheStoreSentence()
    {
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        StoreWrites::saveWish(app.store(),
                              WishItem{Uuids::create(), QStringLiteral("ideia.dev"), {}, Clock::now()});
        {
            // Another program rewrites the file: the store refuses to write over it.
            LibraryStore other(libraryPath(), LibraryData{});
            StoreWrites::saveWish(other,
                                  WishItem{Uuids::create(), QStringLiteral("outra.dev"), {}, Clock::now()});
        }
        window->actions().undo();
        QCOMPARE(m_alerts.shown.size(), 1);
        QCOMPARE(m_alerts.shown[0].title, QStringLiteral("Kestrivane"));
        QCOMPARE(m_alerts.shown[0].text,
                 QStringLiteral("O arquivo da biblioteca mudou desde a abertura. Reabra o "
                                "aplicativo para usar a versão atual."));
        QCOMPARE(app.store().data().wishes.size(), 1);
        QCOMPARE(window->actions().undoLabel, QStringLiteral("lista de interesse"));
    }

    void oneExampleWindow()
    {
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* main = app.newLibraryWindow();
        QSignalSpy reminders(&app, &KestrivaneApp::remindersUpdate);
        WorkspaceWindow* example = app.showExample();
        example->showMinimized();
        QCOMPARE(app.showExample(), example);
        QVERIFY(!example->isMinimized());
        QVERIFY(example->store().isExample());
        QVERIFY(!example->store().fileURL());
        // 1120 by 760, fitted to the screen: the offscreen screen, 800 by 800, keeps the height and narrows
        // the window to its least width.
        QCOMPARE(example->screen()->availableGeometry().size(), QSize(800, 800));
        QCOMPARE(example->size(), QSize(870, 760));
        QCOMPARE(example->windowTitle(), QStringLiteral("Visão geral · Exemplo"));
        example->showPage(Destination::payments);
        QCOMPARE(example->windowTitle(), QStringLiteral("Pagamentos · Exemplo"));
        QCOMPARE(example->findChild<QLabel*>(QStringLiteral("footerText"))->text(),
                 QStringLiteral("Dados de exemplo"));
        QCOMPARE(example->findChild<QLabel*>(QStringLiteral("footerIcon"))->property("symbol").toString(),
                 QStringLiteral("rectangle.on.rectangle"));
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("footerText"))->text(),
                 QStringLiteral("Biblioteca local"));

        StoreWrites::removeDomain(example->store(), example->store().data().domains[0].id);
        QCOMPARE(reminders.count(), 0);
        QVERIFY(!QFile::exists(libraryPath()));

        example->close();
        QTRY_VERIFY(!app.exampleWindow());
        WorkspaceWindow* again = app.showExample();
        QCOMPARE(again->store().data().domains.size(), 6);
    }

    void reviewBadgeCounts()
    {
        {
            LibraryStore seed(libraryPath(), LibraryData{});
            seed.saveDomains({domain(QStringLiteral("sem-data.example"), std::nullopt, true),
                              domain(QStringLiteral("vencido.example"), -3, true),
                              domain(QStringLiteral("manual.example"), 10, false),
                              domain(QStringLiteral("automatico.example"), 10, true)});
        }
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        QCOMPARE(window->sidebar()->reviewBadge(), 3);
        clickRow(window, Destination::review);
        QCOMPARE(window->windowTitle(), QStringLiteral("Para revisar"));

        // A copy: each removal replaces the store's lists.
        const QList<OwnedDomain> domains = app.store().data().domains;
        for (const OwnedDomain& d : domains)
            if (!d.autoRenew || !d.expiry || *d.expiry < Clock::now())
                StoreWrites::removeDomain(app.store(), d.id);
        QCOMPARE(window->sidebar()->reviewBadge(), 0);
    }

    void remindersFollowTheDomains()
    {
        KestrivaneApp app(libraryPath());
        QSignalSpy reminders(&app, &KestrivaneApp::remindersUpdate);
        app.newLibraryWindow();
        QCOMPARE(reminders.count(), 1); // at start, before any change
        StoreWrites::saveWish(app.store(),
                              WishItem{Uuids::create(), QStringLiteral("ideia.dev"), {}, Clock::now()});
        QCOMPARE(reminders.count(), 1);
        StoreWrites::saveDomain(app.store(), domain(QStringLiteral("novo.example"), 40, true));
        QCOMPARE(reminders.count(), 2);
        QCOMPARE(reminders.last().at(0).value<QList<OwnedDomain>>().size(), 1);

        app.newLibraryWindow();
        QCOMPARE(reminders.count(), 3);
        StoreWrites::saveDomain(app.store(), domain(QStringLiteral("outro.example"), 40, true));
        QCOMPARE(reminders.count(), 5); // once per window
    }

    void oneSheetAtATime()
    {
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        QSignalSpy closed(window, &WorkspaceWindow::sheetClosed);
        window->actions().add();
        QCOMPARE(window->sheet(), WorkspaceSheet::add);
        window->actions().quickFind();
        QCOMPARE(window->sheet(), WorkspaceSheet::add);
        window->sheetDialog()->reject();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!window->sheet());
        window->actions().quickFind();
        QCOMPARE(window->sheet(), WorkspaceSheet::find);
        window->sheetDialog()->reject();
        QVERIFY(!window->sheet());
    }

    // A confirmation open in one window while another window shows an alert removes what it named once
    // answered, and a later request in its page gets a confirmation of its own.
    void aConfirmationRemovesWhatItNamed()
    {
        TwoWindows windows(
            {domain(QStringLiteral("gama.net"), 30, true), domain(QStringLiteral("zeta.org"), 60, true)},
            &m_alerts);
        QVERIFY(QTest::qWaitForWindowExposed(&windows.b));
        const QUuid gama = windows.store.data().domains[0].id;
        const QUuid zeta = windows.store.data().domains[1].id;
        windows.a.showPage(Destination::domains);
        auto* list = qobject_cast<PortfolioView*>(windows.a.page());
        QVERIFY(list);
        const auto askToRemove = [list](const QUuid& id) {
            list->model().setSelected(id);
            QTest::keyClick(list->table(), Qt::Key_Delete);
        };
        QString firstNamed;
        QString secondNamed;
        TimedSteps steps({[&] { askToRemove(gama); },
                          [&] {
                              if (QMessageBox* confirm = alertOver(&windows.a))
                                  firstNamed = confirm->informativeText();
                              TwoWindows::alert(windows.b);
                          },
                          [&] { press(alertOver(&windows.a), QStringLiteral("Remover")); },
                          [&] { askToRemove(zeta); },
                          [&] {
                              if (QMessageBox* confirm = alertOver(&windows.a))
                                  secondNamed = confirm->informativeText();
                              press(alertOver(&windows.a), QStringLiteral("Cancelar"));
                          },
                          [&] {
                              press(alertOver(&windows.b), QStringLiteral("OK"));
                          }});
        QTRY_VERIFY(steps.done());
        QStringList left;
        for (const OwnedDomain& d : windows.store.data().domains)
            left << d.name;
        QCOMPARE(left, QStringList{u"zeta.org"_qs});
        QVERIFY(firstNamed.contains(u"gama.net"));
        QVERIFY(secondNamed.contains(u"zeta.org"));
    }

    // A sheet closed in one window while another window shows an alert goes at once: its page opens the
    // next one.
    void aSheetClosedUnderAnotherWindowsAlertGoes()
    {
        TwoWindows windows({domain(QStringLiteral("gama.net"), 30, true)}, &m_alerts);
        QVERIFY(QTest::qWaitForWindowExposed(&windows.b));
        windows.b.showPage(Destination::renewals);
        auto* renewals = qobject_cast<RenewalsView*>(windows.b.page());
        QVERIFY(renewals);
        const int row = renewals->model().rowOf(windows.store.data().domains[0].id);
        QVERIFY(row >= 0);
        QPointer<QDialog> first;
        bool opened = false;
        bool reopened = false;
        TimedSteps steps({[&] { TwoWindows::alert(windows.a); },
                          [&] {
                              renewals->activate(row);
                              first = renewals->sheet();
                              opened = bool(first);
                          },
                          [&] {
                              if (first)
                                  first->reject();
                          },
                          [&] {
                              renewals->activate(row);
                              reopened = renewals->sheet() && renewals->sheet() != first &&
                                         renewals->sheet()->isVisible();
                              if (renewals->sheet())
                                  renewals->sheet()->reject();
                          },
                          [&] {
                              press(alertOver(&windows.a), QStringLiteral("OK"));
                          }});
        QTRY_VERIFY(steps.done());
        QVERIFY(opened);
        QVERIFY(first.isNull());
        QVERIFY(reopened);
    }

    // The example window closed while another window shows an alert is made anew when asked for again.
    void theExampleClosedUnderAnAlertComesBackNew()
    {
        MessageDialog::install(nullptr);
        const auto restore = qScopeGuard([this] { MessageDialog::install(&m_alerts); });
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* library = app.newLibraryWindow();
        QVERIFY(QTest::qWaitForWindowExposed(library));
        QPointer<WorkspaceWindow> closed = app.showExample();
        bool madeAnew = false;
        TimedSteps steps({[&] { TwoWindows::alert(*library); }, [&] { closed->close(); },
                          [&] {
                              WorkspaceWindow* again = app.showExample();
                              madeAnew = !closed && again && again->isVisible();
                          },
                          [&] {
                              press(alertOver(library), QStringLiteral("OK"));
                          }});
        QTRY_VERIFY(steps.done());
        QVERIFY(madeAnew);
    }

    void aListReachedByTabActsOnItsRingedRow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("title");
        const QKeySequence remove(Qt::Key_Delete);
        QTest::newRow("domains") << int(Destination::domains) << remove << "Remover domínio?";
        QTest::newRow("wishlist") << int(Destination::wishlist) << remove << "Remover domínio da lista?";
        // Sheets, told by their window titles.
        QTest::newRow("domains, edit")
            << int(Destination::domains) << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E) << "Editar domínio";
        QTest::newRow("domains, payment")
            << int(Destination::domains) << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)
            << "Registrar pagamento";
    }

    // Tab onto a list with nothing chosen rings its first row without choosing it: Delete asks about that
    // row, and each row command's keys open its sheet on that row.
    void aListReachedByTabActsOnItsRingedRow()
    {
        QFETCH(int, page);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, title);
        FontWindow shown(9, false);
        QVERIFY(shown.showActive(Destination(page)));
        WorkspaceWindow& window = shown.window;
        QAbstractItemView* list = nullptr;
        if (auto* domains = qobject_cast<PortfolioView*>(window.page()))
            list = domains->table();
        else if (auto* wishes = qobject_cast<WishlistView*>(window.page()))
            list = wishes->list();
        QVERIFY(list);
        window.sidebar()->list()->setFocus(Qt::OtherFocusReason);
        list->clearSelection();
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->currentIndex().isValid());
        QVERIFY(!list->selectionModel()->hasSelection());
        const QString ringed = list->currentIndex().siblingAtColumn(0).data().toString();
        QTest::keySequence(list, keys);
        if (auto* domains = qobject_cast<PortfolioView*>(window.page());
            domains && keys != QKeySequence::Delete) {
            QTRY_VERIFY(domains->sheet());
            QDialog* sheet = domains->sheet();
            QCOMPARE(sheet->windowTitle(), title);
            QStringList texts;
            for (const QLabel* label : sheet->findChildren<QLabel*>())
                texts << label->text();
            for (const QLineEdit* field : sheet->findChildren<QLineEdit*>())
                texts << field->text();
            QVERIFY2(texts.contains(ringed), qPrintable(ringed + u" not in "_qs + texts.join(u" | "_qs)));
            sheet->reject();
            return;
        }
        QTRY_COMPARE(m_alerts.shown.size(), 1);
        QCOMPARE(m_alerts.shown[0].title, title);
        QVERIFY2(m_alerts.shown[0].text.contains(ringed), qPrintable(m_alerts.shown[0].text));
    }

    void shiftF10OpensTheRingedRowsMenu_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("entry");
        QTest::newRow("domains") << int(Destination::domains) << "Ver detalhes";
        QTest::newRow("renewals") << int(Destination::renewals) << "Registrar pagamento";
    }

    // Shift+F10, the desktop's other key for a context menu, opens the menu of the row the list rings, as
    // the menu key does.
    void shiftF10OpensTheRingedRowsMenu()
    {
        QFETCH(int, page);
        QFETCH(QString, entry);
        FontWindow shown(9, false);
        QVERIFY(shown.showActive(Destination(page)));
        WorkspaceWindow& window = shown.window;
        QAbstractItemView* list = nullptr;
        for (QAbstractItemView* view : window.page()->findChildren<QAbstractItemView*>())
            if (view->isVisible() && view->contextMenuPolicy() == Qt::CustomContextMenu)
                list = view;
        QVERIFY(list);
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->currentIndex().isValid());
        const QRect ringed = list->visualRect(list->currentIndex());
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text();
        menu->close();
        QVERIFY2(entries.contains(entry), qPrintable(entries.join(u" | "_qs)));
        const QPoint at = list->viewport()->mapFromGlobal(menu->pos());
        QVERIFY2(ringed.contains(QPoint(ringed.center().x(), at.y())),
                 qPrintable(
                     QStringLiteral("%1 outside %2–%3").arg(at.y()).arg(ringed.top()).arg(ringed.bottom())));
    }

    void aPartBuiltAnewKeepsTheFocus_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        // A week that loses its last renewal loses its bar: the bar in its place takes the focus.
        QTest::newRow("overview week") << int(Destination::overview) << "horizon-week"
                                       << "horizon-week";
        // The reviewed domain leaves the queue: the next one's buttons come in its place.
        QTest::newRow("review action") << int(Destination::review) << "review-edit"
                                       << "review-edit";
        // The inspector's details are built anew from the changed domain.
        QTest::newRow("inspector") << int(Destination::domains) << "inspectorDetails"
                                   << "";
    }

    // A page part built anew from the library under the focus gives it to the same control or the one in
    // its place, never to the window's first stop.
    void aPartBuiltAnewKeepsTheFocus()
    {
        QFETCH(int, page);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        FontWindow shown(9, false);
        QVERIFY(shown.show(QSize(1190, 792)));
        WorkspaceWindow& window = shown.window;
        LibraryStore& store = shown.store;
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.showPage(Destination(page));
        QWidget* focused = nullptr;
        OwnedDomain changed;
        if (control == "horizon-week") {
            // A week of one renewal, whose domain then renews past the window.
            const Calendar calendar = Calendar::current();
            const Instant today = calendar.startOfDay(Clock::now());
            QMap<qint64, QList<OwnedDomain>> weeks;
            for (const OwnedDomain& d : store.data().domains) {
                const std::optional<qint64> days =
                    d.expiry ? calendar.daysBetween(today, calendar.startOfDay(*d.expiry)) : std::nullopt;
                if (days && *days >= 0 && *days < 90)
                    weeks[*days / 7].append(d);
            }
            const QList<qint64> shownWeeks = weeks.keys();
            for (qsizetype i = 0; i < shownWeeks.size() && !focused; ++i) {
                if (weeks[shownWeeks[i]].size() == 1) {
                    changed = weeks[shownWeeks[i]].constFirst();
                    focused = window.page()->findChild<RenewalHorizonView*>()->weekBars().value(i);
                }
            }
            QVERIFY(focused);
            changed.expiry = Clock::now().addingSeconds(300 * 86400.0);
        } else if (control == "review-edit") {
            auto* review = qobject_cast<ReviewWorkspacePage*>(window.page());
            QVERIFY(review);
            focused = review->details()->findChild<QPushButton*>(control);
            QVERIFY(focused && focused->isVisible());
            const QString name = review->list()->currentIndex().data().toString();
            for (const OwnedDomain& d : store.data().domains) {
                if (d.name == name)
                    changed = d;
            }
            QVERIFY2(!changed.name.isEmpty(), qPrintable(name));
            changed.expiry = Clock::now().addingSeconds(300 * 86400.0);
            changed.autoRenew = true;
        } else {
            auto* domains = qobject_cast<PortfolioView*>(window.page());
            QVERIFY(domains);
            domains->table()->setCurrentIndex(domains->table()->model()->index(0, 0));
            if (!domains->inspectorColumn()->isVisible())
                domains->findChild<QToolButton*>(u"inspectorButton"_qs)->click();
            QTRY_VERIFY(domains->inspectorPanel() && domains->inspectorPanel()->isVisible());
            const QList<QWidget*> stops =
                TabChain::stops(domains->inspectorPanel()->findChild<QWidget*>(control));
            for (QWidget* stop : stops) {
                if (!focused && stop->isVisible())
                    focused = stop;
            }
            QVERIFY(focused);
            expected = focused->objectName();
            changed = *domains->model().selection();
            changed.notes += u" e mais"_qs;
        }
        focused->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), focused);
        StoreWrites::saveDomain(store, changed);
        // What was just built shows once the layouts have taken it in.
        QTRY_VERIFY(window.focusWidget() && window.focusWidget()->isVisible());
        QWidget* now = window.focusWidget();
        QVERIFY2(window.page()->isAncestorOf(now), qPrintable(now->objectName()));
        QCOMPARE(now->objectName(), expected);
    }

    void oneSubjectPerList_data()
    {
        QTest::addColumn<QString>("list");
        for (const auto& [title, list] : everyList)
            QTest::newRow(title) << QString::fromLatin1(list);
    }

    // One subject per list, in every list and set of cards built again on every change. The ring stays on
    // its record through a change made in another window, an addition and an undo there among them; a
    // removed record hands it to the one now in its place, or to the new last one; only this window's own
    // undo gives it to the record that comes back, brought into view. After each step the highlight is on
    // the ringed record, and each key that acts on the chosen record (Enter, Delete, Ctrl+C, the menu key)
    // acts on that one.
    void oneSubjectPerList()
    {
        QFETCH(QString, list);
        // As the application has them: a control the keys reach comes into view, and Enter presses a button.
        KeyboardScroll::install();
        ButtonKeys::install();
        ListWalk walk(list);
        // Its menus undo the window's own changes.
        WorkspaceMenuView::install(walk.window, {});
        // The other window, on the same library.
        WorkspaceWindow elsewhere(walk.store);
        QVERIFY(walk.open(m_alerts));
        Subject& subject = walk.subject;
        QWidget* home = walk.home();
        Ringed& ringed = subject.ringed;
        const auto where = [&ringed] {
            return (ringed.ringed() + (ringed.inView() ? u""_qs : u", out of view"_qs)).toUtf8();
        };
        // The ring on `record`, in view, the highlight on it or nowhere (on it where it was there before a
        // change that kept it, `kept`), and each key acting on it.
        const auto isSubject = [&](const QString& record, const char* step,
                                   const std::optional<QString>& kept) {
            // What the change set going (a card brought into view) first.
            QCoreApplication::processEvents();
            if (!QTest::qWaitFor([&] { return ringed.ringed() == record && ringed.inView(); }))
                return u"%1: the ring is on %2, not on %3"_qs.arg(step, where(), record);
            const std::optional<QString> lit = subject.highlighted();
            if (lit && *lit != record)
                return u"%1: the highlight is on %2, the ring on %3"_qs.arg(step, *lit, record);
            if (kept == record && lit != kept)
                return u"%1: the highlight left %2, which stayed"_qs.arg(step, record);
            const QString name = subject.name(record);
            const bool acts = !subject.keysNeedHighlight || subject.highlighted().has_value();
            for (const QKeyCombination key : std::as_const(subject.keys)) {
                const auto [acted, fault] = pressedOn(home, m_alerts, key, subject.seen);
                if (!fault.isEmpty())
                    return u"%1: after %2, %3"_qs.arg(step, QKeySequence(key).toString(), fault);
                if (acts ? !acted.contains(name) : !acted.trimmed().isEmpty())
                    return u"%1: %2 acts on \"%3\", not on %4"_qs.arg(step, QKeySequence(key).toString(),
                                                                      acted.simplified().left(200),
                                                                      acts ? name : u"nothing"_qs);
                if (ringed.ringed() != record)
                    return u"%1: %2 moved the ring to %3"_qs.arg(step, QKeySequence(key).toString(), where());
            }
            return subject.alsoActs ? subject.alsoActs(record) : QString();
        };
#define SUBJECT_KEEPING(record, step, lit)                                                                   \
    do {                                                                                                     \
        const QString fault = isSubject(record, step, lit);                                                  \
        QVERIFY2(fault.isEmpty(), qPrintable(fault));                                                        \
    } while (false)
#define SUBJECT(record, step) SUBJECT_KEEPING(record, step, std::nullopt)

        ringed.ring(2);
        const QString third = ringed.records().at(2);
        SUBJECT(third, "chosen");

        // The person's own removal, a step down, and the person's own undo.
        if (subject.removeOwn) {
            QStringList records = ringed.records();
            records.removeAt(2);
            subject.removeOwn();
            SUBJECT(records.at(2), "own removal");
            if (subject.ownUndo) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                SUBJECT(records.at(3), "a step down");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
                SUBJECT(third, "own undo");
            } else {
                // Over a sheet, only another window undoes: the ring stays.
                elsewhere.actions().undo();
                SUBJECT(records.at(2), "undo elsewhere after an own removal");
                ringed.ring(2);
                SUBJECT(third, "chosen again");
            }
        }

        // Another window removes the ringed record, then undoes its removal.
        QStringList records = ringed.records();
        const qsizetype place = records.indexOf(third);
        records.removeAt(place);
        const QString neighbour = records.at(place);
        subject.removeElsewhere(third);
        SUBJECT(neighbour, "removal elsewhere");
        elsewhere.actions().undo();
        SUBJECT(neighbour, "undo elsewhere");

        // Chosen again, it stays chosen while another window removes another record, undoes its removal
        // and adds a record before it.
        ringed.ring(ringed.records().indexOf(neighbour));
        SUBJECT(neighbour, "the neighbour chosen");
        const std::optional<QString> lit = subject.highlighted();
        if (subject.highlights)
            QCOMPARE(lit, std::optional(neighbour));
        const QString first = ringed.records().at(0);
        subject.removeElsewhere(first);
        SUBJECT_KEEPING(neighbour, "another removal elsewhere", lit);
        elsewhere.actions().undo();
        SUBJECT_KEEPING(neighbour, "another undo elsewhere", lit);
        const qsizetype count = ringed.records().size();
        subject.addElsewhere();
        QTRY_COMPARE(ringed.records().size(), count + 1);
        SUBJECT_KEEPING(neighbour, "addition elsewhere", lit);

        // The last one removed elsewhere hands the ring to the new last.
        records = ringed.records();
        ringed.ring(records.size() - 1);
        SUBJECT(records.constLast(), "the last chosen");
        subject.removeElsewhere(records.takeLast());
        SUBJECT(records.constLast(), "the last removed elsewhere");
#undef SUBJECT
#undef SUBJECT_KEEPING
    }

    void pagingReachesBothEnds_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("points");
        // The batch's review list holds its records under section rows.
        constexpr std::pair<const char*, const char*> batchLists[] = {
            {"Adicionar vários domínios, one section", "batch"},
            {"Adicionar vários domínios, two sections", "batch, two sections"}};
        for (const int points : {9, 13}) {
            for (const auto& [title, list] : everyList)
                QTest::addRow("%s, %d pt", title, points) << QString::fromLatin1(list) << points;
            for (const auto& [title, list] : batchLists)
                QTest::addRow("%s, %d pt", title, points) << QString::fromLatin1(list) << points;
        }
    }

    // Every list and set of cards opens at its top, a list that rings its first record with the heading above
    // it. Page Down rings the record about a view further, and pressed again and again reaches the last one,
    // Page Up the first; End and Home, alone or with Ctrl, ring the last and the first. After each key the
    // ring is on a record, in view, and on the first one the titles above it show.
    void pagingReachesBothEnds()
    {
        QFETCH(QString, list);
        QFETCH(int, points);
        KeyboardScroll::install();
        const TextFit::DesktopFont font(points);
        ListWalk walk(list);
        QVERIFY(walk.open(m_alerts));
        const Ringed& ringed = walk.subject.ringed;
        const QScrollBar* bar = ringed.bar();
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), bar->minimum());
        const QStringList records = ringed.records();
        ringed.ring(0);
        // The ring's place among the records once the key has done its work, or -1 where it is off them or
        // out of view.
        const auto place = [&ringed, &records] {
            QCoreApplication::processEvents();
            return ringed.inView() ? records.indexOf(ringed.ringed()) : -1;
        };
        QTRY_COMPARE(place(), 0);
        QVERIFY2(bar->maximum() > 0, "the list does not scroll");
        // Each page at least half a view, the record cut at its edge left for the next one: twice as many as
        // the views the records take, and one for the ring's first page.
        const int pages = 2 * (bar->maximum() + bar->pageStep()) / bar->pageStep() + 3;
        const auto where = [&ringed] {
            return (u"the ring is on "_qs + ringed.ringed() +
                    (ringed.inView() ? u""_qs : u", out of view"_qs))
                .toUtf8();
        };
        for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
            const bool down = key == Qt::Key_PageDown;
            const qsizetype end = down ? records.size() - 1 : 0;
            qsizetype at = place();
            for (int presses = 0; at != end; ++presses) {
                QVERIFY2(presses < pages,
                         qPrintable(u"%1 presses of %2 leave the ring on record %3 of %4"_qs.arg(presses)
                                        .arg(QKeySequence(key).toString())
                                        .arg(at + 1)
                                        .arg(records.size())));
                QTest::keyClick(QApplication::focusWidget(), key);
                const qsizetype now = place();
                QVERIFY2(now >= 0, where().constData());
                QVERIFY2(down ? now > at : now < at, qPrintable(u"%1 moves the ring from record %2 to %3"_qs
                                                                    .arg(QKeySequence(key).toString())
                                                                    .arg(at + 1)
                                                                    .arg(now + 1)));
                at = now;
            }
            if (!down)
                QCOMPARE(bar->value(), bar->minimum());
            // At the end it stays there, in view.
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(place(), end);
        }
        for (const Qt::KeyboardModifiers held : {Qt::NoModifier, Qt::ControlModifier}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, held);
            QCOMPARE(place(), records.size() - 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, held);
            QCOMPARE(place(), 0);
            QCOMPARE(bar->value(), bar->minimum());
        }
    }

    void pagingLooksNearTheRing_data()
    {
        using Presses = QList<std::pair<int, int>>;
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("tall");
        QTest::addColumn<int>("ring");
        QTest::addColumn<Presses>("presses");
        // A page is ten rows; the heading where it stops is passed over.
        const Presses paging{
            {Qt::Key_PageDown, 11}, {Qt::Key_End, 49'999}, {Qt::Key_PageUp, 49'989}, {Qt::Key_Home, 1}};
        for (const char* view : {"list", "table", "tree"})
            QTest::newRow(view) << QString::fromLatin1(view) << 50'000 << -1 << 1 << paging;
        QTest::newRow("a heading taller than the view ends the list")
            << u"list"_qs << 11 << 10 << 1 << Presses{{Qt::Key_End, 9}, {Qt::Key_Home, 1}};
        QTest::newRow("a heading taller than the view opens the list")
            << u"list"_qs << 6 << 0 << 5 << Presses{{Qt::Key_Home, 1}, {Qt::Key_End, 5}};
        QTest::newRow("Page Up with no ring") << u"list"_qs << 30 << -1 << -1 << Presses{{Qt::Key_PageUp, 1}};
        QTest::newRow("Page Up on a heading") << u"list"_qs << 30 << -1 << 20 << Presses{{Qt::Key_PageUp, 1}};
    }

    // In a list, a table and a tree of fifty thousand rows, each page key asks the model about the rows at
    // its ends and those a page passes, not about every row, and still rings the record a view further, the
    // last and the first. Home and End leave the ring in view where a heading at that end is taller than the
    // view; with no ring, or the ring on a heading, Page Up rings the first record, as Qt's own key does.
    void pagingLooksNearTheRing()
    {
        QFETCH(QString, view);
        QFETCH(int, rows);
        QFETCH(int, tall);
        QFETCH(int, ring);
        using Presses = QList<std::pair<int, int>>;
        QFETCH(Presses, presses);
        KeyboardScroll::install();
        CountingRows model(rows, view == "tree", tall);
        std::unique_ptr<QAbstractItemView> list;
        if (view == "table") {
            auto* table = new QTableView;
            table->horizontalHeader()->hide();
            table->verticalHeader()->hide();
            table->verticalHeader()->setMinimumSectionSize(0);
            table->verticalHeader()->setDefaultSectionSize(20);
            list.reset(table);
        } else if (view == "tree") {
            auto* tree = new QTreeView;
            tree->setHeaderHidden(true);
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            list.reset(tree);
        } else {
            list = std::make_unique<QListView>();
        }
        list->setModel(&model);
        if (auto* tree = qobject_cast<QTreeView*>(list.get()))
            tree->expandAll();
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->resize(400, 200);
        list->show();
        QApplication::setActiveWindow(list.get());
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        // Taking the focus rings the first record: the ring is put where the row says only after it.
        list->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        list->selectionModel()->clearCurrentIndex();
        // The view refuses to ring a heading; a change to its rows can leave the ring there.
        if (ring >= 0)
            list->selectionModel()->setCurrentIndex(model.at(ring), QItemSelectionModel::NoUpdate);
        QCoreApplication::processEvents();
        QCOMPARE(list->currentIndex().isValid(), ring >= 0);
        QCOMPARE(list->viewport()->height(), 200);
        QCOMPARE(list->visualRect(model.at(2)).top() - list->visualRect(model.at(1)).top(), 20);
        for (const auto& [key, expected] : std::as_const(presses)) {
            model.asked = 0;
            QTest::keyClick(list.get(), Qt::Key(key));
            QCOMPARE(model.place(list->currentIndex()), expected);
            const QRect shown = list->visualRect(list->currentIndex());
            QVERIFY2(shown.top() >= 0 && shown.bottom() < 200,
                     qPrintable(u"the ring lies at %1 to %2"_qs.arg(shown.top()).arg(shown.bottom())));
            QVERIFY2(
                model.asked < 1000,
                qPrintable(u"%1 asked about %2 rows"_qs.arg(QKeySequence(key).toString()).arg(model.asked)));
        }
    }

    void searchCommandOpensTheDomains()
    {
        KestrivaneApp app(libraryPath());
        WorkspaceWindow* window = app.newLibraryWindow();
        window->navigation().openProvider(QStringLiteral("Porkbun"));
        window->actions().search();
        QCOMPARE(window->navigation().searchRequest(), 1);
        QCOMPARE(window->navigation().providerFilter(), QStringLiteral("Porkbun"));
        window->showPage(Destination::renewals);
        window->navigation().setProviderFilter(QStringLiteral("Porkbun"));
        window->actions().search();
        QCOMPARE(pageShown(window), QStringLiteral("page-domains"));
        QCOMPARE(window->navigation().providerFilter(), QString());
        QCOMPARE(window->navigation().searchRequest(), 1);
    }

private:
    QString libraryPath() const { return m_dir->filePath(QStringLiteral("Biblioteca.json")); }

    // A backup of the example library, written by a file-less example store.
    QString exampleBackup() const
    {
        const QString path = m_dir->filePath(QStringLiteral("exemplo.json"));
        LibraryStore example(std::nullopt, ExampleLibrary::data(Clock::now()), true);
        example.exportBackup(path);
        return path;
    }

    ScriptedFileDialog m_files;
    ScriptedMessageDialog m_alerts;
    std::optional<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
