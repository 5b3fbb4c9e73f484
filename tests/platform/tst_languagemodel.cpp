/*
 * Tests the language model layer. ModelSchema checks the shape of parsed ModelContent, and
 * ModelContent can be read by property name. ScriptedLanguageModel replays answers and failures in
 * the order they were scripted, and can hold them until releaseNext is called. Requests report
 * once, later, and on the main thread, and a cancelled or dropped task reports nothing.
 * SystemLanguageModel reports that no model is present, and LanguageModel::install swaps the
 * process-wide model. Each test's cleanup restores that model so the next test starts from the
 * default.
 */
#include "platform/LanguageModel.h"
#include "platform/ScriptedLanguageModel.h"
#include "platform/SystemLanguageModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

// Lets ModelSchema travel as a QTest data column in schemaHoldsContentToItsShape_data.
Q_DECLARE_METATYPE(ModelSchema)

namespace {

// The shape of the market's name proposals: 4 to 6 ideas, each with exactly two roots.
ModelSchema namesSchema()
{
    // array(element, 2, 2) gives both the fewest and the most elements, so each idea needs exactly
    // two roots; the outer array allows 4 to 6 ideas.
    const ModelSchema idea = ModelSchema::object(
        QStringLiteral("Ideia"), {},
        {{QStringLiteral("nome"), {}, ModelSchema::string()},
         {QStringLiteral("inspiracao"), {}, ModelSchema::string()},
         {QStringLiteral("raizes"), {}, ModelSchema::array(ModelSchema::string(), 2, 2)}});
    return ModelSchema::object(QStringLiteral("Nomes"), {},
                               {{QStringLiteral("ideias"), {}, ModelSchema::array(idea, 4, 6)}});
}

// Each observation's id may only be one of the two listed choices, and the summary holds one or
// two observations.
ModelSchema summarySchema()
{
    const ModelSchema observation = ModelSchema::object(
        QStringLiteral("Observacao"), {},
        {{QStringLiteral("id"), QStringLiteral("Identificador"),
          ModelSchema::choice(QStringLiteral("Evidencia"), {QStringLiteral("F1"), QStringLiteral("F2")})},
         {QStringLiteral("frase"), QStringLiteral("Uma frase"), ModelSchema::string()}});
    return ModelSchema::object(QStringLiteral("Resumo"), {},
                               {{QStringLiteral("observacoes"), {}, ModelSchema::array(observation, 1, 2)}});
}

// Text that fails to parse gives an empty ModelContent instead of an empty optional, so callers
// must pass valid JSON.
ModelContent json(const char* text)
{
    const auto content = ModelContent::fromJson(QByteArray(text));
    return content.value_or(ModelContent());
}

ModelRequest requestWith(const ModelSchema& schema)
{
    ModelRequest request;
    request.instructions = QStringLiteral("Instruções");
    request.prompt = QStringLiteral("Pergunta");
    request.schema = schema;
    request.options = ModelOptions::greedyWithin(80);
    return request;
}

// Collects what a request reports.
struct Outcome {
    QList<ModelResult> results;
    // The returned function keeps a pointer to this Outcome, so the Outcome must outlive every
    // request it is given to.
    std::function<void(const ModelResult&)> sink()
    {
        return [this](const ModelResult& r) {
            results.append(r);
        };
    }
};

} // namespace

class LanguageModelTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, so a model installed by one test never leaks into the next.
    void cleanup() { LanguageModel::install(nullptr); }

    void schemaHoldsContentToItsShape_data();
    void schemaHoldsContentToItsShape();
    void contentIsReadByPropertyName();
    void answersArriveLaterOnTheMainThreadAndChecked();
    void cancelledRequestsReportNothing();
    void heldAnswersWaitForRelease();
    void repliesFromAnotherThreadArriveOnTheMainThread();
    void productModelHasNoModel();
    void installedModelIsProcessWide();
};

void LanguageModelTest::schemaHoldsContentToItsShape_data()
{
    QTest::addColumn<ModelSchema>("schema");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");
    const ModelSchema summary = summarySchema();
    QTest::newRow("summary") << summary << QByteArray(R"({"observacoes":[{"id":"F1","frase":"Texto."}]})")
                             << true;
    // Property order does not matter, but the set of properties must match exactly, as the next
    // two rows show.
    QTest::newRow("properties in another order")
        << summary << QByteArray(R"({"observacoes":[{"frase":"Texto.","id":"F2"}]})") << true;
    QTest::newRow("extra property") << summary
                                    << QByteArray(R"({"observacoes":[{"id":"F1","frase":"a","nota":"b"}]})")
                                    << false;
    QTest::newRow("missing property") << summary << QByteArray(R"({"observacoes":[{"id":"F1"}]})") << false;
    QTest::newRow("outside the choices")
        << summary << QByteArray(R"({"observacoes":[{"id":"F3","frase":"a"}]})") << false;
    QTest::newRow("number for a string")
        << summary << QByteArray(R"({"observacoes":[{"id":"F1","frase":3}]})") << false;
    // Zero observations is below the minimum of 1; the next row's three observations are above the
    // maximum of 2.
    QTest::newRow("too few") << summary << QByteArray(R"({"observacoes":[]})") << false;
    QTest::newRow("too many") << summary
                              << QByteArray(
                                     R"({"observacoes":[{"id":"F1","frase":"a"},{"id":"F2","frase":"b"},)"
                                     R"({"id":"F1","frase":"c"}]})")
                              << false;
    QTest::newRow("object for an array")
        << summary << QByteArray(R"({"observacoes":{"id":"F1","frase":"a"}})") << false;
    QTest::newRow("array at the root") << summary << QByteArray(R"([{"id":"F1","frase":"a"}])") << false;
    const ModelSchema names = namesSchema();
    const QByteArray idea = R"({"nome":"lumen","inspiracao":"luz","raizes":["lu","men"]})";
    // Four ideas meet the minimum of 4 exactly; three in the next row fall short.
    QTest::newRow("names") << names << "{\"ideias\":[" + idea + "," + idea + "," + idea + "," + idea + "]}"
                           << true;
    QTest::newRow("three names") << names << "{\"ideias\":[" + idea + "," + idea + "," + idea + "]}" << false;
    // The first idea has one root where exactly two are required, so the whole answer is rejected
    // even though the other three ideas are valid.
    QTest::newRow("one root") << names
                              << QByteArray(R"({"ideias":[{"nome":"a","inspiracao":"b","raizes":["c"]},)") +
                                     idea + "," + idea + "," + idea + "]}"
                              << false;
}

void LanguageModelTest::schemaHoldsContentToItsShape()
{
    QFETCH(ModelSchema, schema);
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    const auto parsed = ModelContent::fromJson(content);
    // Every row holds valid JSON, so a failure here means a parse problem and not a schema
    // rejection.
    QVERIFY(parsed);
    QCOMPARE(schema.accepts(*parsed), accepted);
}

void LanguageModelTest::contentIsReadByPropertyName()
{
    // A duplicated key makes the object fail a schema that lists the key once, yet reading the key
    // returns the first value, "F1".
    const ModelContent repeated = ModelContent::object({{QStringLiteral("id"), ModelContent::string("F1")},
                                                        {QStringLiteral("id"), ModelContent::string("F2")}});
    const ModelSchema idOnly =
        ModelSchema::object(QStringLiteral("Id"), {}, {{QStringLiteral("id"), {}, ModelSchema::string()}});
    QVERIFY(!idOnly.accepts(repeated));
    QCOMPARE(repeated.property(QStringLiteral("id"))->text(), QStringLiteral("F1"));
    QVERIFY(!repeated.property(QStringLiteral("frase")));
    QVERIFY(!ModelContent::string("x").property(QStringLiteral("id")));

    const ModelContent answer = json(R"({"a":[true,2.5,null,"ç"]})");
    const QList<ModelContent>& elements = answer.property(QStringLiteral("a"))->elements();
    QCOMPARE(elements.size(), 4);
    QVERIFY(elements[0].boolean());
    QCOMPARE(elements[1].number(), 2.5);
    QCOMPARE(elements[2].kind(), ModelContent::Kind::null);
    QCOMPARE(elements[3].text(), QStringLiteral("ç"));
    // Truncated JSON gives an empty optional, not a partial object.
    QVERIFY(!ModelContent::fromJson("{\"a\":"));
}

void LanguageModelTest::answersArriveLaterOnTheMainThreadAndChecked()
{
    ScriptedLanguageModel model;
    const ModelContent good = json(R"({"observacoes":[{"id":"F1","frase":"Texto."}]})");
    // Scripted outcomes are consumed in order: a valid answer, an answer whose id is outside the
    // choices, then a rate-limit failure.
    model.answer(good);
    model.answer(QByteArray(R"({"observacoes":[{"id":"F9","frase":"Texto."}]})"));
    model.fail(ModelFailure::rateLimited);

    Outcome outcome;
    const ModelRequest request = requestWith(summarySchema());
    // Four requests against three scripted outcomes, so the last one finds nothing left.
    auto first = model.respond(request, outcome.sink());
    auto second = model.respond(request, outcome.sink());
    auto third = model.respond(request, outcome.sink());
    auto fourth = model.respond(request, outcome.sink()); // nothing scripted is left
    // Nothing is reported during respond itself; results come only once the event loop runs.
    QVERIFY(outcome.results.isEmpty());
    QTRY_COMPARE(outcome.results.size(), 4);
    QCOMPARE(outcome.results[0], ModelResult(good));
    // The second answer parses but fails the schema (F9 is not a choice), so it is reported as a
    // generation failure and not passed on.
    QCOMPARE(outcome.results[1], ModelResult(ModelFailure::generationFailure));
    QCOMPARE(outcome.results[2], ModelResult(ModelFailure::rateLimited));
    QCOMPARE(outcome.results[3], ModelResult(ModelFailure::otherError));
    QVERIFY(first->isFinished());
    // The model records every request, including the unscripted fourth one.
    QCOMPARE(model.requests(), QList<ModelRequest>(4, request));
}

void LanguageModelTest::cancelledRequestsReportNothing()
{
    ScriptedLanguageModel model;
    model.answer(QByteArray(R"({"observacoes":[{"id":"F1","frase":"a"}]})"));
    model.answer(QByteArray(R"({"observacoes":[{"id":"F1","frase":"b"}]})"));
    Outcome outcome;
    auto cancelled = model.respond(requestWith(summarySchema()), outcome.sink());
    auto dropped = model.respond(requestWith(summarySchema()), outcome.sink());
    // Two ways to silence a request: cancelling the task, or destroying its only handle.
    cancelled->cancel();
    QVERIFY(cancelled->isCancelled());
    dropped.reset();
    // Gives any queued delivery time to run, so an empty list proves nothing was reported.
    QTest::qWait(20);
    QCoreApplication::processEvents();
    QVERIFY(outcome.results.isEmpty());

    // The task side cancels; the completion side runs cancel hooks and posts the result.
    auto [task, completion] = ModelTaskCompletion::make();
    int hooks = 0;
    completion.onCancel([&hooks] { ++hooks; });
    task->cancel();
    // A second cancel does not run the hook again.
    task->cancel();
    QCOMPARE(hooks, 1);
    bool reported = false;
    // After cancel, a posted report is discarded instead of being run.
    completion.post([&reported] { reported = true; });
    QCoreApplication::processEvents();
    QVERIFY(!reported);
}

void LanguageModelTest::heldAnswersWaitForRelease()
{
    ScriptedLanguageModel model;
    // Held outcomes stay queued until releaseNext, which lets the test act between request and
    // reply.
    model.fail(ModelFailure::concurrentRequests, ScriptedLanguageModel::Delivery::held);
    model.fail(ModelFailure::assetsUnavailable, ScriptedLanguageModel::Delivery::held);
    Outcome outcome;
    auto first = model.respond(requestWith(summarySchema()), outcome.sink());
    auto second = model.respond(requestWith(summarySchema()), outcome.sink());
    QTest::qWait(20);
    QVERIFY(outcome.results.isEmpty());
    QCOMPARE(model.heldCount(), 2);
    // The first request is cancelled before release, so of the two released outcomes only the
    // second, assetsUnavailable, is reported.
    first->cancel();
    QVERIFY(model.releaseNext());
    QVERIFY(model.releaseNext());
    // releaseNext returns false once nothing is held.
    QVERIFY(!model.releaseNext());
    QTRY_COMPARE(outcome.results.size(), 1);
    QCOMPARE(outcome.results[0], ModelResult(ModelFailure::assetsUnavailable));
}

void LanguageModelTest::repliesFromAnotherThreadArriveOnTheMainThread()
{
    ScriptedLanguageModel model;
    model.answer(QByteArray(R"({"observacoes":[{"id":"F2","frase":"a"}]})"),
                 ScriptedLanguageModel::Delivery::held);
    QThread* reportedOn = nullptr;
    auto task = model.respond(requestWith(summarySchema()),
                              [&reportedOn](const ModelResult&) { reportedOn = QThread::currentThread(); });
    // The held answer is released from a worker thread, yet the report must still run on the
    // thread that owns the application.
    QThread* worker = QThread::create([&model] { model.releaseNext(); });
    worker->start();
    // Waits up to 5000 ms for the worker, then deletes it, since QThread::create leaves ownership
    // to the caller.
    QVERIFY(worker->wait(5000));
    delete worker;
    QTRY_VERIFY(reportedOn);
    QCOMPARE(reportedOn, QCoreApplication::instance()->thread());
}

void LanguageModelTest::productModelHasNoModel()
{
    SystemLanguageModel model;
    // With no model on the system, availability says so and requests fail with assetsUnavailable
    // instead of hanging.
    QCOMPARE(model.availability(), ModelAvailability::unavailable(ModelUnavailableReason::noModelOnSystem));
    QVERIFY(!model.supportsPortuguese());
    Outcome outcome;
    auto task = model.respond(requestWith(summarySchema()), outcome.sink());
    QTRY_COMPARE(outcome.results.size(), 1);
    QCOMPARE(outcome.results[0], ModelResult(ModelFailure::assetsUnavailable));
}

void LanguageModelTest::installedModelIsProcessWide()
{
    // With nothing installed, current() gives a SystemLanguageModel.
    QVERIFY(dynamic_cast<SystemLanguageModel*>(LanguageModel::current().get()));
    auto scripted = std::make_shared<ScriptedLanguageModel>();
    scripted->setAvailability(ModelAvailability::unavailable(ModelUnavailableReason::notReady));
    LanguageModel::install(scripted);
    // Once installed, current() returns the same shared object, so the availability set here is
    // what callers see.
    QCOMPARE(LanguageModel::current(), scripted);
    QCOMPARE(LanguageModel::current()->availability(),
             ModelAvailability::unavailable(ModelUnavailableReason::notReady));
    // Installing nullptr puts back the system model.
    LanguageModel::install(nullptr);
    QVERIFY(dynamic_cast<SystemLanguageModel*>(LanguageModel::current().get()));
}

QTEST_GUILESS_MAIN(LanguageModelTest)
#include "tst_languagemodel.moc"
