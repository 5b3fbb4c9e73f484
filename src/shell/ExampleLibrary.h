#pragma once

#include "core/Calendar.h"
#include "core/LibraryData.h"

// The fixed demonstration library of the example window, dated from the day that holds `today`.
namespace ExampleLibrary {
// Dates are starts of days in the calendar; only the wishes' creation reads the clock.
LibraryData data(Instant today, const Calendar& calendar = Calendar::current());
} // namespace ExampleLibrary
