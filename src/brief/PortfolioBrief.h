#pragma once

#include "brief/BriefInsight.h"
#include "core/Calendar.h"
#include "core/LibraryData.h"

#include <QList>
#include <QStringList>

// The written brief of a library as of one moment: short facts, at most four insights, the application's
// own readings and the evidence lines the summary may cite. Computed afresh from its arguments each time;
// dates are written in the zone of the calendar given.
struct PortfolioBrief {
    PortfolioBrief(const LibraryData& data, Instant today, const Calendar& calendar);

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
