#pragma once

#include "entry/RegistrationLookupSeam.h"

#include <QList>
#include <QStringList>
#include <memory>

// Holds every lookup until the test answers it; records the texts asked and the cancellations.
class ScriptedLookupSeam : public RegistrationLookupSeam {
public:
    ScriptedLookupSeam();
    ~ScriptedLookupSeam() override;

    std::unique_ptr<Job> start(const QString& text, Callback done) override;

    // Every text asked, in order.
    const QStringList& asked() const { return m_asked; }
    // The texts whose jobs were cancelled or dropped before an answer, in order.
    const QStringList& cancelled() const { return m_cancelled; }
    // Lookups still waiting for an answer.
    int pendingCount() const;
    QStringList pending() const;

    // Answers the oldest waiting lookup of that text (the oldest of all when the text is empty); false
    // when none waits.
    bool answer(const Outcome& outcome, const QString& text = {});
    bool answer(const RegistrationResult& result, const QString& text = {})
    {
        return answer(Outcome(result), text);
    }
    bool fail(RegistrationError::Kind kind, const QString& text = {})
    {
        return answer(Outcome(RegistrationError(kind)), text);
    }

    // A registered answer for `name`.
    static RegistrationResult registered(const QString& name, std::optional<QString> registrar = std::nullopt,
                                         std::optional<Instant> expiration = std::nullopt,
                                         const QStringList& nameservers = {});

private:
    struct Request;
    friend class ScriptedJob;
    void dropped(Request* request);

    QStringList m_asked;
    QStringList m_cancelled;
    QList<std::shared_ptr<Request>> m_requests;
};
