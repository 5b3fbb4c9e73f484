#pragma once

#include "brief/IntelligenceAvailability.h"
#include "brief/IntelligenceReading.h"
#include "brief/PortfolioIntelligenceError.h"
#include "platform/LanguageModel.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The one gate of every model feature, and the on-device summary of the portfolio's facts.
namespace LocalPortfolioIntelligence {

// Asks the process-wide model each time; callable from any thread.
IntelligenceAvailability availability();

using SummaryResult = std::variant<IntelligenceReading, PortfolioIntelligenceError>;

// Prepares the facts, checks availability, makes one model request and renders the checked answer.
// `done` runs once on the main thread with the reading or the error; never once the task is cancelled.
std::unique_ptr<ModelTask> summarize(const QStringList& facts, const std::optional<QString>& question,
                                     std::function<void(const SummaryResult&)> done);

} // namespace LocalPortfolioIntelligence
