#pragma once

#include "brief/BriefInsight.h"
#include "core/Calendar.h"
#include "core/LibraryData.h"

#include <QList>
#include <QStringList>
#include <memory>

// The written brief of a library as of one moment: short facts, at most four insights, the application's
// own readings and the evidence lines the summary may cite. It depends on its arguments alone (parts taken
// over from an earlier brief are the same as worked out again); dates are written in the zone of the calendar
// given.
struct PortfolioBrief {
    // What one brief leaves to the next: the parts whose inputs are unchanged (the payments' costs, the
    // quotes and wishes) are taken over instead of worked out again, with the same results. The lists are
    // recognised by being shared with the ones kept, which copy-on-write leaves unchanged. One thread.
    class Reuse {
    public:
        Reuse();
        ~Reuse();
        Reuse(const Reuse&) = delete;
        Reuse& operator=(const Reuse&) = delete;

    private:
        friend struct PortfolioBrief;
        struct Parts;
        std::unique_ptr<Parts> m_parts;
    };

    PortfolioBrief(const LibraryData& data, Instant today, const Calendar& calendar, Reuse* reuse = nullptr);

    QList<BriefInsight> insights;
    QStringList facts;
    QString priorityReading;
    QString costReading;
    QString interestReading;
    QStringList evidence;
    // The domains expiring on or after the reference day, nearest first, with their estimated annual cost.
    QList<OwnedDomain> upcoming;
    qint64 domainCount = 0;
    qint64 providerCount = 0;
};
