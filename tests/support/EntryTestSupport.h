#pragma once

#include "FixedClock.h"
#include "ScriptedLookupSeam.h"
#include "TempLibrary.h"
#include "WidgetLookup.h"

#include <memory>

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

// The entry tests' fixture, made afresh for each test function: start() from init(), finish() from cleanup().
// `store` and `lookup` are the fixture's while it lives.
class EntryTestCase {
protected:
    void start(Instant now)
    {
        fixture = std::make_unique<EntryTestFixture>(now);
        store = &fixture->store;
        lookup = &fixture->lookup;
    }
    void finish()
    {
        fixture.reset();
        store = nullptr;
        lookup = nullptr;
    }

    std::unique_ptr<EntryTestFixture> fixture;
    LibraryStore* store = nullptr;
    ScriptedLookupSeam* lookup = nullptr;
};
