/*
 * Indexes domains, wishes, providers and pages for quick find, and ranks them against a typed
 * query. The constructor creates one Entry per item, each with a folded UTF-8 title and context
 * text. It sorts the entries by kind and then by title, and pack copies their text into one byte
 * buffer addressed by spans. Pack also records each title's word spans and links every domain and
 * wish to the first domain with the same folded title. results folds the query and scores every
 * packed entry with scoreAt, where lower is better. It keeps the best 8 of each kind, drops
 * repeated targets, and chooses up to 12 rows so that each kind with a match shows at least one.
 * Pack relies on the sort having run first.
 */
#include "shell/QuickFindIndex.h"

#include "core/IdHash.h"
#include "core/TextKit.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <string_view>
#include <unicode/uchar.h>

// Two targets are equal when their kinds match and the one field that kind uses matches; two
// section targets with the same page are equal whatever their id or provider.
bool operator==(const QuickFindTarget& a, const QuickFindTarget& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case QuickFindTarget::Case::domain:
    case QuickFindTarget::Case::wish:
        return a.id == b.id;
    case QuickFindTarget::Case::provider:
        return a.provider == b.provider;
    case QuickFindTarget::Case::section:
        return a.page == b.page;
    }
    return false;
}

// Each case hashes the kind with the same field that operator== compares, so equal targets hash
// alike and can share a QSet.
size_t qHash(const QuickFindTarget& target, size_t seed)
{
    switch (target.kind) {
    case QuickFindTarget::Case::domain:
    case QuickFindTarget::Case::wish:
        return idHash(target.id, qHash(int(target.kind), seed));
    case QuickFindTarget::Case::provider:
        return qHashMulti(seed, int(target.kind), target.provider);
    case QuickFindTarget::Case::section:
        return qHashMulti(seed, int(target.kind), int(target.page));
    }
    return seed;
}

QString quickFindKindLabel(QuickFindKind kind)
{
    switch (kind) {
    case QuickFindKind::domain:
        return QStringLiteral("Domínio");
    case QuickFindKind::wish:
        return QStringLiteral("Lista de interesse");
    case QuickFindKind::provider:
        return QStringLiteral("Provedor");
    case QuickFindKind::section:
        return QStringLiteral("Seção");
    }
    return {};
}

std::optional<QuickFindKind> quickFindKindFromRaw(int raw)
{
    // Only 0 to 3, the four enum values, convert; -1 or 4 give nothing.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return QuickFindKind(raw);
}

namespace {

// Extra words under which each page is found.
QString pageKeywords(Destination page)
{
    switch (page) {
    case Destination::overview:
        return QStringLiteral("início resumo portfólio");
    case Destination::domains:
        return QStringLiteral("portfólio registrados carteira");
    case Destination::providers:
        return QStringLiteral("registradores contas");
    case Destination::renewals:
        return QStringLiteral("agenda calendário vencimentos anual");
    case Destination::payments:
        return QStringLiteral("despesas histórico custos");
    case Destination::discover:
        return QStringLiteral(
            "pesquisar disponibilidade registro descobrir nomes sugestões características estilo "
            "modelo local inteligência");
    case Destination::wishlist:
        return QStringLiteral("favoritos desejos salvos comprar");
    case Destination::prices:
        return QStringLiteral("tarifas cotações valores comparar domínios registro renovação provedores");
    case Destination::review:
        return QStringLiteral("revisão pendências revisar cadastros incompletos");
    }
    return {};
}

// The header of the sidebar section that lists the page.
QString sidebarGroup(Destination page)
{
    // The first sidebar section that lists the page supplies its header; a page in no section gets
    // an empty detail.
    for (const Destinations::Section& section : Destinations::sidebarSections()) {
        if (section.rows.contains(page))
            return section.header;
    }
    return {};
}

bool isAscii(const QString& text)
{
    // Every UTF-16 unit below 0x80 means the text is plain ASCII, which allows the fast path in
    // words.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString QuickFindIndex::fold(const QString& text)
{
    // Case and diacritics are folded first, then character widths, and finally whitespace runs are
    // collapsed.
    return TextKit::whitespaceCollapsed(TextKit::widthsFolded(TextKit::folded(text)));
}

QStringList QuickFindIndex::words(const QString& text)
{
    QStringList out;
    // A negative start means no word is open.
    qsizetype start = -1; // where the current word began
    // Each character either extends the current word or ends it.
    const auto visit = [&](bool wordy, qsizetype at) {
        if (wordy) {
            if (start < 0)
                start = at;
        } else if (start >= 0) {
            out.append(text.sliced(start, at - start));
            start = -1;
        }
    };
    // In ASCII only a–z, A–Z and 0–9 are word characters: "my-site.com" gives "my", "site" and
    // "com".
    if (isAscii(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = char(text[i].unicode());
            visit((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'), i);
        }
        // A final non-word visit at the end of the text closes a word that runs to the last
        // character.
        visit(false, text.size());
        return out;
    }
    // A user-perceived character counts as a letter or number by its first code point, so the marks
    // that follow a letter stay in its word.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // Boundaries are offsets in UTF-16 units. The loop stops once the finder returns no boundary
    // past the current one.
    for (qsizetype to = graphemes.toNextBoundary(); to > from; from = to, to = graphemes.toNextBoundary()) {
        // A surrogate pair is decoded to one code point; a high surrogate alone in its grapheme is
        // taken as its own unit.
        const char32_t first = text[from].isHighSurrogate() && from + 1 < to
                                   ? QChar::surrogateToUcs4(text[from], text[from + 1])
                                   : char32_t(text[from].unicode());
        // A grapheme counts as a word character when ICU calls its first code point alphabetic or
        // gives it any numeric type.
        visit(u_hasBinaryProperty(UChar32(first), UCHAR_ALPHABETIC) ||
                  u_getIntPropertyValue(UChar32(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE,
              from);
    }
    visit(false, text.size());
    return out;
}

// The context joins the kind label, the detail and the keywords with spaces before folding, so a
// query word can match any of them.
QuickFindIndex::Entry::Entry(QuickFindResult r, const QString& keywords)
    : result(std::move(r)), titleText(fold(result.title).toUtf8()),
      context(fold(quickFindKindLabel(result.kind) + u' ' + result.detail + u' ' + keywords).toUtf8())
{
}

void QuickFindIndex::pack()
{
    qsizetype total = 0;
    for (const Entry& e : std::as_const(m_entries))
        total += e.titleText.size() + e.context.size();
    // Reserving the total size first means the buffer is filled without reallocating.
    m_bytes.reserve(total);
    m_packed.reserve(m_entries.size());
    for (Entry& e : m_entries) {
        Packed p;
        p.title = Span{quint32(m_bytes.size()), quint32(e.titleText.size())};
        m_bytes += e.titleText;
        p.context = Span{quint32(m_bytes.size()), quint32(e.context.size())};
        m_bytes += e.context;
        // The context is emptied once copied, since ranking reads it only through its span. The
        // title bytes stay, because sorting and the twin search compare them.
        e.context = QByteArray();
        // Words appear in the title in order, so each is found after the previous one.
        p.firstWord = quint32(m_titleWords.size());
        qsizetype from = 0;
        for (const QString& word : words(QString::fromUtf8(e.titleText))) {
            const QByteArray bytes = word.toUtf8();
            // Each search starts after the previous word, so repeated words get distinct spans.
            // For title "ab ab", the second "ab" is found at byte 3, not 0; offsets are then
            // shifted by the title's start in the shared buffer.
            const qsizetype at = e.titleText.indexOf(bytes, from);
            m_titleWords.append(Span{quint32(p.title.start + at), quint32(bytes.size())});
            from = at + bytes.size();
        }
        p.wordCount = quint32(m_titleWords.size()) - p.firstWord;
        m_packed.append(p);
    }

    // Domains come first, sorted by folded title, so equal titles stand together.
    const auto domainsEnd = std::find_if(m_entries.cbegin(), m_entries.cend(), [](const Entry& e) {
        return e.result.kind != QuickFindKind::domain;
    });
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (e.result.kind != QuickFindKind::domain && e.result.kind != QuickFindKind::wish)
            continue;
        const auto first =
            std::lower_bound(m_entries.cbegin(), domainsEnd, e.titleText,
                             [](const Entry& d, const QByteArray& t) { return d.titleText < t; });
        if (first != domainsEnd && first->titleText == e.titleText)
            m_packed[i].titleTwin = qint32(first - m_entries.cbegin());
    }
}

std::optional<int> QuickFindIndex::scoreAt(qsizetype i, std::string_view phrase,
                                           const std::vector<QueryWord>& queryWords) const
{
    const Packed& p = m_packed[i];
    const std::string_view title = view(p.title);
    // Scores by tier: 0 for an exact title, 10 for a title starting with the phrase, 20 when every
    // query word starts some title word, and 30 when the phrase occurs inside the title. Otherwise
    // the score is 40 to 60, from how many query words appear in the title. For "loja": "loja"
    // gives 0, "lojas" 10, "minha-loja" 20, "superloja" 30.
    if (title == phrase)
        return 0;
    if (title.starts_with(phrase))
        return 10;
    const auto titleWordsBegin = m_titleWords.begin() + p.firstWord;
    const auto titleWordsEnd = titleWordsBegin + p.wordCount;
    const bool allWordStarts = std::all_of(queryWords.begin(), queryWords.end(), [&](const QueryWord& w) {
        return std::any_of(titleWordsBegin, titleWordsEnd,
                           [&](Span t) { return view(t).starts_with(w.text); });
    });
    if (allWordStarts)
        return 20;
    if (!phrase.empty() && title.find(phrase) != std::string_view::npos)
        return 30;
    const std::string_view context = view(p.context);
    int inTitle = 0;
    for (const QueryWord& w : queryWords) {
        // An empty query word makes the entry not match.
        if (w.text.empty())
            return std::nullopt;
        if (title.find(w.text) != std::string_view::npos)
            inTitle += w.count;
        else if (context.find(w.text) == std::string_view::npos)
            return std::nullopt;
    }
    // Each word found in the title takes off its typed count, up to 20 in all. Query "ja studio"
    // with "ja" in the title and "studio" only in the context scores 59; a word found in neither
    // drops the entry.
    return 60 - std::min(inTitle, 20);
}

QuickFindIndex::QuickFindIndex(const LibraryData& data, const std::function<bool()>& cancelled)
{
    struct Tally {
        QString name;
        int count = 0;
    };
    // Providers are tallied by providerKey, keeping the first spelling seen as the row's name;
    // tallyOrder keeps the order of first appearance.
    QHash<QString, Tally> tallies;
    QStringList tallyOrder;

    m_entries.reserve(data.domains.size() + data.wishes.size() + Destinations::allCases().size());
    for (const OwnedDomain& domain : data.domains) {
        // Cancelling returns at once, leaving the entries unsorted and unpacked and the pages
        // unadded.
        if (cancelled && cancelled())
            return;
        const QString detail =
            domain.provider.isEmpty() ? QStringLiteral("Sem provedor informado") : domain.provider;
        m_entries.append(Entry({QuickFindTarget::domain(domain.id), QuickFindKind::domain, domain.name,
                                detail, QStringLiteral("globe")},
                               domain.notes));
        // Domains with an empty provider key add no provider row.
        const QString key = providerKey(domain.provider);
        if (key.isEmpty())
            continue;
        auto it = tallies.find(key);
        if (it == tallies.end()) {
            it = tallies.insert(key, Tally{domain.provider, 0});
            tallyOrder.append(key);
        }
        ++it->count;
    }

    static const QString wishKeywords = QStringLiteral("favoritos desejos comprar");
    for (const WishItem& wish : data.wishes) {
        if (cancelled && cancelled())
            return;
        const QString notes = trimmedText(wish.notes);
        m_entries.append(Entry({QuickFindTarget::wish(wish.id), QuickFindKind::wish, wish.name,
                                notes.isEmpty() ? QStringLiteral("Salvo para comprar depois") : notes,
                                QStringLiteral("bookmark")},
                               wishKeywords));
    }

    // When several profiles share a provider key, the first one's account label becomes that
    // provider row's keywords.
    QHash<QString, QString> accountLabels; // first profile per provider key
    if (data.providerAccess) {
        for (const ProviderAccess& profile : *data.providerAccess) {
            const QString key = providerKey(profile.provider);
            if (!accountLabels.contains(key))
                accountLabels.insert(key, profile.accountLabel);
        }
    }
    for (const QString& key : std::as_const(tallyOrder)) {
        const Tally& tally = tallies[key];
        // The count chooses between the singular and plural detail: 1 gives "1 domínio no
        // portfólio", 3 gives "3 domínios no portfólio".
        const QString detail = tally.count == 1
                                   ? QStringLiteral("1 domínio no portfólio")
                                   : QString::number(tally.count) + QStringLiteral(" domínios no portfólio");
        m_entries.append(Entry({QuickFindTarget::providerNamed(tally.name), QuickFindKind::provider,
                                tally.name, detail, QStringLiteral("server.rack")},
                               accountLabels.value(key)));
    }

    for (Destination page : Destinations::allCases()) {
        QuickFindResult result{QuickFindTarget::section(page), QuickFindKind::section,
                               Destinations::title(page), sidebarGroup(page), Destinations::symbol(page)};
        // Pages are also kept by index, so an empty query can list them without ranking.
        m_sections[size_t(page)] = result;
        m_entries.append(Entry(std::move(result), pageKeywords(page)));
    }

    // The stable sort puts kinds in enum order and titles in byte order; pack's twin search and
    // the domains-before-wishes pass in results depend on this order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        if (a.result.kind != b.result.kind)
            return a.result.kind < b.result.kind;
        return a.titleText < b.titleText;
    });
    pack();
}

std::vector<QByteArray> QuickFindIndex::wordsOf(const QString& foldedQuery)
{
    std::vector<QByteArray> out;
    for (const QString& w : words(foldedQuery))
        out.push_back(w.toUtf8());
    return out;
}

std::vector<QuickFindIndex::QueryWord> QuickFindIndex::tally(const std::vector<QByteArray>& bytes)
{
    // Repeated words are merged in first-typed order. The views point into the byte arrays passed
    // in, so those must outlive the result.
    std::vector<QueryWord> out;
    for (const QByteArray& b : bytes) {
        const std::string_view text(b.constData(), size_t(b.size()));
        const auto same = std::find_if(out.begin(), out.end(), [&](const auto& w) { return w.text == text; });
        if (same != out.end())
            ++same->count;
        else
            out.push_back({text, 1});
    }
    return out;
}

std::optional<int> QuickFindIndex::score(const QString& query, const QuickFindTarget& target) const
{
    const QByteArray phrase = fold(query).toUtf8();
    const std::vector<QByteArray> queryWords = wordsOf(QString::fromUtf8(phrase));
    // The search for the target is linear. The query words live through the call, so the views
    // that tally makes stay valid while scoring.
    for (qsizetype i = 0; i < m_packed.size(); ++i) {
        if (m_entries[i].result.target == target)
            return scoreAt(i, std::string_view(phrase.constData(), phrase.size()), tally(queryWords));
    }
    return std::nullopt;
}

QList<QuickFindResult> QuickFindIndex::results(const QString& query) const
{
    const QString foldedQuery = fold(query);
    QList<QuickFindResult> out;
    // An empty folded query, such as spaces alone, lists the pages in allCases order.
    if (foldedQuery.isEmpty()) {
        for (Destination page : Destinations::allCases()) {
            if (const auto& result = m_sections[size_t(page)])
                out.append(*result);
        }
        return out;
    }
    const QByteArray phraseBytes = foldedQuery.toUtf8();
    const std::vector<QByteArray> wordBytes = wordsOf(foldedQuery);
    // A query with no letters or digits, such as "--", matches nothing.
    if (wordBytes.empty())
        return out;
    const std::string_view phrase(phraseBytes.constData(), phraseBytes.size());
    const std::vector<QueryWord> queryWords = tally(wordBytes);

    struct Scored {
        int score;
        const Entry* entry;
    };
    // There is one bucket per kind, indexed by the enum value.
    std::array<QList<Scored>, 4> buckets;
    // Domains are ranked before wishes: by a wish's turn, its twin's match is known.
    std::vector<bool> domainMatched(size_t(m_packed.size()), false);
    for (qsizetype i = 0; i < m_packed.size(); ++i) {
        const auto score = scoreAt(i, phrase, queryWords);
        if (!score)
            continue;
        const Entry& entry = m_entries[i];
        const QuickFindKind kind = entry.result.kind;
        const qint32 twin = m_packed[i].titleTwin;
        // A wish is skipped when the domain with its title has already matched. The sort puts
        // every domain before every wish, so the flag is set before any wish is scored.
        if (kind == QuickFindKind::wish && twin >= 0 && domainMatched[size_t(twin)])
            continue;
        // A domain's twin is never -1, since the search finds at least the domain itself, so this
        // index is always in range.
        if (kind == QuickFindKind::domain)
            domainMatched[size_t(twin)] = true;
        QList<Scored>& bucket = buckets[size_t(kind)];
        // Each bucket holds at most 8 rows in ascending score. A new row enters a full bucket only
        // with a strictly better score than the worst, which it then replaces.
        if (bucket.size() == maxPerKind) {
            if (*score >= bucket.last().score)
                continue;
            bucket.removeLast();
        }
        // upper_bound places a row after those of equal score, so rows that came first, in title
        // order, keep precedence.
        const auto at = std::upper_bound(bucket.begin(), bucket.end(), *score,
                                         [](int s, const Scored& p) { return s < p.score; });
        bucket.insert(at, Scored{*score, &entry});
    }

    QList<Scored> ranked;
    for (const auto& bucket : buckets)
        ranked += bucket;
    // Ties in score are broken by kind order and then by folded title.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score < b.score;
        if (a.entry->result.kind != b.entry->result.kind)
            return a.entry->result.kind < b.entry->result.kind;
        return a.entry->titleText < b.entry->titleText;
    });

    QList<const Entry*> unique;
    QSet<QuickFindTarget> seen;
    // Only the first, best-ranked row of each target is kept.
    for (const Scored& s : std::as_const(ranked)) {
        if (!seen.contains(s.entry->result.target)) {
            seen.insert(s.entry->result.target);
            unique.append(s.entry);
        }
    }

    // Every kind with a match shows its best row; the rest fill up to the limits in rank order.
    QList<bool> chosen(unique.size(), false);
    std::array<int, 4> perKind{};
    int total = 0;
    std::array<bool, 4> kindSeen{};
    // The first pass reserves the best row of every kind that matched. With 10 domains at score 0
    // and one page at 50, the page is kept here; the next pass adds domains up to 8, for 9 rows.
    for (qsizetype i = 0; i < unique.size(); ++i) {
        const size_t k = size_t(unique[i]->result.kind);
        if (!kindSeen[k]) {
            kindSeen[k] = true;
            chosen[i] = true;
            ++perKind[k];
            ++total;
        }
    }
    // The second pass fills up to 12 rows in rank order, skipping any kind that already has 8.
    for (qsizetype i = 0; i < unique.size() && total < maxResults; ++i) {
        const size_t k = size_t(unique[i]->result.kind);
        if (chosen[i] || perKind[k] >= maxPerKind)
            continue;
        chosen[i] = true;
        ++perKind[k];
        ++total;
    }
    // Rows go out in rank order, whichever pass chose them.
    for (qsizetype i = 0; i < unique.size(); ++i) {
        if (chosen[i])
            out.append(unique[i]->result);
    }
    return out;
}
