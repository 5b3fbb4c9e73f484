#pragma once

#include <QCollatorSortKey>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The text rules every subsystem shares: folding, patterns with Unicode semantics, user-perceived
// characters and the two orders of texts.
namespace TextKit {

// Case and diacritics folded (canonical decomposition, non-spacing marks dropped), lower case; white
// space and widths untouched. folded("Renovação") is "renovacao".
QString folded(const QString& text);

// Diacritics removed as in `folded`, case kept: withoutDiacritics("Versóra") is "Versora".
QString withoutDiacritics(const QString& text);

// Full-width and half-width forms replaced by their ordinary forms; nothing else changes.
QString widthsFolded(const QString& text);

// The white-space-separated pieces of `text` joined by single spaces; no space at either end.
QString whitespaceCollapsed(const QString& text);

bool equalIgnoringCase(const QString& a, const QString& b);
bool containsIgnoringCase(const QString& text, const QString& part);

// The canonically composed form (NFC); a text that composition cannot change is returned as it is.
QString composed(const QString& text);

// Plain order of Unicode scalar values of the canonically composed texts (<0, 0, >0), so texts that
// are canonically equal compare equal.
int compareScalars(const QString& a, const QString& b);
// The same order for texts already composed (as `composed` returns them): for sorts that compose each key
// once.
int compareComposedScalars(QStringView x, QStringView y);

// The localized standard comparison: pt_BR, ignoring case, digit runs by value
// ("a2.com" before "a10.com", "b.com" before "C.com").
int compareLocalized(const QString& a, const QString& b);
// A key that orders as compareLocalized does, for sorting many texts: each text is prepared once.
QCollatorSortKey localizedSortKey(const QString& text);

// User-perceived characters (graphemes), never UTF-16 units.
qsizetype characterCount(const QString& text);
// The first n user-perceived characters: a letter keeps its combining marks.
QString leftCharacters(const QString& text, qsizetype n);

// A regular expression with Unicode semantics: `\s` matches U+00A0, `\b`, `\w` and `(?i)` know accented
// letters. Keep constants in function-local statics so each compiles once.
class Pattern {
public:
    explicit Pattern(const QString& pattern, QRegularExpression::PatternOptions extra = {});

    bool isValid() const { return m_regex.isValid(); }
    QRegularExpressionMatch firstMatch(const QString& text, qsizetype from = 0) const;
    QList<QRegularExpressionMatch> allMatches(const QString& text) const;
    // The whole match of each occurrence, in order.
    QStringList matchedTexts(const QString& text) const;
    // Anchored at both ends; a final line break is not skipped as `$` would.
    bool matchesWhole(const QString& text) const;
    static QString escaped(const QString& literal);
    const QRegularExpression& regex() const { return m_regex; }

private:
    QRegularExpression m_regex;
    QRegularExpression m_whole;
};

} // namespace TextKit
