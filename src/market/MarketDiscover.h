#pragma once

#include "core/LibraryData.h"
#include "market/MarketNaming.h"
#include "market/MarketSearchSession.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class LibraryStore;

// What the discovery page and its candidate cards show, worked out from the market session and the
// published library without any widget.
namespace MarketDiscover {

// An example of the naming form: its button label and the description it puts into the field.
struct NamingExample {
    QString label;
    QString description;
};
// "Café de bairro", "Estúdio de design" and "App de finanças", in that order.
const QList<NamingExample>& examples();

// Shown only while the description holds no character at all; blanks count as text.
bool showsExamples(const NamingBrief& brief);
// "Gerar nomes" needs a description that is not blank and a model that is not still working.
bool canGenerate(const NamingBrief& brief, bool generatingWithModel);

// The model's ideas when there are some and they were chosen or are the only ones; else the local ones.
const QList<NamingIdea>& shownIdeas(const QList<NamingIdea>& local, const QList<NamingIdea>& model,
                                    bool showModelIdeas);
// The idea's label, ".", the extension.
QString ideaName(const QString& label, const QString& tld);

// The row naming where the ideas came from: a switch when both sources have ideas, a caption when one has.
struct SourceRow {
    enum class Kind { none, caption, choice };
    Kind kind = Kind::none;
    QString caption;
    QString localSegment; // "Por palavras (6)"
    QString modelSegment; // "Modelo local (4)"
};
SourceRow sourceRow(qsizetype localCount, qsizetype modelCount);

// Which rows of the idea results are present, below the header.
struct IdeaResults {
    bool progress = false;     // the model is still working
    bool emptyMessage = false; // no ideas from either source and nothing more coming
    bool rdapNote = false;     // some ideas to check
};
IdeaResults ideaResults(qsizetype localCount, qsizetype modelCount, bool generatingWithModel);

// The registration row of a card, by the session's state for its name.
struct RegistrationRow {
    enum class Kind { check, status, failed };
    enum class Tone { secondary, available };
    Kind kind = Kind::check;
    QString text;   // the button's or the label's text
    QString symbol; // the label's or the button's icon
    Tone tone = Tone::secondary;
    QString actionText; // the button of `check` and `failed`
    QString actionAccessibleName;
};
RegistrationRow registrationRow(const QString& name, const std::optional<CandidateRegistration>& state);

// The price summary of a name from the newest offers of its extension, reference quotes included:
// "Conferir tarifas divergentes", "Ver cotações", "Ver preços por moeda" or "A partir de " and the
// lowest first-year price. Never empty.
QString registrationPrice(const QString& name, const LibraryData& library);
// The summaries of many names, each extension worked out once.
QHash<QString, QString> registrationPrices(const QStringList& names, const LibraryData& library);

// The extensions of every stored quote, whatever its origin.
QSet<QString> quoteExtensions(const LibraryData& library);
// Whether a wish holds exactly this name, character for character.
bool isSaved(const QString& name, const LibraryData& library);
// The wish a card saves: a fresh id, the name, the reason (or nothing) as its note, the given moment.
WishItem wish(const QString& name, const std::optional<QString>& reason, Instant now);
// A card's wishlist button: saves the wish; the failure's sentence when the store refuses it.
std::optional<QString> saveWish(LibraryStore& store, const QString& name,
                                const std::optional<QString>& reason, Instant now);
// A card's comparison button, by what the card showed when pressed: removes the name, or adds it with the
// extensions of the stored quotes; the sentence of a name that cannot be compared. Adding a name whose
// canonical form is already there changes nothing and is no failure.
std::optional<QString> toggleComparison(MarketSearchSession& session, const LibraryData& library,
                                        const QString& name, bool wasInComparison);
// The label before the first dot, which "Buscar outras extensões" searches; only for idea cards.
std::optional<QString> otherExtensionsTerm(const QString& name, const std::optional<QString>& reason);
// "1 na comparação".
QString comparisonCount(qsizetype count);

} // namespace MarketDiscover
