// One libFuzzer program per target: the build names the target (KESTRIVANE_FUZZ_TARGET).

#include "FuzzTargets.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
const FuzzTargets::Target* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Some readers reach Qt services that want an application object, as they have in the program.
    static int appArgc = 1;
    static QCoreApplication app(appArgc, *argv);
    (void)argc;
    target = FuzzTargets::find(KESTRIVANE_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "fuzz: no target named %s\n", KESTRIVANE_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy, so that a read past the end lands outside the heap block the sanitizer guards.
    target->run(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
