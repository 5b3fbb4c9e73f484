#pragma once

// Stand-in for the renewal period of the finance rules until they are merged.
enum class RenewalPeriod { all, overdue, next30, next90, nextYear, unknown };
