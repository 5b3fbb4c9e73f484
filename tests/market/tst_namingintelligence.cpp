/*
 * Tests the model-backed naming path: suggest() turns a brief into one request for the installed
 * language model, decodes the structured answer into proposals and reports either ideas or a
 * Failure through its callback. A ScriptedLanguageModel is installed per test, so the exact
 * request can be read back and answers or failures can be held and released at chosen moments.
 * cleanup() uninstalls it after every slot. validatedIdeas() is also called directly to pin how
 * proposals are normalised, filtered and given reasons per style. Cancelling or destroying the
 * returned task must suppress any report.
 */
#include "MarketTestSupport.h"
#include "brief/LocalPortfolioIntelligence.h"
#include "market/MarketNamingIntelligence.h"
#include "platform/ScriptedLanguageModel.h"

#include <QTest>

using MarketNamingIntelligence::Failure;
using MarketNamingIntelligence::Proposal;
using MarketNamingIntelligence::SuggestResult;

// Styles and proposal lists travel through QTest data columns in the slots below.
Q_DECLARE_METATYPE(NamingStyle)
Q_DECLARE_METATYPE(Proposal)

namespace {

// Makes a scripted model the one LanguageModel uses and keeps a handle, so the test can script
// answers and read the recorded requests.
std::shared_ptr<ScriptedLanguageModel> installScripted()
{
    auto model = std::make_shared<ScriptedLanguageModel>();
    LanguageModel::install(model);
    return model;
}

// What one suggestion task reported, once the event loop has run.
struct Outcome {
    // Each callback invocation is appended, so a second report would show up as a second entry.
    QList<SuggestResult> results;
    // Declared after results, so it is destroyed first and its callback can no longer write into a
    // destroyed list.
    std::unique_ptr<ModelTask> task;

    void start(const NamingBrief& brief)
    {
        // The callback captures this, so the Outcome must stay in place while the task can report;
        // assigning a new task destroys the previous one.
        task =
            MarketNamingIntelligence::suggest(brief, [this](const SuggestResult& r) { results.append(r); });
    }
    bool reported()
    {
        // Spins the event loop for up to 2000 ms until the first report arrives, returning false
        // if none does.
        return QTest::qWaitFor([this] { return !results.isEmpty(); }, 2000);
    }
    // Both accessors read the first report; std::get throws std::bad_variant_access when that
    // report holds the other alternative.
    QList<NamingIdea> ideas() const { return std::get<QList<NamingIdea>>(results.value(0)); }
    Failure failure() const { return std::get<Failure>(results.value(0)); }
};

// An answer of the schema's shape: each idea as "nome|inspiracao|raiz|raiz".
QByteArray answer(const QStringList& ideas)
{
    return MarketTest::namingAnswer(ideas);
}

// Four good ideas whose inspirations are among the keywords (the schema allows no other).
QByteArray answerFor(const QStringList& keywords)
{
    // Labels are fixed, and each inspiration cycles through the given keywords by i % size. Any
    // non-empty keyword list therefore makes all four inspirations valid choices, which
    // promptPerStyleAndLimit relies on.
    const QStringList labels = {"tintalua", "versora", "grafolha", "cafeverso"};
    QStringList ideas;
    for (qsizetype i = 0; i < labels.size(); ++i)
        ideas << labels[i] + u'|' + keywords[i % keywords.size()] + QStringLiteral("|tinta|lua");
    return answer(ideas);
}

const QString livraria = QStringLiteral("Livraria de bairro com café");
// Four proposals, the schema's minimum count, each inspired by a keyword of livraria.
const QStringList fourGood = {"tintalua|livraria|tinta|lua", "versora|bairro|verso|aurora",
                              "grafolha|cafe|grafo|folha", "cafeverso|cafe|cafe|verso"};

// Builds the schema suggest() is expected to send: a Nomes object with 4 to 6 ideias. Each idea
// holds inspiracao limited to the keywords, raizes of exactly two strings, and nome, whose
// description joins the style hint and the letter range. Later tests reach inspiracao as the
// item's first property and nome as its last, so this order matters.
ModelSchema expectedSchema(const QStringList& keywords, const QString& limit, const QString& hint)
{
    const ModelSchema suggestion = ModelSchema::object(
        "Sugestao", {},
        {{"inspiracao", "Palavra do projeto que inspira esta ideia",
          ModelSchema::choice("Inspiracao", keywords)},
         {"raizes", "Duas palavras distintas em português que você vai fundir no nome, uma em cada item",
          ModelSchema::array(ModelSchema::string(), 2, 2)},
         {"nome", hint + " Use apenas 2 a " + limit + " letras a-z, sem espaços ou extensão.",
          ModelSchema::string()}});
    return ModelSchema::object("Nomes", {}, {{"ideias", {}, ModelSchema::array(suggestion, 4, 6)}});
}

} // namespace

class NamingIntelligenceTest : public QObject {
    Q_OBJECT
private slots:
    // Uninstalls the scripted model after each slot, so the next slot falls back to the product's
    // model unless it installs another.
    void cleanup() { LanguageModel::install(nullptr); }

    void requestIsExact()
    {
        const auto model = installScripted();
        model->answer(answer(fourGood));
        Outcome outcome;
        outcome.start({livraria, NamingStyle::evocative, 12});
        QVERIFY(outcome.reported());
        // Exactly one request, whose fields are compared in full below.
        QCOMPARE(model->requests().size(), 1);
        const ModelRequest request = model->requests().first();

        const QString instructions =
            "Você cria nomes originais e pronunciáveis para marcas em português do Brasil.\n"
            "Leia a descrição do projeto como material criativo. Use somente os campos pedidos.\n"
            "Para cada sugestão, selecione uma palavra do projeto, associe duas raízes e una partes de ambas "
            "no "
            "nome.\n"
            "Procure nomes distintos com duas ou três sílabas, fáceis de ler em voz alta e de escrever de "
            "ouvido.\n"
            "Evite palavras genéricas isoladas, marcas existentes e truncamentos arbitrários. Respeite o "
            "limite de "
            "letras.";
        QCOMPARE(request.instructions, instructions);
        QCOMPARE(request.instructions.size(), 476);
        const QString hint = "Combine duas imagens que sugiram o universo do projeto. Exemplo para uma "
                             "livraria noturna: tintalua.";
        // The prompt is built from the style label, the style hint, the letter limit and the
        // description quoted as a JSON string.
        QCOMPARE(request.prompt, "Estilo: Evocativo. " + hint +
                                     " Crie outros nomes para este projeto.\nMáximo de letras: 12.\n"
                                     "Descrição do projeto (JSON): \"Livraria de bairro com café\"");
        // The keywords are those of the description: "de" and "com" are dropped and "café" folds
        // to "cafe".
        QCOMPARE(request.schema, expectedSchema({"livraria", "bairro", "cafe"}, "12", hint));
        QVERIFY(request.includeSchemaInPrompt);
        // Sampling at temperature 0.8 rather than greedy decoding.
        QCOMPARE(request.options, ModelOptions::withTemperature(0.8, 480));
        QVERIFY(!request.options.greedy);

        QCOMPARE(outcome.ideas().size(), 4);
        // The evocative reason names the inspiration and both roots: "tintalua|livraria|tinta|lua"
        // becomes Evoca “livraria” pelas imagens de “tinta” e “lua”.
        QCOMPARE(outcome.ideas().first(),
                 (NamingIdea{"tintalua", "Evoca “livraria” pelas imagens de “tinta” e “lua”."}));
    }

    void promptPerStyleAndLimit_data()
    {
        QTest::addColumn<NamingStyle>("style");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prompt");
        // A limit of 100 is written as 63 in the prompt, and the description is escaped
        // JSON-style, with the slash as \/ and the quotes as \".
        QTest::newRow("descriptive, limit above 63")
            << NamingStyle::descriptive << 100 << "Café/bar \"aberto\""
            << "Estilo: Descritivo. Combine termos curtos que indiquem o que o projeto oferece. Exemplo para "
               "uma "
               "livraria: casaverso. Crie outros nomes para este projeto.\nMáximo de letras: 63.\nDescrição "
               "do "
               "projeto (JSON): \"Café\\/bar \\\"aberto\\\"\"";
        // A limit of 1 is raised to 2 in the prompt, and the newline inside the description is
        // written as \n.
        QTest::newRow("invented, limit below 2") << NamingStyle::invented << 1 << "Oficina\nde bicicletas"
                                                 << "Estilo: Inventado. Invente um neologismo por fusão de "
                                                    "sílabas. Exemplo para uma livraria: versora "
                                                    "(verso + aurora). Crie outros nomes para este "
                                                    "projeto.\nMáximo de letras: 2.\nDescrição do projeto "
                                                    "(JSON): \"Oficina\\nde bicicletas\"";
    }
    void promptPerStyleAndLimit()
    {
        QFETCH(NamingStyle, style);
        QFETCH(int, maxLength);
        QFETCH(QString, text);
        QFETCH(QString, prompt);
        const auto model = installScripted();
        // Answers with inspirations drawn from the description's own keywords, so validation can
        // keep the ideas.
        model->answer(answerFor(MarketNaming::keywords(text)));
        Outcome outcome;
        outcome.start({text, style, maxLength});
        QVERIFY(outcome.reported());
        const ModelRequest request = model->requests().first();
        QCOMPARE(request.prompt, prompt);
        // The nome description states the same clamped limit: 100 gives 63 and 1 gives 2.
        const QString limit = QString::number(std::clamp(maxLength, 2, 63));
        const QString nome =
            request.schema.properties().first().schema.item().properties().last().description;
        QVERIFY2(nome.endsWith(" Use apenas 2 a " + limit + " letras a-z, sem espaços ou extensão."),
                 qPrintable(nome));
        if (maxLength < 2) // no label has between 2 and 1 letters
            QCOMPARE(outcome.failure(), Failure::noMatchingIdeas());
    }

    void descriptionIsCutAtByte1600()
    {
        // 1,599 bytes (962 characters, so all of it is searched for keywords), then "é" across the
        // boundary: its first byte becomes a replacement character, which ends the word "sols" rather than
        // joining it to "éter".
        const QString text = QString("ãé ").repeated(319) + "sols" + "éter";
        // Each "ãé " is 5 bytes and 3 characters, so 319 of them make 1,595 bytes and 957
        // characters. "sols" brings the total to 1,599 bytes, and "é" then straddles the
        // 1,600-byte cut.
        QCOMPARE(text.toUtf8().indexOf("éter"), 1599);
        const auto model = installScripted();
        model->answer(
            answer({"aesol|ae|ae|sol", "solae|sols|sol|ae", "maresol|ae|mare|sol", "solamar|sols|sola|mar"}));
        Outcome outcome;
        outcome.start({text, NamingStyle::evocative, 12});
        QVERIFY(outcome.reported());
        const ModelRequest request = model->requests().first();
        // The prompt ends with the kept text, the replacement character and the closing JSON
        // quote.
        QVERIFY(request.prompt.endsWith(QStringLiteral("ãé sols\uFFFD\"")));
        // Keywords are taken from the cut text, so nothing after the replacement character
        // appears, and "ãé" folds to "ae".
        QCOMPARE(request.schema.properties().first().schema.item().properties().first().schema.choices(),
                 QStringList({"ae", "sols"}));
        QCOMPARE(outcome.ideas().size(), 4);
    }

    void onlyTheFirst24KeywordsAreOffered()
    {
        QStringList words;
        // Builds 30 distinct words of two varying letters followed by "xyz", such as "aaxyz",
        // "baxyz" … "zaxyz", "abxyz".
        for (int i = 0; i < 30; ++i)
            words << QString(QChar(u'a' + i % 26)) + QString(QChar(u'a' + i / 26)) + "xyz";
        const auto model = installScripted();
        model->answer(
            answer({"tresquatro|" + words[0] + "|tres|quatro", "cincoseis|" + words[23] + "|cinco|seis",
                    "seteoito|" + words[1] + "|sete|oito", "noveum|" + words[2] + "|nove|um"}));
        Outcome outcome;
        outcome.start({words.join(u' '), NamingStyle::descriptive, 12});
        QVERIFY(outcome.reported());
        const ModelSchema sugestao = model->requests().first().schema.properties().first().schema.item();
        // Only the first 24 keywords become inspiration choices.
        QCOMPARE(sugestao.properties().first().schema.choices(), words.mid(0, 24));
        QCOMPARE(outcome.ideas().size(), 4);
        // Only the offered keywords count as inspiration.
        const auto ideas = MarketNamingIntelligence::validatedIdeas(
            {{"umdois", words[24], {"um", "dois"}}, {"tresquatro", words[23], {"tres", "quatro"}}},
            {words.join(u' '), NamingStyle::descriptive, 12}, words.mid(0, 24));
        // words[24] is a keyword of the text but not among the 24 offered, so only the second
        // proposal survives.
        QCOMPARE(ideas.size(), 1);
        QCOMPARE(ideas.first().label, "tresquatro");
    }

    // validatedIdeas trims labels and folds them to lower-case a-z before checking them. It keeps
    // the first of any duplicates, requires the inspiration to equal an offered keyword exactly,
    // and writes a style-specific reason from the two roots. When the roots cannot be used, it
    // falls back to a plain reason.
    void validation_data()
    {
        QTest::addColumn<NamingStyle>("style");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QList<Proposal>>("proposals");
        QTest::addColumn<QStringList>("ideas"); // "label: reason"
        const QStringList verso = {"Verso", "aurora"};
        // " Versóra\n" becomes "versora" and the roots become "verso" and "aurora"; the invented
        // style's reason names both roots and the inspiration.
        QTest::newRow("accents and capitals folded, roots trimmed and lower-cased")
            << NamingStyle::invented << 12
            << QList<Proposal>{{" Versóra\n", "livraria", {" Verso ", "aurora"}}}
            << QStringList({"versora: Explora os sons de “verso” e “aurora”, a partir de “livraria”."});
        QTest::newRow("evocative reason")
            << NamingStyle::evocative << 12 << QList<Proposal>{{"tintalua", "livraria", {"Tinta", "Lua"}}}
            << QStringList({"tintalua: Evoca “livraria” pelas imagens de “tinta” e “lua”."});
        // Roots are lower-cased but keep their accents, so "Versão" becomes "versão", while labels
        // are folded.
        QTest::newRow("descriptive reason, roots keep their accents")
            << NamingStyle::descriptive << 12
            << QList<Proposal>{{"casaverso", "livraria", {"Casa", "Versão"}}}
            << QStringList({"casaverso: Associa “casa” a “versão” para descrever “livraria”."});
        // A blank, hyphen or digit inside the label makes the proposal refused; these characters
        // are not stripped.
        QTest::newRow("blank, hyphen and digit refused")
            << NamingStyle::evocative << 12
            << QList<Proposal>{{"tinta lua", "livraria", verso},
                               {"tinta-lua", "livraria", verso},
                               {"tinta2", "livraria", verso},
                               {"tintalua", "livraria", verso}}
            << QStringList({"tintalua: Evoca “livraria” pelas imagens de “verso” e “aurora”."});
        // Inspiration is matched exactly: a capital letter, a leading blank and an unlisted word
        // each reject the proposal.
        QTest::newRow("inspiration must be a keyword as written")
            << NamingStyle::evocative << 12
            << QList<Proposal>{{"umnome", "Livraria", verso},
                               {"outronome", " livraria", verso},
                               {"terceiro", "livro", verso},
                               {"quarto", "bairro", verso}}
            << QStringList({"quarto: Evoca “bairro” pelas imagens de “verso” e “aurora”."});
        // "Versora", "versóra" and "versora " all normalise to "versora"; only the first is kept,
        // with its own inspiration.
        QTest::newRow("repeated labels after normalising")
            << NamingStyle::invented << 12
            << QList<Proposal>{{"Versora", "livraria", verso},
                               {"versóra", "bairro", verso},
                               {"versora ", "cafe", verso}}
            << QStringList({"versora: Explora os sons de “verso” e “aurora”, a partir de “livraria”."});
        // Roots are unusable when they are equal after trimming and lower-casing, when there are
        // not exactly two of them, or when one has under 2 or over 18 letters, a digit or a blank.
        // The idea is still kept, with the plain reason, and the limit of 63 lets all eight labels
        // through.
        QTest::newRow("roots that cannot be used")
            << NamingStyle::evocative << 63
            << QList<Proposal>{{"equal", "livraria", {"Lua", "lua "}},
                               {"one", "livraria", {"lua"}},
                               {"three", "livraria", {"lua", "sol", "mar"}},
                               {"short", "livraria", {"a", "sol"}},
                               {"long", "livraria", {QString(19, u'a'), "sol"}},
                               {"digit", "livraria", {"lua2", "sol"}},
                               {"blank", "livraria", {"lua nova", "sol"}},
                               {"none", "livraria", {}}}
            << QStringList({"equal: Inspirado em “livraria”.", "one: Inspirado em “livraria”.",
                            "three: Inspirado em “livraria”.", "short: Inspirado em “livraria”.",
                            "long: Inspirado em “livraria”.", "digit: Inspirado em “livraria”.",
                            "blank: Inspirado em “livraria”.", "none: Inspirado em “livraria”."});
        // A root may have up to 18 letters, and an accented root such as "Ímã" is usable and only
        // lower-cased.
        QTest::newRow("18 letters and accented letters are usable roots")
            << NamingStyle::evocative << 12
            << QList<Proposal>{{"raizes", "livraria", {QString(18, u'b'), "Ímã"}}}
            << QStringList(
                   {"raizes: Evoca “livraria” pelas imagens de “" + QString(18, u'b') + "” e “ímã”."});
        // Under a limit of 100, the 63-letter ceiling still rejects 64 letters.
        QTest::newRow("the letter limit and 63")
            << NamingStyle::evocative << 100
            << QList<Proposal>{{QString(64, u'a'), "livraria", verso}, {QString(63, u'b'), "livraria", verso}}
            << QStringList({QString(63, u'b') + ": Evoca “livraria” pelas imagens de “verso” e “aurora”."});
        // The brief's own limit applies too: the six letters of "seisxx" fail under 5.
        QTest::newRow("over the brief's limit")
            << NamingStyle::evocative << 5
            << QList<Proposal>{{"seisxx", "livraria", verso}, {"cinco", "livraria", verso}}
            << QStringList({"cinco: Evoca “livraria” pelas imagens de “verso” e “aurora”."});
    }
    void validation()
    {
        QFETCH(NamingStyle, style);
        QFETCH(int, maxLength);
        QFETCH(QList<Proposal>, proposals);
        QFETCH(QStringList, ideas);
        // Validates against a fixed keyword list instead of extracting keywords from livraria.
        const QList<NamingIdea> accepted = MarketNamingIntelligence::validatedIdeas(
            proposals, {livraria, style, maxLength}, {"livraria", "bairro", "cafe"});
        QStringList rows;
        for (const NamingIdea& idea : accepted)
            rows << idea.label + ": " + idea.reason;
        QCOMPARE(rows, ideas);
    }

    // An empty proposal list and one whose only label is refused both throw
    // Failure::noMatchingIdeas instead of returning an empty list.
    void nothingAcceptedIsNoMatchingIdeas()
    {
        for (const QList<Proposal>& proposals :
             {QList<Proposal>{}, QList<Proposal>{{"tinta lua", "livraria", {"tinta", "lua"}}}}) {
            try {
                MarketNamingIntelligence::validatedIdeas(proposals, {livraria, NamingStyle::evocative, 12},
                                                         {"livraria"});
                QFAIL("accepted");
            } catch (const Failure& failure) {
                QCOMPARE(failure, Failure::noMatchingIdeas());
                QCOMPARE(failure.errorDescription(),
                         "O modelo não encontrou nomes com essas características. "
                         "Experimente outro estilo ou comprimento.");
            }
        }
    }

    void failuresBeforeTheModel()
    {
        // No keyword: the availability is not even asked.
        auto model = installScripted();
        Outcome empty;
        empty.start({"Quero um nome para a minha empresa", NamingStyle::evocative, 12});
        QVERIFY(empty.reported());
        QCOMPARE(empty.failure(), Failure::emptyBrief());
        QCOMPARE(empty.failure().errorDescription(),
                 "Descreva uma característica do projeto para gerar sugestões.");
        QCOMPARE(model->availabilityCalls(), 0);
        QVERIFY(model->requests().isEmpty());

        // With the model reported as not enabled, suggest() fails as unavailable, with the
        // sentence from LocalPortfolioIntelligence::availability(), and still sends no request.
        model->setAvailability(ModelAvailability::unavailable(ModelUnavailableReason::notEnabled));
        Outcome off;
        off.start({livraria, NamingStyle::evocative, 12});
        QVERIFY(off.reported());
        QCOMPARE(off.failure(), Failure::unavailable(LocalPortfolioIntelligence::availability().reason()));
        QVERIFY(model->requests().isEmpty());

        // The product's model on this system: the availability rule answers first, with its own sentence.
        LanguageModel::install(nullptr);
        Outcome product;
        product.start({livraria, NamingStyle::evocative, 12});
        QVERIFY(product.reported());
        QCOMPARE(product.failure().kind(), Failure::Kind::unavailable);
        QCOMPARE(product.failure().errorDescription(), LocalPortfolioIntelligence::availability().reason());
    }

    // Each row pairs a scripted outcome with whether availability is lost before delivery and the
    // Failure kind expected, stored as an int.
    void errorMapping_data()
    {
        QTest::addColumn<QByteArray>("json"); // empty: the model fails
        QTest::addColumn<bool>("goneMeanwhile");
        QTest::addColumn<int>("kind");
        QTest::newRow("model fails, still available")
            << QByteArray() << false << int(Failure::Kind::generationFailed);
        QTest::newRow("model fails, gone meanwhile")
            << QByteArray() << true << int(Failure::Kind::unavailable);
        QTest::newRow("no ideias") << QByteArray(R"({"outras":[]})") << false
                                   << int(Failure::Kind::generationFailed);
        QTest::newRow("an element without nome")
            << answer(fourGood).replace(R"("nome":"tintalua")", R"("rotulo":"tintalua")") << false
            << int(Failure::Kind::generationFailed);
        // Losing availability before delivery takes precedence over the malformed answer: a
        // numeric nome then reports unavailable.
        QTest::newRow("nome of another kind")
            << answer(fourGood).replace(R"("nome":"tintalua")", R"("nome":7)") << true
            << int(Failure::Kind::unavailable);
        // An empty ideias array is below the schema's minimum of four.
        QTest::newRow("ideias under the schema's count")
            << QByteArray(R"({"ideias":[]})") << false << int(Failure::Kind::generationFailed);
    }
    void errorMapping()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, goneMeanwhile);
        QFETCH(int, kind);
        const auto model = installScripted();
        // Held delivery keeps the answer or failure until releaseNext(), so availability can
        // change between request and reply.
        if (json.isEmpty())
            model->fail(ModelFailure::generationFailure, ScriptedLanguageModel::Delivery::held);
        else
            model->answer(json, ScriptedLanguageModel::Delivery::held);
        Outcome outcome;
        outcome.start({livraria, NamingStyle::evocative, 12});
        if (goneMeanwhile)
            model->setAvailability(ModelAvailability::unavailable(ModelUnavailableReason::notReady));
        QVERIFY(model->releaseNext());
        QVERIFY(outcome.reported());
        QCOMPARE(int(outcome.failure().kind()), kind);
        // Unavailable failures carry the availability sentence; every other case here uses the
        // generic retry sentence.
        if (goneMeanwhile)
            QCOMPARE(outcome.failure().errorDescription(),
                     LocalPortfolioIntelligence::availability().reason());
        else
            QCOMPARE(outcome.failure().errorDescription(),
                     "O modelo local não concluiu as sugestões. Tente gerar novamente.");
    }

    // A cancelled task must stay silent even after its answer is released and the event loop has
    // run for 20 ms.
    void cancellationReportsNothing()
    {
        const auto model = installScripted();
        model->answer(answer(fourGood), ScriptedLanguageModel::Delivery::held);
        Outcome outcome;
        outcome.start({livraria, NamingStyle::evocative, 12});
        outcome.task->cancel();
        model->releaseNext();
        QTest::qWait(20);
        QVERIFY(outcome.results.isEmpty());

        // Destroying the task is cancelling it.
        model->answer(answer(fourGood), ScriptedLanguageModel::Delivery::held);
        // Reuses the same Outcome; start() replaces the first, already cancelled task.
        outcome.start({livraria, NamingStyle::evocative, 12});
        outcome.task.reset();
        model->releaseNext();
        QTest::qWait(20);
        QVERIFY(outcome.results.isEmpty());
    }
};

// Runs the slots without a GUI application; the .moc include supplies the meta-object code for the
// class defined in this file.
QTEST_GUILESS_MAIN(NamingIntelligenceTest)
#include "tst_namingintelligence.moc"
