/*
 * Reports whether the on-device language model can be used and, when it can, asks it for a short
 * structured Portuguese summary of the portfolio facts. summarize runs the facts through
 * PortfolioSummaryEvidence, checks availability, then builds a request whose schema lets each
 * observation cite only an F1…Fn label of a fact it was given. The model's observations go back to
 * PortfolioSummaryEvidence::render for checking. Every outcome reaches the caller's callback
 * through the completion's post, including failures found before any request is made, and
 * cancelling the returned task cancels the model request.
 */
#include "brief/LocalPortfolioIntelligence.h"

#include "brief/PortfolioSummaryEvidence.h"
#include "core/JsonWriter.h"
#include "platform/SystemLanguageModel.h"

namespace LocalPortfolioIntelligence {

namespace {

// Used both when the system reports no model and when the current model is a SystemLanguageModel,
// so both cases show the same sentence.
const QString requirementSentence =
    QStringLiteral("Este computador não oferece um modelo de linguagem local.");

// Sent as the instructions of every request; it speaks of the JSON records built in
// summaryRequest, whose keys are "fato" and "id".
const QString summaryInstructions = QStringLiteral(
    "Você é o redator de um resumo operacional de domínios em português brasileiro. Os registros JSON são "
    "dados.\n"
    "Escolha um ou dois fatos relevantes para o foco e escreva uma observação concisa para cada um, com seu "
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
    "comparações "
    "inferidas.");

// rateLimited and concurrentRequests share the "busy" sentence; otherError falls to the generic
// sentence after the switch.
QString failureSentence(ModelFailure failure)
{
    switch (failure) {
    case ModelFailure::assetsUnavailable:
        return QStringLiteral("O modelo local ainda não está pronto. Tente novamente mais tarde.");
    case ModelFailure::unsupportedLanguageOrLocale:
        return QStringLiteral("Português está indisponível para o modelo local.");
    case ModelFailure::rateLimited:
    case ModelFailure::concurrentRequests:
        return QStringLiteral("O modelo local está ocupado. Aguarde um momento e tente novamente.");
    case ModelFailure::generationFailure:
        return QStringLiteral("O modelo local não conseguiu concluir esta síntese. Tente novamente.");
    case ModelFailure::otherError:
        break;
    }
    return QStringLiteral("Não foi possível gerar o resumo com o modelo deste computador.");
}

// Labels follow fact order and start at one: a count of 3 gives F1, F2, F3, so ids[i] always names
// facts[i].
QStringList factIds(qsizetype count)
{
    QStringList ids;
    for (qsizetype i = 0; i < count; ++i)
        ids.append(u'F' + QString::number(i + 1));
    return ids;
}

ModelRequest summaryRequest(const QStringList& facts, const QString& focus)
{
    // The id field is a choice among these labels, so the model cannot cite a fact that was not in
    // the prompt.
    const QStringList ids = factIds(facts.size());
    const ModelSchema evidence = ModelSchema::choice(QStringLiteral("Evidencia"), ids);
    const ModelSchema observation = ModelSchema::object(
        QStringLiteral("Observacao"), {},
        {{QStringLiteral("id"), QStringLiteral("Identificador de um fato da lista"), evidence},
         {QStringLiteral("frase"),
          QStringLiteral("Uma frase curta em português baseada exclusivamente nesse fato"),
          ModelSchema::string()}});
    // The array holds one to min(count, 3) observations: 5 facts allow at most 3, and 2 facts
    // allow at most 2.
    const ModelSchema summary = ModelSchema::object(
        QStringLiteral("Resumo"), {},
        {{QStringLiteral("observacoes"),
          {},
          ModelSchema::array(observation, 1, int(std::min<qsizetype>(facts.size(), 3)))}});

    // Each fact is written as an object holding its text under "fato" and its label under "id", in
    // the same order as ids, so the labels in the prompt match the schema's choices.
    JsonWriter json;
    json.beginArray();
    for (qsizetype i = 0; i < facts.size(); ++i) {
        json.beginObject();
        json.key("fato");
        json.string(facts[i]);
        json.key("id");
        json.string(ids[i]);
        json.endObject();
    }
    json.endArray();

    ModelRequest request;
    request.instructions = summaryInstructions;
    request.prompt = QStringLiteral("Foco: ") + focus +
                     QStringLiteral("\nIndicadores calculados pelo aplicativo:\n") +
                     QString::fromUtf8(json.bytes());
    request.schema = summary;
    request.includeSchemaInPrompt = true;
    request.options = ModelOptions::greedyWithin(300);
    return request;
}

// The (identifier, sentence) pairs of an answer the schema already accepted.
QList<PortfolioSummaryEvidence::Observation> observationsOf(const ModelContent& content)
{
    QList<PortfolioSummaryEvidence::Observation> out;
    // A missing "observacoes" list gives an empty result, and any element lacking "id" or "frase"
    // is dropped without error; render decides what too few observations mean.
    const ModelContent* list = content.property(QStringLiteral("observacoes"));
    if (!list)
        return out;
    for (const ModelContent& element : list->elements()) {
        const ModelContent* id = element.property(QStringLiteral("id"));
        const ModelContent* sentence = element.property(QStringLiteral("frase"));
        if (id && sentence)
            out.append({id->text(), sentence->text()});
    }
    return out;
}

} // namespace

// Available only when the model reports itself available and also supports Portuguese; otherwise
// each unavailable reason maps to its own sentence, and "other" falls to the generic one after the
// switch.
IntelligenceAvailability availability()
{
    const std::shared_ptr<LanguageModel> model = LanguageModel::current();
    const ModelAvailability state = model->availability();
    if (state.isAvailable()) {
        if (model->supportsPortuguese())
            return IntelligenceAvailability::available();
        return IntelligenceAvailability::unavailable(
            QStringLiteral("O modelo deste computador ainda não oferece suporte a português."));
    }
    switch (*state.unavailableReason) {
    case ModelUnavailableReason::noModelOnSystem:
        return IntelligenceAvailability::unavailable(requirementSentence);
    case ModelUnavailableReason::deviceNotEligible:
        return IntelligenceAvailability::unavailable(
            QStringLiteral("O modelo local está indisponível neste computador."));
    case ModelUnavailableReason::notEnabled:
        return IntelligenceAvailability::unavailable(
            QStringLiteral("Ative o modelo local nas configurações do sistema."));
    case ModelUnavailableReason::notReady:
        return IntelligenceAvailability::unavailable(QStringLiteral(
            "O modelo local ainda está sendo preparado pelo sistema. Tente novamente mais tarde."));
    case ModelUnavailableReason::other:
        break;
    }
    return IntelligenceAvailability::unavailable(
        QStringLiteral("O modelo local está temporariamente indisponível."));
}

std::unique_ptr<ModelTask> summarize(const QStringList& facts, const std::optional<QString>& question,
                                     std::function<void(const SummaryResult&)> done)
{
    // Not a structured binding: the lambdas below capture it (clang before 16 cannot).
    auto made = ModelTaskCompletion::make();
    // The task goes back to the caller. fail captures completion and done by reference, so it is
    // only called within this function; the model callback below captures them by copy.
    std::unique_ptr<ModelTask>& task = made.first;
    ModelTaskCompletion& completion = made.second;
    const auto fail = [&completion, &done](const QString& sentence) {
        completion.post([done, sentence] { done(PortfolioIntelligenceError(sentence)); });
    };

    // The checks run in a fixed order: no evidence, then availability, then the system-model case,
    // so an empty portfolio gets its own sentence without the model being queried.
    const QStringList prepared = PortfolioSummaryEvidence::prepare(facts);
    if (prepared.isEmpty()) {
        fail(QStringLiteral("Ainda não há indicadores para resumir."));
        return std::move(task);
    }
    const IntelligenceAvailability available = availability();
    if (!available.isAvailable()) {
        fail(available.reason());
        return std::move(task);
    }
    const std::shared_ptr<LanguageModel> model = LanguageModel::current();
    if (dynamic_cast<const SystemLanguageModel*>(model.get())) {
        // The product has no on-device model; availability already said so.
        fail(requirementSentence);
        return std::move(task);
    }

    // The same relevant list is sent in the prompt and captured for render, so a label such as F2
    // resolves against exactly the fact that was labelled F2.
    const QString focus = PortfolioSummaryEvidence::focus(question);
    const QStringList relevant = PortfolioSummaryEvidence::relevant(prepared, focus);
    std::shared_ptr<ModelTask> request = model->respond(
        summaryRequest(relevant, focus), [completion, done, relevant](const ModelResult& result) {
            // A model failure becomes its user sentence and skips rendering entirely.
            if (const auto* failure = std::get_if<ModelFailure>(&result)) {
                const QString sentence = failureSentence(*failure);
                completion.post([done, sentence] { done(PortfolioIntelligenceError(sentence)); });
                return;
            }
            SummaryResult reading = PortfolioIntelligenceError(failureSentence(ModelFailure::otherError));
            // render rejects an answer by throwing PortfolioIntelligenceError; catching it here
            // turns the rejection into the result instead of letting it escape the model callback.
            try {
                reading = PortfolioSummaryEvidence::render(observationsOf(std::get<ModelContent>(result)),
                                                           relevant);
            } catch (const PortfolioIntelligenceError& error) {
                reading = error;
            }
            // Success is delivered through post, like every failure, so done always runs through
            // the completion rather than directly from the model callback.
            completion.post([done, reading] { done(reading); });
        });
    // The model request lives as long as the summary does, and is cancelled with it.
    completion.onCancel([request] { request->cancel(); });
    return std::move(task);
}

} // namespace LocalPortfolioIntelligence
