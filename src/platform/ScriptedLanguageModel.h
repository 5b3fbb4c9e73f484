#pragma once

#include "platform/LanguageModel.h"

#include <QList>
#include <QMutex>

// A model for tests: scripted availability and locale support, and per request the next scripted
// answer, reported at once (on the next turn of the event loop) or when released. Records every request.
class ScriptedLanguageModel final : public LanguageModel {
public:
    enum class Delivery { atOnce, held };

    ModelAvailability availability() const override;
    bool supportsPortuguese() const override;
    void setAvailability(ModelAvailability availability);
    void setSupportsPortuguese(bool supports);

    // Answers for the coming requests, in order; a request with no answer left fails with otherError.
    void answer(const ModelContent& content, Delivery delivery = Delivery::atOnce);
    void answer(const QByteArray& json, Delivery delivery = Delivery::atOnce); // JSON text as content
    void fail(ModelFailure failure, Delivery delivery = Delivery::atOnce);

    // Reports the oldest held answer; false when none is held.
    bool releaseNext();
    int heldCount() const;

    QList<ModelRequest> requests() const;
    int availabilityCalls() const;

protected:
    void start(const ModelRequest& request, const ModelReply& reply) override;

private:
    struct Scripted {
        ModelResult result;
        Delivery delivery;
    };
    struct Held {
        ModelResult result;
        ModelReply reply;
    };

    mutable QMutex m_mutex;
    ModelAvailability m_availability;
    bool m_supportsPortuguese = true;
    mutable int m_availabilityCalls = 0;
    QList<Scripted> m_script;
    QList<Held> m_held;
    QList<ModelRequest> m_requests;
};
