/*
 * Implements the shared text rules on top of Qt's Unicode support: folding, normalization,
 * white-space collapsing, two comparison orders, grapheme counting and regular expressions. Most
 * folding and counting functions take an ASCII fast path, since pure ASCII has no marks, no wide
 * forms and one grapheme per unit. Code points are walked with a surrogate-pairing visitor and
 * rebuilt with appendCodePoint, so characters past U+FFFF survive each rewrite. The localized
 * order uses one pt_BR collator per thread. Pattern keeps a second, anchored copy of each
 * expression for whole-text matching.
 */
#include "core/TextKit.h"

#include <QCollator>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace TextKit {

namespace {

bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Visits the code points of `text`; a lone surrogate is passed on as it stands.
template <typename F> void forEachCodePoint(const QString& text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A high surrogate joins only a low one right after it; a high surrogate at the end or
        // before anything else is passed alone.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

void appendCodePoint(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(c);
    }
}

constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

} // namespace

namespace {

// The canonical decomposition without its non-spacing marks.
QString withoutMarks(const QString& text)
{
    // NFD first splits a letter such as "ç" into "c" and U+0327, so dropping the non-spacing marks
    // leaves the bare letter.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    forEachCodePoint(decomposed, [&](char32_t c) {
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            appendCodePoint(stripped, c);
    });
    return stripped;
}

} // namespace

QString folded(const QString& text)
{
    // ASCII has no marks, and lowering is all its folding needs, so the costly path is skipped.
    if (isAscii(text))
        return text.toLower();
    // NFC at the end recomposes whatever the decomposition left that was not dropped, such as
    // spacing marks, with its letter.
    return withoutMarks(text).toCaseFolded().toLower().normalized(QString::NormalizationForm_C);
}

QString withoutDiacritics(const QString& text)
{
    if (isAscii(text))
        return text;
    return withoutMarks(text).normalized(QString::NormalizationForm_C);
}

QString widthsFolded(const QString& text)
{
    if (isAscii(text))
        return text;
    QString out;
    out.reserve(text.size());
    bool changed = false;
    forEachCodePoint(text, [&](char32_t c) {
        const auto tag = QChar::decompositionTag(c);
        // Only characters whose decomposition is tagged wide or narrow change: full-width "Ａ"
        // (U+FF21) becomes "A".
        if (tag == QChar::Wide || tag == QChar::Narrow) {
            out += QChar::decomposition(c);
            changed = true;
        } else {
            appendCodePoint(out, c);
        }
    });
    // A half-width sound mark becomes a combining one, which composes with the letter before it.
    return changed ? out.normalized(QString::NormalizationForm_C) : out;
}

QString whitespaceCollapsed(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    forEachCodePoint(text, [&](char32_t c) {
        if (QChar::isSpace(c)) {
            // A space at the start never sets pendingSpace. A trailing run sets it with nothing
            // after it to write it. So both ends come out bare: " a \t b " gives "a b".
            pendingSpace = !out.isEmpty();
            return;
        }
        if (pendingSpace)
            out += u' ';
        pendingSpace = false;
        appendCodePoint(out, c);
    });
    return out;
}

bool equalIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool containsIgnoringCase(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

QString composed(const QString& text)
{
    // Below U+0300 there are no combining marks and nothing that composition changes.
    const bool simple = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
    // Returns the same string untouched on the fast path, so short ASCII keys cost one scan.
    return simple ? text : text.normalized(QString::NormalizationForm_C);
}

int compareScalars(const QString& a, const QString& b)
{
    // Sorts of thousands of keys run through here: UTF-16 units compared in place, with surrogates
    // (scalars past U+FFFF) moved above U+E000–U+FFFF at the first difference.
    return compareComposedScalars(composed(a), composed(b));
}

int compareComposedScalars(QStringView x, QStringView y)
{
    // Example: for "ab" against "abc", x runs out first, so the shorter text sorts first (-1).
    const auto [ix, iy] = std::mismatch(x.cbegin(), x.cend(), y.cbegin(), y.cend());
    if (ix == x.cend())
        return iy == y.cend() ? 0 : -1;
    if (iy == y.cend())
        return 1;
    // Remaps UTF-16 units so their order is scalar order. U+E000–U+FFFF drop by 0x800 to
    // 0xD800–0xF7FF, and surrogates rise by 0x2000 to 0xF800–0xFFFF above them. A surrogate unit
    // therefore sorts after U+FFFD, as its scalar past U+FFFF does.
    const auto scalarOrder = [](char16_t c) -> int {
        if (c >= 0xE000)
            return c - 0x800;
        if (c >= 0xD800)
            return c + 0x2000;
        return c;
    };
    return scalarOrder(ix->unicode()) < scalarOrder(iy->unicode()) ? -1 : 1;
}

namespace {

const QCollator& localizedCollator()
{
    // A collator prepares itself lazily and is not safe to share between threads.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

} // namespace

int compareLocalized(const QString& a, const QString& b)
{
    const int c = localizedCollator().compare(a, b);
    // Collator results of any size are clamped to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QCollatorSortKey localizedSortKey(const QString& text)
{
    return localizedCollator().sortKey(text);
}

qsizetype characterCount(const QString& text)
{
    if (isAscii(text))
        return text.size();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step to the next boundary ends one grapheme; the loop stops when no boundary is left.
    while (graphemes.toNextBoundary() > 0)
        ++count;
    return count;
}

QString leftCharacters(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    if (isAscii(text))
        return text.left(n);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        // With fewer than n graphemes, the whole text is returned.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

namespace {

// A comment at the end of an extended pattern must not swallow the closing anchor.
QString anchoredWhole(const QString& pattern, QRegularExpression::PatternOptions options)
{
    const bool extended = options.testFlag(QRegularExpression::ExtendedPatternSyntaxOption);
    // Example: the extended pattern "a # note" becomes "\A(?:a # note\n)\z". Without the line
    // break, the comment would run on and swallow ")\z".
    return QStringLiteral("\\A(?:") + pattern +
           (extended ? QStringLiteral("\n)\\z") : QStringLiteral(")\\z"));
}

} // namespace

// Both expressions get Unicode properties on top of the caller's options; m_whole compiles the
// anchored form.
Pattern::Pattern(const QString& pattern, QRegularExpression::PatternOptions extra)
    : m_regex(pattern, extra | unicode), m_whole(anchoredWhole(pattern, extra), extra | unicode)
{
}

QRegularExpressionMatch Pattern::firstMatch(const QString& text, qsizetype from) const
{
    return m_regex.match(text, from);
}

QList<QRegularExpressionMatch> Pattern::allMatches(const QString& text) const
{
    QList<QRegularExpressionMatch> out;
    auto it = m_regex.globalMatch(text);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

QStringList Pattern::matchedTexts(const QString& text) const
{
    QStringList out;
    auto it = m_regex.globalMatch(text);
    while (it.hasNext())
        out.append(it.next().captured(0));
    return out;
}

bool Pattern::matchesWhole(const QString& text) const
{
    return m_whole.match(text).hasMatch();
}

QString Pattern::escaped(const QString& literal)
{
    return QRegularExpression::escape(literal);
}

} // namespace TextKit
