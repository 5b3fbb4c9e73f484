#pragma once

#include "core/LibraryData.h"
#include "shell/Destination.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// What a quick-find row opens.
struct QuickFindTarget {
    enum class Case { domain, wish, provider, section };

    Case kind = Case::section;
    QUuid id;                                 // domain, wish
    QString provider;                         // provider: its display name
    Destination page = Destination::overview; // section

    static QuickFindTarget domain(const QUuid& id) { return {Case::domain, id, {}, Destination::overview}; }
    static QuickFindTarget wish(const QUuid& id) { return {Case::wish, id, {}, Destination::overview}; }
    static QuickFindTarget providerNamed(const QString& name)
    {
        return {Case::provider, {}, name, Destination::overview};
    }
    static QuickFindTarget section(Destination page) { return {Case::section, {}, {}, page}; }

    friend bool operator==(const QuickFindTarget& a, const QuickFindTarget& b);
};
size_t qHash(const QuickFindTarget& target, size_t seed);

// Also the tie-break order of ranking.
enum class QuickFindKind { domain = 0, wish = 1, provider = 2, section = 3 };
QString quickFindKindLabel(QuickFindKind kind);
std::optional<QuickFindKind> quickFindKindFromRaw(int raw);

struct QuickFindResult {
    QuickFindTarget target;
    QuickFindKind kind = QuickFindKind::section;
    QString title; // as stored, not folded
    QString detail;
    QString symbol; // symbol name of the row's icon

    const QuickFindTarget& id() const { return target; }
    friend bool operator==(const QuickFindResult& a, const QuickFindResult& b) = default;
};

// An immutable search index over one copy of the library. Build it off the main thread; rank on it
// from anywhere.
class QuickFindIndex {
public:
    static constexpr int maxResults = 12;
    static constexpr int maxPerKind = 8;

    // `cancelled` is asked before each domain and wish; once it answers true the build stops and the
    // index is incomplete (unsorted, without pages) and must be discarded.
    explicit QuickFindIndex(const LibraryData& data, const std::function<bool()>& cancelled = {});

    // The nine pages for an empty query; otherwise at most 12 ranked rows.
    QList<QuickFindResult> results(const QString& query) const;

    // The ranking score of the entry for `target` (lower is better); nothing when it does not match.
    std::optional<int> score(const QString& query, const QuickFindTarget& target) const;

    int entryCount() const { return int(m_entries.size()); }

    // Lower case, no diacritics, ordinary widths, single spaces; may be empty.
    static QString fold(const QString& text);
    // Runs of letters and digits; does not fold.
    static QStringList words(const QString& text);

private:
    struct Entry {
        Entry(QuickFindResult result, const QString& keywords);

        QuickFindResult result;
        QByteArray titleText; // folded title in UTF-8; byte order is scalar order
        QByteArray context;   // folded kind label, detail and keywords; moved into the packed text
    };
    // Ranking reads only these, laid out in one buffer so that a keystroke walks memory in order.
    struct Span {
        quint32 start = 0;
        quint32 size = 0;
    };
    struct Packed {
        Span title;
        Span context;
        quint32 firstWord = 0;
        quint32 wordCount = 0;
        // For a domain or a wish: the first domain entry with the same folded title, or -1. A wish is
        // not shown when that domain matched, and this spares a set of matched titles per keystroke.
        qint32 titleTwin = -1;
    };

    // A word of the query and how often it was typed: "e e e e" is scored as one word counted four times.
    struct QueryWord {
        std::string_view text;
        int count = 1;
    };

    void pack();
    std::optional<int> scoreAt(qsizetype i, std::string_view phrase,
                               const std::vector<QueryWord>& queryWords) const;
    std::string_view view(Span span) const { return {m_bytes.constData() + span.start, span.size}; }
    static std::vector<QByteArray> wordsOf(const QString& foldedQuery);
    static std::vector<QueryWord> tally(const std::vector<QByteArray>& words);

    QList<Entry> m_entries;
    QList<Packed> m_packed;
    QList<Span> m_titleWords;
    QByteArray m_bytes;
    std::array<std::optional<QuickFindResult>, 9> m_sections;
};
