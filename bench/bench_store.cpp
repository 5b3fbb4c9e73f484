// Opening the library and one change, against the honest floors measured in the same run: reading and
// hashing the same file, and that plus writing and flushing it. Each size runs in a child process of
// its own so that its peak memory is its own.
#include "LibraryGenerator.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "core/LibraryValidation.h"
#include "core/Sha256.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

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

// The honest floor of an open: the file read in slices through one small buffer and hashed with
// OpenSSL's SHA-256, nothing allocated per byte.
void readAndHash(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    static char buffer[256 * 1024];
    Sha256 hash;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        hash.add(buffer, size_t(n));
    ::close(fd);
    (void)hash.finish();
}

// The honest floor of a change adds writing the same bytes to a new file in the same folder and
// flushing the file and the folder.
void writeAndFlush(const QString& path, const QByteArray& bytes)
{
    const QString copy = path + QStringLiteral(".floor");
    const int fd =
        ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
        std::abort();
    ::close(dir);
}

int measure(const QString& path)
{
    const qint64 size = QFile(path).size();

    // Whole-process peak memory, first of all so that nothing before it counts: the open, then one
    // change of the open store (the peak restarting from what the open store holds).
    const double baseline = double(peakKiB()) * 1024 / double(size);
    double openMemory = 0;
    double saveMemory = 0;
    {
        LibraryStore store(path, LibraryData{});
        if (store.loadIssue())
            std::abort();
        openMemory = double(peakKiB()) * 1024 / double(size);
        resetPeak();
        OwnedDomain d = store.data().domains.at(0);
        d.notes = QStringLiteral("alterado");
        store.saveDomain(d, store.data().domains.at(0));
        saveMemory = double(peakKiB()) * 1024 / double(size);
    }

    const int runs = 5;
    // The floor the first version of this benchmark used: Qt's portable SHA-256 over a fresh buffer.
    const double oldFloorMs = bestMs(runs, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        if (digest.isEmpty())
            std::abort();
    });
    const double openFloorMs = bestMs(runs, [&] { readAndHash(path); });
    QByteArray fileBytes;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        fileBytes = f.readAll();
    }
    const double changeFloorMs = bestMs(runs, [&] {
        readAndHash(path);
        writeAndFlush(path, fileBytes);
    });
    QFile::remove(path + QStringLiteral(".floor"));
    fileBytes.clear();
    fileBytes.squeeze();

    const double openMs = bestMs(runs, [&] {
        LibraryStore store(path, LibraryData{});
        if (store.loadIssue())
            std::abort();
    });
    double saveMs = 1e300;
    // Whether the file changed on disk, asked right after a save, as the reminders ask after every change:
    // the look of what was just written answers it, with no read.
    double askMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        LibraryStore store(path, LibraryData{});
        OwnedDomain d = store.data().domains.at(i);
        d.notes = QStringLiteral("alterado %1").arg(i);
        QElapsedTimer timer;
        timer.start();
        store.saveDomain(d, store.data().domains.at(i));
        saveMs = std::min(saveMs, timer.nsecsElapsed() / 1e6);
        timer.start();
        if (store.changedOnDisk())
            std::abort();
        askMs = std::min(askMs, timer.nsecsElapsed() / 1e6);
    }
    if (qEnvironmentVariableIsSet("BENCH_STORE_DETAIL")) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        LibraryData decoded;
        const double decodeMs = bestMs(1, [&] { decoded = LibraryJson::decode(bytes); });
        const double checkMs =
            bestMs(1, [&] { decoded = LibraryValidation::canonicalized(std::move(decoded)); });
        const double encodeMs = bestMs(1, [&] { bytes = LibraryJson::encode(decoded, bytes.size()); });
        LibraryData copy = decoded;
        copy.domains[0].notes = QStringLiteral("x");
        const double equalMs = bestMs(1, [&] { (void)(copy == decoded); });
        std::printf("[decode %.1f ms, check %.1f ms, encode %.1f ms, compare %.1f ms] ", decodeMs, checkMs,
                    encodeMs, equalMs);
    }
    std::printf("%8.2f MiB %8.1f %8.1f %8.1f %9.1f ms (%5.2fx) %9.1f ms (%5.2fx) %8.3f ms (%6.4fx) %7.2fx "
                "%7.2fx %7.2fx\n",
                size / 1048576.0, oldFloorMs, openFloorMs, changeFloorMs, openMs, openMs / openFloorMs,
                saveMs, saveMs / changeFloorMs, askMs, askMs / openFloorMs, baseline, openMemory, saveMemory);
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
    std::printf(
        "Times in ms, best of 5. Floors: old = Qt's SHA-256 over a fresh buffer (the first version of "
        "this benchmark);\nopen = a streamed read with OpenSSL's SHA-256; change = that plus writing "
        "and flushing the same bytes (file and folder).\nRatios of the open to the open floor, of "
        "one saveDomain to the change floor, and of asking whether the file changed on disk right\nafter "
        "that save to the open floor (it should read nothing). Memory: whole-process peak / file size,\nat "
        "start, after the open, during one saveDomain of the open store.\n\n");
    std::printf("                    file   floor:  old     open   change      open (ratio)     "
                "one save (ratio)  changed? after save  memory: start    open    save\n");
    std::fflush(stdout);
    for (int domains : {1'000, 10'000, 50'000, 100'000, 125'000}) {
        {
            const QByteArray bytes = LibraryJson::encode(generate(domains));
            if (bytes.size() > LibraryStore::applicationByteLimit)
                continue;
            if (!writeBytes(path, bytes))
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

    // Identifiers made to collide in Qt's hash of a QUuid cost the open no more than random ones.
    LibraryData data = BenchLibrary::generate(124'000, 0, 0, 0);
    const QString colliding = dir.path() + QStringLiteral("/Colididos.json");
    if (!writeBytes(path, LibraryJson::encode(data)))
        return 1;
    for (qsizetype i = 0; i < data.domains.size(); ++i)
        data.domains[i].id = BenchLibrary::collidingId(quint32(i));
    if (!writeBytes(colliding, LibraryJson::encode(data)))
        return 1;
    data = {};
    const auto openMs = [](const QString& file) {
        return bestMs(3, [&] {
            if (LibraryStore(file, LibraryData{}).loadIssue())
                std::abort();
        });
    };
    const double randomMs = openMs(path);
    const double collidingMs = openMs(colliding);
    std::printf(
        "\n124000 domains, open: random identifiers %.1f ms, identifiers made to collide in Qt's hash "
        "of a QUuid %.1f ms (%.2fx)\n",
        randomMs, collidingMs, collidingMs / randomMs);
    return 0;
}
