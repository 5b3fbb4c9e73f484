#pragma once

#include "platform/ModelSchema.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

// Why the on-device model cannot be used.
enum class ModelUnavailableReason { noModelOnSystem, deviceNotEligible, notEnabled, notReady, other };

struct ModelAvailability {
    std::optional<ModelUnavailableReason> unavailableReason; // nothing: available

    static ModelAvailability available() { return {}; }
    static ModelAvailability unavailable(ModelUnavailableReason reason) { return {reason}; }
    bool isAvailable() const { return !unavailableReason; }

    friend bool operator==(const ModelAvailability& a, const ModelAvailability& b) = default;
};

struct ModelOptions {
    bool greedy = true;                // greedy sampling; otherwise the model's own sampling
    std::optional<double> temperature; // with the model's own sampling
    int maximumResponseTokens = 0;

    static ModelOptions greedyWithin(int maximumTokens) { return {true, std::nullopt, maximumTokens}; }
    static ModelOptions withTemperature(double temperature, int maximumTokens)
    {
        return {false, temperature, maximumTokens};
    }

    friend bool operator==(const ModelOptions& a, const ModelOptions& b) = default;
};

// One structured request: a new session with these instructions, one prompt, one answer.
struct ModelRequest {
    QString instructions;
    QString prompt;
    ModelSchema schema;
    bool includeSchemaInPrompt = true;
    ModelOptions options;

    friend bool operator==(const ModelRequest& a, const ModelRequest& b) = default;
};

// Why a request gave no content. An answer outside its schema is a generationFailure.
enum class ModelFailure {
    assetsUnavailable,
    unsupportedLanguageOrLocale,
    rateLimited,
    concurrentRequests,
    generationFailure, // any other failure of the generation
    otherError,
};

using ModelResult = std::variant<ModelContent, ModelFailure>;

// The owner's handle of an asynchronous request, or of a feature's task built on one. Cancelling it, or
// destroying it, means nothing more is reported; a result is only ever reported on the main thread.
class ModelTask {
public:
    struct State;
    explicit ModelTask(std::shared_ptr<State> state);
    ~ModelTask();
    ModelTask(const ModelTask&) = delete;
    ModelTask& operator=(const ModelTask&) = delete;

    void cancel();
    bool isCancelled() const;
    bool isFinished() const; // its result was reported

private:
    std::shared_ptr<State> m_state;
};

// The reporting end of a task; copies share it, and every method may be called from any thread.
class ModelTaskCompletion {
public:
    // A new task: the owner keeps the first, the work reports through the second.
    static std::pair<std::unique_ptr<ModelTask>, ModelTaskCompletion> make();

    // Runs `report` on the main thread on a later turn of the event loop unless the task was cancelled by
    // then. Only the first call counts.
    void post(std::function<void()> report) const;
    bool isCancelled() const;
    // Runs once, on the thread that cancels, if the owner cancels before the result is reported.
    void onCancel(std::function<void()> hook) const;

private:
    explicit ModelTaskCompletion(std::shared_ptr<ModelTask::State> state) : m_state(std::move(state)) {}
    std::shared_ptr<ModelTask::State> m_state;
};

// What a model implementation answers through.
class ModelReply {
public:
    ModelReply(ModelTaskCompletion completion, ModelSchema schema,
               std::function<void(const ModelResult&)> done);

    // Content that the request's schema refuses is reported as a generationFailure. Only the first call
    // counts.
    void finish(const ModelResult& result) const;
    bool isCancelled() const { return m_completion.isCancelled(); }
    void onCancel(std::function<void()> hook) const { m_completion.onCancel(std::move(hook)); }

private:
    ModelTaskCompletion m_completion;
    ModelSchema m_schema;
    std::shared_ptr<const std::function<void(const ModelResult&)>> m_done;
};

// The on-device language model. Every answer is held to its request's schema before a caller sees it.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    virtual ModelAvailability availability() const = 0;
    virtual bool supportsPortuguese() const = 0; // the pt_BR locale

    // `done` runs once on the main thread with content that `request.schema` accepts, or a failure;
    // never after the task was cancelled or destroyed.
    std::unique_ptr<ModelTask> respond(const ModelRequest& request,
                                       std::function<void(const ModelResult&)> done);

    // The process-wide model: the one installed last, or the product's when none was.
    static std::shared_ptr<LanguageModel> current();
    // Installs `model` for the whole process; nullptr brings back the product's.
    static void install(std::shared_ptr<LanguageModel> model);

protected:
    virtual void start(const ModelRequest& request, const ModelReply& reply) = 0;
};
