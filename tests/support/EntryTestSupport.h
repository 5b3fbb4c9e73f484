#pragma once

#include "FixedClock.h"
#include "ScriptedLookupSeam.h"
#include "TempLibrary.h"
#include "WidgetLookup.h"

#include <QTest>
#include <initializer_list>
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

// A table of the keys that save a form, Ctrl+Return and keypad Ctrl+Enter, in each of its `fields` (object
// names); pressSaveKey() presses the row's key in the row's field of `form`.
inline void addSaveKeyRows(std::initializer_list<const char*> fields)
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* field : fields) {
        QTest::addRow("%s, Ctrl+Return", field) << field << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::addRow("%s, keypad Ctrl+Enter", field)
            << field << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    }
}

inline void pressSaveKey(QWidget* form)
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto* widget = child<QWidget>(form, field.toLatin1().constData());
    widget->setFocus(Qt::TabFocusReason);
    QVERIFY2(widget->hasFocus(), qPrintable(field));
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}
