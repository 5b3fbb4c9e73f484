/*
 * Generates domain-label ideas locally from a free-text brief. keywords() splits the brief into
 * words grapheme by grapheme, folds them to a–z and drops stop words. subjects() then maps each
 * keyword to the first theme in the themes table that lists it, or lets it stand for itself,
 * putting themed subjects before the others. suggestions() runs the generator of the brief's
 * style, which offers candidates through Ideas; Ideas admits each label once, only when accepts()
 * passes, until the limit is reached. The lookup tables are built once from the themes array and
 * the word lists, and are only read afterwards.
 */
#include "market/MarketNaming.h"

#include "core/TextKit.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// The first code point of text[from, to), or U+FFFD for a lone surrogate.
char32_t codePointAt(const QString& text, qsizetype from, qsizetype to)
{
    // A high surrogate is paired with the next unit only when that unit lies before `to`, so a
    // grapheme never borrows from the one after it.
    const QChar c = text[from];
    if (c.isHighSurrogate() && from + 1 < to && text[from + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[from + 1]);
    if (c.isSurrogate())
        return 0xFFFD;
    return c.unicode();
}

// The letters of the folded text, in order: "em arco" gives "emarco", "néon" gives "neon".
QString letters(const QString& text)
{
    const QString folded = TextKit::folded(text);
    QString out;
    out.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size();) {
        const char32_t c = codePointAt(folded, i, folded.size());
        // Stepping by the code point's width keeps a pair together. A lone surrogate turns into
        // U+FFFD, which takes one unit, so i still moves by one.
        const qsizetype width = QChar::requiresSurrogates(c) ? 2 : 1;
        if (QChar::isLetter(c))
            out += folded.sliced(i, width);
        i += width;
    }
    return out;
}

bool isVowel(QChar c)
{
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

bool isLowerAsciiLetter(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

QStringList splitWords(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// A vocabulary word as written and its label, which does not depend on who brought it in.
struct Entry {
    QString text;
    QString label;
};

QList<Entry> entries(const QStringList& words)
{
    QList<Entry> out;
    out.reserve(words.size());
    for (const QString& w : words)
        out.append({w, letters(w)});
    return out;
}

// A word that can go into a label, with the keyword of the description that brought it in.
struct Word {
    QString text;
    QString label;
    QString source;

    Word(const Entry& entry, const QString& source) : text(entry.text), label(entry.label), source(source) {}
    // A keyword standing for itself: already letters a–z.
    explicit Word(const QString& keyword) : text(keyword), label(keyword), source(keyword) {}

    // Gives "“arco”" when the word came in as itself and "“arco” (geometria)" when a keyword
    // brought it in: the source is named only when it differs from the text.
    QString origin() const
    {
        QString out = u'“' + text + u'”';
        if (text != source)
            out += QStringLiteral(" (") + source + u')';
        return out;
    }
};

struct Vocabulary {
    Entry subject;
    QList<Entry> images;
    QList<Entry> modifiers;
};

struct Theme {
    const char* keys;
    const char* images;
    const char* modifiers; // null: the images serve as modifiers
};

// Table order is also the order in which a keyword tries the themes.
const Theme themes[] = {
    {"café cafeteira cafeteria torra barista torrefação", "grão torra coado bule safra", nullptr},
    {"chá infusão erva", "folha erva bule aroma", nullptr},
    {"litoral mar praia oceano costa surf", "maré brisa onda sal costa", "do mar|da costa|solar|de sal"},
    {"natureza natural verde sustentável sustentabilidade ecológico ecológica botânica planta jardim "
     "reciclagem",
     "seiva raiz folha muda terra", nullptr},
    {"saúde bemestar wellness cuidado terapia yoga meditação", "pulso fôlego pausa vida elo", nullptr},
    {"finanças financeiro financeira dinheiro orçamento economia investimento fintech",
     "saldo cofre soma cifra conta", nullptr},
    {"tecnologia código software programação digital dados automação ia inteligência tech",
     "pulso nexo bit nó fluxo", nullptr},
    {"educação escola estudo ensino curso aprender aprendizagem aula", "lousa trilha saber giz ponte",
     nullptr},
    {"leitura livro literatura editora conto revista", "conto verso prosa trama tinta", nullptr},
    {"design arte estúdio arquitetura desenho ilustração criativo criativa", "traço forma linha tinta prisma",
     nullptr},
    {"geometria forma geométrica geométrico angular", "arco cubo eixo plano", "em arco|cubo|axial|em curva"},
    {"cor cores vibrante paleta colorido colorida", "croma cor luz matiz tom", "croma|néon|solar|de cor"},
    {"fotografia foto vídeo cinema audiovisual", "lente luz foco cena quadro", nullptr},
    {"viagem turismo roteiro destino aventura trilha", "rota rumo mapa norte passo", nullptr},
    {"cozinha comida alimento alimentação restaurante gastronomia receita", "mesa forno sal horta sabor",
     nullptr},
    {"padaria pão fermentação confeitaria bolo doce", "massa forno miolo trigo nata", nullptr},
    {"moda roupa costura tecido têxtil", "fio trama corte linho seda", nullptr},
    {"esporte corrida treino fitness atleta", "ritmo fôlego pista passo giro", nullptr},
    {"música áudio som banda podcast", "eco ritmo nota onda coro", nullptr},
    {"pet pets animal cachorro gato veterinária", "pata pelo laço toca ninho", nullptr},
    {"criança infantil infância família brinquedo", "pipa roda ninho riso ciranda", nullptr},
    {"sóbrio sóbria elegante premium luxo sofisticado refinado", "âmbar seda aura ouro linho", nullptr},
    {"calma calmo acolhedor acolhedora aconchegante tranquilo tranquila sereno serena",
     "brisa ninho lume pausa colo", "leve|em paz|zen|sem pressa"},
    {"rápido rápida ágil veloz velocidade dinâmico dinâmica", "giro raio pulso asa salto", nullptr},
    {"brasil brasileiro brasileira brasilidade nacional", "ipê caju oca sabiá arara", nullptr},
    {"artesanal artesanais ofício cerâmica ateliê", "barro cunho tear fio",
     "de autor|de barro|de origem|manual"},
    {"bairro local vizinhança comunidade", "vila praça rua esquina", "da vila|da praça|de casa|da rua"},
    {"organização gestão organizar agenda planejamento", "rumo ordem eixo ritmo",
     "em dia|em ordem|em foco|no eixo"},
    {"autoral especial especiais exclusivo exclusiva", "selo traço aura lume ouro", nullptr},
    {"espaço cosmos astronomia espacial estrela", "órbita astro lua céu nova", nullptr},
};

struct Tables {
    QList<Vocabulary> vocabulary;
    QHash<QString, int> themeOfKey; // folded key → first theme in table order that holds it
    QSet<QString> stopWords;        // folded
    QStringList descriptivePrefixes;
    QStringList evocativeImages;
    QStringList endingsAfterVowel;
    QStringList endingsAfterConsonant;
};

// Built once, on first use from any thread (a function-local static), and only read afterwards.
const Tables& tables()
{
    static const Tables t = [] {
        Tables t;
        for (const Theme& theme : themes) {
            const QStringList keys = QString::fromUtf8(theme.keys).split(u' ');
            const QList<Entry> images = entries(splitWords(theme.images));
            const QList<Entry> modifiers =
                theme.modifiers ? entries(QString::fromUtf8(theme.modifiers).split(u'|')) : images;
            const int index = int(t.vocabulary.size());
            for (const QString& key : keys) {
                const QString folded = TextKit::folded(key);
                // A key listed in two themes stays with the earlier theme, because later inserts
                // are skipped.
                if (!t.themeOfKey.contains(folded))
                    t.themeOfKey.insert(folded, index);
            }
            // The subject is the theme's first key, so a theme reached through "cafeteria" still
            // names "café", with the label "cafe".
            t.vocabulary.append({{keys.first(), letters(keys.first())}, images, modifiers});
        }
        const QStringList stop = splitWords(
            "a ao aos as o os um uma uns umas de da das do dos e em no nos na nas para por pela pelo com sem "
            "que quais qual como meu minha nosso nossa seu sua seus suas eu nós isso ser ter tem seja é são "
            "sobre quero queria preciso desejo gostaria penso faça gerar gere crie criar procure achar "
            "encontrar buscar sugira dar ideia ideias nome nomes domínio domínios marca marcas projeto "
            "negócio "
            "empresa startup plataforma app aplicativo site online serviço produto algo trazer transmitir "
            "passe "
            "remeta lembre voltado voltada vende vender oferece focado focada seria chamada chamado pensei "
            "pensar fale falar clima pessoal pessoais estilo tom ar parecer soar português inglês letras "
            "dígitos caráter caracteres acentos acento hífen número números curto curta curtos curtas fácil "
            "fáceis lembrar pronunciar memorável marcante sonoro descritivo inventado evocativo até máximo "
            "extensão extensões combr net dev br também muito quer");
        // Stop words are folded like keywords, so accented entries match the folded keywords they
        // are compared with.
        for (const QString& word : stop)
            t.stopWords.insert(TextKit::folded(word));
        // Each of these four lists holds six words. The generators index them from 0 to 5,
        // directly or through % 6, so each list must keep six entries.
        t.descriptivePrefixes = splitWords("casa guia clube via ponto rede");
        t.evocativeImages = splitWords("lume sol aura azul lua âmbar");
        t.endingsAfterVowel = splitWords("ra li na vo mi va");
        t.endingsAfterConsonant = splitWords("ora ina elo ara una ia");
        return t;
    }();
    return t;
}

// A theme as selected by one keyword of the brief, or a keyword standing for itself.
struct Subject {
    Word term;
    QList<Word> images;
    QList<Word> modifiers;
};

QList<Word> words(const QList<Entry>& list, const QString& source)
{
    QList<Word> out;
    out.reserve(list.size());
    for (const Entry& e : list)
        out.append(Word(e, source));
    return out;
}

QList<Subject> subjects(const QString& text)
{
    const Tables& t = tables();
    QList<Subject> themed;
    QList<Subject> own;
    // Marks the themes already taken, so a theme yields one subject however many of its keys
    // appear.
    QList<bool> selected(t.vocabulary.size(), false);
    for (const QString& keyword : MarketNaming::keywords(text)) {
        // "cafés" folds to "cafes" and still finds "cafe".
        int theme = t.themeOfKey.value(keyword, -1);
        // Both the word and the word without its final 's' are looked up; the smaller theme index
        // wins, which keeps the table-order rule.
        if (keyword.endsWith(u's')) {
            const int plural = t.themeOfKey.value(keyword.chopped(1), -1);
            if (plural >= 0 && (theme < 0 || plural < theme))
                theme = plural;
        }
        // An unknown keyword becomes its own subject, serving as its term, its only image and its
        // only modifier.
        if (theme < 0) {
            const Word word(keyword);
            own.append({word, {word}, {word}});
        } else if (!selected[theme]) {
            selected[theme] = true;
            const Vocabulary& v = t.vocabulary[theme];
            themed.append({Word(v.subject, keyword), words(v.images, keyword), words(v.modifiers, keyword)});
        }
    }
    // Themed subjects come first, in keyword order, so subjects().first() is the first themed one
    // whenever any keyword matched a theme.
    return themed + own;
}

// The result of one call: candidates are admitted in the order offered while there is room.
class Ideas {
public:
    Ideas(const NamingBrief& brief, int limit) : m_brief(brief), m_limit(limit) {}

    bool full() const { return m_ideas.size() >= m_limit; }

    // Refuses any label once the list is full, any label accepts() rejects, and any label already
    // admitted; the first reason offered for a label is the one kept.
    void offer(const QString& label, const QString& reason)
    {
        if (full() || !MarketNaming::accepts(label, m_brief) || m_used.contains(label))
            return;
        m_used.insert(label);
        m_ideas.append({label, reason});
    }

    void combine(const Word& first, const Word& second)
    {
        // Joining a word with itself would give a doubled label such as "salsal", so such pairs
        // are skipped.
        if (first.label == second.label)
            return;
        offer(first.label + second.label,
              QStringLiteral("Combina ") + first.origin() + QStringLiteral(" com ") + second.origin() + u'.');
    }

    // Moves the ideas out; suggestions calls this once, after the generator.
    QList<NamingIdea> take() { return std::move(m_ideas); }

private:
    // Holds the brief by reference, so the brief must outlive this object; suggestions keeps both
    // on one stack frame.
    const NamingBrief& m_brief;
    const qsizetype m_limit;
    QList<NamingIdea> m_ideas;
    QSet<QString> m_used; // only asked, never walked: the order comes from m_ideas
};

QString quoted(const QString& text)
{
    return u'“' + text + u'”';
}

// Preference order: the first subject's term joined to each other keyword, then to up to two of
// each other subject's modifiers, then the term alone, six prefix names, the first subject's
// images alone, and finally each other subject's term and prefix names until the list is full. For
// example, "café de bairro" gives "cafebairro", then "cafedavila", then "cafedapraca".
void descriptive(Ideas& ideas, const QList<Subject>& subjects)
{
    const QStringList& prefixes = tables().descriptivePrefixes;
    const Subject& first = subjects.first();
    const auto rest = QList<Subject>(subjects).mid(1);
    for (const Subject& s : rest)
        ideas.combine(first.term, Word(s.term.source));
    for (const Subject& s : rest) {
        for (qsizetype m = 0; m < std::min<qsizetype>(2, s.modifiers.size()); ++m)
            ideas.combine(first.term, s.modifiers[m]);
    }
    ideas.offer(first.term.label,
                QStringLiteral("Nome direto a partir de ") + quoted(first.term.source) + u'.');
    const QList<Word> words = QList<Word>{first.term} + first.images;
    // i % words.size() cycles the term and the images through the six prefixes. Labels repeated by
    // the cycle are dropped by offer.
    for (qsizetype i = 0; i < 6; ++i) {
        const Word& w = words[i % words.size()];
        const QString& p = prefixes[i];
        ideas.offer(p + w.label, QStringLiteral("Apresenta ") + w.origin() +
                                     QStringLiteral(" com a palavra ") + quoted(p) + u'.');
    }
    for (const Word& w : first.images)
        ideas.offer(w.label, QStringLiteral("Traz ") + quoted(w.text) +
                                 QStringLiteral(" como referência a ") + quoted(w.source) + u'.');
    for (const Subject& s : rest) {
        if (ideas.full())
            return;
        ideas.offer(s.term.label, QStringLiteral("Usa ") + quoted(s.term.text) +
                                      QStringLiteral(" como referência a ") + quoted(s.term.source) + u'.');
        for (const QString& p : prefixes)
            ideas.offer(p + s.term.label, QStringLiteral("Apresenta ") + s.term.origin() +
                                              QStringLiteral(" com a palavra ") + quoted(p) + u'.');
    }
}

void evocative(Ideas& ideas, const QList<Subject>& subjects)
{
    const QStringList& images = tables().evocativeImages;
    const Subject& first = subjects.first();
    const qsizetype n = first.images.size();
    // Pairs only when there is a second subject. In pass r, the first subject's images rotate by r
    // + i and each other subject's modifiers by r, so each pass pairs different words. There are
    // max(6, n) passes, or fewer if the list fills. Every theme and own subject has at least one
    // image and modifier, so the modulos never divide by zero.
    if (subjects.size() > 1) {
        const qsizetype passes = std::max<qsizetype>(6, n);
        for (qsizetype r = 0; r < passes && !ideas.full(); ++r) {
            for (qsizetype i = 0; i + 1 < subjects.size(); ++i) {
                const Subject& s = subjects[i + 1];
                ideas.combine(first.images[(r + i) % n], s.modifiers[r % s.modifiers.size()]);
            }
        }
    }
    // Each of the first subject's images, cycled, gets one of the six evocative images, folded, as
    // a suffix; for example, "grao" and "lume" give "graolume". On even i the image alone is also
    // offered, and its reason depends on whether the image is the typed keyword itself.
    for (qsizetype i = 0; i < 6; ++i) {
        const Word& w = first.images[i % n];
        const QString& e = images[i];
        ideas.offer(w.label + TextKit::folded(e), QStringLiteral("Aproxima ") + w.origin() +
                                                      QStringLiteral(" da imagem de ") + quoted(e) + u'.');
        if (i % 2 == 0) {
            ideas.offer(w.label,
                        w.text == w.source
                            ? QStringLiteral("Preserva ") + quoted(w.text) + QStringLiteral(" da descrição.")
                            : QStringLiteral("Evoca ") + quoted(w.source) +
                                  QStringLiteral(" pela imagem de ") + quoted(w.text) + u'.');
        }
    }
    for (const Word& w : first.images)
        ideas.offer(w.label, QStringLiteral("Preserva a referência a ") + quoted(w.source) + u'.');
    for (const QString& e : images) {
        const QString tail = TextKit::folded(e);
        for (const Subject& s : subjects) {
            if (ideas.full())
                return;
            // Takes the first four characters of each subject's term and adds a folded image:
            // "cafe" and "sol" give "cafesol", while "bairro" gives "bairsol".
            ideas.offer(TextKit::leftCharacters(s.term.label, 4) + tail,
                        QStringLiteral("Combina o início de ") + quoted(s.term.text) +
                            QStringLiteral(" e a imagem de ") + quoted(e) + u'.');
        }
    }
}

void invented(Ideas& ideas, const QList<Subject>& subjects, int maxLength)
{
    const Tables& t = tables();
    const Subject& first = subjects.first();
    // The words are the first subject's term and images followed by the other subjects' terms, so
    // the indices 0 to n cover the first subject.
    QList<Word> words = QList<Word>{first.term} + first.images;
    for (qsizetype k = 1; k < subjects.size(); ++k)
        words.append(subjects[k].term);
    const qsizetype n = first.images.size();

    // Fuses the start of a word, up to and including its first vowel, with the first image of the
    // next subject; words[k % (n + 1)] walks only the first subject's term and images. For
    // example, "cafe" gives the head "ca", and with bairro's first image "vila" this yields
    // "cavila".
    for (qsizetype k = 0; k + 1 < subjects.size() && !ideas.full(); ++k) {
        const Word& a = words[k % (n + 1)];
        const Word& b = subjects[k + 1].images.first();
        const QString& la = a.label;
        const qsizetype vowel = std::find_if(la.cbegin(), la.cend(), isVowel) - la.cbegin();
        // Skips a word with no a, e, i, o or u, and a word equal to the image.
        if (vowel >= la.size() || la == b.label)
            continue;
        const QString head = la.left(vowel + 1);
        // A one-letter head, such as "a" from "arco", or a head that is the whole word, is not
        // offered as a fusion.
        if (TextKit::characterCount(head) < 2 || head == la)
            continue;
        ideas.offer(head + b.label, QStringLiteral("Funde o início de ") + a.origin() +
                                        QStringLiteral(" com ") + b.origin() + u'.');
    }

    // The stem length is 2 when maxLength is 3 or less, and min(maxLength, 7) − 2 otherwise. For
    // example, maxLength 12 gives 5, so "cafe" stays "cafe" and "bairro" becomes "bairr".
    const qsizetype stemLength = maxLength <= 3 ? 2 : std::min(maxLength, 7) - 2;
    for (qsizetype r = 0; r < 6 && !ideas.full(); ++r) {
        for (qsizetype i = 0; i < words.size(); ++i) {
            const Word& w = words[i];
            const QString stem = TextKit::leftCharacters(w.label, stemLength);
            // A stem ending in a vowel takes the two-letter endings, and any other stem takes the
            // ones that start with a vowel. (r + i) % 6 gives each word a different ending each
            // round. For example, in round 0 "cafe" becomes "cafera", and "bairr", at index 6,
            // becomes "bairrora".
            const QStringList& endings =
                !stem.isEmpty() && isVowel(stem.back()) ? t.endingsAfterVowel : t.endingsAfterConsonant;
            const QString& e = endings[(r + i) % 6];
            ideas.offer(stem + e, QStringLiteral("Parte de ") + quoted(w.text) +
                                      QStringLiteral(" e ganha a terminação ") + quoted(e) + u'.');
        }
    }
}

} // namespace

const QList<NamingStyle>& NamingStyles::allCases()
{
    // The picker's order, evocative first; fromRawValue searches this list.
    static const QList<NamingStyle> cases = {NamingStyle::evocative, NamingStyle::descriptive,
                                             NamingStyle::invented};
    return cases;
}

QString NamingStyles::rawValue(NamingStyle style)
{
    switch (style) {
    case NamingStyle::evocative:
        return QStringLiteral("evocative");
    case NamingStyle::descriptive:
        return QStringLiteral("descriptive");
    case NamingStyle::invented:
        return QStringLiteral("invented");
    }
    // Reached only by a value outside the enum; the empty string it returns matches no case in
    // fromRawValue.
    return {};
}

std::optional<NamingStyle> NamingStyles::fromRawValue(const QString& raw)
{
    for (const NamingStyle style : allCases()) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

QString NamingStyles::label(NamingStyle style)
{
    switch (style) {
    case NamingStyle::evocative:
        return QStringLiteral("Evocativo");
    case NamingStyle::descriptive:
        return QStringLiteral("Descritivo");
    case NamingStyle::invented:
        return QStringLiteral("Inventado");
    }
    return {};
}

QStringList MarketNaming::keywords(const QString& text)
{
    const Tables& t = tables();
    // Reads at most the first 1000 characters, lower-cased before the text is split into
    // graphemes.
    const QString head = TextKit::leftCharacters(text, 1000).toLower();
    QStringList out;
    QSet<QString> kept;
    const auto take = [&](QString piece) {
        // Hyphens join words, so "bem-estar" becomes "bemestar". Leading and trailing hyphens are
        // trimmed first, and inner ones are removed after folding.
        while (piece.startsWith(u'-'))
            piece.remove(0, 1);
        while (piece.endsWith(u'-'))
            piece.chop(1);
        QString word = TextKit::folded(piece);
        word.remove(u'-');
        // Anything that folding left outside a–z disqualifies the word.
        if (word.size() < 2 || word.size() > 48 ||
            !std::all_of(word.cbegin(), word.cend(), [](QChar c) { return isLowerAsciiLetter(c.unicode()); }))
            return;
        // Folding can make two written forms equal, such as "Café" and "cafe"; only the first is
        // kept.
        if (t.stopWords.contains(word) || kept.contains(word))
            return;
        kept.insert(word);
        out.append(word);
    };

    // A user-perceived character is a letter by its first code point, so marks stay with their letter.
    QString piece;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    qsizetype from = 0;
    // The loop stops when toNextBoundary returns -1 or makes no progress. A letter grapheme or a
    // lone hyphen extends the piece, and any other grapheme, such as a space, digit or punctuation
    // mark, closes it.
    for (qsizetype to = graphemes.toNextBoundary(); to > from; from = to, to = graphemes.toNextBoundary()) {
        const bool hyphen = to - from == 1 && head[from] == u'-';
        if (hyphen || QChar::isLetter(codePointAt(head, from, to))) {
            piece += QStringView(head).sliced(from, to - from);
        } else if (!piece.isEmpty()) {
            take(piece);
            piece.clear();
        }
    }
    // The last piece has nothing after it to close it, so it is taken here.
    if (!piece.isEmpty())
        take(piece);
    return out;
}

bool MarketNaming::accepts(const QString& label, const NamingBrief& brief)
{
    // Bytes of UTF-8: anything outside a–z is refused anyway, so UTF-16 units count the same.
    const qsizetype n = label.size();
    // Allows a length from 2 up to the brief's maxLength, capped at 63, the DNS limit for one
    // label.
    return n >= 2 && n <= std::min(brief.maxLength, 63) &&
           std::all_of(label.cbegin(), label.cend(), [](QChar c) { return isLowerAsciiLetter(c.unicode()); });
}

QList<NamingIdea> MarketNaming::suggestions(const NamingBrief& brief, int limit)
{
    // A limit below 1 or a maximum length below 2 could admit nothing, so the function returns
    // before touching the tables.
    if (limit < 1 || brief.maxLength < 2)
        return {};
    const QList<Subject> found = subjects(brief.text);
    // A brief of only stop words or non-letters yields no subject. This check also ensures that
    // every generator's subjects.first() has a subject to read.
    if (found.isEmpty())
        return {};
    Ideas ideas(brief, limit);
    switch (brief.style) {
    case NamingStyle::descriptive:
        descriptive(ideas, found);
        break;
    case NamingStyle::evocative:
        evocative(ideas, found);
        break;
    case NamingStyle::invented:
        invented(ideas, found, brief.maxLength);
        break;
    }
    return ideas.take();
}
