#pragma once

#include <QByteArray>
#include <QList>

// The fuzz targets: each hands one input to one reader of outside input. A reader may refuse an input
// only with its own error types; anything else (a crash, a sanitizer report, another exception, a broken
// round trip) is a failure. The same targets run under libFuzzer (one program per target) and in the
// test suite's replay of the corpus.
namespace FuzzTargets {

struct Target {
    const char* name;
    void (*run)(const QByteArray& input);
};

// In a fixed order; names are also the corpus, dictionary and crash folder names.
const QList<Target>& all();
const Target* find(const QByteArray& name);

// Reports a broken invariant of the target being run and aborts, so that the engine keeps the input.
[[noreturn]] void fail(const char* what);
// Called by fail before it aborts; the replay names the failing file there.
void setFailureHook(void (*hook)(const char* what));

} // namespace FuzzTargets
