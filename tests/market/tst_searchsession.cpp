#include "brief/LocalPortfolioIntelligence.h"
#include "core/MarketReference.h"
#include "market/MarketSearchSession.h"
#include "shell/WorkspaceNavigation.h"

#include <QSignalSpy>
#include <QTest>

using MarketNamingIntelligence::Failure;
using MarketNamingIntelligence::SuggestResult;

Q_DECLARE_METATYPE(NamingBrief)

namespace {

// Registration checks that answer when the test says so, recording starts and cancels.
class FakeLookups : public RegistrationLookupSeam {
public:
    struct Call {
        QString name;
        Callback done;
        std::shared_ptr<int> state = std::make_shared<int>(0); // 0 running, 1 answered, 2 cancelled
    };
    QList<Call> calls;

    class FakeJob : public Job {
    public:
        explicit FakeJob(std::shared_ptr<int> state) : m_state(std::move(state)) {}
        ~FakeJob() override { cancel(); }
        void cancel() override
        {
            if (*m_state == 0)
                *m_state = 2;
        }

    private:
        std::shared_ptr<int> m_state;
    };

    std::unique_ptr<Job> start(const QString& text, Callback done) override
    {
        calls.append({text, std::move(done)});
        return std::make_unique<FakeJob>(calls.last().state);
    }

    QStringList started() const
    {
        QStringList out;
        for (const Call& c : calls)
            out << c.name;
        return out;
    }
    QStringList cancelled() const
    {
        QStringList out;
        for (const Call& c : calls) {
            if (*c.state == 2)
                out << c.name;
        }
        return out;
    }
    // Answers the running check of the name, as the real service would: never a cancelled one.
    void answer(const QString& name, const Outcome& outcome)
    {
        for (Call& c : calls) {
            if (c.name == name && *c.state == 0) {
                *c.state = 1;
                const Callback done = c.done;
                done(outcome);
                return;
            }
        }
        QFAIL(qPrintable("no running check of " + name));
    }
};

RegistrationResult result(bool registered, std::optional<QString> registrar = std::nullopt)
{
    RegistrationResult r;
    r.registered = registered;
    r.registrar = registrar;
    return r;
}

// The model's two functions, answering when the test says so.
struct FakeModel {
    IntelligenceAvailability availability = IntelligenceAvailability::available();
    int availabilityCalls = 0;
    QList<NamingBrief> asked;
    std::optional<ModelTaskCompletion> completion;
    std::function<void(const SuggestResult&)> done;
    int cancels = 0;

    MarketSearchSession::ModelAvailability availabilityFunction()
    {
        return [this] {
            ++availabilityCalls;
            return availability;
        };
    }
    MarketSearchSession::ModelSuggestions suggestionsFunction()
    {
        return [this](const NamingBrief& brief, std::function<void(const SuggestResult&)> report) {
            asked.append(brief);
            auto [task, made] = ModelTaskCompletion::make();
            made.onCancel([this] { ++cancels; });
            completion = made;
            done = std::move(report);
            return std::move(task);
        };
    }
    // Reports on the next turn of the event loop, unless the task was cancelled.
    void reply(const SuggestResult& result)
    {
        completion->post([report = done, result] { report(result); });
        QCoreApplication::processEvents();
    }
};

QStringList labels(const QList<NamingIdea>& ideas)
{
    QStringList out;
    for (const NamingIdea& idea : ideas)
        out << idea.label;
    return out;
}

const NamingBrief cafes{QStringLiteral("Cafés e bem-estar"), NamingStyle::descriptive, 12};

} // namespace

class SearchSessionTest : public QObject {
    Q_OBJECT

    FakeModel model;
    FakeLookups lookups;
    std::unique_ptr<MarketSearchSession> session;

    void makeSession()
    {
        session = std::make_unique<MarketSearchSession>(model.availabilityFunction(),
                                                        model.suggestionsFunction(), &lookups);
    }

private slots:
    void init()
    {
        model = FakeModel();
        lookups.calls.clear();
        makeSession();
    }
    void cleanup() { session.reset(); }

    void initialState()
    {
        QCOMPARE(session->mode(), DiscoveryMode::ideas);
        QCOMPARE(session->priceMode(), PriceComparisonMode::domains);
        QCOMPARE(session->comparisonHorizon(), MarketCostHorizon::three);
        QCOMPARE(session->brief(), (NamingBrief{"", NamingStyle::evocative, 12}));
        QCOMPARE(session->ideaTLD(), "com.br");
        QVERIFY(!session->showModelIdeas());
        QVERIFY(session->term().isEmpty());
        QVERIFY(session->exactNames().isEmpty());
        QVERIFY(!session->searchIssue());
        QVERIFY(session->localIdeas().isEmpty() && session->modelIdeas().isEmpty());
        QVERIFY(!session->generated() && !session->generatingWithModel());
        QVERIFY(!session->modelNotice());
        QVERIFY(session->registrations().isEmpty() && session->shortlist().isEmpty());
    }

    void equalValuesAreNotPublished()
    {
        QSignalSpy mode(session.get(), &MarketSearchSession::modeChanged);
        QSignalSpy horizon(session.get(), &MarketSearchSession::comparisonHorizonChanged);
        QSignalSpy term(session.get(), &MarketSearchSession::termChanged);
        QSignalSpy tld(session.get(), &MarketSearchSession::ideaTLDChanged);
        QSignalSpy brief(session.get(), &MarketSearchSession::briefChanged);
        session->setMode(DiscoveryMode::ideas);
        session->setComparisonHorizon(MarketCostHorizon::three);
        session->setTerm("");
        session->setIdeaTLD("com.br");
        session->setBrief({"", NamingStyle::evocative, 12});
        QCOMPARE(mode.size() + horizon.size() + term.size() + tld.size() + brief.size(), 0);
        session->setMode(DiscoveryMode::exact);
        session->setComparisonHorizon(MarketCostHorizon::five);
        session->setTerm("loja");
        session->setIdeaTLD("dev");
        session->setShowModelIdeas(true);
        QCOMPARE(mode.size() + horizon.size() + term.size() + tld.size(), 4);
        QCOMPARE(session->comparisonHorizon(), MarketCostHorizon::five);
    }

    void blankBriefOnlyClears()
    {
        session->setBrief({" \n\t ", NamingStyle::evocative, 12});
        session->generate();
        QVERIFY(session->localIdeas().isEmpty());
        QVERIFY(!session->generated());
        QVERIFY(!session->modelNotice());
        QCOMPARE(model.availabilityCalls, 0);
        QVERIFY(model.asked.isEmpty());
    }

    void modelUnavailable()
    {
        model.availability = IntelligenceAvailability::unavailable("Sem modelo aqui.");
        QSignalSpy generating(session.get(), &MarketSearchSession::generatingWithModelChanged);
        session->setBrief(cafes);
        session->generate();
        QCOMPARE(session->localIdeas(), MarketNaming::suggestions(cafes, 6));
        QCOMPARE(session->localIdeas().size(), 6);
        QVERIFY(session->generated());
        QCOMPARE(session->modelNotice(), "Sem modelo aqui.");
        QCOMPARE(generating.size(), 0);
        QVERIFY(model.asked.isEmpty());
    }

    void modelIdeasLeaveOutLocalLabels()
    {
        session->setBrief(cafes);
        session->generate();
        QVERIFY(session->generatingWithModel());
        QCOMPARE(model.asked, QList<NamingBrief>{cafes});
        const QString local = session->localIdeas().first().label;
        // A label that differs from a local one only in case counts as new; repeats within the model's
        // list are the proposals' business.
        model.reply(
            QList<NamingIdea>{{local, "a"}, {local.toUpper(), "b"}, {"xicara", "c"}, {"xicara", "d"}});
        QCOMPARE(labels(session->modelIdeas()), QStringList({local.toUpper(), "xicara", "xicara"}));
        QVERIFY(!session->modelNotice());
        QVERIFY(!session->generatingWithModel());
        QVERIFY(session->generated());
    }

    void modelRepeatsTheLocalIdeas()
    {
        session->setBrief(cafes);
        session->generate();
        model.reply(session->localIdeas().mid(0, 3));
        QVERIFY(session->modelIdeas().isEmpty());
        QCOMPARE(session->modelNotice(), "O modelo local sugeriu os mesmos nomes da seleção local.");
        QVERIFY(!session->generatingWithModel());
    }

    void modelFailureBecomesTheNotice()
    {
        session->setBrief(cafes);
        session->generate();
        model.reply(Failure::generationFailed());
        QCOMPARE(session->modelNotice(), Failure::generationFailed().errorDescription());
        QCOMPARE(session->localIdeas().size(), 6);
        QVERIFY(!session->generatingWithModel());
    }

    void briefChangesWhileTheModelWorks_data()
    {
        QTest::addColumn<NamingBrief>("changed");
        QTest::newRow("style") << NamingBrief{cafes.text, NamingStyle::invented, cafes.maxLength};
        QTest::newRow("letter limit") << NamingBrief{cafes.text, cafes.style, 8};
        QTest::newRow("text") << NamingBrief{cafes.text + " ", cafes.style, cafes.maxLength};
    }
    void briefChangesWhileTheModelWorks()
    {
        QFETCH(NamingBrief, changed);
        session->setShowModelIdeas(true);
        session->setBrief(cafes);
        session->generate();
        QVERIFY(session->generatingWithModel());
        session->setBrief(changed);
        QCOMPARE(model.cancels, 1);
        QVERIFY(session->localIdeas().isEmpty() && session->modelIdeas().isEmpty());
        QVERIFY(!session->generated() && !session->generatingWithModel() && !session->modelNotice());
        QVERIFY(session->showModelIdeas());
        // The late answer changes nothing.
        model.reply(QList<NamingIdea>{{"tarde", "x"}});
        QTest::qWait(10);
        QVERIFY(session->modelIdeas().isEmpty());
        QVERIFY(!session->modelNotice());
    }

    void equalBriefKeepsTheIdeas()
    {
        session->setBrief(cafes);
        session->generate();
        session->setBrief(NamingBrief(cafes));
        QCOMPARE(model.cancels, 0);
        QCOMPARE(session->localIdeas().size(), 6);
        QVERIFY(session->generatingWithModel());
    }

    void newGenerationCancelsTheRunningOne()
    {
        session->setBrief(cafes);
        session->generate();
        session->generate();
        QCOMPARE(model.cancels, 1);
        QCOMPARE(model.asked.size(), 2);
        QVERIFY(session->generatingWithModel());
    }

    void fourNamesOrOne_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("bare word") << " Loja\n"
                                   << QStringList({"loja.com.br", "loja.com", "loja.net", "loja.dev"});
        QTest::newRow("address with a path")
            << "https://www.Loja.com.br/produtos?x=1" << QStringList({"loja.com.br"});
        QTest::newRow("name with extra label") << "blog.loja.dev" << QStringList({"loja.dev"});
    }
    void fourNamesOrOne()
    {
        QFETCH(QString, term);
        QFETCH(QStringList, names);
        session->setTerm(term);
        session->search({});
        QCOMPARE(session->exactNames(), names);
        QVERIFY(!session->searchIssue());
        QCOMPARE(lookups.started(), names);
        for (const QString& name : names) {
            QCOMPARE(session->registrations().value(name), CandidateRegistration::checking());
            QVERIFY(session->isLookingUp(name));
        }
    }

    void registrationStates()
    {
        session->setTerm("loja");
        session->search({});
        lookups.answer("loja.com.br", result(true, "Registro.br"));
        lookups.answer("loja.com", result(true));
        lookups.answer("loja.net", result(false));
        lookups.answer("loja.dev", RegistrationError(RegistrationError::Kind::limited));
        const auto& r = session->registrations();
        QCOMPARE(r.value("loja.com.br"), CandidateRegistration::registered("Registro.br"));
        QCOMPARE(r.value("loja.com"), CandidateRegistration::registered(std::nullopt));
        QVERIFY(r.value("loja.com") != CandidateRegistration::registered(""));
        QCOMPARE(r.value("loja.net"), CandidateRegistration::unlisted());
        QCOMPARE(r.value("loja.dev"),
                 CandidateRegistration::failed(
                     RegistrationError(RegistrationError::Kind::limited).errorDescription()));
        QVERIFY(!session->isLookingUp("loja.dev"));
        // A retry restarts a failed check; a running one is left alone.
        session->checkRegistration("loja.dev");
        session->checkRegistration("loja.dev");
        QCOMPARE(lookups.started().count("loja.dev"), 2);
        QCOMPARE(r.value("loja.dev"), CandidateRegistration::checking());
    }

    void searchingAgain()
    {
        session->setTerm("loja");
        session->search({});
        lookups.answer("loja.com", result(true));
        session->search({});
        // The three running checks go on; the finished one is checked again.
        QCOMPARE(lookups.started(),
                 QStringList({"loja.com.br", "loja.com", "loja.net", "loja.dev", "loja.com"}));
        QVERIFY(lookups.cancelled().isEmpty());
        QCOMPARE(session->registrations().value("loja.com"), CandidateRegistration::checking());
    }

    void namesLeavingTheList()
    {
        session->setTerm("loja");
        session->search({});
        lookups.answer("loja.com", result(true, "Alguém"));
        session->setTerm("loja.net");
        session->search({});
        QCOMPARE(session->exactNames(), QStringList({"loja.net"}));
        // Running checks of names that left are cancelled and forgotten; a finished state stays; the
        // name still listed keeps its running check.
        QCOMPARE(lookups.cancelled(), QStringList({"loja.com.br", "loja.dev"}));
        QCOMPARE(session->registrations().keys(), QStringList({"loja.com", "loja.net"}));
        QCOMPARE(session->registrations().value("loja.com"), CandidateRegistration::registered("Alguém"));
        QCOMPARE(lookups.started().count("loja.net"), 1);
        QVERIFY(session->isLookingUp("loja.net"));
        QVERIFY(!session->isLookingUp("loja.com.br"));
    }

    void refusedSearch()
    {
        session->setTerm("loja");
        session->search({});
        lookups.answer("loja.net", result(false));
        for (const QString& term :
             {QString(""), QString("   "), QString("loja com espaço.com"), QString("a..b")}) {
            session->setTerm(term);
            session->search({});
            QVERIFY(session->exactNames().isEmpty());
            QCOMPARE(session->searchIssue(),
                     RegistrationError(RegistrationError::Kind::invalidName).errorDescription());
        }
        QCOMPARE(lookups.started().size(), 4);
        QCOMPARE(lookups.cancelled(), QStringList({"loja.com.br", "loja.com", "loja.dev"}));
        QCOMPARE(session->registrations().keys(), QStringList({"loja.net"}));
        // The next good search clears the issue.
        session->setTerm("loja.net");
        session->search({});
        QVERIFY(!session->searchIssue());
    }

    void knownExtensionsShapeTheNames()
    {
        session->setTerm("minha.loja.shop");
        session->search({});
        QCOMPARE(session->exactNames(), QStringList({"minha.loja.shop"}));
        session->search({"shop"});
        QCOMPARE(session->exactNames(), QStringList({"loja.shop"}));
    }

    void comparisonList()
    {
        QSignalSpy changed(session.get(), &MarketSearchSession::shortlistChanged);
        QVERIFY(session->addToComparison("Loja.com.br", {}));
        QVERIFY(!session->addToComparison("https://www.loja.com.br/x", {}));
        QVERIFY(!session->addToComparison("blog.LOJA.com.br", {}));
        QVERIFY(session->addToComparison("outra.dev", {}));
        QCOMPARE(session->shortlist(), QStringList({"loja.com.br", "outra.dev"}));
        QVERIFY_THROWS_EXCEPTION(RegistrationError, session->addToComparison("não é nome", {}));
        QCOMPARE(changed.size(), 2);
        session->removeFromComparison("LOJA.com.br");
        QCOMPARE(session->shortlist().size(), 2);
        session->removeFromComparison("loja.com.br");
        QCOMPARE(session->shortlist(), QStringList({"outra.dev"}));
        QCOMPARE(changed.size(), 3);
    }

    void searchAndIdeasAreIndependent()
    {
        session->setTerm("loja");
        session->search({});
        session->setBrief(cafes);
        session->generate();
        session->setBrief({"outro", NamingStyle::evocative, 10});
        QCOMPARE(session->exactNames().size(), 4);
        QCOMPARE(session->registrations().size(), 4);
        QVERIFY(lookups.cancelled().isEmpty());
    }

    void destroyingTheSessionAppliesNothing()
    {
        session->setBrief(cafes);
        session->generate();
        session->setTerm("loja");
        session->search({});
        session->addToComparison("loja.com", {});
        session.reset();
        QCOMPARE(model.cancels, 1);
        QCOMPARE(lookups.cancelled().size(), 4);
        // Even answers delivered against the rules reach nothing.
        model.reply(Failure::generationFailed());
        lookups.calls.first().done(result(true));
        QTest::qWait(10);
    }

    void windowSessionOnThisSystem()
    {
        // The window's own session: the product's model, which this system does not have.
        LanguageModel::install(nullptr);
        WorkspaceNavigation navigation;
        MarketSearchSession& market = navigation.market();
        market.setBrief(cafes);
        market.generate();
        QCOMPARE(market.localIdeas(), MarketNaming::suggestions(cafes, 6));
        QVERIFY(market.generated());
        QVERIFY(!market.generatingWithModel());
        QCOMPARE(market.modelNotice(), LocalPortfolioIntelligence::availability().reason());
        QVERIFY(!market.modelNotice()->isEmpty());
        // Its checks go through whichever lookup is installed when they start.
        RegistrationLookupSeam::install(&lookups);
        market.setTerm("loja");
        market.search({});
        RegistrationLookupSeam::install(nullptr);
        QCOMPARE(lookups.started(), QStringList({"loja.com.br", "loja.com", "loja.net", "loja.dev"}));
    }
};

QTEST_GUILESS_MAIN(SearchSessionTest)
#include "tst_searchsession.moc"
