#pragma once

#include "FixedClock.h"
#include "ScriptedLookupSeam.h"
#include "WidgetLookup.h"
#include "core/LibraryStore.h"

#include <QTemporaryDir>

// What every entry form test starts from: a fixed clock in São Paulo's calendar, an empty library in a
// temporary folder and a scripted lookup installed for the forms.
struct EntryTestFixture {
    explicit EntryTestFixture(Instant now) : clock(now) {}
    EntryTestFixture(const EntryTestFixture&) = delete;
    EntryTestFixture& operator=(const EntryTestFixture&) = delete;

    QString libraryPath() const { return dir.filePath(QStringLiteral("Biblioteca.json")); }

    QTemporaryDir dir;
    LibraryStore store{dir.filePath(QStringLiteral("Biblioteca.json")), LibraryData()};
    ScriptedLookupSeam lookup;
    // Last: fixed once the library is open, released before it closes.
    FixedClock clock;
};
