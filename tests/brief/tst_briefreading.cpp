/*
 * Tests BriefReading, the state behind the brief panel. It covers which subjects a library's shape
 * offers, the fallback to the application's own reading when no model exists, and the 350 ms pause
 * before the scripted model is asked. It also covers dropping answers for a subject no longer
 * chosen, the shared sixteen-entry ReadingCache, failure and retry, rechecks on activation, and
 * when new inputs count as a change. init installs a fresh ScriptedLanguageModel and empties the
 * cache, and cleanup removes both, so no queued answer or cached reading crosses tests. The
 * helpers build briefs from a Shape at one fixed moment, wrap answers as JSON and cut pauses
 * short.
 */
#include "FinanceTestSupport.h"
#include "brief/BriefReading.h"
#include "brief/PortfolioSummaryEvidence.h"
#include "platform/ScriptedLanguageModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

using Delivery = ScriptedLanguageModel::Delivery;

// The sentence expected for a model that reports it is rate limited.
const QString busySentence =
    QStringLiteral("O modelo local está ocupado. Aguarde um momento e tente novamente.");

// The library's shape: how many domains, whether each domain gets a payment, and whether two saved
// names are added.
struct Shape {
    int domains = 0;
    bool payments = false;
    bool wishes = false;
};

// Domain i expires on 10+i January 2027; for two domains, dominio0 expires on the 10th and
// dominio1 on the 11th. The brief is taken at 10:00 on 13 December 2026 in America/Sao_Paulo, so
// equal shapes always give equal facts.
PortfolioBrief briefOf(const Shape& shape)
{
    LibraryData data;
    for (int i = 0; i < shape.domains; ++i) {
        OwnedDomain d;
        d.name = QStringLiteral("dominio%1.com.br").arg(i);
        d.provider = QStringLiteral("Registro.br");
        d.expiry = saoPaulo(2027, 1, 10 + i);
        d.annualCost = dec("40");
        data.domains.append(d);
        if (shape.payments) {
            Payment p;
            // Each payment points at its domain's id, repeats its name and provider, and renews
            // from the same day in 2026 to the domain's expiry, for the same 40.
            p.domainID = d.id;
            p.domainName = d.name;
            p.provider = d.provider;
            p.amount = dec("40");
            p.paidAt = saoPaulo(2026, 1, 10 + i);
            p.previousExpiry = saoPaulo(2026, 1, 10 + i);
            // The expiry was set just above, so the optional holds a value here.
            p.newExpiry = *d.expiry;
            data.payments.append(p);
        }
    }
    if (shape.wishes) {
        for (const char* name : {"atelie.store", "oficina.com.br"}) {
            WishItem w;
            w.name = QString::fromUtf8(name);
            data.wishes.append(w);
        }
    }
    return PortfolioBrief(data, saoPaulo(2026, 12, 13, 10), Calendar(QByteArrayLiteral("America/Sao_Paulo")));
}

BriefReading::Inputs inputsOf(const Shape& shape, bool isPreview = false, bool isExample = false)
{
    // A preview always counts as having payments and saved names; otherwise the shape's own flags
    // are passed. No caller here marks both preview and example.
    return {briefOf(shape), isPreview, isExample, isPreview || shape.payments, isPreview || shape.wishes};
}

QByteArray observation(const QString& id, const QString& sentence)
{
    // Builds {"observacoes":[{"id":…,"frase":…}]} as compact JSON, the form in which the scripted
    // model hands back one observation.
    const QJsonObject item{{"id", id}, {"frase", sentence}};
    return QJsonDocument(QJsonObject{{"observacoes", QJsonArray{item}}}).toJson(QJsonDocument::Compact);
}

// The facts the model is shown for the panel's present subject.
QStringList shownFacts(const BriefReading& reading)
{
    // Narrows the source's facts to those relevant to the question of the chosen focus.
    const ReadingSource source = reading.source();
    return PortfolioSummaryEvidence::relevant(
        source.facts, PortfolioSummaryEvidence::focus(readingFocusQuestion(source.focus)));
}

// An answer whose sentence fails every check: the reading becomes the cited fact itself.
QByteArray unsupportedAnswer()
{
    return observation(QStringLiteral("F1"), QStringLiteral("Nada disso consta em lugar algum."));
}

// Ends the 350 ms pause now instead of waiting for it.
bool endPause(BriefReading& reading)
{
    QTimer* pause = reading.pauseTimer();
    // Returns false when no pause is pending, or when the timer runs at some other interval, so a
    // test fails if it expected a pause that never started.
    if (!pause->isActive() || pause->interval() != BriefReading::pauseMilliseconds)
        return false;
    // Restarting at 0 ms fires the timer on the next pass of the event loop; the wait allows up to
    // one second for that.
    pause->start(0);
    return QTest::qWaitFor([pause] { return !pause->isActive(); }, 1000);
}

} // namespace

class BriefReadingTest : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedLanguageModel> model;

private slots:
    void init()
    {
        // A fresh model for every test, so earlier answers, failures and recorded requests are
        // gone.
        model = std::make_shared<ScriptedLanguageModel>();
        LanguageModel::install(model);
        // The cache is shared across readings, as aCachedSourceAnswersWithoutThePause shows, so it
        // must start empty for every test.
        ReadingCache::clear();
    }
    void cleanup()
    {
        LanguageModel::install(nullptr);
        ReadingCache::clear();
    }

    void choices_data()
    {
        QTest::addColumn<int>("domains");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<bool>("wishes");
        QTest::addColumn<QStringList>("titles");
        // Prioridades is always offered, Custos whenever there are domains (even without
        // payments), and Nomes salvos only when there are saved names.
        QTest::newRow("everything") << 2 << true << true
                                    << QStringList{"Prioridades", "Custos", "Nomes salvos"};
        QTest::newRow("no saved names") << 2 << true << false << QStringList{"Prioridades", "Custos"};
        QTest::newRow("domains without payments")
            << 1 << false << false << QStringList{"Prioridades", "Custos"};
        QTest::newRow("only saved names") << 0 << false << true << QStringList{"Prioridades", "Nomes salvos"};
        QTest::newRow("empty: one choice") << 0 << false << false << QStringList{"Prioridades"};
    }
    void choices()
    {
        QFETCH(int, domains);
        QFETCH(bool, payments);
        QFETCH(bool, wishes);
        QFETCH(QStringList, titles);
        BriefReading reading(inputsOf({domains, payments, wishes}));
        QStringList shown;
        for (ReadingFocus f : reading.choices())
            shown.append(readingFocusTitle(f));
        QCOMPARE(shown, titles);
    }

    void aFocusNoLongerOfferedFallsBackToPriorities()
    {
        BriefReading reading(inputsOf({2, true, true}));
        // With saved names present, choosing names makes both the focus and the source names, and
        // the text is the interest reading.
        reading.choose(ReadingFocus::names);
        QCOMPARE(reading.source().focus, ReadingFocus::names);
        QCOMPARE(reading.text(), reading.inputs().brief.interestReading);
        // The new inputs have no saved names. The chosen focus is remembered, but the source falls
        // back to priorities and the text follows it.
        reading.setInputs(inputsOf({2, true, false}));
        QCOMPARE(reading.focus(), ReadingFocus::names);
        QCOMPARE(reading.source().focus, ReadingFocus::priorities);
        QCOMPARE(reading.text(), reading.inputs().brief.priorityReading);
    }

    void linuxShowsTheApplicationsReading()
    {
        // With no model installed, the reading reports the reason, starts no pause and shows the
        // priority reading with every fact.
        LanguageModel::install(nullptr); // the product's model: none on this system
        BriefReading reading(inputsOf({2, true, true}));
        reading.setShown(true);
        QVERIFY(reading.access());
        QCOMPARE(reading.access()->reason(), "Este computador não oferece um modelo de linguagem local.");
        QCOMPARE(reading.sourceControl(), BriefReading::SourceControl::unavailable);
        QVERIFY(!reading.busy());
        QVERIFY(!reading.pauseTimer()->isActive());
        QCOMPARE(reading.text(), reading.inputs().brief.priorityReading);
        QCOMPARE(reading.supportingFacts(), reading.source().facts);
        QCOMPARE(reading.factsTitle(), "Indicadores da biblioteca");
        QCOMPARE(reading.heading(), "Resumo do portfólio");
    }

    void previewAsksNothingUntilRequested()
    {
        // An answer that fails every check, so the result becomes an extract of a cited fact.
        model->answer(unsupportedAnswer());
        // A preview of three domains asks nothing merely by being shown.
        BriefReading reading(inputsOf({3, false, false}, true));
        reading.setShown(true);
        QCOMPARE(reading.heading(), "Resumo de exemplo");
        QCOMPARE(reading.factsTitle(), "Dados do portfólio de exemplo");
        QCOMPARE(reading.sourceControl(), BriefReading::SourceControl::previewTest);
        QVERIFY(!reading.pauseTimer()->isActive());
        // A short wait proves that nothing was scheduled in the meantime.
        QTest::qWait(20);
        QVERIFY(model->requests().isEmpty());

        // Requesting puts the reading in the busy state but still waits out the pause before the
        // model is asked.
        reading.requestPreview();
        QCOMPARE(reading.sourceControl(), BriefReading::SourceControl::busy);
        QVERIFY(model->requests().isEmpty()); // still pausing
        QVERIFY(endPause(reading));
        QTRY_VERIFY(!reading.busy());
        QCOMPARE(model->requests().size(), 1);
        QCOMPARE(reading.sourceControl(), BriefReading::SourceControl::generated);
        // The rejected sentence gives way to the first fact the model was shown, marked as an
        // extract.
        QCOMPARE(reading.text(), shownFacts(reading).first());
        QVERIFY(reading.generated()->isExtract);
        // The facts behind an extract are those the model was shown, not all of them.
        QCOMPARE(reading.supportingFacts(), shownFacts(reading));
        QVERIFY(reading.supportingFacts().size() < reading.source().facts.size());
    }

    void choosingASubjectInThePreviewAsks()
    {
        BriefReading reading(inputsOf({3, false, false}, true));
        reading.setShown(true);
        reading.choose(ReadingFocus::costs);
        QVERIFY(reading.requestedPreview());
        QVERIFY(reading.busy());
        QVERIFY(reading.pauseTimer()->isActive());
    }

    void subjectSwitchDropsThePendingResult()
    {
        // The answer is held back until releaseNext, so the test can change subject while the
        // priorities request is still out.
        model->answer(unsupportedAnswer(), Delivery::held);
        BriefReading reading(inputsOf({2, true, true}));
        reading.setShown(true);
        QVERIFY(endPause(reading));
        // The first pause has ended and the priorities request is sent and held.
        QTRY_COMPARE(model->heldCount(), 1);

        // A quick succession of subjects asks nothing: each pause is cut short by the next choice.
        reading.choose(ReadingFocus::names);
        reading.choose(ReadingFocus::costs);
        QVERIFY(reading.busy());
        // The held priorities answer arrives after the subject moved to costs. It is dropped:
        // nothing is generated, no issue is shown, and nothing is cached.
        model->releaseNext();
        QTest::qWait(20);
        QVERIFY(!reading.generated());
        QVERIFY(!reading.issue());
        QCOMPARE(model->requests().size(), 1);
        QCOMPARE(ReadingCache::count(), 0);
        // Until the model answers for costs, the application's own cost reading is shown.
        QCOMPARE(reading.text(), reading.inputs().brief.costReading);

        const QString costSentence = shownFacts(reading).first();
        // A sentence that is itself one of the shown cost facts passes the checks, so the reading
        // is written by the model, not an extract.
        model->answer(observation("F1", costSentence));
        QVERIFY(endPause(reading));
        QTRY_VERIFY(!reading.busy());
        // Only two requests in all: the names choice and the first costs choice never reached the
        // model.
        QCOMPARE(model->requests().size(), 2);
        QCOMPARE(reading.generated(), (IntelligenceReading{costSentence, false}));
        QCOMPARE(reading.sourceControl(), BriefReading::SourceControl::generated);
    }

    void aCachedSourceAnswersWithoutThePause()
    {
        model->answer(unsupportedAnswer());
        BriefReading reading(inputsOf({2, true, true}));
        reading.setShown(true);
        QVERIFY(endPause(reading));
        QTRY_VERIFY(reading.generated());
        const IntelligenceReading priorities = *reading.generated();

        // Costs is not cached, so choosing it starts a pause.
        reading.choose(ReadingFocus::costs);
        QVERIFY(reading.busy());
        // Priorities is already cached for this source, so choosing it again answers at once, with
        // no busy state and no pause.
        reading.choose(ReadingFocus::priorities);
        QVERIFY(!reading.busy());
        QVERIFY(!reading.pauseTimer()->isActive());
        QCOMPARE(reading.generated(), priorities);
        QCOMPARE(model->requests().size(), 1);

        // Another panel, in another window, finds it too.
        BriefReading other(inputsOf({2, true, true}));
        other.setShown(true);
        QCOMPARE(other.generated(), priorities);
        // The example's facts never match the library's, even when they are the same facts.
        BriefReading example(inputsOf({2, true, true}, false, true));
        example.setShown(true);
        QVERIFY(!example.generated());
        QVERIFY(example.busy());
    }

    void cacheKeepsTheLatestSixteen()
    {
        // Sources that differ only in their one fact, so each i is a separate cache entry.
        const auto sourceOf = [](int i) {
            return ReadingSource{{QStringLiteral("Fato %1").arg(i)}, ReadingFocus::priorities, false};
        };
        for (int i = 1; i <= 16; ++i)
            ReadingCache::save({QStringLiteral("Resumo %1").arg(i), false}, sourceOf(i));
        QCOMPARE(ReadingCache::count(), 16);
        // Saving a source again replaces its entry and makes it the newest.
        ReadingCache::save({QStringLiteral("Resumo 1 de novo"), true}, sourceOf(1));
        QCOMPARE(ReadingCache::count(), 16);
        QCOMPARE(ReadingCache::read(sourceOf(1)), (IntelligenceReading{"Resumo 1 de novo", true}));
        // A seventeenth source evicts the oldest entry. That is source 2, not 1, because source 1
        // was refreshed just above; 3, 1 and 17 remain.
        ReadingCache::save({QStringLiteral("Resumo 17"), false}, sourceOf(17));
        QCOMPARE(ReadingCache::count(), 16);
        QVERIFY(!ReadingCache::read(sourceOf(2)));
        QVERIFY(ReadingCache::read(sourceOf(3)));
        QVERIFY(ReadingCache::read(sourceOf(1)));
        QVERIFY(ReadingCache::read(sourceOf(17)));
    }

    void aFailureShowsItsSentenceAndRetryAsksAgain()
    {
        // The queued failure answers the first request and the queued answer the second, in that
        // order.
        model->fail(ModelFailure::rateLimited);
        model->answer(unsupportedAnswer());
        BriefReading reading(inputsOf({2, true, true}));
        reading.setShown(true);
        QVERIFY(endPause(reading));
        QTRY_VERIFY(!reading.busy());
        QCOMPARE(reading.issue(), busySentence);
        QCOMPARE(reading.text(), reading.inputs().brief.priorityReading);
        // After a failure the control shows the library's own data, not the model.
        QCOMPARE(reading.sourceControl(), BriefReading::SourceControl::libraryData);

        // Retry raises the revision from 0 to 1, clears the issue and starts a new pause.
        reading.retry();
        QCOMPARE(reading.revision(), 1);
        QVERIFY(!reading.issue());
        QVERIFY(reading.busy());
        QVERIFY(endPause(reading));
        QTRY_VERIFY(!reading.busy());
        QCOMPARE(model->requests().size(), 2);
        QVERIFY(!reading.issue());
        QVERIFY(reading.generated());
    }

    void activationWithAChangedAvailabilityRestartsTheLoad()
    {
        // The model reports itself unavailable because it is not enabled.
        model->setAvailability(ModelAvailability::unavailable(ModelUnavailableReason::notEnabled));
        BriefReading reading(inputsOf({2, true, true}));
        reading.setShown(true);
        QCOMPARE(reading.sourceControl(), BriefReading::SourceControl::unavailable);
        QCOMPARE(reading.access()->reason(), "Ative o modelo local nas configurações do sistema.");

        // Activation with unchanged availability changes nothing, so the revision stays 0.
        reading.applicationBecameActive();
        QCOMPARE(reading.revision(), 0);

        model->setAvailability(ModelAvailability::available());
        // Now availability has changed, so activation bumps the revision to 1 and restarts the
        // load with a new pause.
        reading.applicationBecameActive();
        QCOMPARE(reading.revision(), 1);
        QVERIFY(reading.access()->isAvailable());
        QVERIFY(reading.busy());
        QVERIFY(reading.pauseTimer()->isActive());
    }

    void hiddenPanelAsksNothing()
    {
        BriefReading reading(inputsOf({2, true, true}));
        reading.setShown(true);
        QVERIFY(reading.pauseTimer()->isActive());
        // Hiding the panel stops the pending pause, so the model is never asked.
        reading.setShown(false);
        QVERIFY(!reading.pauseTimer()->isActive());
        QTest::qWait(20);
        QVERIFY(model->requests().isEmpty());
        // The same request again on return: the load starts anew.
        reading.setShown(true);
        QVERIFY(reading.pauseTimer()->isActive());
    }

    void aNewBriefWithTheSameFactsKeepsTheSummary()
    {
        model->answer(unsupportedAnswer());
        BriefReading reading(inputsOf({2, true, true}));
        reading.setShown(true);
        QVERIFY(endPause(reading));
        QTRY_VERIFY(reading.generated());
        // Inputs with the same facts keep the generated summary and start no load.
        reading.setInputs(inputsOf({2, true, true}));
        QVERIFY(reading.generated());
        QVERIFY(!reading.busy());
        // Other facts: the summary no longer belongs to them.
        reading.setInputs(inputsOf({3, true, true}));
        QVERIFY(!reading.generated());
        QVERIFY(reading.busy());
    }

    void aBriefThatReadsTheSameShowsNothingNew()
    {
        BriefReading reading(inputsOf({2, true, true}));
        // Counts emissions of changed, so the test sees exactly when new inputs count as new.
        QSignalSpy changed(&reading, &BriefReading::changed);
        // Identical inputs emit nothing.
        reading.setInputs(inputsOf({2, true, true}));
        QCOMPARE(changed.count(), 0);
        // Without saved names the subjects change, though the facts of the domains do not.
        reading.setInputs(inputsOf({2, true, false}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(reading.choices(), (QList<ReadingFocus>{ReadingFocus::priorities, ReadingFocus::costs}));
        // A third domain changes the facts. The source's facts are the brief's facts and evidence
        // passed through prepare.
        reading.setInputs(inputsOf({3, true, false}));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(reading.source().facts, PortfolioSummaryEvidence::prepare(reading.inputs().brief.facts +
                                                                           reading.inputs().brief.evidence));
    }
};

// No widgets are built here, so a GUI-less application suffices; the timers and event loop still
// run.
QTEST_GUILESS_MAIN(BriefReadingTest)
#include "tst_briefreading.moc"
