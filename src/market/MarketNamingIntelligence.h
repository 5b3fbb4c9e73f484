#pragma once

#include "market/MarketNaming.h"
#include "platform/LanguageModel.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

// Name ideas proposed by the on-device model: one guided request from the naming brief, and only the
// proposals that pass the application's own checks, each with a reason the application writes.
namespace MarketNamingIntelligence {

// One suggestion as the model's answer holds it, before any check.
struct Proposal {
    QString label;
    QString inspiration;
    QStringList roots;

    friend bool operator==(const Proposal&, const Proposal&) = default;
};

// Why no model ideas came; the description is a finished Portuguese sentence.
class Failure : public std::exception {
public:
    enum class Kind { unavailable, emptyBrief, noMatchingIdeas, generationFailed };

    static Failure unavailable(const QString& reason) { return Failure(Kind::unavailable, reason); }
    static Failure emptyBrief();
    static Failure noMatchingIdeas();
    static Failure generationFailed();

    Kind kind() const { return m_kind; }
    QString errorDescription() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const Failure& a, const Failure& b)
    {
        return a.m_kind == b.m_kind && a.m_description == b.m_description;
    }

private:
    Failure(Kind kind, const QString& description)
        : m_kind(kind), m_description(description), m_utf8(description.toUtf8())
    {
    }

    Kind m_kind;
    QString m_description;
    QByteArray m_utf8;
};

using SuggestResult = std::variant<QList<NamingIdea>, Failure>;

// Asks the model for names for the brief. `done` runs once on the main thread with a non-empty list of
// ideas with distinct labels, in the model's order, or a failure; never once the task is cancelled or
// destroyed.
std::unique_ptr<ModelTask> suggest(const NamingBrief& brief, std::function<void(const SuggestResult&)> done);

// The proposals that pass the checks, in order; throws Failure::noMatchingIdeas when none does.
QList<NamingIdea> validatedIdeas(const QList<Proposal>& proposals, const NamingBrief& brief,
                                 const QStringList& keywords);

} // namespace MarketNamingIntelligence
