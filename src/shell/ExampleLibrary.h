#pragma once

#include "core/LibraryData.h"

// The fixed demonstration library of the example window, dated from the day that holds `today`.
namespace ExampleLibrary {
// Dates are starts of days in the local time zone; only the wishes' creation reads the clock.
LibraryData data(Instant today);
} // namespace ExampleLibrary
