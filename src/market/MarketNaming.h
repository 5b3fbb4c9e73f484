#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// How the name ideas are made: images and moods, what the project offers, or new words.
enum class NamingStyle { evocative, descriptive, invented };

namespace NamingStyles {
const QList<NamingStyle>& allCases();
// "evocative", "descriptive", "invented": the identifiers.
QString rawValue(NamingStyle style);
// Exactly one of the three raw values.
std::optional<NamingStyle> fromRawValue(const QString& raw);
// "Evocativo", "Descritivo", "Inventado": the style picker and the model's prompt.
QString label(NamingStyle style);
} // namespace NamingStyles

// A request for names: the project's description, the style and the largest number of letters.
struct NamingBrief {
    QString text;
    NamingStyle style = NamingStyle::evocative;
    int maxLength = 12;

    friend bool operator==(const NamingBrief&, const NamingBrief&) = default;
};

// A proposed second-level label (letters a–z only) and the sentence telling what it was made from.
struct NamingIdea {
    QString label;
    QString reason;

    QString id() const { return label; }
    friend bool operator==(const NamingIdea&, const NamingIdea&) = default;
};

// The offline name generator: the same brief always gives the same ideas in the same order.
namespace MarketNaming {

// At most `limit` ideas with distinct labels, in the order found; empty for an unusable brief.
QList<NamingIdea> suggestions(const NamingBrief& brief, int limit);

// The distinct words of 2 to 48 letters a–z (folded, hyphens dropped, stop words left out) of the
// text's first 1,000 characters, in order of first occurrence.
QStringList keywords(const QString& text);

// 2 to min(maxLength, 63) bytes, each a lower-case letter a–z.
bool accepts(const QString& label, const NamingBrief& brief);

} // namespace MarketNaming
