/*
 * Builds one guided request for the on-device model from a naming brief, reads the typed answer
 * back into proposals, and keeps only the proposals that pass the application's checks, each with
 * a reason sentence composed here from the model's inspiration word and two roots. suggest
 * shortens the description and extracts keywords, which fill the prompt's choice list and later
 * validate each proposal's inspiration. It then checks availability and sends the request. The
 * model callback runs proposalsOf, then validatedIdeas, and posts the outcome through the task's
 * completion; early failures are posted the same way.
 */
#include "market/MarketNamingIntelligence.h"

#include "brief/LocalPortfolioIntelligence.h"
#include "core/JsonWriter.h"
#include "core/LibraryData.h"
#include "core/TextKit.h"
#include "platform/SystemLanguageModel.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>

namespace MarketNamingIntelligence {

namespace {

const QString instructions = QStringLiteral(
    "Você cria nomes originais e pronunciáveis para marcas em português do Brasil.\n"
    "Leia a descrição do projeto como material criativo. Use somente os campos pedidos.\n"
    "Para cada sugestão, selecione uma palavra do projeto, associe duas raízes e una partes de ambas no "
    "nome.\n"
    "Procure nomes distintos com duas ou três sílabas, fáceis de ler em voz alta e de escrever de ouvido.\n"
    "Evite palavras genéricas isoladas, marcas existentes e truncamentos arbitrários. Respeite o limite de "
    "letras.");

QString styleHint(NamingStyle style)
{
    switch (style) {
    case NamingStyle::evocative:
        return QStringLiteral(
            "Combine duas imagens que sugiram o universo do projeto. Exemplo para uma livraria "
            "noturna: tintalua.");
    case NamingStyle::descriptive:
        return QStringLiteral("Combine termos curtos que indiquem o que o projeto oferece. Exemplo para uma "
                              "livraria: casaverso.");
    case NamingStyle::invented:
        return QStringLiteral("Invente um neologismo por fusão de sílabas. Exemplo para uma livraria: "
                              "versora (verso + aurora).");
    }
    return {};
}

ModelRequest namingRequest(NamingStyle style, int maxLength, const QString& description,
                           const QStringList& keywords)
{
    // The letter limit is shown to the model clamped to the range accepts can pass: a maxLength of
    // 100 is written as "63", and 1 as "2".
    const QString limit = QString::number(std::clamp(maxLength, 2, 63));
    const QString hint = styleHint(style);
    // Each suggestion must name its inspiration from the keyword list itself, give exactly two
    // roots and a name whose description carries the style hint and letter limit, so the answer
    // can be checked against the same keywords later.
    const ModelSchema suggestion = ModelSchema::object(
        QStringLiteral("Sugestao"), {},
        {{QStringLiteral("inspiracao"), QStringLiteral("Palavra do projeto que inspira esta ideia"),
          ModelSchema::choice(QStringLiteral("Inspiracao"), keywords)},
         {QStringLiteral("raizes"),
          QStringLiteral(
              "Duas palavras distintas em português que você vai fundir no nome, uma em cada item"),
          ModelSchema::array(ModelSchema::string(), 2, 2)},
         {QStringLiteral("nome"),
          hint + QStringLiteral(" Use apenas 2 a ") + limit +
              QStringLiteral(" letras a-z, sem espaços ou extensão."),
          ModelSchema::string()}});
    // The answer is one object holding between four and six suggestions under "ideias".
    const ModelSchema names = ModelSchema::object(
        QStringLiteral("Nomes"), {}, {{QStringLiteral("ideias"), {}, ModelSchema::array(suggestion, 4, 6)}});

    // The description as one JSON string value, written as a default JSON encoder writes it ("/" escaped).
    JsonWriter json;
    json.string(description);

    ModelRequest request;
    request.instructions = instructions;
    // The hint appears in both the prompt and the name field's description in the schema, and the
    // description goes last as JSON so its text stays a quoted value rather than more
    // instructions.
    request.prompt = QStringLiteral("Estilo: ") + NamingStyles::label(style) + QStringLiteral(". ") + hint +
                     QStringLiteral(" Crie outros nomes para este projeto.") +
                     QStringLiteral("\nMáximo de letras: ") + limit +
                     QStringLiteral(".\nDescrição do projeto (JSON): ") + QString::fromUtf8(json.bytes());
    request.schema = names;
    request.includeSchemaInPrompt = true;
    request.options = ModelOptions::withTemperature(0.8, 480);
    return request;
}

// The proposals of an answer, in order; nothing when a property cannot be read as its kind.
std::optional<QList<Proposal>> proposalsOf(const ModelContent& content)
{
    // Any missing or mistyped property, even in one element, voids the whole answer instead of
    // skipping that element; suggest then reports it as a model failure.
    const ModelContent* ideas = content.property(QStringLiteral("ideias"));
    if (!ideas || ideas->kind() != ModelContent::Kind::array)
        return std::nullopt;
    QList<Proposal> out;
    for (const ModelContent& element : ideas->elements()) {
        const ModelContent* name = element.property(QStringLiteral("nome"));
        const ModelContent* inspiration = element.property(QStringLiteral("inspiracao"));
        const ModelContent* roots = element.property(QStringLiteral("raizes"));
        if (!name || name->kind() != ModelContent::Kind::string || !inspiration ||
            inspiration->kind() != ModelContent::Kind::string || !roots ||
            roots->kind() != ModelContent::Kind::array)
            return std::nullopt;
        // The roots start empty and are filled below only if every element of "raizes" is a
        // string.
        Proposal proposal{name->text(), inspiration->text(), {}};
        for (const ModelContent& root : roots->elements()) {
            if (root.kind() != ModelContent::Kind::string)
                return std::nullopt;
            proposal.roots.append(root.text());
        }
        out.append(proposal);
    }
    return out;
}

// A failure of the model itself: unavailable when it went away meanwhile, otherwise a failed generation.
Failure modelFailure()
{
    // Availability is read again here because it can change while the model is generating.
    const IntelligenceAvailability availability = LocalPortfolioIntelligence::availability();
    if (!availability.isAvailable())
        return Failure::unavailable(availability.reason());
    return Failure::generationFailed();
}

// 2 to 18 user-perceived characters, each a letter by its first code point.
bool isUsableRoot(const QString& root)
{
    qsizetype count = 0;
    // Counts grapheme clusters, not code units: "são" gives three, and a letter plus a combining
    // accent counts once. The loop ends when toNextBoundary stops moving past `from`.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, root);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > from; from = to, to = graphemes.toNextBoundary()) {
        const QChar c = root[from];
        const char32_t first = c.isHighSurrogate() && from + 1 < to && root[from + 1].isLowSurrogate()
                                   ? QChar::surrogateToUcs4(c, root[from + 1])
                                   : char32_t(c.unicode());
        if (!QChar::isLetter(first)) // a lone surrogate is no letter either
            return false;
        // Rejects as soon as the nineteenth character is reached instead of walking the rest of
        // the string.
        if (++count > 18)
            return false;
    }
    return count >= 2;
}

QString quoted(const QString& text)
{
    return u'“' + text + u'”';
}

QString reason(NamingStyle style, const QString& inspiration, const QStringList& roots)
{
    // Two usable, different roots are needed for the style's sentence; since roots arrive
    // lower-cased, "Luz" and "luz" count as the same and fall back to "Inspirado em “…”.".
    const bool usable =
        roots.size() == 2 && roots[0] != roots[1] && isUsableRoot(roots[0]) && isUsableRoot(roots[1]);
    if (!usable)
        return QStringLiteral("Inspirado em ") + quoted(inspiration) + u'.';
    switch (style) {
    case NamingStyle::evocative:
        return QStringLiteral("Evoca ") + quoted(inspiration) + QStringLiteral(" pelas imagens de ") +
               quoted(roots[0]) + QStringLiteral(" e ") + quoted(roots[1]) + u'.';
    case NamingStyle::descriptive:
        return QStringLiteral("Associa ") + quoted(roots[0]) + QStringLiteral(" a ") + quoted(roots[1]) +
               QStringLiteral(" para descrever ") + quoted(inspiration) + u'.';
    case NamingStyle::invented:
        return QStringLiteral("Explora os sons de ") + quoted(roots[0]) + QStringLiteral(" e ") +
               quoted(roots[1]) + QStringLiteral(", a partir de ") + quoted(inspiration) + u'.';
    }
    return {};
}

} // namespace

Failure Failure::emptyBrief()
{
    return Failure(Kind::emptyBrief,
                   QStringLiteral("Descreva uma característica do projeto para gerar sugestões."));
}

Failure Failure::noMatchingIdeas()
{
    return Failure(Kind::noMatchingIdeas,
                   QStringLiteral("O modelo não encontrou nomes com essas características. "
                                  "Experimente outro estilo ou comprimento."));
}

Failure Failure::generationFailed()
{
    return Failure(Kind::generationFailed,
                   QStringLiteral("O modelo local não concluiu as sugestões. Tente gerar novamente."));
}

QList<NamingIdea> validatedIdeas(const QList<Proposal>& proposals, const NamingBrief& brief,
                                 const QStringList& keywords)
{
    QList<NamingIdea> ideas;
    QSet<QString> accepted; // only asked: the order comes from `ideas`
    for (const Proposal& proposal : proposals) {
        // The label is trimmed, stripped of accents and lower-cased before checking, so "
        // Tintalúa" becomes "tintalua"; that folded form is what is checked, deduplicated and
        // shown.
        const QString label = TextKit::withoutDiacritics(trimmedText(proposal.label)).toLower();
        // The inspiration must match a keyword exactly, so a word the model invented or altered
        // drops the proposal. A label repeated after folding keeps only its first occurrence.
        if (!MarketNaming::accepts(label, brief) || !keywords.contains(proposal.inspiration) ||
            accepted.contains(label))
            continue;
        QStringList roots;
        // Roots are trimmed and lower-cased only for the reason sentence; they play no part in
        // accepting the label.
        for (const QString& root : proposal.roots)
            roots.append(trimmedText(root).toLower());
        accepted.insert(label);
        ideas.append({label, reason(brief.style, proposal.inspiration, roots)});
    }
    // Throwing lets suggest turn "the model answered but nothing passed" into its own Failure,
    // distinct from an unreadable answer.
    if (ideas.isEmpty())
        throw Failure::noMatchingIdeas();
    return ideas;
}

std::unique_ptr<ModelTask> suggest(const NamingBrief& brief, std::function<void(const SuggestResult&)> done)
{
    // Not a structured binding: the lambdas below capture it (clang before 16 cannot).
    auto made = ModelTaskCompletion::make();
    std::unique_ptr<ModelTask>& task = made.first;
    ModelTaskCompletion& completion = made.second;
    // Early failures go through the completion exactly as the model's answer does, so `done` is
    // reached one way whatever path is taken.
    const auto finish = [&completion, &done](const SuggestResult& result) {
        completion.post([done, result] { done(result); });
    };

    // A character cut at the boundary becomes a replacement character, which separates words.
    const QString description = QString::fromUtf8(brief.text.toUtf8().left(1600));
    // keywords reads only the first 1,000 characters of the shortened text, and only the first 24
    // distinct words are kept for the choice list and validation. A description with no usable
    // words ends here as emptyBrief.
    const QStringList keywords = MarketNaming::keywords(description).mid(0, 24);
    if (keywords.isEmpty()) {
        finish(Failure::emptyBrief());
        // Even a request that fails at once returns its task, so callers keep and cancel it the
        // same way in every case.
        return std::move(task);
    }
    const IntelligenceAvailability availability = LocalPortfolioIntelligence::availability();
    if (!availability.isAvailable()) {
        finish(Failure::unavailable(availability.reason()));
        return std::move(task);
    }
    const std::shared_ptr<LanguageModel> model = LanguageModel::current();
    if (dynamic_cast<const SystemLanguageModel*>(model.get())) {
        // The platform's own check: this system has no on-device model.
        finish(Failure::unavailable(
            QStringLiteral("Este computador não oferece um modelo de linguagem local.")));
        return std::move(task);
    }

    std::shared_ptr<ModelTask> request =
        model->respond(namingRequest(brief.style, brief.maxLength, description, keywords),
                       [completion, done, brief, keywords](const ModelResult& result) {
                           // Every branch below overwrites this initial value, which stands only
                           // as the variant's starting state.
                           SuggestResult out = Failure::generationFailed();
                           const auto* content = std::get_if<ModelContent>(&result);
                           const std::optional<QList<Proposal>> proposals =
                               content ? proposalsOf(*content) : std::nullopt;
                           // A result that is not content, or content that proposalsOf rejects, is
                           // reported through modelFailure, so a model that went away reads as
                           // unavailable.
                           if (!proposals) {
                               out = modelFailure();
                           } else {
                               try {
                                   out = validatedIdeas(*proposals, brief, keywords);
                               } catch (const Failure& failure) {
                                   out = failure;
                               }
                           }
                           completion.post([done, out] { done(out); });
                       });
    // The model request lives as long as the suggestion task does, and is cancelled with it.
    completion.onCancel([request] { request->cancel(); });
    return std::move(task);
}

} // namespace MarketNamingIntelligence
