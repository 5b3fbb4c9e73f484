#pragma once

#include "brief/IntelligenceReading.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The deterministic half of the on-device summary: the bounded facts the model is given, the focus of a
// question, and the checks every model sentence passes against the fact it cites before it is shown.
namespace PortfolioSummaryEvidence {

struct Observation {
    QString id; // "F1", "F2", … as the model was given the facts
    QString sentence;

    friend bool operator==(const Observation& a, const Observation& b) = default;
};

// At most 24 distinct facts with collapsed white space, each at most 450 UTF-8 bytes, 4,200 in all.
QStringList prepare(const QStringList& facts);
QString focus(const std::optional<QString>& question);
// The facts, or clauses of facts, that serve the focus.
QStringList relevant(const QStringList& facts, const QString& focus);
// The accepted sentences, else the cited facts; throws PortfolioIntelligenceError when no observation
// names a known fact.
IntelligenceReading render(const QList<Observation>& observations, const QStringList& facts);

// The checks themselves, on their own for tests.
bool valid(const QString& sentence, const QString& evidence);
// Both folded.
bool validClaim(const QString& claim, const QString& source);
// Role ("registro" or "renovacao") to amount without white space, of a folded text.
QMap<QString, QString> rolePrices(const QString& foldedText);

} // namespace PortfolioSummaryEvidence
