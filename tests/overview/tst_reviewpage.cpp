/*
 * Drives the review page of a real workspace window from end to end. Each test seeds a fresh
 * library store in a temporary directory through open(), shows a window on the review destination,
 * and then clicks, types and resizes to check the list, the detail panel, the sheets and the
 * feedback banner. The clock and the calendar are pinned to one instant for the whole run, so the
 * day offsets given to domain() always land on the same reasons and texts. Alerts go to a scripted
 * message dialog that records their text and their parent. init() makes the directory before
 * open() uses it, and cleanup() drops the window before the store it was built on.
 */
#include "DesktopUrlHandler.h"
#include "OverviewTestSupport.h"
#include "PaintedContrast.h"
#include "ScriptedLookupSeam.h"
#include "StoreWrites.h"
#include "TextFit.h"
#include "WidgetInk.h"
#include "core/LibraryStore.h"
#include "core/ProviderPortal.h"
#include "entry/DomainEditor.h"
#include "entry/PaymentSheetDialog.h"
#include "overview/ReviewDetailPanel.h"
#include "overview/ReviewListModel.h"
#include "overview/ReviewWorkspacePage.h"
#include "portfolio/EmptyStateWidget.h"
#include "shell/MessageDialog.h"
#include "shell/PageTitle.h"
#include "shell/ProviderAccessEditor.h"
#include "shell/ProviderPortalLink.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace OverviewTest;

namespace {

// The single moment the whole run treats as now: initTestCase pins the clock to it, and every day
// offset passed to domain() is counted from it.
const Instant now = at(QDate(2026, 12, 14), QTime(15, 0));

// Builds a domain due the given number of days after now, or with no expiry when days is empty.
// The default provider is the one these tests expect to have a dashboard address, as the rows of
// actionsByReason show.
OwnedDomain domain(const QString& name, std::optional<int> days, bool autoRenew = false,
                   const QString& provider = QStringLiteral("Porkbun"))
{
    return domainDue(name, days, now, autoRenew, provider);
}

// Finds a descendant of type T by object name and aborts the whole run when there is none, so a
// renamed widget fails loudly instead of being dereferenced as null. An empty name matches the
// first child of that type, which is how the page's PageTitle is found.
template <typename T> T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no widget %s", qPrintable(name));
    return found;
}

// The display text of the list's current index, which is the selected domain's name.
QString selectedName(ReviewWorkspacePage* page)
{
    return page->list()->currentIndex().data().toString();
}

// Types a new name into the domain form and saves it.
void rename(DomainEditor* form, const QString& name)
{
    auto* field = child<QLineEdit>(form, QStringLiteral("name"));
    // Selecting the old text first makes the typed keys replace it instead of appending to it.
    field->selectAll();
    QTest::keyClicks(field, name);
    // Saving is done through the form's own button, so it takes the same path a user's click does.
    child<QPushButton>(form, QStringLiteral("save"))->click();
}

// Presses "Editar cadastro" of the item shown and gives the domain form it opened.
DomainEditor* openEditForm(ReviewWorkspacePage* page)
{
    // This is the same button whose tooltip actionsByReason checks; clicking it opens the form as
    // the page's one sheet.
    child<QPushButton>(page, QStringLiteral("review-edit"))->click();
    // The cast fails, and the run aborts, if the page has no sheet or its sheet is some other
    // dialog.
    auto* form = qobject_cast<DomainEditor*>(page->sheetDialog());
    if (!form)
        qFatal("no domain form");
    return form;
}

// Lists the detail panel's action buttons in their order and marks the primary one with a leading
// "*". A data row can then check both order and emphasis as one string list, for example
// {"*Registrar pagamento", "Editar cadastro"}.
QStringList buttonTitles(ReviewWorkspacePage* page)
{
    QStringList out;
    const QList<QPushButton*> buttons = page->details()->actionButtons();
    for (qsizetype i = 0; i < buttons.size(); ++i)
        out.append((ReviewDetailPanel::isPrimary(buttons.at(i)) ? "*" : "") + buttons.at(i)->text());
    return out;
}

} // namespace

// Each test slot builds its own store and window through open(); the members keep them alive
// between the steps of a test and until cleanup().
class ReviewPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // These are pinned once for the whole run so that day counts and the texts derived from
        // them are the same on any machine and at any hour.
        Clock::setFixed(now);
        Calendar::setFixed(calendar);
        // Routes every alert to m_alerts, so tests can read what was shown without a modal box
        // blocking the run.
        MessageDialog::install(&m_alerts);
    }
    void cleanupTestCase()
    {
        // Restores the global hooks set in initTestCase, so nothing set here outlives this test
        // object.
        MessageDialog::install(nullptr);
        Clock::setFixed(std::nullopt);
        Calendar::setFixed(std::nullopt);
    }
    void init()
    {
        // Each test gets a fresh temporary directory, so every library file starts from nothing;
        // emplace destroys the previous directory first.
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // The window was built on a reference to the store, so it is destroyed before the store.
        m_window.reset();
        m_store.reset();
    }

    // With no domains at all, the empty state replaces the list and the navigator and offers an
    // add button. The form that button opens is window-modal and blank, and cancelling it raises
    // no banner.
    void emptyLibraryOffersTheForm()
    {
        // An empty list makes open() skip saveDomains entirely.
        ReviewWorkspacePage* page = open({});
        QCOMPARE(child<PageTitle>(page, {})->subtitleLabel()->text(),
                 QStringLiteral("Vencimentos e cadastros que pedem conferência."));
        auto* empty = child<EmptyStateWidget>(page, "review-empty");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->titleLabel()->text(), QStringLiteral("Portfólio vazio"));
        QVERIFY(!page->list()->isVisible());
        QVERIFY(!child<QWidget>(page, "review-navigator")->isVisible());
        auto* add = child<QPushButton>(page, "review-add");
        QVERIFY(add->isVisible());
        add->click();
        auto* form = qobject_cast<DomainEditor*>(page->sheetDialog());
        QVERIFY(form);
        QCOMPARE(form->windowModality(), Qt::WindowModal);
        QCOMPARE(child<QLineEdit>(form, "name")->text(), QString());
        form->reject();
        // QTRY_VERIFY polls, which allows the sheet to go away after reject() has returned.
        QTRY_VERIFY(!page->sheetDialog());
        QVERIFY(!child<QWidget>(page, "review-banner")->isVisible());
    }

    void caughtUpShowsNoButton()
    {
        // Both domains renew automatically and neither is past due (200 and 3 days ahead), so the
        // queue is empty even though the library is not. The empty state then takes a different
        // title and shows no add button.
        ReviewWorkspacePage* page = open({domain("ok.com", 200, true), domain("auto.com", 3, true)});
        auto* empty = child<EmptyStateWidget>(page, "review-empty");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->titleLabel()->text(), QStringLiteral("Revisão em dia"));
        QCOMPARE(empty->descriptionLabel()->text(),
                 QStringLiteral("A fila está vazia pelos critérios de data e renovação do cadastro."));
        QVERIFY(!child<QPushButton>(page, "review-add")->isVisible());
    }

    // Selection starts at the first item; the arrow keys and the navigator move it, passing over headers.
    void arrowKeysAndNavigator()
    {
        // The past-due domain ranks before the one with no expiry, so vencido.com comes first even
        // though it is stored second.
        ReviewWorkspacePage* page = open({domain("sem.com", std::nullopt), domain("vencido.com", -3)});
        QCOMPARE(child<PageTitle>(page, {})->subtitleLabel()->text(),
                 QStringLiteral("2 domínios precisam de conferência."));
        QCOMPARE(selectedName(page), QStringLiteral("vencido.com"));
        QCOMPARE(child<QTextEdit>(page, "review-name")->toPlainText(), QStringLiteral("vencido.com"));
        auto* position = child<QLabel>(page, "review-position");
        auto* previous = child<QToolButton>(page, "review-previous");
        auto* next = child<QToolButton>(page, "review-next");
        QVERIFY(position->isVisible());
        // The position counts domains only; headers in the model take rows but are not counted.
        QCOMPARE(position->text(), QStringLiteral("1 de 2"));
        QVERIFY(!previous->isEnabled());
        QVERIFY(next->isEnabled());
        QCOMPARE(previous->accessibleName(), QStringLiteral("Domínio anterior"));
        QCOMPARE(next->toolTip(), QStringLiteral("Próximo domínio"));

        page->list()->setFocus();
        QTest::keyClick(page->list(), Qt::Key_Down);
        QCOMPARE(selectedName(page), QStringLiteral("sem.com"));
        QCOMPARE(position->text(), QStringLiteral("2 de 2"));
        QVERIFY(previous->isEnabled());
        QVERIFY(!next->isEnabled());
        QCOMPARE(child<QLabel>(page, "review-reason")->text(), QStringLiteral("Data ausente"));
        // Down on the last item and Up on the first leave the selection where it is; neither wraps
        // around.
        QTest::keyClick(page->list(), Qt::Key_Down);
        QCOMPARE(selectedName(page), QStringLiteral("sem.com"));
        QTest::keyClick(page->list(), Qt::Key_Up);
        QCOMPARE(selectedName(page), QStringLiteral("vencido.com"));
        QTest::keyClick(page->list(), Qt::Key_Up);
        QCOMPARE(selectedName(page), QStringLiteral("vencido.com"));

        // Focus is put on the button first; after the click, focus must be back on the list, so
        // the arrow keys keep working.
        next->setFocus();
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(position->text(), QStringLiteral("2 de 2"));
        QCOMPARE(selectedName(page), QStringLiteral("sem.com"));
        QVERIFY(page->list()->hasFocus());
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(position->text(), QStringLiteral("1 de 2"));
        // domains.at(1) is vencido.com, the second domain stored, and it is now selected again.
        QCOMPARE(page->workspace().selected(), std::optional(m_store->data().domains.at(1).id));

        // A click on a row selects it.
        const QModelIndex last = page->model().index(page->model().rowOf(m_store->data().domains.at(0).id));
        // rowOf maps a stored id to its model row, which is not its item position, because headers
        // take rows too.
        QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {},
                          page->list()->visualRect(last).center());
        QCOMPARE(position->text(), QStringLiteral("2 de 2"));
        // A header does not take the selection.
        QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {},
                          page->list()->visualRect(page->model().index(0)).center());
        // Model row 0 holds a header, so a click on it leaves the position at "2 de 2".
        QCOMPARE(position->text(), QStringLiteral("2 de 2"));
    }

    void singleItemHasNoNavigator()
    {
        // With a single item the subtitle uses the singular wording and the navigator is hidden.
        ReviewWorkspacePage* page = open({domain("um.com", 4)});
        QCOMPARE(child<PageTitle>(page, {})->subtitleLabel()->text(),
                 QStringLiteral("1 domínio precisa de conferência."));
        QVERIFY(!child<QWidget>(page, "review-navigator")->isVisible());
    }

    // Each row gives one domain, the expected action buttons in order with "*" on the primary one,
    // whether the panel has a provider link, and the object name of the button in the dashboard
    // line (empty when that line is hidden).
    void actionsByReason_data()
    {
        QTest::addColumn<OwnedDomain>("domain");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("providerLink");
        QTest::addColumn<QString>("dashboard"); // the dashboard line's button, empty for none
        // No expiry: setting the date is the primary action.
        QTest::newRow("missing date")
            << domain("sem.com", std::nullopt) << QStringList{"*Definir vencimento", "Registrar pagamento"}
            << false << QStringLiteral("portalLink");
        // Due in 6 days with manual renewal: recording the payment is primary.
        QTest::newRow("manual renewal")
            << domain("manual.com", 6) << QStringList{"*Registrar pagamento", "Editar cadastro"} << false
            << QStringLiteral("portalLink");
        // Past due, renewing automatically, and a provider with a dashboard: the provider link
        // takes the lead, so no action button is starred and the dashboard line is hidden.
        QTest::newRow("provider first")
            << domain("auto.com", -6, true) << QStringList{"Editar cadastro", "Registrar pagamento"} << true
            << QString();
        // The same case with a provider that has no dashboard: editing becomes primary, and the
        // line offers to configure a dashboard.
        QTest::newRow("provider first without a dashboard")
            << domain("auto.com", -6, true, QStringLiteral("Registradora Local"))
            << QStringList{"*Editar cadastro", "Registrar pagamento"} << false
            << QStringLiteral("review-configure");
        // No provider at all: recording the payment is primary and no dashboard line is shown.
        QTest::newRow("no provider") << domain("anon.com", -6, false, QString())
                                     << QStringList{"*Registrar pagamento", "Editar cadastro"} << false
                                     << QString();
    }
    void actionsByReason()
    {
        QFETCH(OwnedDomain, domain);
        QFETCH(QStringList, buttons);
        QFETCH(bool, providerLink);
        QFETCH(QString, dashboard);
        ReviewWorkspacePage* page = open({domain});
        // The titles are compared as one ordered list, so both the order and the emphasis must
        // match the row.
        QCOMPARE(buttonTitles(page), buttons);
        QPushButton* link = page->details()->primaryLink();
        // The link exists only in the row that expects it; its tooltip then names the default
        // provider.
        QCOMPARE(link != nullptr, providerLink);
        if (link) {
            QCOMPARE(link->text(), QStringLiteral("Conferir no provedor"));
            QCOMPARE(link->toolTip(), QStringLiteral("Abrir o painel de Porkbun"));
        }
        auto* line = child<QWidget>(page, "review-dashboard");
        // The line is visible exactly when the row names a button for it, and that button must be
        // visible too.
        QCOMPARE(line->isVisible(), !dashboard.isEmpty());
        if (!dashboard.isEmpty())
            QVERIFY(line->findChild<QPushButton*>(dashboard)->isVisible());
        const QList<QPushButton*> shown = page->details()->actionButtons();
        // The edit button is looked up by object name, not by its text.
        const auto edit = std::find_if(shown.cbegin(), shown.cend(), [](QPushButton* b) {
            return b->objectName() == QStringLiteral("review-edit");
        });
        QCOMPARE((*edit)->toolTip(), QStringLiteral("Editar o cadastro do domínio (Ctrl+Shift+E)"));
        // Only the row without a provider checks the placeholder shown in the provider field.
        if (domain.provider.isEmpty())
            QCOMPARE(child<QLabel>(page, "review-provider")->text(),
                     QStringLiteral("Sem provedor informado"));
    }

    // The provider's two links where the desktop has no browser: an alert over the window names the address.
    void providerLinksWithoutABrowser_data()
    {
        // Each row gives a domain and the object name of the link to click: the provider link in
        // the detail panel, or the dashboard line's link.
        QTest::addColumn<OwnedDomain>("domain");
        QTest::addColumn<QString>("link");
        QTest::newRow("Conferir no provedor")
            << domain("auto.com", -6, true) << QStringLiteral("review-provider-link");
        QTest::newRow("Abrir painel") << domain("manual.com", 6) << QStringLiteral("portalLink");
    }
    void providerLinksWithoutABrowser()
    {
        QFETCH(OwnedDomain, domain);
        QFETCH(QString, link);
        ReviewWorkspacePage* page = open({domain});
        // Resetting forgets the alerts of earlier steps. install() was given this member's
        // address, so the fresh value still receives new alerts.
        m_alerts = ScriptedMessageDialog();
        // While desktop is alive, https URLs are refused, as they are on a desktop with no browser
        // set.
        DesktopUrlHandler desktop(QStringLiteral("https"), DesktopUrlHandler::Answer::refuses);
        child<QPushButton>(page, link)->click();
        QCOMPARE(m_alerts.shown.size(), 1);
        // The expected address comes from the store's portal lookup for the domain's provider, so
        // it is not written into the test.
        const QString address = ProviderPortal::address(*m_store, domain.provider)->url().toDisplayString();
        QVERIFY2(m_alerts.shown.first().text.contains(address), qPrintable(m_alerts.shown.first().text));
        // The alert must be parented to the window itself, not to the page or the button.
        QCOMPARE(m_alerts.parents.first(), static_cast<const QWidget*>(m_window.get()));
    }

    // The dashboard line starts where the facts above it start.
    void dashboardLineStartsWithTheFacts_data()
    {
        // One row per kind of dashboard line: a provider that has an address shows the link, and
        // one without an address shows the configure button.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("button");
        QTest::newRow("Abrir painel") << QStringLiteral("Porkbun") << QStringLiteral("portalLink");
        QTest::newRow("Configurar painel")
            << QStringLiteral("Registradora Local") << QStringLiteral("review-configure");
    }
    void dashboardLineStartsWithTheFacts()
    {
        QFETCH(QString, provider);
        QFETCH(QString, button);
        ReviewWorkspacePage* page = open({domain("manual.com", 6, false, provider)});
        // details is the panel's widget; both edges below are measured in its coordinates, so they
        // can be compared directly.
        QWidget* details = page->details()->widget();
        auto* link = child<QPushButton>(page, button);
        QVERIFY(link->isVisible());
        // The grid's first label, "Provedor".
        QLabel* label = nullptr;
        // The label whose buddy is the provider value is the facts grid's first label.
        for (QLabel* candidate : details->findChildren<QLabel*>()) {
            if (candidate->buddy() == child<QLabel>(page, "review-provider"))
                label = candidate;
        }
        QVERIFY(label);
        const int facts = inkBounds(label, details).left();
        const int line = inkBounds(link, details).left();
        // A gap of up to 2 pixels still passes; the message shows both edges when it fails.
        QVERIFY2(std::abs(line - facts) <= 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(line).arg(facts)));
    }

    // "Configurar painel" opens the access editor; saving an address turns the line into the link, and
    // no banner follows.
    void configureDashboard()
    {
        ReviewWorkspacePage* page =
            open({domain("manual.com", 6, false, QStringLiteral("Registradora Local"))});
        // The provider here has no dashboard address, so the line shows the configure button.
        child<QPushButton>(page, "review-configure")->click();
        auto* editor = qobject_cast<ProviderAccessEditor*>(page->sheetDialog());
        QVERIFY(editor);
        QCOMPARE(editor->windowModality(), Qt::WindowModal);
        child<QLineEdit>(editor, "address")->setText(QStringLiteral("https://painel.example/"));
        // save() is called directly rather than through a button.
        editor->save();
        QTRY_VERIFY(!page->sheetDialog());
        auto* link = child<ProviderPortalLink>(page, "portalLink");
        QVERIFY(link->isVisible());
        // The line now points at the address that was just saved.
        QCOMPARE(link->address(), QStringLiteral("https://painel.example/"));
        // Saving a provider address is not a change to the domain, so no feedback banner appears.
        QVERIFY(!child<QWidget>(page, "review-banner")->isVisible());
    }

    // The real payment sheet moves the expiry a year on: the domain leaves, the banner says so and the
    // item that took its place is selected.
    void paymentThatLeavesTheQueue()
    {
        ScriptedLookupSeam lookup;
        ReviewWorkspacePage* page =
            open({domain("primeiro.com", 2), domain("segundo.com", 5), domain("terceiro.com", 9)});
        QCOMPARE(selectedName(page), QStringLiteral("primeiro.com"));
        QTest::keyClick(page->list(), Qt::Key_Down);
        QCOMPARE(selectedName(page), QStringLiteral("segundo.com"));
        QCOMPARE(buttonTitles(page).first(), QStringLiteral("*Registrar pagamento"));
        // Ctrl+Shift+P sent to the window opens the payment sheet for the selected item.
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        auto* sheet = qobject_cast<PaymentSheetDialog*>(page->sheetDialog());
        QVERIFY(sheet);
        // The sheet is tagged with "payment-" followed by the upper-case, braceless id of the
        // second stored domain, segundo.com.
        QCOMPARE(sheet->property("reviewSheet").toString(),
                 "payment-" + m_store->data().domains.at(1).id.toString(QUuid::WithoutBraces).toUpper());
        // One sheet at a time.
        page->open(ReviewSheet::add());
        // A second open() while a sheet is showing leaves the first sheet in place.
        QCOMPARE(page->sheetDialog(), sheet);
        auto* amount = child<QLineEdit>(sheet, "amount");
        // The amount is typed with a comma as the decimal mark, and Return submits the sheet.
        QTest::keyClicks(amount, "59,90");
        QTest::keyClick(amount, Qt::Key_Return);
        QTRY_VERIFY(!page->sheetDialog());
        // Exactly one payment was stored.
        QCOMPARE(m_store->data().payments.size(), 1);
        auto* banner = child<QWidget>(page, "review-banner");
        QVERIFY(banner->isVisible());
        QCOMPARE(child<QLabel>(page, "review-feedback")->text(),
                 QStringLiteral("segundo.com saiu da fila após a atualização."));
        // After the payment moves segundo.com a year on, it leaves the queue. The next item takes
        // its place, so terceiro.com is selected as the second of the two items left.
        QCOMPARE(selectedName(page), QStringLiteral("terceiro.com"));
        QCOMPARE(child<QLabel>(page, "review-position")->text(), QStringLiteral("2 de 2"));

        // The close button clears it.
        child<QToolButton>(page, "review-feedback-close")->click();
        QVERIFY(!banner->isVisible());
        // An undo followed by a redo of the payment must not bring back a banner that was already
        // closed.
        m_window->undo();
        m_window->redo();
        QVERIFY(!banner->isVisible());
    }

    void editThatStaysAndCancel()
    {
        ReviewWorkspacePage* page = open({domain("manual.com", 6), domain("outro.com", 8)});
        // Ctrl+Shift+E opens the edit form for the selected item, just as the edit button does.
        QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        auto* form = qobject_cast<DomainEditor*>(page->sheetDialog());
        QVERIFY(form);
        // Cancelling the form reports nothing and keeps the selection.
        form->reject();
        QTRY_VERIFY(!page->sheetDialog());
        QVERIFY(!child<QWidget>(page, "review-banner")->isVisible());
        QCOMPARE(selectedName(page), QStringLiteral("manual.com"));

        form = openEditForm(page);
        // The domain is still due in 6 days with manual renewal, so it stays in the queue after
        // the rename.
        rename(form, QStringLiteral("renomeado.com"));
        QTRY_VERIFY(!page->sheetDialog());
        // domains.first() is manual.com, renamed in place.
        QCOMPARE(m_store->data().domains.first().name, QStringLiteral("renomeado.com"));
        QCOMPARE(child<QLabel>(page, "review-feedback")->text(),
                 QStringLiteral("renomeado.com foi atualizado e continua em revisão."));
        QCOMPARE(child<QTextEdit>(page, "review-name")->toPlainText(), QStringLiteral("renomeado.com"));
        QCOMPARE(selectedName(page), QStringLiteral("renomeado.com"));
    }

    // Another window edits the domain while its form is open here: this form's refused save and its
    // "Cancelar" report nothing; the page shows the other window's change without the banner.
    void changeElsewhereIsNotReported_data()
    {
        // One row saves the form after the change elsewhere and then cancels it; the other only
        // cancels.
        QTest::addColumn<bool>("triesToSave");
        QTest::newRow("save refused, then cancelled") << true;
        QTest::newRow("cancelled") << false;
    }
    void changeElsewhereIsNotReported()
    {
        QFETCH(bool, triesToSave);
        ReviewWorkspacePage* page = open({domain("manual.com", 6), domain("outro.com", 8)});
        DomainEditor* form = openEditForm(page);
        // Writes a note straight to the store while this form is open, as another window would.
        const OwnedDomain changed = noteElsewhere();
        if (triesToSave) {
            rename(form, QStringLiteral("renomeado.com"));
            // The save is refused, so the form stays open.
            QCOMPARE(page->sheetDialog(), form);
        }
        form->reject();
        QTRY_VERIFY(!page->sheetDialog());
        // The store keeps the other window's version, and the refused rename leaves no trace in
        // it.
        QCOMPARE(m_store->data().domains.first(), changed);
        QVERIFY(!child<QWidget>(page, "review-banner")->isVisible());
        QCOMPARE(selectedName(page), QStringLiteral("manual.com"));
    }

    // Once another window changed the domain this window reported, the banner is gone for good: undoing
    // that change there, or editing the domain back to this window's values, is no change of this window.
    void bannerLeftStaysHidden_data()
    {
        // The two ways the other window can put the domain back as this window saved it.
        QTest::addColumn<bool>("undone");
        QTest::newRow("undone in the other window") << true;
        QTest::newRow("edited back in the other window") << false;
    }
    void bannerLeftStaysHidden()
    {
        QFETCH(bool, undone);
        ReviewWorkspacePage* page = open({domain("manual.com", 6), domain("outro.com", 8)});
        rename(openEditForm(page), QStringLiteral("renomeado.com"));
        QTRY_VERIFY(!page->sheetDialog());
        auto* banner = child<QWidget>(page, "review-banner");
        QVERIFY(banner->isVisible());
        // The domain as this window's rename left it; both branches below bring it back to exactly
        // this value.
        const OwnedDomain saved = m_store->data().domains.first();

        // The change from another window hides the banner.
        noteElsewhere();
        QVERIFY(!banner->isVisible());
        if (undone)
            m_store->undo();
        else
            StoreWrites::saveDomain(*m_store, saved);
        QCOMPARE(m_store->data().domains.first(), saved);
        QVERIFY(!banner->isVisible());
        // The feedback is cleared in the workspace state, not only hidden, so it cannot come back.
        QVERIFY(!page->workspace().feedback());
    }

    void listWidthFollowsTheWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expected"); // 0: 36 % of the page
        // The narrow window reaches the 182-pixel floor and the wide one the 290-pixel cap, while
        // the middle one falls between them and gets 36% of the page.
        QTest::newRow("narrow") << 700 << 182;
        QTest::newRow("middle") << 1000 << 0;
        QTest::newRow("wide") << 1600 << 290;
    }
    void listWidthFollowsTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, expected);
        // listWidth takes the page width: 400 is raised to 182, 700 gives 0.36 × 700 = 252, and
        // 1200 would give 432 but is held at 290.
        QCOMPARE(ReviewWorkspacePage::listWidth(400), 182);
        QCOMPARE(ReviewWorkspacePage::listWidth(700), 252);
        QCOMPARE(ReviewWorkspacePage::listWidth(1200), 290);
        ReviewWorkspacePage* page = open({domain("a.com", 3), domain("b.com", 4)});
        // Narrower than the window allows by hand, so that the lower bound is reached too.
        m_window->setMinimumSize(0, 0);
        // The window is laid out at 1190 by 792 by open() and is only resized here.
        m_window->resize(windowWidth, 700);
        QTRY_COMPARE(m_window->width(), windowWidth);
        // QTRY_COMPARE waits for the layout to follow the resize, then checks the list against
        // listWidth of the page's actual width.
        QTRY_COMPARE(page->list()->width(), ReviewWorkspacePage::listWidth(page->width()));
        if (expected)
            QCOMPARE(page->list()->width(), expected);
        else
            QVERIFY(std::abs(page->list()->width() - 0.36 * page->width()) <= 0.5);
        // The detail pane takes the rest.
        QTRY_COMPARE(page->details()->width(), page->width() - page->list()->width() - 1);
    }

    // A name too long for its row is cut in its middle, its extension in view, as in the domain table.
    void longNameKeepsItsExtension()
    {
        ReviewWorkspacePage* page = open({domain(TextFit::longDomain, 3), domain("b.com", 4)});
        // Two domains with the same reason give one header plus two items, which makes 3 model
        // rows once the list is filled.
        QTRY_COMPARE(page->list()->model()->rowCount(), 3);
        QString shown;
        // Scans the marks painted in the list for the long name's text; the last match wins.
        for (const PaintedContrast::Mark& mark : PaintedContrast::marks(page->list()))
            if (mark.what.startsWith(QStringLiteral("provedor-")))
                shown = mark.what;
        // The shown text must hold an ellipsis and still end with the full extension; the failure
        // message prints what was drawn.
        QVERIFY2(shown.contains(u'…') && shown.endsWith(QStringLiteral("-exemplo.com.br")),
                 qPrintable(shown));
    }

    // A day change in the window clears the banner and moves the queue.
    void newDay()
    {
        // Two manual domains, due in 6 and 30 days.
        ReviewWorkspacePage* page = open({domain("manual.com", 6), domain("logo.com", 30)});
        rename(openEditForm(page), QStringLiteral("novo.com"));
        QTRY_VERIFY(!page->sheetDialog());
        QVERIFY(child<QWidget>(page, "review-banner")->isVisible());
        // Moves the review day seven days on: the renamed domain, due in 6 days, is now one day
        // past, which gives the "Data de ontem" timing and puts it at the top.
        m_window->navigation().updateReviewDay(*calendar.addingDays(now, 7), calendar);
        QVERIFY(!child<QWidget>(page, "review-banner")->isVisible());
        QCOMPARE(page->workspace().items().first().timing(), QStringLiteral("Data de ontem"));
        // There are now two reasons, past date and manual renewal, so two headers plus two items
        // make 4 rows.
        QCOMPARE(page->model().rowCount(), 4);
    }

private:
    // Creates the library file in the test's temporary directory and seeds it. It then builds and
    // shows a window over that store, waits until the window is active and switches to the review
    // destination. The run aborts if the window never becomes active or if the current page is not
    // a review page.
    ReviewWorkspacePage* open(const QList<OwnedDomain>& domains)
    {
        m_store.emplace(m_dir->filePath(QStringLiteral("Biblioteca.json")), LibraryData{});
        // An empty list skips the write, so the store stays as it was created.
        if (!domains.isEmpty())
            m_store->saveDomains(domains);
        m_window = std::make_unique<WorkspaceWindow>(*m_store);
        // Most tests are laid out at this size; listWidthFollowsTheWindow resizes afterwards.
        m_window->resize(1190, 792);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        // Key clicks sent to the window, such as Ctrl+Shift+P, depend on it being the active
        // window.
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qFatal("window not active");
        m_window->showPage(Destination::review);
        auto* page = qobject_cast<ReviewWorkspacePage*>(m_window->page());
        if (!page)
            qFatal("no review page");
        return page;
    }

    // Another window adds a note to the first domain; gives the domain as it then stands.
    OwnedDomain noteElsewhere()
    {
        // Only the first domain's notes change; the value written is returned, so tests can
        // compare the store with it afterwards.
        OwnedDomain changed = m_store->data().domains.first();
        changed.notes = QStringLiteral("anotado em outra janela");
        StoreWrites::saveDomain(*m_store, changed);
        return changed;
    }

    // Installed as the global message dialog for the whole run; providerLinksWithoutABrowser
    // resets it in place.
    ScriptedMessageDialog m_alerts;
    // Optional, so init() can replace it with a fresh directory for each test.
    std::optional<QTemporaryDir> m_dir;
    // Optional, so open() can build it in place with the path of that test's directory.
    std::optional<LibraryStore> m_store;
    // Built over *m_store, and reset before it in cleanup().
    std::unique_ptr<WorkspaceWindow> m_window;
};

QTEST_MAIN(ReviewPageTest)
#include "tst_reviewpage.moc"
