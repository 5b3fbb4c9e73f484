/*
 * Prepares the facts the on-device model is given, picks a focus from the user's question, and
 * checks each model sentence against the fact it cites. prepare trims, deduplicates and budgets
 * the facts. focus turns keywords of the folded question into a label, and relevant uses that
 * label to choose clauses from fixed phrase lists. render resolves up to three "F<n>" citations to
 * facts. It keeps a sentence only when valid finds one clause of that fact that backs all of the
 * sentence's numbers, names, role prices, words and qualifiers. Otherwise it returns the cited
 * facts themselves with the flag set.
 */
#include "brief/PortfolioSummaryEvidence.h"

#include "brief/PortfolioIntelligenceError.h"
#include "core/TextKit.h"

#include <QSet>
#include <algorithm>

namespace PortfolioSummaryEvidence {

namespace {

// prepare reads at most the first 100 facts and stops as soon as 24 are kept, whichever limit
// comes first.
constexpr int maxFactsLooked = 100;
constexpr int maxFactsKept = 24;
// Budgets count UTF-8 bytes, not characters. A fact over 450 bytes is skipped outright. The 4,200
// total skips only a fact that would push the running sum past it, so a shorter fact later in the
// list can still fit.
constexpr qsizetype maxFactBytes = 450;
constexpr qsizetype maxTotalBytes = 4200;
constexpr qsizetype maxSentenceBytes = 450;
constexpr qsizetype maxAppendedFactBytes = 340;

// These three labels are also the keys of relevant's phrase table. Only when focus returns one of
// them exactly does relevant pick clauses instead of the first facts.
const QString namesFocus = QStringLiteral("nomes salvos e preços de registro");
const QString costsFocus = QStringLiteral("custos anuais cadastrados e pagamentos registrados");
const QString generalFocus = QStringLiteral("situação geral do portfólio");

const TextKit::Pattern& anchors()
{
    // Matches what a claim may not invent: a number, with an optional currency code or sign before
    // it and an optional unit after it, a dotted name such as a domain, or a lone currency sign.
    static const TextKit::Pattern pattern(QStringLiteral(
        R"((?i)(?:\b(?:BRL|USD|EUR|GBP|JPY|CAD|AUD|CHF)\s*(?=[0-9])|(?:US|CA|AU|NZ|R)?\$\s*|[€£¥]\s*)?[0-9]+(?:[.,:/-][0-9]+)*(?:\s*(?:%|dias?\b|meses\b|mes\b|anos?\b|dominios?\b|provedor(?:es)?\b|pagamentos?\b|BRL\b|USD\b|EUR\b|GBP\b))?|\b(?:[\p{L}0-9-]+\.)+[\p{L}][\p{L}0-9-]*\b|(?:US|CA|AU|NZ|R)?\$|[€£¥])"));
    return pattern;
}

const TextKit::Pattern& tokens()
{
    // Anything other than a letter or digit splits tokens, so "example.com" gives two tokens and
    // "12,50" gives "12" and "50".
    static const TextKit::Pattern pattern(QStringLiteral(R"([\p{L}0-9]+)"));
    return pattern;
}

const TextKit::Pattern& priceRole()
{
    // The lookahead keeps a role word that starts a dotted name, such as "registro.com", from
    // counting as a role.
    static const TextKit::Pattern pattern(
        QStringLiteral(R"(\b(registro|registrar|renovacao|renovar)\b(?!\.[a-z]))"));
    return pattern;
}

const TextKit::Pattern& priceAmount()
{
    // A currency code or sign must come before the digits, so a bare count such as "3 dominios" is
    // never a price.
    static const TextKit::Pattern pattern(QStringLiteral(
        R"((?:\b(?:brl|usd|eur|gbp|jpy|cad|aud|chf)|(?:us|ca|au|nz|r)?\$|[€£¥])\s*[0-9]+(?:[.,][0-9]+)*)"));
    return pattern;
}

const QSet<QString>& functionWords()
{
    static const QSet<QString> words = [] {
        const QString literal = QStringLiteral("a ao aos as com como da das de do dos e em entre esse esses "
                                               "esta estas este estes ha na nas nesse nesses\n"
                                               "no nos o os para pela pelas pelo pelos por se seu seus sua "
                                               "suas um uma uns umas que e sao estao tem\n"
                                               "total totaliza totalizam soma somam registra registram "
                                               "apresenta apresentam inclui incluem possui possuem\n"
                                               "conta contam reune reunem corresponde correspondem "
                                               "representa representam portfolio dominio dominios "
                                               "aplicativo\n"
                                               "foi foram ser sera serao observado observados observada "
                                               "observadas esta estao registrado registrados "
                                               "registrada registradas");
        // The literal spans several lines only for layout: collapsing white space turns the
        // newlines into single spaces before the split, and repeated words fold into one set
        // entry.
        const QStringList list = TextKit::whitespaceCollapsed(literal).split(u' ');
        return QSet<QString>(list.begin(), list.end());
    }();
    return words;
}

// Lets "R$ 10" and "R$10" compare equal, both as anchors and as role prices.
QString withoutWhitespace(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

qsizetype utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.contains(QLatin1String(part)); });
}

// A token as the vocabulary check compares it: forms of "vencer" and "expirar" are one word, plurals
// lose their final "s".
QString normalizedToken(const QString& token)
{
    static const QSet<QString> dueForms = {"vence",      "vencem",      "vencer", "vencendo",
                                           "vencimento", "vencimentos", "expira", "expiram"};
    if (dueForms.contains(token))
        return QStringLiteral("vencimento");
    // The length test leaves short words alone: "dias" becomes "dia", but "mes" and "nas" stay as
    // they are.
    if (TextKit::characterCount(token) > 3 && token.endsWith(u's'))
        return token.chopped(1);
    return token;
}

QSet<QString> anchorSet(const QString& folded)
{
    QSet<QString> out;
    for (const QString& anchor : anchors().matchedTexts(folded))
        out.insert(withoutWhitespace(anchor));
    return out;
}

// Words a sentence may use beyond the source's own, by what the source speaks of.
QSet<QString> allowedWords(const QString& source)
{
    // Each extra is unlocked by a substring of the source. For example, a source containing "por
    // ano" lets the claim say "anual", and one containing "dias" lets it say "prazo".
    QSet<QString> allowed = functionWords();
    const auto add = [&](std::initializer_list<const char*> words) {
        for (const char* word : words)
            allowed.insert(QString::fromLatin1(word));
    };
    if (source.contains(QLatin1String("provedor")))
        add({"distribuidos", "distribuidas", "associados", "associadas"});
    if (source.contains(QLatin1String("interess")) || source.contains(QLatin1String("salvo")))
        add({"lista", "nome", "nomes", "salvo", "salvos", "extensoes", "extensao", "terminacao",
             "terminacoes"});
    if (source.contains(QLatin1String("dias")))
        add({"prazo"});
    if (source.contains(QLatin1String("por ano")))
        add({"anual"});
    if (source.contains(QLatin1String("a primeira e a de")))
        add({"renovacao", "vencimento", "ocorre"});
    return allowed;
}

bool hasLineBreakOrExclamation(const QString& sentence)
{
    // Covers ASCII and Unicode line breaks, and also '!' and '?', so an accepted sentence is a
    // single plain statement.
    return std::any_of(sentence.begin(), sentence.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029 || u == u'!' || u == u'?';
    });
}

QString factId(qsizetype index)
{
    // Index 0 gives "F1", matching the numbering the model cites in Observation ids.
    return u'F' + QString::number(index + 1);
}

} // namespace

QStringList prepare(const QStringList& facts)
{
    QStringList kept;
    QSet<QString> seen;
    qsizetype total = 0;
    const qsizetype looked = std::min<qsizetype>(facts.size(), maxFactsLooked);
    for (qsizetype i = 0; i < looked && kept.size() < maxFactsKept; ++i) {
        const QString fact = TextKit::whitespaceCollapsed(facts[i]);
        const qsizetype bytes = utf8Size(fact);
        // Duplicates are compared after white space is collapsed, so "a  b" and "a b" count once.
        // A skipped fact does not end the loop.
        if (fact.isEmpty() || bytes > maxFactBytes || total + bytes > maxTotalBytes || seen.contains(fact))
            continue;
        seen.insert(fact);
        kept.append(fact);
        total += bytes;
    }
    return kept;
}

QString focus(const std::optional<QString>& question)
{
    // An absent question becomes an empty string, which matches no keyword and yields the general
    // focus.
    const QString q = TextKit::folded(TextKit::leftCharacters(question.value_or(QString()), 200));
    // The first two checks return single labels that are keys in relevant. For example, "quanto
    // gasto com nomes?" hits "nome" first and gets the names focus. The topic list can join
    // several labels. "venc" together with "provedor" yields a label that is not a key, so
    // relevant then returns the first six facts.
    if (containsAny(q, {"nome", "interesse", "lista", "comprar", "cotac", "tarifa"}))
        return namesFocus;
    if (containsAny(q, {"custo", "gasto", "despes", "orcam"}))
        return costsFocus;
    struct Topic {
        const char16_t* label;
        std::initializer_list<const char*> keywords;
    };
    static const Topic topics[] = {
        {u"prazos de renovação e vencimentos", {"prazo", "venc", "renov", "urg", "atras"}},
        {u"custos e estimativas anuais", {"custo", "gasto", "despes", "anual", "orcam", "valor"}},
        {u"pagamentos registrados", {"pago", "pague", "pagament", "historico"}},
        {u"distribuição por provedor", {"provedor", "registrador", "fornecedor"}},
        {u"cobertura dos dados", {"incomplet", "cadastro", "ausen", "falt", "cobertura"}},
        {u"nomes salvos e preços de registro", {"interesse", "salvo", "compra", "preco", "cotac"}},
    };
    QStringList labels;
    for (const Topic& topic : topics) {
        if (containsAny(q, topic.keywords))
            labels.append(QString::fromUtf16(topic.label));
    }
    return labels.isEmpty() ? generalFocus : labels.join(QStringLiteral(", "));
}

QStringList relevant(const QStringList& facts, const QString& focus)
{
    using Lists = std::pair<QStringList, QStringList>;
    // Each focus has two phrase lists. relevant takes at most one clause per list, so it returns
    // no more than two clauses.
    static const QMap<QString, Lists> phrases = {
        {namesFocus,
         {{"na lista de interesse", "nomes de interesse", "nome de interesse"},
          {"nas tarifas anuais de", "na tarifa anual de", "menor registro", "tarifas para", "tarifas de"}}},
        {costsFocus,
         {{"estimativas de", "custo anual cadastrado ·", "custo anual conhecido"},
          {"pagamentos registrados", "nenhum pagamento"}}},
        {generalFocus,
         {{"vencimento cadastrado de", "dominios com vencimento em atraso", "renovacoes nos proximos",
           "vence em ", "renovacoes manuais em", "renovacao manual em", "sem data de vencimento"},
          {"a primeira e a de", "o mais antigo", "proximo vencimento cadastrado", "proximos vencimentos"}}},
    };
    const auto named = phrases.constFind(focus);
    if (named == phrases.cend())
        return facts.mid(0, 6);

    QStringList clauses;
    for (const QString& fact : facts) {
        // Splits each fact on ". " and adds the final period back, so every clause ends with '.'.
        for (QString clause : fact.split(QStringLiteral(". "))) {
            if (!clause.endsWith(u'.'))
                clause += u'.';
            clauses.append(clause);
        }
    }
    QStringList foldedClauses;
    foldedClauses.reserve(clauses.size());
    for (const QString& clause : std::as_const(clauses))
        foldedClauses.append(TextKit::folded(clause));

    QList<qsizetype> selected;
    // Within each list, phrases are tried in order. The first phrase that some unused clause
    // contains claims the earliest such clause, and the loop moves on to the next list.
    for (const QStringList* list : {&named->first, &named->second}) {
        bool found = false;
        for (const QString& phrase : *list) {
            for (qsizetype i = 0; i < clauses.size() && !found; ++i) {
                if (!selected.contains(i) && foldedClauses[i].contains(phrase)) {
                    selected.append(i);
                    found = true;
                }
            }
            if (found)
                break;
        }
    }
    // When no phrase matched, relevant returns whole facts, the first four, rather than clauses.
    if (selected.isEmpty())
        return facts.mid(0, 4);
    QStringList out;
    for (qsizetype i : std::as_const(selected))
        out.append(clauses[i]);
    return out;
}

QMap<QString, QString> rolePrices(const QString& foldedText)
{
    QMap<QString, QString> out;
    // Each role word owns the text up to the next role word. For "registro R$ 40 e renovacao R$
    // 60", the result is {registro: R$40, renovacao: R$60}. A later stretch with the same role
    // replaces the earlier one.
    const QList<QRegularExpressionMatch> roles = priceRole().allMatches(foldedText);
    for (qsizetype i = 0; i < roles.size(); ++i) {
        const qsizetype from = roles[i].capturedEnd(0);
        const qsizetype to = i + 1 < roles.size() ? roles[i + 1].capturedStart(0) : foldedText.size();
        // The search sees only the stretch up to the next role word, as if it were the whole text.
        const QRegularExpressionMatch amount = priceAmount().firstMatch(foldedText.sliced(from, to - from));
        if (!amount.hasMatch())
            continue;
        const QString role = roles[i].captured(0).startsWith(QLatin1String("regist"))
                                 ? QStringLiteral("registro")
                                 : QStringLiteral("renovacao");
        out.insert(role, withoutWhitespace(amount.captured(0)));
    }
    return out;
}

bool validClaim(const QString& claim, const QString& source)
{
    // Prices keep their role.
    const QMap<QString, QString> sourceRoles = rolePrices(source);
    // This check applies only when the source names role prices and the claim states a price.
    // Against "registro R$ 40, renovacao R$ 60", the claim "renovacao R$ 40" fails, and so does
    // "custa R$ 40", which has no role word.
    if (!sourceRoles.isEmpty() && priceAmount().firstMatch(claim).hasMatch()) {
        const QMap<QString, QString> claimRoles = rolePrices(claim);
        if (claimRoles.isEmpty())
            return false;
        for (auto it = claimRoles.cbegin(); it != claimRoles.cend(); ++it) {
            const auto same = sourceRoles.constFind(it.key());
            if (same == sourceRoles.cend() || *same != it.value())
                return false;
        }
    }

    // Every number, amount and name of the claim is the source's.
    const QSet<QString> sourceAnchors = anchorSet(source);
    const QSet<QString> claimAnchors = anchorSet(claim);
    // QSet::contains here tests for a subset. A claim that adds "2025" is rejected, and so is a
    // claim with no anchors at all when the source has some.
    if (!sourceAnchors.contains(claimAnchors) || (!sourceAnchors.isEmpty() && claimAnchors.isEmpty()))
        return false;

    // Only the source's words, and a few that merely link them.
    QSet<QString> sourceTokens;
    for (const QString& token : tokens().matchedTexts(source))
        sourceTokens.insert(normalizedToken(token));
    const QSet<QString> allowed = allowedWords(source);
    const QStringList claimTokens = tokens().matchedTexts(claim);
    bool sharesContent = false;
    for (const QString& token : claimTokens) {
        const QString normalized = normalizedToken(token);
        const bool inSource = sourceTokens.contains(normalized);
        // The raw token is checked against the allowed words and the normalized one against the
        // source, so "vencem" passes when the source says "vence".
        if (!allowed.contains(token) && !inSource)
            return false;
        if (inSource && !functionWords().contains(normalized))
            sharesContent = true;
    }
    if (!sharesContent)
        return false;

    // Qualifiers survive.
    static const char* const qualifiers[] = {"estimad",   "estimativ", "previst", "conhecid", "informad",
                                             "cadastrad", "aproximad", "nao",     "sem"};
    for (const char* qualifier : qualifiers) {
        const QLatin1String prefix(qualifier);
        const auto startsWithIt = [&](const QString& token) {
            return token.startsWith(prefix);
        };
        // Qualifiers match as prefixes. A source with "estimado" needs some claim token starting
        // with "estimad", so the claim cannot drop the hedge or a "nao".
        if (std::any_of(sourceTokens.cbegin(), sourceTokens.cend(), startsWithIt) &&
            std::none_of(claimTokens.cbegin(), claimTokens.cend(), startsWithIt))
            return false;
    }
    return true;
}

bool valid(const QString& sentence, const QString& evidence)
{
    // Empty, overlong and multi-line sentences are rejected before any matching.
    if (sentence.isEmpty() || utf8Size(sentence) > maxSentenceBytes || hasLineBreakOrExclamation(sentence))
        return false;
    const QString claim = TextKit::folded(sentence);
    const QStringList clauses = evidence.split(QStringLiteral(". "), Qt::SkipEmptyParts);
    // One clause must back the whole claim. Anchors spread across two clauses of the same fact do
    // not add up.
    return std::any_of(clauses.begin(), clauses.end(),
                       [&](const QString& clause) { return validClaim(claim, TextKit::folded(clause)); });
}

IntelligenceReading render(const QList<Observation>& observations, const QStringList& facts)
{
    QStringList accepted;
    QStringList rejected;
    QSet<QString> seen;
    // Only the first three observations count. A repeated id is ignored even when its first
    // sentence was rejected.
    for (const Observation& observation : observations.mid(0, 3)) {
        qsizetype cited = -1;
        for (qsizetype i = 0; i < facts.size(); ++i) {
            if (factId(i) == observation.id) {
                cited = i;
                break;
            }
        }
        if (cited < 0 || seen.contains(observation.id))
            continue;
        seen.insert(observation.id);
        const QString sentence = observation.sentence.trimmed();
        // A rejected sentence queues its cited fact as a fallback in its place.
        if (valid(sentence, facts[cited]))
            accepted.append(sentence);
        else
            rejected.append(facts[cited]);
    }
    // A single accepted sentence is followed by the first rejected fact that has both role prices
    // and is at most 340 bytes.
    if (accepted.size() == 1) {
        // A lone sentence is completed by a cited fact that states both prices of one extension.
        for (const QString& fact : std::as_const(rejected)) {
            if (rolePrices(TextKit::folded(fact)).size() == 2 && utf8Size(fact) <= maxAppendedFactBytes) {
                accepted.append(fact);
                break;
            }
        }
    }
    // Accepted sentences are joined with spaces and the flag is cleared. Otherwise up to two cited
    // facts are joined with line breaks and the flag is set.
    if (!accepted.isEmpty())
        return {accepted.join(u' '), false};
    if (!rejected.isEmpty())
        return {rejected.mid(0, 2).join(u'\n'), true};
    // Reached only when no observation within the first three cited a known fact.
    throw PortfolioIntelligenceError(QStringLiteral("O modelo local não identificou evidências válidas."));
}

} // namespace PortfolioSummaryEvidence
