#pragma once

#include "platform/LanguageModel.h"

// The product's model: this system has no on-device language model, so every feature takes its
// no-model path. A request made anyway fails as if the model's assets were missing.
class SystemLanguageModel final : public LanguageModel {
public:
    ModelAvailability availability() const override;
    bool supportsPortuguese() const override { return false; }

protected:
    void start(const ModelRequest& request, const ModelReply& reply) override;
};
