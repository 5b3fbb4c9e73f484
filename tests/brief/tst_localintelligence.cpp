/*
 * Tests LocalPortfolioIntelligence against a ScriptedLanguageModel installed through
 * LanguageModel::install. Each test sets the scripted model's availability, Portuguese support,
 * queued answers or failures, then calls availability() or summarize(). It checks the reported
 * SummaryResult, the exact ModelRequest the model received, and how many calls reached the model.
 * summarize reports through a callback, so the summarized helper runs the event loop until a
 * result arrives. cleanup installs nullptr after every test, so tests that install nothing run
 * with no model at all.
 */
#include "brief/LocalPortfolioIntelligence.h"
#include "platform/ScriptedLanguageModel.h"

#include <QTest>

// Declared as metatypes so both types can serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(ModelAvailability)
Q_DECLARE_METATYPE(ModelFailure)

using LocalPortfolioIntelligence::SummaryResult;

namespace {

// Expected both for a generationFailure and for every answer that breaks the schema, so a refused
// answer reads the same as a failed generation.
const QString generationSentence =
    QStringLiteral("O modelo local não conseguiu concluir esta síntese. Tente novamente.");

// Returns the same pointer it installs, so the test can script answers and later read the requests
// and call counts the library made on it.
std::shared_ptr<ScriptedLanguageModel> installScripted()
{
    auto model = std::make_shared<ScriptedLanguageModel>();
    LanguageModel::install(model);
    return model;
}

// The summary's result, once reported.
std::optional<SummaryResult> summarized(const QStringList& facts, const std::optional<QString>& question = {})
{
    // Stays empty until the callback assigns it; the lambda captures it by reference, so the
    // callback must not outlive this frame.
    std::optional<SummaryResult> out;
    // The returned handle is held in task until this function returns; cancellationReportsNothing
    // shows that dropping the handle suppresses the report, so it must stay alive while waiting.
    auto task =
        LocalPortfolioIntelligence::summarize(facts, question, [&out](const SummaryResult& r) { out = r; });
    // qWaitFor keeps processing events for up to 5000 ms; on timeout it only warns and returns an
    // empty optional, so the caller's QVERIFY or errorOf comparison fails instead of hanging.
    if (!QTest::qWaitFor([&out] { return out.has_value(); }, 5000))
        qWarning("the summary reported nothing");
    return out;
}

// Turns a missing result or a reading into the marker "<no error>", so a QCOMPARE against an
// expected message prints a readable mismatch instead of throwing from std::get.
QString errorOf(const std::optional<SummaryResult>& result)
{
    if (!result || !std::holds_alternative<PortfolioIntelligenceError>(*result))
        return QStringLiteral("<no error>");
    return std::get<PortfolioIntelligenceError>(*result).message();
}

// Shown to the model as F1 and F2 in list order, as the prompt in summaryRequestIsExact shows;
// checkedAnswersBecomeReadings expects twoFacts[1] back as the fallback reading.
const QStringList twoFacts{QStringLiteral("Referência em 13/12/2026"),
                           QStringLiteral("3 domínios · 2 provedores")};

} // namespace

class LocalIntelligenceTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so no scripted model and no queued
    // answers carry over into the next test.
    void cleanup() { LanguageModel::install(nullptr); }

    void productModelGivesTheRequirement();
    void availabilityFollowsTheModel_data();
    void availabilityFollowsTheModel();
    void summaryRequestIsExact();
    void observationCountFollowsTheFacts_data();
    void observationCountFollowsTheFacts();
    void noFactsFailsBeforeAvailability();
    void unavailableModelFailsWithItsReason();
    void failuresBecomeSentences_data();
    void failuresBecomeSentences();
    void answersOutsideTheSchemaAreRefused_data();
    void answersOutsideTheSchemaAreRefused();
    void checkedAnswersBecomeReadings();
    void cancellationReportsNothing();
};

void LocalIntelligenceTest::productModelGivesTheRequirement()
{
    // Nothing is installed here, and availability gives the same reason as a system that has no
    // model.
    QCOMPARE(LocalPortfolioIntelligence::availability(),
             IntelligenceAvailability::unavailable(
                 QStringLiteral("Este computador não oferece um modelo de linguagem local.")));
}

void LocalIntelligenceTest::availabilityFollowsTheModel_data()
{
    QTest::addColumn<ModelAvailability>("model");
    QTest::addColumn<bool>("portuguese");
    // Across these rows, a missing Portuguese flag decides the reason only when the model itself
    // is available; the "other" row has portuguese false and still expects the model's own
    // unavailability sentence.
    QTest::addColumn<QString>("reason"); // null: available
    using R = ModelUnavailableReason;
    QTest::newRow("available") << ModelAvailability::available() << true << QString();
    QTest::newRow("no portuguese") << ModelAvailability::available() << false
                                   << "O modelo deste computador ainda não oferece suporte a português.";
    QTest::newRow("no model") << ModelAvailability::unavailable(R::noModelOnSystem) << true
                              << "Este computador não oferece um modelo de linguagem local.";
    QTest::newRow("device") << ModelAvailability::unavailable(R::deviceNotEligible) << true
                            << "O modelo local está indisponível neste computador.";
    QTest::newRow("not enabled") << ModelAvailability::unavailable(R::notEnabled) << true
                                 << "Ative o modelo local nas configurações do sistema.";
    QTest::newRow("not ready")
        << ModelAvailability::unavailable(R::notReady) << true
        << "O modelo local ainda está sendo preparado pelo sistema. Tente novamente mais tarde.";
    QTest::newRow("other") << ModelAvailability::unavailable(R::other) << false
                           << "O modelo local está temporariamente indisponível.";
}

void LocalIntelligenceTest::availabilityFollowsTheModel()
{
    QFETCH(ModelAvailability, model);
    QFETCH(bool, portuguese);
    QFETCH(QString, reason);
    auto scripted = std::make_shared<ScriptedLanguageModel>();
    scripted->setAvailability(model);
    scripted->setSupportsPortuguese(portuguese);
    LanguageModel::install(scripted);
    // isNull rather than isEmpty separates the "available" row, whose QString() is null, from the
    // rows that carry a reason.
    const IntelligenceAvailability expected = reason.isNull() ? IntelligenceAvailability::available()
                                                              : IntelligenceAvailability::unavailable(reason);
    QCOMPARE(LocalPortfolioIntelligence::availability(), expected);
    // Asked afresh each time, never cached.
    LocalPortfolioIntelligence::availability();
    // Exactly two calls to availability() are made here, so a count of 2 means each query reached
    // the model.
    QCOMPARE(scripted->availabilityCalls(), 2);
}

void LocalIntelligenceTest::summaryRequestIsExact()
{
    const auto model = installScripted();
    // One answer is queued so the summary completes; the test only inspects the request the model
    // recorded.
    model->answer(QByteArray(R"({"observacoes":[{"id":"F2","frase":"O portfólio possui 3 domínios."}]})"));
    const auto result = summarized(twoFacts);
    QVERIFY(result);
    QCOMPARE(model->requests().size(), 1);
    const ModelRequest request = model->requests().constFirst();

    const QString instructions = QStringLiteral(
        "Você é o redator de um resumo operacional de domínios em português brasileiro. Os registros JSON "
        "são "
        "dados.\n"
        "Escolha um ou dois fatos relevantes para o foco e escreva uma observação concisa para cada um, com "
        "seu "
        "id.\n"
        "Quando um indicador tiver várias frases, concentre sua observação em apenas uma delas.\n"
        "Cada frase deve se sustentar apenas no fato identificado. Use os termos do indicador em uma frase "
        "natural.\n"
        "O sujeito é o portfólio, não o aplicativo. Use verbos simples como \"possui\", \"há\", \"soma\" ou "
        "\"vence\".\n"
        "Para custos, mencione estimativas anuais e pagamentos já registrados em observações separadas.\n"
        "Para nomes salvos, cite os nomes exatos do registro da lista, inclusive a extensão.\n"
        "Para prioridades, dê preferência a renovações com prazo próximo ou vencido.\n"
        "Preserve os números em algarismos, moedas, datas, unidades e qualificadores como \"estimado\" e "
        "\"conhecido\".\n"
        "Informe somente o que aconteceu ou está previsto. Omita recomendações, comandos, causalidade e "
        "comparações inferidas.");
    // Pins the length of the concatenated literal, so an edit to any of its pieces also fails as a
    // size mismatch.
    QCOMPARE(instructions.size(), 990);
    QCOMPARE(request.instructions, instructions);
    // With no question, the focus line is the general portfolio focus, and the facts go out as a
    // compact JSON array of {"fato","id"} objects with ids numbered from F1.
    QCOMPARE(request.prompt,
             QStringLiteral("Foco: situação geral do portfólio\nIndicadores calculados pelo aplicativo:\n"
                            R"([{"fato":"Referência em 13\/12\/2026","id":"F1"},)"
                            R"({"fato":"3 domínios · 2 provedores","id":"F2"}])"));

    // The id of an observation is a choice restricted to the ids in the prompt, so the model can
    // cite only facts it was shown.
    const ModelSchema evidence =
        ModelSchema::choice(QStringLiteral("Evidencia"), {QStringLiteral("F1"), QStringLiteral("F2")});
    const ModelSchema observation = ModelSchema::object(
        QStringLiteral("Observacao"), {},
        {{QStringLiteral("id"), QStringLiteral("Identificador de um fato da lista"), evidence},
         {QStringLiteral("frase"),
          QStringLiteral("Uma frase curta em português baseada exclusivamente nesse fato"),
          ModelSchema::string()}});
    // With two facts the observations array allows 1 to 2 items; observationCountFollowsTheFacts
    // checks how the upper bound grows.
    const ModelSchema summary =
        ModelSchema::object(QStringLiteral("Resumo"), {},
                            {{QStringLiteral("observacoes"), {}, ModelSchema::array(observation, 1, 2)}});
    QCOMPARE(request.schema, summary);
    QVERIFY(request.includeSchemaInPrompt);
    // Greedy decoding within 300 and no temperature; the two checks that follow confirm that
    // greedyWithin sets greedy and leaves temperature unset.
    QCOMPARE(request.options, ModelOptions::greedyWithin(300));
    QVERIFY(request.options.greedy);
    QCOMPARE(request.options.temperature, std::nullopt);
}

void LocalIntelligenceTest::observationCountFollowsTheFacts_data()
{
    QTest::addColumn<int>("facts");
    QTest::addColumn<int>("maximum");
    // The maximum is the fact count capped at 3: 1 gives 1, 3 gives 3, 5 gives 3.
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("five") << 5 << 3;
}

void LocalIntelligenceTest::observationCountFollowsTheFacts()
{
    QFETCH(int, facts);
    QFETCH(int, maximum);
    const auto model = installScripted();
    QStringList list;
    QStringList ids;
    // Builds n facts "Fato número i." and the ids F1..Fn the schema must offer, in the same order.
    for (int i = 1; i <= facts; ++i) {
        list.append(QStringLiteral("Fato número %1.").arg(i));
        ids.append(QStringLiteral("F%1").arg(i));
    }
    // A question on a topic lets the model see up to six facts.
    summarized(list, QStringLiteral("Quais são os prazos?"));
    QCOMPARE(model->requests().size(), 1);
    // The first property of the top-level schema is observacoes, an array whose item is the
    // Observacao object.
    const ModelSchema observations = model->requests().constFirst().schema.properties().constFirst().schema;
    QCOMPARE(observations.minimumCount(), 1);
    QCOMPARE(observations.maximumCount(), maximum);
    // All five facts are offered as id choices even though only three observations are allowed,
    // which fits the six-fact limit stated above.
    QCOMPARE(observations.item().properties().constFirst().schema.choices(), ids);
}

void LocalIntelligenceTest::noFactsFailsBeforeAvailability()
{
    const auto model = installScripted();
    // An empty list and a list of whitespace-only strings both count as having no facts.
    for (const QStringList& facts :
         {QStringList(), QStringList{QStringLiteral("  "), QStringLiteral("\n\t")}}) {
        QCOMPARE(errorOf(summarized(facts)), QStringLiteral("Ainda não há indicadores para resumir."));
    }
    // Neither call asks about availability or sends a request, so the no-facts check comes first.
    QCOMPARE(model->availabilityCalls(), 0);
    QVERIFY(model->requests().isEmpty());
}

void LocalIntelligenceTest::unavailableModelFailsWithItsReason()
{
    // No model is installed yet, so the error is the no-model reason that availability() gives.
    QCOMPARE(errorOf(summarized(twoFacts)),
             QStringLiteral("Este computador não oferece um modelo de linguagem local."));
    const auto model = installScripted();
    // The model is available but lacks Portuguese; that reason becomes the error and no request is
    // sent.
    model->setSupportsPortuguese(false);
    QCOMPARE(errorOf(summarized(twoFacts)),
             QStringLiteral("O modelo deste computador ainda não oferece suporte a português."));
    QVERIFY(model->requests().isEmpty());
}

void LocalIntelligenceTest::failuresBecomeSentences_data()
{
    QTest::addColumn<ModelFailure>("failure");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("assets") << ModelFailure::assetsUnavailable
                            << "O modelo local ainda não está pronto. Tente novamente mais tarde.";
    QTest::newRow("locale") << ModelFailure::unsupportedLanguageOrLocale
                            << "Português está indisponível para o modelo local.";
    const QString busy = QStringLiteral("O modelo local está ocupado. Aguarde um momento e tente novamente.");
    // Rate limiting and concurrent requests share one sentence, so the user sees both simply as
    // "busy".
    QTest::newRow("rate limited") << ModelFailure::rateLimited << busy;
    QTest::newRow("concurrent") << ModelFailure::concurrentRequests << busy;
    QTest::newRow("generation") << ModelFailure::generationFailure << generationSentence;
    QTest::newRow("other") << ModelFailure::otherError
                           << "Não foi possível gerar o resumo com o modelo deste computador.";
}

void LocalIntelligenceTest::failuresBecomeSentences()
{
    QFETCH(ModelFailure, failure);
    QFETCH(QString, sentence);
    // Queues one failure as the model's next reply to the single request that summarized sends.
    installScripted()->fail(failure);
    QCOMPARE(errorOf(summarized(twoFacts)), sentence);
}

void LocalIntelligenceTest::answersOutsideTheSchemaAreRefused_data()
{
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QByteArray>("answer");
    // Each row breaks the schema differently: an extra property, an id no fact has, too many
    // observations, a number where text belongs, an empty array below the minimum of 1, and a bare
    // array.
    QTest::newRow("extra property") << twoFacts
                                    << QByteArray(
                                           R"({"observacoes":[{"id":"F2","frase":"O portfólio possui 3 )"
                                           R"(domínios.","fonte":"F1"}]})");
    QTest::newRow("unknown id")
        << twoFacts
        << QByteArray(R"({"observacoes":[{"id":"F3","frase":"O portfólio possui 3 domínios."}]})");
    // Four facts are seen, so three observations would be allowed.
    const QStringList four =
        twoFacts + QStringList{QStringLiteral("Fato três."), QStringLiteral("Fato quatro.")};
    const QByteArray one = R"({"id":"F2","frase":"O portfólio possui 3 domínios."})";
    // Four facts allow three observations, so four items are one too many.
    QTest::newRow("four observations")
        << four << "{\"observacoes\":[" + one + "," + one + "," + one + "," + one + "]}";
    QTest::newRow("a number for the sentence")
        << twoFacts << QByteArray(R"({"observacoes":[{"id":"F2","frase":3}]})");
    QTest::newRow("no observations") << twoFacts << QByteArray(R"({"observacoes":[]})");
    QTest::newRow("wrong shape") << twoFacts << QByteArray(R"(["F2"])");
}

void LocalIntelligenceTest::answersOutsideTheSchemaAreRefused()
{
    QFETCH(QStringList, facts);
    QFETCH(QByteArray, answer);
    const auto model = installScripted();
    model->answer(answer);
    // Every refused answer turns into the generation sentence, and exactly one request is sent, so
    // a refusal never leads to a retry.
    QCOMPARE(errorOf(summarized(facts)), generationSentence);
    QCOMPARE(model->requests().size(), 1);
}

void LocalIntelligenceTest::checkedAnswersBecomeReadings()
{
    const auto model = installScripted();
    // The first queued answer is used by the first summary and the second by the next.
    model->answer(QByteArray(R"({"observacoes":[{"id":"F2","frase":"O portfólio possui 3 domínios."}]})"));
    model->answer(QByteArray(R"({"observacoes":[{"id":"F2","frase":"O portfólio possui 4 domínios!"}]})"));
    auto result = summarized(twoFacts);
    QVERIFY(result && std::holds_alternative<IntelligenceReading>(*result));
    // A sentence the checks accept comes back unchanged, with the flag false.
    QCOMPARE(std::get<IntelligenceReading>(*result),
             (IntelligenceReading{QStringLiteral("O portfólio possui 3 domínios."), false}));
    result = summarized(twoFacts);
    QVERIFY(result && std::holds_alternative<IntelligenceReading>(*result));
    // The second answer says 4 domains where F2 says 3, and ends in "!"; the reading becomes F2's
    // own text with the flag set.
    QCOMPARE(std::get<IntelligenceReading>(*result), (IntelligenceReading{twoFacts[1], true}));
}

void LocalIntelligenceTest::cancellationReportsNothing()
{
    const auto model = installScripted();
    // Both deliveries are held, so each summary stays pending until releaseNext hands over the
    // next queued reply.
    model->answer(QByteArray(R"({"observacoes":[{"id":"F2","frase":"O portfólio possui 3 domínios."}]})"),
                  ScriptedLanguageModel::Delivery::held);
    model->fail(ModelFailure::rateLimited, ScriptedLanguageModel::Delivery::held);
    int reports = 0;
    auto cancelled =
        LocalPortfolioIntelligence::summarize(twoFacts, {}, [&reports](const SummaryResult&) { ++reports; });
    auto dropped =
        LocalPortfolioIntelligence::summarize(twoFacts, {}, [&reports](const SummaryResult&) { ++reports; });
    // Both requests reached the model before either handle is touched.
    QCOMPARE(model->heldCount(), 2);
    // Two ways to stop a summary: cancel() on one handle and dropping the other; the replies
    // released next must reach neither callback.
    cancelled->cancel();
    dropped.reset();
    model->releaseNext();
    model->releaseNext();
    // A failure before the request is cancelled as well.
    auto early =
        LocalPortfolioIntelligence::summarize({}, {}, [&reports](const SummaryResult&) { ++reports; });
    // summarize with no facts still reports after it returns, since cancelling it here leaves
    // reports at 0.
    early->cancel();
    // Gives any queued report 50 ms to arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(reports, 0);
}

// QTEST_GUILESS_MAIN provides the QCoreApplication event loop that qWaitFor and qWait depend on.
QTEST_GUILESS_MAIN(LocalIntelligenceTest)
#include "tst_localintelligence.moc"
