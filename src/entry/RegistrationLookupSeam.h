#pragma once

#include "core/RegistrationLookupRdap.h"

#include <QString>
#include <memory>

// How the entry forms look a name up: a job that answers once, later, on the main thread. Tests install
// a scripted one.
class RegistrationLookupSeam {
public:
    using Outcome = RegistrationLookup::Outcome;
    using Callback = RegistrationLookup::Callback;

    // One running lookup. Cancelling it, or destroying it, means its answer is never delivered; the
    // owner may destroy it from inside its own answer.
    class Job {
    public:
        virtual ~Job() = default;
        virtual void cancel() = 0;
    };

    virtual ~RegistrationLookupSeam() = default;

    // Looks up the text as typed (it is normalised inside). `done` never runs before this returns.
    virtual std::unique_ptr<Job> start(const QString& text, Callback done) = 0;

    // The installed seam, else the one over the shared RDAP service.
    static RegistrationLookupSeam& instance();
    // nullptr puts the product's back; the caller keeps ownership.
    static void install(RegistrationLookupSeam* seam);
};

// The product's lookup: RegistrationLookup::Service and its Handle.
class RdapLookupSeam : public RegistrationLookupSeam {
public:
    explicit RdapLookupSeam(RegistrationLookup::Service& service = RegistrationLookup::Service::shared())
        : m_service(service)
    {
    }

    std::unique_ptr<Job> start(const QString& text, Callback done) override;

private:
    RegistrationLookup::Service& m_service;
};
