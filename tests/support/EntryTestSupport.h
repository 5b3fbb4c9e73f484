#pragma once

#include "FixedClock.h"
#include "ScriptedLookupSeam.h"
#include "TempLibrary.h"
#include "WidgetLookup.h"

// What every entry form test starts from: a fixed clock in São Paulo's calendar, an empty library in a
// temporary folder and a scripted lookup installed for the forms.
struct EntryTestFixture : TempLibrary {
    explicit EntryTestFixture(Instant now) : clock(now) {}
    EntryTestFixture(const EntryTestFixture&) = delete;
    EntryTestFixture& operator=(const EntryTestFixture&) = delete;

    ScriptedLookupSeam lookup;
    // Last: fixed once the library is open, released before it closes.
    FixedClock clock;
};
