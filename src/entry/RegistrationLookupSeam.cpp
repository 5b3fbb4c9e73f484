/*
 * Picks which lookup the entry forms use: a seam set through install, otherwise one RdapLookupSeam
 * made on first use. Each started lookup is wrapped in a job whose cancel goes straight to the
 * service's handle.
 */
#include "entry/RegistrationLookupSeam.h"

namespace {

RegistrationLookupSeam*& installed()
{
    // A function-local static starts as null before any install call, whatever order static
    // objects are initialised in.
    static RegistrationLookupSeam* seam = nullptr;
    return seam;
}

class RdapJob : public RegistrationLookupSeam::Job {
public:
    explicit RdapJob(RegistrationLookup::Handle handle) : m_handle(std::move(handle)) {}
    void cancel() override { m_handle.cancel(); }

private:
    RegistrationLookup::Handle m_handle;
};

} // namespace

RegistrationLookupSeam& RegistrationLookupSeam::instance()
{
    if (RegistrationLookupSeam* seam = installed())
        return *seam;
    // Made only when no seam is installed, and then kept for the program's life.
    static RdapLookupSeam product;
    return product;
}

void RegistrationLookupSeam::install(RegistrationLookupSeam* seam)
{
    installed() = seam;
}

std::unique_ptr<RegistrationLookupSeam::Job> RdapLookupSeam::start(const QString& text, Callback done)
{
    return std::make_unique<RdapJob>(m_service.lookup(text, std::move(done)));
}
