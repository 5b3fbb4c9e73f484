/*
 * Plays back a queue of scripted results for a test model, all state guarded by one mutex. answer
 * and fail append entries to the script; start records each request, takes the oldest entry and
 * either finishes the reply at once or parks it with its result until releaseNext reports it,
 * oldest first. The lock is always dropped before a reply is finished, so a reply that calls back
 * into this model does not block on the non-recursive mutex.
 */
#include "platform/ScriptedLanguageModel.h"

#include <QMutexLocker>

ModelAvailability ScriptedLanguageModel::availability() const
{
    QMutexLocker lock(&m_mutex);
    // availability() is const, so the counter is mutable; tests read it through
    // availabilityCalls().
    ++m_availabilityCalls;
    return m_availability;
}

bool ScriptedLanguageModel::supportsPortuguese() const
{
    QMutexLocker lock(&m_mutex);
    return m_supportsPortuguese;
}

void ScriptedLanguageModel::setAvailability(ModelAvailability availability)
{
    QMutexLocker lock(&m_mutex);
    m_availability = availability;
}

void ScriptedLanguageModel::setSupportsPortuguese(bool supports)
{
    QMutexLocker lock(&m_mutex);
    m_supportsPortuguese = supports;
}

void ScriptedLanguageModel::answer(const ModelContent& content, Delivery delivery)
{
    QMutexLocker lock(&m_mutex);
    m_script.append({content, delivery});
}

void ScriptedLanguageModel::answer(const QByteArray& json, Delivery delivery)
{
    const std::optional<ModelContent> content = ModelContent::fromJson(json);
    // Unparsable text stops a debug build here; where asserts are compiled out, a null content is
    // queued instead, so later answers keep their order.
    Q_ASSERT_X(content, "ScriptedLanguageModel::answer", "scripted JSON must parse");
    answer(content.value_or(ModelContent()), delivery);
}

void ScriptedLanguageModel::fail(ModelFailure failure, Delivery delivery)
{
    QMutexLocker lock(&m_mutex);
    m_script.append({failure, delivery});
}

bool ScriptedLanguageModel::releaseNext()
{
    QMutexLocker lock(&m_mutex);
    if (m_held.isEmpty())
        return false;
    const Held held = m_held.takeFirst();
    // Unlocked before finishing, as the reply may script or release further answers.
    lock.unlock();
    held.reply.finish(held.result);
    return true;
}

int ScriptedLanguageModel::heldCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_held.size());
}

QList<ModelRequest> ScriptedLanguageModel::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int ScriptedLanguageModel::availabilityCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_availabilityCalls;
}

void ScriptedLanguageModel::start(const ModelRequest& request, const ModelReply& reply)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    // An exhausted script gives otherError, reported at once.
    const Scripted next =
        m_script.isEmpty() ? Scripted{ModelFailure::otherError, Delivery::atOnce} : m_script.takeFirst();
    if (next.delivery == Delivery::held) {
        // The result is fixed now, so answers scripted later never change what this held reply
        // gets.
        m_held.append({next.result, reply});
        return;
    }
    lock.unlock();
    reply.finish(next.result);
}
