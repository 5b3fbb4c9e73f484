/*
 * Implements cancellable model tasks: an owner's ModelTask and the work's ModelTaskCompletion
 * share one mutex-guarded State, so a result posted from any thread reaches the main event loop
 * only if nobody cancelled first. ModelReply wraps a completion, checks content against the
 * request's schema and reports it; LanguageModel::respond wires the three together before handing
 * the reply to start(). The process-wide model lives in a static slot guarded by its own mutex.
 */
#include "platform/LanguageModel.h"

#include "platform/SystemLanguageModel.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

struct ModelTask::State {
    QMutex mutex;
    bool cancelled = false;
    bool finished = false;
    bool reported = false;
    std::function<void()> cancelHook;
};

ModelTask::ModelTask(std::shared_ptr<State> state) : m_state(std::move(state)) {}

ModelTask::~ModelTask()
{
    // Destroying the handle cancels, so a report still queued finds the task cancelled and is
    // dropped.
    cancel();
}

void ModelTask::cancel()
{
    std::function<void()> hook;
    {
        QMutexLocker lock(&m_state->mutex);
        // Once the result is reported, cancelling changes nothing and the hook is not run;
        // cancelling twice runs the hook at most once.
        if (m_state->cancelled || m_state->reported)
            return;
        m_state->cancelled = true;
        hook = std::move(m_state->cancelHook);
        m_state->cancelHook = nullptr;
    }
    // The hook runs outside the lock, so it may call back into this task without blocking on the
    // mutex.
    if (hook)
        hook();
}

bool ModelTask::isCancelled() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->cancelled;
}

bool ModelTask::isFinished() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->reported;
}

std::pair<std::unique_ptr<ModelTask>, ModelTaskCompletion> ModelTaskCompletion::make()
{
    auto state = std::make_shared<ModelTask::State>();
    return {std::make_unique<ModelTask>(state), ModelTaskCompletion(state)};
}

void ModelTaskCompletion::post(std::function<void()> report) const
{
    {
        QMutexLocker lock(&m_state->mutex);
        // `finished` marks that a report is on its way; a cancel that comes after this but before
        // the queued report runs still wins, since the queued lambda checks `cancelled` again.
        if (m_state->cancelled || m_state->finished)
            return;
        m_state->finished = true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no main loop to report on, and the result is dropped.
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [state = m_state, report = std::move(report)] {
            std::function<void()> hook; // no longer needed; dropped outside the lock
            {
                QMutexLocker lock(&state->mutex);
                if (state->cancelled)
                    return;
                state->reported = true;
                hook = std::move(state->cancelHook);
                state->cancelHook = nullptr;
            }
            report();
        },
        Qt::QueuedConnection);
}

bool ModelTaskCompletion::isCancelled() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->cancelled;
}

void ModelTaskCompletion::onCancel(std::function<void()> hook) const
{
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->reported)
            return;
        if (!m_state->cancelled) {
            m_state->cancelHook = std::move(hook);
            return;
        }
    }
    // Already cancelled: the hook runs at once on the calling thread instead of being stored. A
    // second hook stored before cancelling replaces the first.
    hook();
}

ModelReply::ModelReply(ModelTaskCompletion completion, ModelSchema schema,
                       std::function<void(const ModelResult&)> done)
    : m_completion(std::move(completion)), m_schema(std::move(schema)),
      m_done(std::make_shared<const std::function<void(const ModelResult&)>>(std::move(done)))
{
}

void ModelReply::finish(const ModelResult& result) const
{
    // The model is held to its schema here, so no caller ever reads an answer of another shape.
    ModelResult checked = result;
    if (const auto* content = std::get_if<ModelContent>(&result); content && !m_schema.accepts(*content))
        checked = ModelFailure::generationFailure;
    m_completion.post([done = m_done, checked] {
        if (*done)
            (*done)(checked);
    });
}

std::unique_ptr<ModelTask> LanguageModel::respond(const ModelRequest& request,
                                                  std::function<void(const ModelResult&)> done)
{
    auto [task, completion] = ModelTaskCompletion::make();
    start(request, ModelReply(std::move(completion), request.schema, std::move(done)));
    return std::move(task);
}

namespace {

QMutex& installedMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<LanguageModel>& installedModel()
{
    static std::shared_ptr<LanguageModel> model;
    return model;
}

} // namespace

std::shared_ptr<LanguageModel> LanguageModel::current()
{
    QMutexLocker lock(&installedMutex());
    std::shared_ptr<LanguageModel>& model = installedModel();
    if (!model)
        model = std::make_shared<SystemLanguageModel>();
    return model;
}

void LanguageModel::install(std::shared_ptr<LanguageModel> model)
{
    QMutexLocker lock(&installedMutex());
    installedModel() = std::move(model);
}
