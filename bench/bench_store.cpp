// Opening the library and one change, against the floor of reading and hashing the same file.
// Each size runs in a child process of its own so that its peak memory is its own.
#include "LibraryGenerator.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "core/LibraryValidation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// One payment a domain and one quote per ten domains.
LibraryData generate(int domains)
{
    return BenchLibrary::generate(domains, domains, (domains + 9) / 10, 0);
}

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts a new peak: the kernel's high-water mark drops to the memory in use now.
qint64 resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        std::abort();
    refs.close();
    return statusKiB("VmRSS:");
}

qint64 peakKiB()
{
    return statusKiB("VmHWM:");
}

template <typename F> double bestMs(int runs, F&& f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

int measure(const QString& path)
{
    const qint64 size = QFile(path).size();
    const int runs = 3;
    const double floorMs = bestMs(runs, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        if (digest.isEmpty())
            std::abort();
    });

    // One open and one change of a small library first, so that loading code and one-time tables is
    // not counted as the memory of the large one.
    {
        QTemporaryDir warm;
        const QString small = warm.path() + QStringLiteral("/Biblioteca.json");
        OwnedDomain extra = generate(1).domains.at(0);
        extra.name = QStringLiteral("aquecimento.com");
        LibraryStore(small, generate(10)).saveDomain(extra);
        LibraryStore store(small, LibraryData{});
        extra.notes = QStringLiteral("alterado");
        store.saveDomain(extra);
    }

    // Peak memory above what the process held before the store existed, for the open and then for one
    // change of the open store (its document included).
    const qint64 before = resetPeak();
    double openMemory = 0;
    double saveMemory = 0;
    {
        LibraryStore store(path, LibraryData{});
        if (store.loadIssue())
            std::abort();
        openMemory = double(peakKiB() - before) * 1024 / double(size);
        resetPeak();
        OwnedDomain d = store.data().domains.at(0);
        d.notes = QStringLiteral("alterado");
        store.saveDomain(d);
        saveMemory = double(peakKiB() - before) * 1024 / double(size);
    }

    const double openMs = bestMs(runs, [&] {
        LibraryStore store(path, LibraryData{});
        if (store.loadIssue())
            std::abort();
    });
    double saveMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        LibraryStore store(path, LibraryData{});
        OwnedDomain d = store.data().domains.at(i);
        d.notes = QStringLiteral("alterado %1").arg(i);
        QElapsedTimer timer;
        timer.start();
        store.saveDomain(d);
        saveMs = std::min(saveMs, timer.nsecsElapsed() / 1e6);
    }
    if (qEnvironmentVariableIsSet("BENCH_STORE_DETAIL")) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        LibraryData decoded;
        const double decodeMs = bestMs(1, [&] { decoded = LibraryJson::decode(bytes); });
        const double checkMs =
            bestMs(1, [&] { decoded = LibraryValidation::canonicalized(std::move(decoded)); });
        const double encodeMs = bestMs(1, [&] { bytes = LibraryJson::encode(decoded); });
        LibraryData copy = decoded;
        copy.domains[0].notes = QStringLiteral("x");
        const double equalMs = bestMs(1, [&] { (void)(copy == decoded); });
        std::printf("[decode %.1f ms, check %.1f ms, encode %.1f ms, compare %.1f ms] ", decodeMs, checkMs,
                    encodeMs, equalMs);
    }
    std::printf("%10.1f MiB %9.1f ms %9.1f ms (%4.2fx) %9.1f ms (%4.2fx) %7.2fx %7.2fx\n", size / 1048576.0,
                floorMs, openMs, openMs / floorMs, saveMs, saveMs / floorMs, openMemory, saveMemory);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == u"--measure")
        return measure(args.at(2));

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Biblioteca.json");
    std::printf("                 file size  read+SHA-256     open (ratio)      one saveDomain (ratio)  "
                "peak memory / file size: open, open + one saveDomain\n");
    std::fflush(stdout);
    for (int domains : {1'000, 10'000, 50'000, 100'000, 125'000}) {
        {
            const QByteArray bytes = LibraryJson::encode(generate(domains));
            if (bytes.size() > LibraryStore::applicationByteLimit)
                continue;
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                return 1;
        }
        std::printf("%7d domains: ", domains);
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
