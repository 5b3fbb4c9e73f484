/*
 * Qt Test suite that drives a DiscoverView page through its real widgets, a MarketSearchSession
 * and a LibraryStore, checking what a person would see after typing, clicking and waiting. Before
 * each test, init installs a scripted message dialog, a scripted registration lookup seam and a
 * scripted language model as the global services, and cleanup removes and frees them again. Each
 * test builds a Page (store, session and view together), finds child widgets by object name and
 * compares their texts, visibility and focus with the state of the session and the store. The
 * scripted model and lookups hold their answers until a test releases, answers or fails them, so
 * each in-between state can be checked.
 */
#include "LivePaletteSwitch.h"
#include "MarketTestSupport.h"
#include "ScriptedLookupSeam.h"
#include "core/LibraryStore.h"
#include "core/MarketReference.h"
#include "entry/MessageLineWidget.h"
#include "market/CandidateCard.h"
#include "market/DiscoverView.h"
#include "market/MarketActionLink.h"
#include "market/MarketComparisonSheet.h"
#include "market/MarketSegmentedControl.h"
#include "platform/ScriptedLanguageModel.h"
#include "shell/AppArtwork.h"
#include "shell/ButtonKeys.h"
#include "shell/MessageDialog.h"
#include "shell/WorkspaceNavigation.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Portuguese project description used as the naming brief in several tests, so the local ideas and
// the scripted model ideas both draw on its words.
const QString cafe = QStringLiteral("Cafeteria de bairro com torra artesanal e clima acolhedor");

// Four ideas the local generator would not make, inspired by words of `cafe`.
const QByteArray fourModelIdeas =
    MarketTest::namingAnswer({"grantorra|torra|grao|torra", "bairrume|bairro|bairro|lume",
                              "cafelume|cafeteria|cafe|lume", "artelume|artesanal|arte|lume"});

// One long word of its own and a short letter limit: the local generator finds no name that fits, the
// model's short ones do.
const NamingBrief nothingLocal{QStringLiteral("paralelepipedo"), NamingStyle::evocative, 6};
// Each entry begins with the idea's label, and all four labels have at most six letters, which is
// the limit of nothingLocal, so only the model's answer yields names for that brief.
const QByteArray fourShortModelIdeas =
    MarketTest::namingAnswer({"lepido|paralelepipedo|lepi|pedo", "parlo|paralelepipedo|par|lo",
                              "pipa|paralelepipedo|pi|pa", "ledo|paralelepipedo|le|do"});

// Builds the answer a scripted lookup hands back: the registered flag and an optional registrar
// name, which is moved into the result.
RegistrationResult lookupResult(bool registered, std::optional<QString> registrar = std::nullopt)
{
    RegistrationResult r;
    r.registered = registered;
    r.registrar = std::move(registrar);
    return r;
}

// Rows replaced by newer ones are gone.
void settle()
{
    // Only DeferredDelete events are sent, so widgets given to deleteLater are destroyed now and
    // findChild can no longer return a stale retry button or message line; other posted events
    // stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Card names in the order the view lists them, so tests can compare a whole row of results at
// once.
QStringList names(const QList<CandidateCard*>& cards)
{
    QStringList out;
    for (const CandidateCard* card : cards)
        out << card->name();
    return out;
}

// The registration row of a card as a person reads it: the state line, then any button.
QStringList registrationTexts(const CandidateCard* card)
{
    QStringList out;
    // The test expects every card to carry a child named candidateRegistration; its direct
    // children are read in the order they were created.
    const QWidget* row = card->findChild<QWidget*>(QStringLiteral("candidateRegistration"));
    for (QObject* child : row->children()) {
        // Children that are not widgets, such as a layout, give a null cast and are skipped.
        auto* widget = qobject_cast<QWidget*>(child);
        // A row being replaced is hidden at once and deleted later.
        if (!widget || (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        // A message line reads as "text|symbol", for example "Registrado|lock"; a push button
        // reads as its text in brackets, for example "[Consultar registro]".
        if (auto* line = qobject_cast<MessageLineWidget*>(widget))
            out << line->text() + u'|' + line->symbol();
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            out << QStringLiteral("[") + button->text() + u']';
    }
    return out;
}

QStringList menuTexts(const CandidateCard* card)
{
    QStringList out;
    for (const QAction* action : card->optionsMenu()->actions())
        out << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

// One discovery page on its own store and session, with a scripted model and scripted lookups.
struct Page {
    // Member order matters: store and session are built before the view, which takes references to
    // both, and the view is destroyed first because members are destroyed in reverse order.
    LibraryStore store;
    MarketSearchSession session;
    // Incremented by the callback given to the view; comparisonBar expects exactly one call after
    // pressing the open-comparison button.
    int comparisons = 0;
    DiscoverView view;

    // The data seeds the store and the path, if any, is passed to it; the third store argument is
    // true exactly when no path is given.
    explicit Page(LibraryData data = {}, std::optional<QString> path = std::nullopt)
        : store(path, std::move(data), !path), view(store, session, [this] { ++comparisons; })
    {
        // A fixed size keeps the layout, and with it the geometry of the comparison bar, the same
        // on every run; comparisonBarIsOpaque shrinks it later on purpose.
        view.resize(1000, 792);
        view.show();
        // Making the view the active window lets keyboard focus land in it, which the hasFocus
        // checks and the simulated key presses depend on.
        QApplication::setActiveWindow(&view);
        // A window that is never exposed only warns here; any test that needs it on screen fails
        // later on its own checks.
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the page was not shown");
    }

    // A missing object name aborts with the name instead of returning null, so a renamed widget
    // fails loudly rather than through a null dereference.
    template <typename T> T* find(const QString& name) const
    {
        T* found = view.findChild<T*>(name);
        if (!found)
            qFatal("missing %s", qPrintable(name));
        return found;
    }
    // isVisibleTo asks whether the widget would be visible while the view is shown, so the check
    // does not depend on the window manager.
    bool shows(const QString& name) const { return find<QWidget>(name)->isVisibleTo(&view); }
    QPlainTextEdit* descriptionField() const
    {
        return find<QPlainTextEdit>(QStringLiteral("discoverDescription"));
    }
    QLineEdit* term() const { return find<QLineEdit>(QStringLiteral("discoverTerm")); }
    QPushButton* generateButton() const { return find<QPushButton>(QStringLiteral("discoverGenerate")); }
    // Searches only the exact-search cards and returns null when no card has that name.
    CandidateCard* exactCard(const QString& name) const
    {
        for (CandidateCard* card : view.exactCards()) {
            if (card->name() == name)
                return card;
        }
        return nullptr;
    }
    // setCurrentIndex alone does not emit activated, which a combo box sends only for a user's
    // choice, so the signal is emitted by hand to act as a person picking the item. An unknown
    // extension gives index -1 from findData.
    void chooseIdeaTLD(const QString& tld) const
    {
        auto* box = find<QComboBox>(QStringLiteral("discoverIdeaTLD"));
        const int index = box->findData(tld);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The mode is set first so the exact form is the one showing; selectAll makes the typed text
    // replace any earlier term, and Return submits it.
    void exactSearch(const QString& text)
    {
        session.setMode(DiscoveryMode::exact);
        term()->selectAll();
        QTest::keyClicks(term(), text);
        QTest::keyClick(term(), Qt::Key_Return);
    }
};

} // namespace

// Each private slot is one test; Qt Test runs init before and cleanup after every one of them.
class DiscoverViewTest : public QObject {
    Q_OBJECT

    ScriptedMessageDialog* m_alerts = nullptr;
    // Owned by the test and installed globally; cleanup uninstalls it before deleting it so the
    // seam never points at freed memory.
    ScriptedLookupSeam* m_lookups = nullptr;
    // Shared with the global install, and reset in cleanup so each test starts with a fresh model.
    std::shared_ptr<ScriptedLanguageModel> m_model;

private slots:
    void init()
    {
        // A new dialog for every test, so its shown list starts empty and each alert count counts
        // only this test's alerts.
        m_alerts = new ScriptedMessageDialog;
        MessageDialog::install(m_alerts);
        m_lookups = new ScriptedLookupSeam;
        RegistrationLookupSeam::install(m_lookups);
        m_model = std::make_shared<ScriptedLanguageModel>();
        // By default the model reports that the system has none; tests that need it make it
        // available before building the Page, since the view reads availability while it
        // generates.
        m_model->setAvailability(ModelAvailability::unavailable(ModelUnavailableReason::noModelOnSystem));
        LanguageModel::install(m_model);
    }
    void cleanup()
    {
        // Services are uninstalled before they are deleted, in the reverse of the order init used.
        MessageDialog::install(nullptr);
        delete m_alerts;
        RegistrationLookupSeam::install(nullptr);
        delete m_lookups;
        LanguageModel::install(nullptr);
        m_model.reset();
    }

    void namingForm()
    {
        // Initial state: the naming form with its examples, the exact form hidden, no results, and
        // Generate disabled until there is something to generate from.
        Page page;
        QPlainTextEdit* field = page.descriptionField();
        QVERIFY(page.shows(QStringLiteral("discoverNamingForm")));
        QVERIFY(!page.shows(QStringLiteral("discoverExact")));
        QVERIFY(page.shows(QStringLiteral("discoverExamples")));
        QVERIFY(!page.generateButton()->isEnabled());
        QVERIFY(!page.shows(QStringLiteral("discoverIdeaResults")));

        // Blanks are text: the examples go, but there is still nothing to generate from.
        field->setFocus();
        // Two spaces reach the session unchanged, so the brief keeps the raw text and the check
        // does not see it trimmed.
        QTest::keyClicks(field, QStringLiteral("  "));
        QCOMPARE(page.session.brief().text, QStringLiteral("  "));
        QVERIFY(!page.shows(QStringLiteral("discoverExamples")));
        QVERIFY(!page.generateButton()->isEnabled());
        // Ctrl+Return is the keyboard route to Generate; with blank text the session stays
        // ungenerated.
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!page.session.generated());

        field->clear();
        QVERIFY(page.shows(QStringLiteral("discoverExamples")));
        QTest::keyClicks(field, cafe);
        QVERIFY(page.generateButton()->isEnabled());
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(page.session.generated());
        QVERIFY(page.shows(QStringLiteral("discoverIdeaResults")));
        // With the model unavailable, there is one card for each local idea.
        QCOMPARE(page.view.ideaCards().size(), page.session.localIdeas().size());

        // Every edit clears the ideas, and the field keeps its cursor and focus while it does.
        QTest::keyClicks(field, QStringLiteral(" e bolo"));
        QVERIFY(!page.session.generated());
        QVERIFY(!page.shows(QStringLiteral("discoverIdeaResults")));
        QCOMPARE(field->toPlainText(), cafe + QStringLiteral(" e bolo"));
        QVERIFY(field->hasFocus());
        // After the rebuild the cursor is still at the end of the text, so the typing went on
        // where it left off.
        QCOMPARE(field->textCursor().position(), field->toPlainText().size());
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClicks(field, QStringLiteral("s"));
        QCOMPARE(field->toPlainText(), cafe + QStringLiteral(" e bolso"));
        // Left moves one place back and "s" goes in there, turning "bolo" into "bolso" with the
        // cursor one character before the end.
        QCOMPARE(field->textCursor().position(), field->toPlainText().size() - 1);
    }

    void ctrlReturnWaitsForTheModel()
    {
        // With held delivery the model's answer waits until releaseNext, so the in-progress state
        // can be inspected.
        m_model->setAvailability(ModelAvailability::available());
        m_model->answer(fourModelIdeas, ScriptedLanguageModel::Delivery::held);
        Page page;
        QTest::keyClicks(page.descriptionField(), cafe);
        QTest::keyClick(page.descriptionField(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(page.session.generatingWithModel());
        QVERIFY(!page.generateButton()->isEnabled());
        QVERIFY(page.shows(QStringLiteral("discoverProgress")));
        QCOMPARE(page.find<QWidget>(QStringLiteral("discoverProgress"))->findChild<QLabel*>()->text(),
                 QStringLiteral("O modelo local está criando outras sugestões…"));
        QVERIFY(!page.shows(QStringLiteral("discoverEmpty")));
        // A second Ctrl+Return while the model is working sends no new request: the model still
        // sees exactly one.
        QTest::keyClick(page.descriptionField(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_model->requests().size(), 1);

        QVERIFY(m_model->releaseNext());
        // QTRY_VERIFY polls, because the released answer arrives through the event loop rather
        // than inside releaseNext.
        QTRY_VERIFY(!page.session.generatingWithModel());
        QVERIFY(!page.shows(QStringLiteral("discoverProgress")));
        QVERIFY(page.generateButton()->isEnabled());
        // Both sources have names: the switch with both counts, the local ones shown first.
        QVERIFY(page.shows(QStringLiteral("discoverSource")));
        QVERIFY(!page.shows(QStringLiteral("discoverSourceCaption")));
        auto* source = page.find<MarketSegmentedControl>(QStringLiteral("discoverSource"));
        QCOMPARE(source->segment(0)->text(),
                 QStringLiteral("Por palavras (%1)").arg(page.session.localIdeas().size()));
        QCOMPARE(source->segment(1)->text(), QStringLiteral("Modelo local (4)"));
        // The local list is shown first, each label under the idea extension .com.br that the page
        // starts with.
        QCOMPARE(names(page.view.ideaCards()).first(), page.session.localIdeas().first().label + ".com.br");
        // Choosing the second segment switches the session to model ideas, and the cards follow in
        // the model's order.
        source->segment(1)->click();
        QVERIFY(page.session.showModelIdeas());
        QCOMPARE(names(page.view.ideaCards()),
                 (QStringList{"grantorra.com.br", "bairrume.com.br", "cafelume.com.br", "artelume.com.br"}));
        QVERIFY(page.shows(QStringLiteral("discoverIdeaNote")));
    }

    void examplesGenerateAtOnce()
    {
        Page page;
        NamingBrief brief = page.session.brief();
        // The brief is changed on the session directly, and the style and length combos follow it
        // without any user input.
        brief.style = NamingStyle::descriptive;
        brief.maxLength = 8;
        page.session.setBrief(brief);
        QCOMPARE(page.find<QComboBox>(QStringLiteral("discoverStyle"))->currentText(),
                 QStringLiteral("Descritivo"));
        QCOMPARE(page.find<QComboBox>(QStringLiteral("discoverLength"))->currentText(),
                 QStringLiteral("8 letras"));

        const QList<MarketActionLink*> examples =
            page.find<QWidget>(QStringLiteral("discoverExamples"))->findChildren<MarketActionLink*>();
        // The view offers three examples; the second one is the design studio.
        QCOMPARE(examples.size(), 3);
        QCOMPARE(examples[1]->text(), QStringLiteral("Estúdio de design"));
        examples[1]->click();
        const NamingBrief expected{
            QStringLiteral("Estúdio de design com formas geométricas e cores vibrantes"),
            NamingStyle::descriptive, 8};
        QCOMPARE(page.session.brief(), expected);
        QCOMPARE(page.descriptionField()->toPlainText(), expected.text);
        // Clicking an example fills the field, copies its text into the brief, keeps the chosen
        // style and length, and generates at once.
        QVERIFY(page.session.generated());
        // The session's local ideas equal what MarketNaming::suggestions returns for this brief
        // with 6 as its second argument.
        QCOMPARE(page.session.localIdeas(), MarketNaming::suggestions(expected, 6));
        // Without the model, on this system: the local ideas under their caption, and the reason as notice.
        QVERIFY(page.shows(QStringLiteral("discoverSourceCaption")));
        QCOMPARE(page.find<QLabel>(QStringLiteral("discoverSourceCaption"))->text(),
                 QStringLiteral("A partir das palavras do projeto"));
        QVERIFY(!page.shows(QStringLiteral("discoverSource")));
        QVERIFY(page.shows(QStringLiteral("discoverNotice")));
        QCOMPARE(page.find<QLabel>(QStringLiteral("discoverNotice"))->text(),
                 QStringLiteral("Este computador não oferece um modelo de linguagem local."));
        QVERIFY(!page.shows(QStringLiteral("discoverProgress")));
        // The example text is never empty, so the expected count is the number of local ideas.
        QCOMPARE(page.view.ideaCards().size(),
                 expected.text.isEmpty() ? 0 : page.session.localIdeas().size());
    }

    void modelOnlyAndNothingFound()
    {
        m_model->setAvailability(ModelAvailability::available());
        m_model->answer(fourShortModelIdeas, ScriptedLanguageModel::Delivery::held);
        Page page;
        page.session.setBrief(nothingLocal);
        page.session.generate();
        // The brief has no local ideas, so until the model answers only the progress row shows,
        // with neither the empty message nor the idea note.
        QVERIFY(page.session.localIdeas().isEmpty());
        QVERIFY(page.shows(QStringLiteral("discoverProgress")));
        QVERIFY(!page.shows(QStringLiteral("discoverEmpty")));
        QVERIFY(!page.shows(QStringLiteral("discoverIdeaNote")));
        QVERIFY(m_model->releaseNext());
        QTRY_VERIFY(!page.session.generatingWithModel());
        QCOMPARE(page.session.modelIdeas().size(), 4);
        // Only the model has names, so the session does not switch to them; the cards still show
        // the four model ideas under the "Modelo local" caption, without the switch.
        QVERIFY(!page.session.showModelIdeas());
        QCOMPARE(page.find<QLabel>(QStringLiteral("discoverSourceCaption"))->text(),
                 QStringLiteral("Modelo local"));
        QVERIFY(!page.shows(QStringLiteral("discoverSource")));
        QCOMPARE(page.view.ideaCards().size(), page.session.modelIdeas().size());

        // Nothing from either source: the header and the empty message, no grid and no note.
        m_model->fail(ModelFailure::generationFailure);
        page.session.generate();
        QTRY_VERIFY(!page.session.generatingWithModel());
        // The extension picker stays visible, so it can still be changed after an empty result.
        QVERIFY(page.shows(QStringLiteral("discoverIdeaTLD")));
        QVERIFY(page.shows(QStringLiteral("discoverEmpty")));
        QCOMPARE(page.find<QLabel>(QStringLiteral("discoverNotice"))->text(),
                 QStringLiteral("O modelo local não concluiu as sugestões. Tente gerar novamente."));
        QVERIFY(!page.shows(QStringLiteral("discoverIdeaGrid")));
        QVERIFY(!page.shows(QStringLiteral("discoverIdeaNote")));
        QVERIFY(page.view.ideaCards().isEmpty());
    }

    void extensionRenamesIdeaCards()
    {
        Page page;
        page.session.setBrief({cafe, NamingStyle::evocative, 12});
        page.session.generate();
        const QList<CandidateCard*> before = page.view.ideaCards();
        QVERIFY(before.size() >= 2);
        QVERIFY(names(before).first().endsWith(".com.br"));
        const QString first = before.first()->name();
        // The first idea is checked and answered as unregistered, so its row shows the RDAP line
        // instead of a button.
        page.session.checkRegistration(first);
        QVERIFY(m_lookups->answer(lookupResult(false), first));
        QCOMPARE(registrationTexts(page.view.ideaCards().first()),
                 QStringList{"Sem registro no RDAP|checkmark.circle"});

        // Changing the extension renames every idea card; none of the new names has been checked,
        // so each row shows only the check button.
        page.chooseIdeaTLD(QStringLiteral("dev"));
        QCOMPARE(page.session.ideaTLD(), QStringLiteral("dev"));
        for (const CandidateCard* card : page.view.ideaCards()) {
            QVERIFY(card->name().endsWith(".dev"));
            QCOMPARE(registrationTexts(card), QStringList{"[Consultar registro]"});
        }
        // Going back to .com.br shows the earlier answer again, so the result is kept for that
        // name across the switch.
        page.chooseIdeaTLD(QStringLiteral("com.br"));
        QCOMPARE(registrationTexts(page.view.ideaCards().first()),
                 QStringList{"Sem registro no RDAP|checkmark.circle"});
    }

    void exactSearch()
    {
        Page page;
        auto* mode = page.find<MarketSegmentedControl>(QStringLiteral("discoverMode"));
        // Segment 1 of the mode control is exact search; choosing it moves the focus into the term
        // field.
        mode->segment(1)->click();
        QCOMPARE(page.session.mode(), DiscoveryMode::exact);
        QVERIFY(page.shows(QStringLiteral("discoverExact")));
        QVERIFY(!page.shows(QStringLiteral("discoverNamingForm")));
        QVERIFY(page.term()->hasFocus());
        QVERIFY(!page.find<QPushButton>(QStringLiteral("discoverSearch"))->isEnabled());

        // Return searches even a blank field; the session's sentence is shown.
        QTest::keyClick(page.term(), Qt::Key_Return);
        QVERIFY(page.session.searchIssue());
        QVERIFY(page.shows(QStringLiteral("discoverSearchIssue")));
        QCOMPARE(page.find<MessageLineWidget>(QStringLiteral("discoverSearchIssue"))->text(),
                 *page.session.searchIssue());
        QVERIFY(!page.shows(QStringLiteral("discoverExactResults")));

        QTest::keyClicks(page.term(), QStringLiteral("lua"));
        QVERIFY(page.find<QPushButton>(QStringLiteral("discoverSearch"))->isEnabled());
        QTest::keyClick(page.term(), Qt::Key_Return);
        QVERIFY(!page.shows(QStringLiteral("discoverSearchIssue")));
        // A bare word is searched under these four extensions, in this order.
        QCOMPARE(names(page.view.exactCards()), (QStringList{"lua.com.br", "lua.com", "lua.net", "lua.dev"}));
        QVERIFY(page.term()->hasFocus());

        // Every state of the registration row.
        QCOMPARE(registrationTexts(page.exactCard("lua.com")), QStringList{"Consultando registro…|clock"});
        // One answer for each registration state: registered with a registrar, registered without
        // one, unregistered, and a failed lookup.
        QVERIFY(m_lookups->answer(lookupResult(true, QStringLiteral("Registro.br")), "lua.com.br"));
        QVERIFY(m_lookups->answer(lookupResult(true), "lua.com"));
        QVERIFY(m_lookups->answer(lookupResult(false), "lua.net"));
        QVERIFY(m_lookups->fail(RegistrationError::Kind::networkUnavailable, "lua.dev"));
        QCOMPARE(registrationTexts(page.exactCard("lua.com.br")),
                 QStringList{"Registrado · Registro.br|lock"});
        QCOMPARE(registrationTexts(page.exactCard("lua.com")), QStringList{"Registrado|lock"});
        QCOMPARE(registrationTexts(page.exactCard("lua.net")),
                 QStringList{"Sem registro no RDAP|checkmark.circle"});
        const QString failure =
            RegistrationError(RegistrationError::Kind::networkUnavailable).errorDescription();
        QCOMPARE(registrationTexts(page.exactCard("lua.dev")),
                 (QStringList{failure + "|questionmark.circle", "[Tentar consulta novamente]"}));
        // The failure replaced the pending row, and the old widgets are destroyed first so
        // findChild below returns the new retry button.
        settle();
        auto* retry = page.exactCard("lua.dev")->findChild<QPushButton*>(QStringLiteral("candidateCheck"));
        QCOMPARE(retry->accessibleName(), QStringLiteral("Tentar consulta de lua.dev novamente"));
        // Retrying queues exactly one new lookup, for lua.dev, and the row goes back to pending.
        retry->click();
        QCOMPARE(m_lookups->pending(), QStringList{"lua.dev"});
        QCOMPARE(registrationTexts(page.exactCard("lua.dev")), QStringList{"Consultando registro…|clock"});

        // A full domain name searches only that name, giving a single card.
        page.exactSearch(QStringLiteral("lua.dev"));
        QCOMPARE(names(page.view.exactCards()), QStringList{"lua.dev"});
    }

    void comparisonBar()
    {
        Page page;
        page.exactSearch(QStringLiteral("lua"));
        // The bar stays hidden while nothing is in the comparison.
        QVERIFY(!page.view.comparisonBar()->isVisible());
        CandidateCard* card = page.exactCard("lua.com");
        auto* compare = card->findChild<QPushButton*>(QStringLiteral("candidateCompare"));
        QCOMPARE(compare->text(), QStringLiteral("Comparar"));
        QCOMPARE(compare->accessibleName(), QStringLiteral("Adicionar à comparação: lua.com"));
        compare->click();
        QCOMPARE(page.session.shortlist(), QStringList{"lua.com"});
        QCOMPARE(compare->text(), QStringLiteral("Na comparação"));
        QCOMPARE(compare->accessibleName(), QStringLiteral("Remover da comparação: lua.com"));
        QVERIFY(page.view.comparisonBar()->isVisible());
        QCOMPARE(page.find<QLabel>(QStringLiteral("discoverComparisonCount"))->text(),
                 QStringLiteral("1 na comparação"));
        // Pinned to the bottom over the content, which leaves room to scroll clear of it.
        const QRect bar = page.view.comparisonBar()->geometry();
        // The bar's last row is the view's last row of pixels, and it overlaps the scroll area
        // instead of shrinking it.
        QCOMPARE(bar.bottom(), page.view.height() - 1);
        // The content's bottom margin grows by the bar's height, for example 20 + 60 = 80 for a
        // 60-pixel bar, so the last card can scroll above the bar.
        QCOMPARE(page.view.scrollArea()->widget()->layout()->contentsMargins().bottom(), 20 + bar.height());

        // The count follows the session, whoever changed it.
        page.session.addToComparison(QStringLiteral("sol.dev"), {});
        QCOMPARE(page.find<QLabel>(QStringLiteral("discoverComparisonCount"))->text(),
                 QStringLiteral("2 na comparação"));
        page.find<QPushButton>(QStringLiteral("discoverOpenComparison"))->click();
        QCOMPARE(page.comparisons, 1);

        // Unpressing the card removes lua.com and the session removes sol.dev; with the list empty
        // the bar hides and the margin drops back to 20.
        compare->click();
        page.session.removeFromComparison(QStringLiteral("sol.dev"));
        QVERIFY(page.session.shortlist().isEmpty());
        QCOMPARE(compare->text(), QStringLiteral("Comparar"));
        QVERIFY(!page.view.comparisonBar()->isVisible());
        QCOMPARE(page.view.scrollArea()->widget()->layout()->contentsMargins().bottom(), 20);
        QVERIFY(m_alerts->shown.isEmpty());
    }

    // The bar is drawn in the window colour, opaque: a card scrolled under it does not show through.
    void comparisonBarIsOpaque()
    {
        Page page;
        // Window is black and Base white, so a bar that let a card through would show light pixels
        // instead of black.
        QPalette palette = page.view.palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        page.view.setPalette(palette);
        page.exactSearch(QStringLiteral("lua"));
        page.session.addToComparison(QStringLiteral("lua.com"), {});
        // Shrinking the view puts cards under the bar; QTRY waits until the bar sits on the new
        // bottom row, 419.
        page.view.resize(1000, 420);
        QTRY_COMPARE(page.view.comparisonBar()->geometry().bottom(), 419);
        QCoreApplication::processEvents();
        QVERIFY(page.view.comparisonBar()->isVisible());
        const QRect bar = page.view.comparisonBar()->geometry();
        // A row of the bar above its texts and button, over a card.
        const int y = bar.top() + 4;
        std::optional<int> x;
        for (const CandidateCard* card : page.view.exactCards()) {
            // Each card's rectangle is mapped into view coordinates, and the last card spanning
            // that row gives the sample column.
            const QRect under(card->mapTo(&page.view, QPoint()), card->size());
            if (under.top() < y && under.bottom() > y)
                x = under.center().x();
        }
        QVERIFY2(x, "no card lies under the bar");
        const QImage shot = page.view.grab().toImage();
        // The grab may be scaled by the device pixel ratio, so the view coordinates are scaled
        // before reading the pixel.
        const qreal scale = shot.devicePixelRatio();
        QCOMPARE(shot.pixelColor(int(*x * scale), int(y * scale)), QColor(Qt::black));
    }

    void comparisonFailuresAndDuplicates()
    {
        Page page;
        page.session.setBrief({cafe, NamingStyle::evocative, 12});
        page.session.generate();
        // An extension written differently names the same domain: no alert, nothing added twice.
        page.session.addToComparison(page.session.localIdeas().first().label + ".com", {});
        page.session.setIdeaTLD(QStringLiteral("COM"));
        CandidateCard* card = page.view.ideaCards().first();
        QVERIFY(!card->isInComparison());
        // Pressing Compare adds nothing new and shows no alert, so the shortlist keeps a single
        // entry.
        card->findChild<QPushButton*>(QStringLiteral("candidateCompare"))->click();
        QCOMPARE(page.session.shortlist().size(), 1);
        QVERIFY(m_alerts->shown.isEmpty());

        // A name that cannot be bought fails with the alert of the page.
        page.session.setIdeaTLD(QStringLiteral("x y"));
        page.view.ideaCards().first()->findChild<QPushButton*>(QStringLiteral("candidateCompare"))->click();
        QCOMPARE(m_alerts->shown.size(), 1);
        QCOMPARE(m_alerts->shown[0].title, QStringLiteral("Não foi possível salvar a alteração"));
        QCOMPARE(m_alerts->shown[0].text,
                 RegistrationError(RegistrationError::Kind::invalidName).errorDescription());
        QCOMPARE(m_alerts->shown[0].buttons.size(), 1);
        QCOMPARE(m_alerts->shown[0].buttons[0].text, QStringLiteral("OK"));
        QCOMPARE(page.session.shortlist().size(), 1);
    }

    void savingToTheWishlist()
    {
        Page page;
        page.session.setBrief({cafe, NamingStyle::evocative, 12});
        page.session.generate();
        CandidateCard* idea = page.view.ideaCards().first();
        auto* save = idea->findChild<QToolButton*>(QStringLiteral("candidateSave"));
        // Before saving, the bookmark's accessible name includes the domain, while its tooltip
        // does not.
        QCOMPARE(save->accessibleName(), QStringLiteral("Salvar na lista de interesse: ") + idea->name());
        QCOMPARE(save->toolTip(), QStringLiteral("Salvar na lista de interesse"));
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(page.store.data().wishes.size(), 1);
        QCOMPARE(page.store.data().wishes[0].name, idea->name());
        // A saved idea takes its reason as the wish's notes.
        QCOMPARE(page.store.data().wishes[0].notes, page.session.localIdeas().first().reason);
        QVERIFY(!save->isEnabled());
        QCOMPARE(save->accessibleName(), QStringLiteral("Salvo na lista de interesse: ") + idea->name());
        QCOMPARE(save->toolTip(), QStringLiteral("Salvo na lista de interesse"));
        // The card is updated in place rather than rebuilt, so the pointer held above is still
        // valid.
        QCOMPARE(page.view.ideaCards().first(), idea); // updated in place

        page.exactSearch(QStringLiteral("lua.com"));
        page.exactCard("lua.com")->findChild<QToolButton*>(QStringLiteral("candidateSave"))->click();
        QCOMPARE(page.store.data().wishes.size(), 2);
        // Exact results have no reason, so their wish is saved with empty notes.
        QCOMPARE(page.store.data().wishes[1].notes, QString());
        QVERIFY(m_alerts->shown.isEmpty());

        // A press that races the saved state: the store refuses, the alert says why, nothing is written.
        const LibraryData before = page.store.data();
        // Emitting the signal directly gets past the disabled button, as a press that arrives
        // before the card shows it is saved; the store refuses the duplicate and its data stays
        // unchanged.
        emit page.exactCard("lua.com")->saveRequested();
        QCOMPARE(m_alerts->shown.size(), 1);
        QCOMPARE(m_alerts->shown[0].title, QStringLiteral("Não foi possível salvar a alteração"));
        QCOMPARE(m_alerts->shown[0].text, QStringLiteral("Este domínio já está salvo."));
        QCOMPARE(page.store.data(), before);
    }

    void savedMeansExactlyThisName()
    {
        LibraryData data;
        WishItem wish;
        // The first wish keeps its default id and the second gets a fresh one, so the two wishes
        // are distinct.
        wish.name = QStringLiteral("alua.com");
        data.wishes = {wish};
        wish.id = Uuids::create();
        wish.name = QStringLiteral("lua.net");
        data.wishes.append(wish);
        Page page(data);
        page.exactSearch(QStringLiteral("lua"));
        // Saved means an exact name match: the saved alua.com does not mark lua.com.
        QVERIFY(!page.exactCard("lua.com")->isSaved());
        QVERIFY(page.exactCard("lua.net")->isSaved());
        QVERIFY(!page.exactCard("lua.net")
                     ->findChild<QToolButton*>(QStringLiteral("candidateSave"))
                     ->isEnabled());
    }

    // Saved from the keys, the bookmark keeps the focus: it looks disabled and takes no second press, and the
    // next Tab goes on from it. Once left, it is no stop.
    void theBookmarkKeepsTheFocusOnceSaved()
    {
        Page page;
        page.exactSearch(QStringLiteral("lua.com"));
        auto* save = page.exactCard("lua.com")->findChild<QToolButton*>(QStringLiteral("candidateSave"));
        save->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(save->hasFocus());
        // Space on the focused bookmark saves it, and the focus stays on it afterwards.
        QTest::keyClick(save, Qt::Key_Space);
        QCOMPARE(page.store.data().wishes.size(), 1);
        QVERIFY(page.exactCard("lua.com")->isSaved());
        QCOMPARE(QApplication::focusWidget(), save);
        // With ButtonKeys installed, Space, Return and a mouse click on the saved bookmark add no
        // wish and raise no alert.
        ButtonKeys::install();
        QTest::keyClick(save, Qt::Key_Space);
        QTest::keyClick(save, Qt::Key_Return);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(m_alerts->shown.isEmpty());
        QCOMPARE(page.store.data().wishes.size(), 1);
        // Tab still moves on from the saved bookmark, and the bookmark stays disabled.
        QTest::keyClick(save, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != save);
        QVERIFY(!save->isEnabled());
    }

    void failedSaveOnAReadOnlyLibrary()
    {
        QTemporaryDir dir;
        // The store loads from a library that cannot be read, so it reports a load issue before
        // any save is tried.
        Page page(LibraryData{}, MarketTest::unreadableLibrary(dir.path()));
        QVERIFY(page.store.loadIssue());
        page.exactSearch(QStringLiteral("lua.com"));
        CandidateCard* card = page.exactCard("lua.com");
        card->findChild<QToolButton*>(QStringLiteral("candidateSave"))->click();
        QCOMPARE(m_alerts->shown.size(), 1);
        QCOMPARE(m_alerts->shown[0].title, QStringLiteral("Não foi possível salvar a alteração"));
        // The save alert repeats the store's load issue, nothing is written, and the bookmark
        // stays enabled for another try.
        QCOMPARE(m_alerts->shown[0].text, *page.store.loadIssue());
        QVERIFY(page.store.data().wishes.isEmpty());
        QVERIFY(!card->isSaved());
        QVERIFY(card->findChild<QToolButton*>(QStringLiteral("candidateSave"))->isEnabled());
    }

    void priceSummariesFollowTheLibrary()
    {
        Page page;
        page.exactSearch(QStringLiteral("lua"));
        CandidateCard* com = page.exactCard("lua.com");
        auto* price = com->findChild<QPushButton*>(QStringLiteral("candidatePrice"));
        // A non-breaking space joins the currency and the amount, so the price never wraps between
        // them.
        const QString nbsp(QChar(0xa0));
        QCOMPARE(price->text(), QStringLiteral("A partir de US$") + nbsp + "11,81");
        QCOMPARE(price->accessibleName(), QStringLiteral("Ver preços de lua.com"));
        QCOMPARE(price->toolTip(), QStringLiteral("Ver as tarifas padrão da extensão por provedor"));
        QCOMPARE(
            page.exactCard("lua.com.br")->findChild<QPushButton*>(QStringLiteral("candidatePrice"))->text(),
            QStringLiteral("A partir de R$") + nbsp + "40,00");

        // Once quotes are saved for .com, the summary changes to the per-currency link on the same
        // card object.
        page.store.saveQuotes({MarketTest::quote("Loja", "com", "55", "55", Instant::now())}, {},
                              Instant::now());
        QCOMPARE(page.exactCard("lua.com"), com);
        QCOMPARE(price->text(), QStringLiteral("Ver preços por moeda"));
        // A .shop result shows the quotes link instead of a "from" price.
        page.exactSearch(QStringLiteral("lua.shop"));
        QCOMPARE(
            page.exactCard("lua.shop")->findChild<QPushButton*>(QStringLiteral("candidatePrice"))->text(),
            QStringLiteral("Ver cotações"));
    }

    void optionsMenuByCardKind()
    {
        Page page;
        page.session.setBrief({cafe, NamingStyle::evocative, 12});
        page.session.generate();
        // On .dev the menu has the other-extensions search, a separator, and two provider entries.
        page.chooseIdeaTLD(QStringLiteral("dev"));
        CandidateCard* idea = page.view.ideaCards().first();
        QCOMPARE(idea->findChild<QToolButton*>(QStringLiteral("candidateOptions"))->accessibleName(),
                 QStringLiteral("Opções de ") + idea->name());
        QCOMPARE(menuTexts(idea), (QStringList{"Buscar outras extensões", "—", "Consultar na Porkbun",
                                               "Abrir Amazon Route 53"}));
        page.chooseIdeaTLD(QStringLiteral("com.br"));
        idea = page.view.ideaCards().first();
        // On .com.br it still opens with the search and the separator, but has one provider entry
        // instead of two.
        QCOMPARE(menuTexts(idea).mid(0, 2), (QStringList{"Buscar outras extensões", "—"}));
        QCOMPARE(menuTexts(idea).size(), 3);

        const QString label = page.session.localIdeas().first().label;
        // The first action switches to exact search with the idea's bare label, focuses the term,
        // and lists it under the four extensions.
        idea->optionsMenu()->actions().first()->trigger();
        QCOMPARE(page.session.mode(), DiscoveryMode::exact);
        QCOMPARE(page.term()->text(), label);
        QVERIFY(page.term()->hasFocus());
        QCOMPARE(names(page.view.exactCards()),
                 (QStringList{label + ".com.br", label + ".com", label + ".net", label + ".dev"}));
        // Results have no reason and no search of other extensions.
        QCOMPARE(menuTexts(page.exactCard(label + ".com")),
                 (QStringList{"Consultar na Porkbun", "Abrir Amazon Route 53"}));
        QVERIFY(!page.exactCard(label + ".com")->findChild<QLabel*>(QStringLiteral("candidateReason")));
    }

    void schemeFollowsThePalette()
    {
        Page page;
        page.exactSearch(QStringLiteral("lua.com"));
        // The card is looked up on each call, so the colour is read from whatever card is current
        // after a palette change.
        const auto ink = [&] {
            return page.exactCard("lua.com")
                ->findChild<QTextEdit*>(QStringLiteral("candidateName"))
                ->palette()
                .color(QPalette::Text);
        };
        QPalette dark = page.view.palette();
        dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x1c, 0x1c, 0x1c));
        QPalette light = page.view.palette();
        light.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
        light.setColor(QPalette::WindowText, Qt::black);
        page.view.setPalette(light);
        // The name's ink follows the palette: the light palette gives the light ink and the dark
        // palette the dark one.
        QCOMPARE(ink(), AppArtwork::ink(false));
        page.view.setPalette(dark);
        QCOMPARE(ink(), AppArtwork::ink(true));
        page.session.checkRegistration(QStringLiteral("lua.com"));
        QVERIFY(m_lookups->answer(lookupResult(false), "lua.com"));
        settle();
        const auto* line = page.exactCard("lua.com")->findChild<MessageLineWidget*>();
        // An answered line drawn under the dark palette takes the dark accent colour.
        QCOMPARE(line->label()->palette().color(QPalette::WindowText), AppArtwork::accent(true));
    }

    // The desktop switching to dark while the page is shown: the options button, under its own style
    // sheet, draws its hover and pressed faces from the new palette.
    void optionsButtonFollowsALiveSwitch()
    {
        // The view sits inside a plain window, so the live switch reaches it through its parent
        // rather than through the Page helper.
        LibraryStore store(std::nullopt, LibraryData{}, true);
        MarketSearchSession session;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new DiscoverView(
            store, session, [] {}, &window);
        layout->addWidget(view);
        window.resize(1000, 792);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        session.setBrief({cafe, NamingStyle::evocative, 12});
        session.generate();
        QVERIFY(!view->ideaCards().isEmpty());
        auto* options =
            view->ideaCards().first()->findChild<QToolButton*>(QStringLiteral("candidateOptions"));
        // The switch takes effect while this object is alive; the button's palette must then be
        // dark, with the switch's text colour and a button colour under 128 lightness.
        const LivePaletteSwitch dark;
        QVERIFY(AppArtwork::isDark(options->palette()));
        QCOMPARE(options->palette().color(QPalette::ButtonText), LivePaletteSwitch::text);
        QVERIFY(options->palette().color(QPalette::Button).lightness() < 128);
    }

    void theWindowShowsThePage()
    {
        LibraryStore store(std::nullopt, LibraryData{}, true);
        WorkspaceWindow window(store);
        window.show();
        window.showPage(Destination::discover);
        auto* view = qobject_cast<DiscoverView*>(window.page());
        QVERIFY(view);
        // The price mode is set to extensions first, so the check below shows that opening the
        // comparison changes it to domains.
        window.navigation().market().setPriceMode(PriceComparisonMode::extensions);
        window.navigation().market().addToComparison(QStringLiteral("lua.com"), {});
        // Opening the comparison from the page moves the window to the prices page.
        view->findChild<QPushButton*>(QStringLiteral("discoverOpenComparison"))->click();
        QCOMPARE(window.navigation().destination(), Destination::prices);
        QCOMPARE(window.navigation().market().priceMode(), PriceComparisonMode::domains);
    }
};

// Provides main and the QApplication the widget tests need; the moc include supplies the Q_OBJECT
// code for a class declared in this source file.
QTEST_MAIN(DiscoverViewTest)
#include "tst_discoverview.moc"
