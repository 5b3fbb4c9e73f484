#pragma once

#include "brief/BriefTarget.h"

#include <QString>

// One remark of the portfolio brief: what stands out, why, and the page that deals with it.
struct BriefInsight {
    // "overdue", "due-soon", "missing-dates", "annual-payment", "quote-conflict", "wish-prices",
    // "saved-names", "provider-share" or "next-due"; no id repeats within one brief.
    QString id;
    QString title;
    QString detail;
    // The name of a symbol in the application's resources.
    QString symbol;
    BriefTarget target;

    friend bool operator==(const BriefInsight& a, const BriefInsight& b) = default;
};
