// The fuzz corpus replayed: every seed of every target read once, unmutated, so that the test suite keeps
// the corpus (tests/fuzz/corpus/<target>/, crash inputs kept as regression cases included) and the
// fixtures passing without the engine. The fuzzing itself is libFuzzer's, one program per target
// (`make fuzz`).
//
// fuzz_parsers --replay [--target NAME]... [--corpus DIR]... [--library DIR]... [--registration DIR]...
//              [--catalogs DIR]... [--offer-pages DIR]...

#include "FuzzTargets.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Defined only when the sanitizer interface header exists; it gates the death callback in main, so
// a build without sanitizers neither needs nor calls that interface.
#define FUZZ_HAS_SANITIZER 1
#endif
#endif

namespace {

// Seconds one input may take before SIGALRM ends the replay as a hang; the alarm is armed just
// before each input and disarmed after it, so time spent between inputs never counts.
constexpr unsigned hangSeconds = 20;
// Where the input being read came from, named when it fails; kept as plain bytes for the signal handlers.
char currentOrigin[4096] = "";

// Uses only write on descriptor 2 and strlen on a fixed buffer, never Qt or stdio, so the alarm
// handler, the terminate handler, the failure hook and the sanitizer death callback can all call
// it. The write results are ignored; n exists only to keep unused-result warnings quiet.
void nameOrigin()
{
    static const char before[] = "\nfuzz: the failing input is ";
    [[maybe_unused]] auto n = write(2, before, sizeof before - 1);
    n = write(2, currentOrigin, strlen(currentOrigin));
    n = write(2, "\n", 1);
}

// Leaves through std::_Exit with status 2, which skips atexit handlers and static destructors,
// neither of which may run inside a signal handler.
void onAlarm(int)
{
    static const char text[] = "\nfuzz: input took too long (hang)\n";
    [[maybe_unused]] auto n = write(2, text, sizeof text - 1);
    nameOrigin();
    std::_Exit(2);
}

// An unreadable path gives an empty array, so that input still reaches the target, as empty input,
// instead of being skipped.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A root that is a file is taken as is, whatever the patterns; a directory is walked recursively
// and its matches are sorted, so the replay order stays the same from run to run while roots keep
// their command-line order. An empty pattern list takes every file, and a missing directory adds
// nothing.
QStringList filesUnder(const QStringList& roots, const QStringList& patterns)
{
    QStringList found;
    for (const QString& root : roots) {
        if (QFileInfo(root).isFile()) {
            found << root;
            continue;
        }
        QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories);
        QStringList here;
        while (it.hasNext())
            here << it.next();
        here.sort();
        found << here;
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList only;
    QHash<QString, QStringList> roots;
    bool replay = false;
    const QStringList args = app.arguments().mid(1);
    const QStringList rootFlags = {"--corpus", "--library", "--registration", "--catalogs", "--offer-pages"};
    bool understood = true;
    // Every flag except --replay needs a value. A value flag given last, or any unknown argument,
    // ends parsing; for example "--replay --target" stops at "--target" because nothing follows
    // it.
    for (qsizetype i = 0; i < args.size() && understood; ++i) {
        if (args[i] == "--replay") {
            replay = true;
        } else if (i + 1 == args.size()) {
            understood = false;
        } else if (args[i] == "--target") {
            only << args[++i];
        } else if (rootFlags.contains(args[i])) {
            roots[args[i]] << args[i + 1];
            ++i;
        } else {
            understood = false;
        }
    }
    if (!replay || !understood) {
        std::fprintf(stderr, "usage: fuzz_parsers --replay [--target NAME]... [--corpus DIR]... "
                             "[--library DIR]... [--registration DIR]... [--catalogs DIR]... "
                             "[--offer-pages DIR]...\n");
        // 64 is the conventional usage-error exit status.
        return 64;
    }
    // All handlers are installed before any target runs, so every way an input can fail (hang,
    // broken invariant, uncaught exception, sanitizer report) names the file in currentOrigin.
    std::signal(SIGALRM, onAlarm);
    FuzzTargets::setFailureHook([](const char*) { nameOrigin(); });
    std::set_terminate([] {
        static const char text[] = "\nfuzz: uncaught exception\n";
        [[maybe_unused]] auto n = write(2, text, sizeof text - 1);
        nameOrigin();
        std::abort();
    });
#ifdef FUZZ_HAS_SANITIZER
    __sanitizer_set_death_callback(nameOrigin);
#endif

    // The fixtures each reader takes, beside its own corpus folder.
    QHash<QString, QStringList> fixtures;
    const QStringList libraries = filesUnder(roots["--library"], {"*.json"});
    fixtures["library"] = fixtures["backup"] = libraries;
    for (const QString& path : filesUnder(roots["--registration"], {"*.json", "*.empty"}))
        fixtures[readFile(path).contains("\"services\"") ? "bootstrap" : "rdap"] << path;
    fixtures["offerPage"] = filesUnder(roots["--offer-pages"], {"*.html"});
    const QStringList catalogs = roots["--catalogs"];
    // All three readers get every JSON catalog, not only their own provider's.
    fixtures["porkbun"] = fixtures["ovhcloud"] = fixtures["registroBR"] = filesUnder(catalogs, {"*.json"});
    fixtures["googlePage"] = filesUnder(catalogs, {"*.html"});
    fixtures["route53Text"] = filesUnder(catalogs, {"*.txt"});
    fixtures["route53Pdf"] = filesUnder(catalogs, {"*.pdf"});

    for (const FuzzTargets::Target& target : FuzzTargets::all()) {
        const QString name = QString::fromLatin1(target.name);
        if (!only.isEmpty() && !only.contains(name))
            continue;
        // Each --corpus root contributes its subfolder named after the target; the empty pattern
        // list takes every file in it.
        const QStringList corpus = filesUnder(
            [&] {
                QStringList dirs;
                for (const QString& root : roots["--corpus"])
                    dirs << root + '/' + name;
                return dirs;
            }(),
            {});
        // Fixtures come before corpus seeds; value() gives an empty list for a target without
        // fixtures.
        const QStringList inputs = fixtures.value(name) + corpus;
        for (const QString& path : inputs) {
            // The path is copied into the fixed buffer before the read so the handlers can name
            // it; snprintf cuts paths longer than 4095 bytes.
            std::snprintf(currentOrigin, sizeof currentOrigin, "%s", QFile::encodeName(path).constData());
            const QByteArray input = readFile(path);
            alarm(hangSeconds);
            try {
                target.run(input);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "\nfuzz: %s: unexpected exception: %s\n", target.name, e.what());
                nameOrigin();
                return 1;
            }
            alarm(0);
        }
        // The first count includes the fixtures; the second is the corpus part alone.
        std::printf("fuzz: %-16s %6lld inputs replayed (%lld from the corpus)\n", target.name,
                    static_cast<long long>(inputs.size()), static_cast<long long>(corpus.size()));
    }
    std::fflush(stdout);
    return 0;
}
