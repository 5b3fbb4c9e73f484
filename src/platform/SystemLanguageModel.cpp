/*
 * Reports no model on the system and fails every started request with assetsUnavailable, ignoring
 * the request.
 */
#include "platform/SystemLanguageModel.h"

ModelAvailability SystemLanguageModel::availability() const
{
    return ModelAvailability::unavailable(ModelUnavailableReason::noModelOnSystem);
}

void SystemLanguageModel::start(const ModelRequest&, const ModelReply& reply)
{
    reply.finish(ModelFailure::assetsUnavailable);
}
