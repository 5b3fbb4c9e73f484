// The store under real failures: a writer killed at random moments, two processes on one file, and
// writes that the system refuses. Children are this same executable started with a role argument.
#include "StoreTestSupport.h"
#include "core/LibraryFile.h"
#include "core/LibraryIssue.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "core/LibraryValidation.h"
#include "support/StoreWrites.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace StoreTest;

namespace {

// This is the message a LibraryIssue carries when the file changed after the store opened it;
// children and tests compare against it to tell a lost race apart from any other failure.
const QString changedSentence = QStringLiteral(
    "O arquivo da biblioteca mudou desde a abertura. Reabra o aplicativo para usar a versão atual.");

void say(const char* line)
{
    // endl flushes each line, so the parent reading the child's stdout through QProcess sees the
    // line as soon as it is said.
    std::cout << line << std::endl;
}

OwnedDomain bulkyDomain(const QString& name)
{
    // A 200-character note and two nameservers make every domain, and so every write of the whole
    // file, larger and slower, so a kill is more likely to land inside a write.
    OwnedDomain d = domain(name, noon(2027, 5, 1));
    d.notes = QString(200, u'n');
    d.nameservers = {QStringLiteral("a.dns.br"), QStringLiteral("b.dns.br")};
    return d;
}

// Saves domain after domain until it is killed.
int loopWriter(const QString& path)
{
    // A load issue ends the child with code 2 before it says "ready", so the parent's waitForLine
    // returns false instead of waiting on a dead process.
    LibraryStore store(path, LibraryData{});
    if (store.loadIssue())
        return 2;
    say("ready");
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 0;; ++i) {
        // The pid and the counter give every save a new name, so each finished write adds a domain
        // and the parent can check that the count never falls.
        StoreWrites::saveDomain(store, bulkyDomain(QStringLiteral("w%1-%2.com").arg(::getpid()).arg(i)));
        say("wrote");
        // When the variable is set, the index and the milliseconds elapsed go to stderr, which
        // startChild forwards to the test's output.
        if (qEnvironmentVariableIsSet("KESTRIVANE_TRACE_WRITER"))
            std::cerr << i << " " << timer.elapsed() << std::endl;
    }
}

// Adds `count` domains; a write that lost the race reopens the library and tries again.
int adder(const QString& path, const QString& prefix, int count)
{
    // The store is held by pointer so a fresh one can replace it after a lost race.
    auto store = std::make_unique<LibraryStore>(path, LibraryData{});
    for (int i = 0; i < count;) {
        try {
            StoreWrites::saveDomain(*store, domain(QStringLiteral("%1%2.com").arg(prefix).arg(i)));
            // i advances only after a save succeeds, so a retried domain keeps its name and each
            // of the count domains is written exactly once.
            ++i;
        } catch (const LibraryIssue& issue) {
            // Any other failure ends the child with code 3, which the parent's exit-code check
            // turns into a test failure.
            if (issue.message() != changedSentence)
                return 3;
            // Reopening reloads the file with the other process's domains in it, and the same
            // domain is then retried.
            store = std::make_unique<LibraryStore>(path, LibraryData{});
        }
    }
    return 0;
}

// Opens the library, waits for a line on its input, then tries one change.
int lateSaver(const QString& path)
{
    LibraryStore store(path, LibraryData{});
    say("opened");
    std::string line;
    // Blocks until the parent writes a line, so the store is opened well before the save is tried.
    std::getline(std::cin, line);
    say("saving");
    try {
        StoreWrites::saveDomain(store, domain(QStringLiteral("tarde.com")));
    } catch (const LibraryIssue& issue) {
        std::cout << issue.message().toStdString() << std::endl;
        // Exit code 3 means the changed-file message, 4 means any other failure and 0 means the
        // save went through.
        return issue.message() == changedSentence ? 3 : 4;
    }
    return 0;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A file that is missing or cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool waitForLine(QProcess& process, const QByteArray& line)
{
    // Only the first full line that arrives is compared after trimming, so a child that prints
    // something else first fails the wait; a child that exits before printing a line gives false.
    while (process.state() != QProcess::NotRunning) {
        if (process.canReadLine())
            return process.readLine().trimmed() == line;
        // Waits up to ten seconds for output, then checks again whether the child is still
        // running.
        process.waitForReadyRead(10'000);
    }
    return false;
}

} // namespace

class StoreReliabilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    void startChild(QProcess& process, const QStringList& args)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Children are this same test executable, started with a role argument that main
        // recognises.
        process.start(QCoreApplication::applicationFilePath(), args);
        QVERIFY(process.waitForStarted());
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Each test function gets its own subfolder, named after it and removed first, so files
        // from an earlier run do not change what a test sees.
        const QString folder =
            m_dir.path() + QStringLiteral("/") + QString::fromLatin1(QTest::currentTestFunction());
        QDir(folder).removeRecursively();
        m_path = folder + QStringLiteral("/Biblioteca.json");
    }

    void killedWriterNeverTearsTheFile()
    {
        {
            LibraryStore seed(m_path, LibraryData{});
            QList<OwnedDomain> batch;
            // 300 bulky seed domains make the file large, so each later write takes long enough
            // for kills to hit it mid-write.
            for (int i = 0; i < 300; ++i)
                batch.append(bulkyDomain(QStringLiteral("seed%1.com").arg(i)));
            seed.saveDomains(batch);
        }
        const QDir folder(QFileInfo(m_path).absolutePath());
        // The store's temporary files: mkostemp's six characters after the hidden name.
        const QRegularExpression own(QStringLiteral("^\\.Biblioteca\\.json-[A-Za-z0-9]{6}$"));
        const auto leftovers = [&] {
            return folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks).filter(own);
        };
        // count is the domain total after the previous round; every round must find at least as
        // many, since a killed write must leave either the old file or a complete newer one.
        qsizetype count = 300;
        qsizetype torn = 0;
        for (int round = 0; round < 40; ++round) {
            QProcess writer;
            startChild(writer, {QStringLiteral("--loop-writer"), m_path});
            QVERIFY(waitForLine(writer, "ready"));
            // At least one finished write per round, then a kill at a random moment of the next ones,
            // however slow the machine is.
            QVERIFY(waitForLine(writer, "wrote"));
            // The random 0 to 59 ms pause spreads the kill over different moments of the writes
            // that follow the first one.
            QThread::msleep(QRandomGenerator::global()->bounded(0, 60));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            // The file left by the kill is decoded and canonicalized as a whole library after
            // every round.
            const LibraryData found = LibraryValidation::canonicalized(LibraryJson::decode(bytesOf(m_path)));
            QVERIFY(found.domains.size() >= count);
            count = found.domains.size();
            // Each writer's first save removed what the writers before it left: at most this kill's file.
            const qsizetype left = leftovers().size();
            // The regex and the Files and NoSymLinks filters count only regular, non-link files
            // named like the store's temporary files.
            QVERIFY(left <= 1);
            torn += left;
        }
        // count - 300 is the number of domains the killed writers added in total; torn is the
        // number of rounds that left a temporary file behind.
        qInfo("%d writes, %d kills during a write", int(count - 300), int(torn));
        // Waiting for "wrote" before each kill guarantees at least one write per round, so 40
        // rounds must add at least 40 domains.
        QVERIFY2(count >= 340, qPrintable(QStringLiteral("only %1 writes").arg(count - 300)));
        // remaining is what the last kill left, either 0 or 1.
        const qsizetype remaining = leftovers().size();

        // Beside the leftovers: one more of the store's own, and names that are not the store's to remove.
        const auto plant = [&](const QString& name) {
            writeFile(folder.filePath(name), name.toUtf8());
        };
        // This name fits the store's pattern, so it counts as one more of its own; each foreign
        // name breaks the pattern by one detail (another base name, five or seven characters, an
        // underscore, no leading dot, a dot or nothing in place of the dash) or is an unrelated
        // file.
        plant(QStringLiteral(".Biblioteca.json-Zz09aB"));
        const QStringList foreign = {
            QStringLiteral(".Outra.json-Zz09aB"),         QStringLiteral(".Biblioteca.json-Zz09a"),
            QStringLiteral(".Biblioteca.json-Zz09aBc"),   QStringLiteral(".Biblioteca.json-Zz09a_"),
            QStringLiteral("Biblioteca.json-Zz09aB"),     QStringLiteral(".Biblioteca.json.Zz09aB"),
            QStringLiteral(".Biblioteca.jsonZz09aBc"),    QStringLiteral("Biblioteca-preservada-X.json"),
            QStringLiteral("Kestrivane-2026-12-14.json"), QStringLiteral("alvo.json")};
        for (const QString& name : foreign)
            plant(name);
        // A symlink and a directory that fit the pattern; leftovers skips both, and the checks
        // after the save show that both are still there.
        const QString link = folder.filePath(QStringLiteral(".Biblioteca.json-L1nk00"));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("alvo.json")), link));
        QVERIFY(folder.mkdir(QStringLiteral(".Biblioteca.json-Pasta0")));

        // Opening writes nothing; the first save clears what the killed writers left.
        LibraryStore after(m_path, LibraryData{});
        QVERIFY(!after.loadIssue());
        // The extra one is the planted file: opening the store removed nothing.
        QCOMPARE(leftovers().size(), remaining + 1);
        StoreWrites::saveDomain(after, domain(QStringLiteral("depois.com")));
        QCOMPARE(leftovers(), QStringList());
        for (const QString& name : foreign)
            QCOMPARE(bytesOf(folder.filePath(name)), name.toUtf8());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(bytesOf(link), QByteArray("alvo.json"));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral(".Biblioteca.json-Pasta0"))).isDir());
    }

    void twoProcessesLoseNoUpdate()
    {
        // One seed domain plus 15 from each adder makes the 31 expected at the end.
        LibraryStore(m_path, LibraryData{}).saveDomain(domain(QStringLiteral("inicio.com")), std::nullopt);
        QProcess a;
        QProcess b;
        startChild(a, {QStringLiteral("--adder"), m_path, QStringLiteral("a"), QStringLiteral("15")});
        startChild(b, {QStringLiteral("--adder"), m_path, QStringLiteral("b"), QStringLiteral("15")});
        // Up to two minutes each, since every lost race makes a child reopen the library and try
        // again.
        QVERIFY(a.waitForFinished(120'000));
        QVERIFY(b.waitForFinished(120'000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const LibraryData found = LibraryJson::decode(bytesOf(m_path));
        // A save that overwrote the other process's domain would leave fewer than 31.
        QCOMPARE(found.domains.size(), 31);
        QSet<QString> names;
        for (const OwnedDomain& d : found.domains)
            names.insert(d.name);
        for (int i = 0; i < 15; ++i) {
            QVERIFY(names.contains(QStringLiteral("a%1.com").arg(i)));
            QVERIFY(names.contains(QStringLiteral("b%1.com").arg(i)));
        }
    }

    void secondProcessWaitsThenFails()
    {
        LibraryStore(m_path, LibraryData{}).saveDomain(domain(QStringLiteral("inicio.com")), std::nullopt);
        QProcess late;
        startChild(late, {QStringLiteral("--late-saver"), m_path});
        QVERIFY(waitForLine(late, "opened"));

        // The next version is built in this process from the current file plus one domain.
        LibraryData mine = LibraryJson::decode(bytesOf(m_path));
        mine.domains.append(domain(QStringLiteral("primeiro.com")));
        const QByteArray written = LibraryJson::encode(mine);
        {
            // A cooperating writer in this process holds the file while the child tries to save.
            LibraryFile::Lock lock(m_path);
            // The child is told to save while this process holds the lock.
            late.write("go\n");
            QVERIFY(waitForLine(late, "saving"));
            // After 300 ms the child must still be running: it waits for the lock rather than
            // failing at once.
            QThread::msleep(300);
            QVERIFY(late.state() == QProcess::Running);
            // The write under the lock changes the file, so when the child gets the lock it finds
            // the file changed since it opened it.
            LibraryFile::writeAtomically(m_path, written);
        }
        QVERIFY(late.waitForFinished(60'000));
        QCOMPARE(late.readLine().trimmed(), changedSentence.toUtf8());
        QCOMPARE(late.exitCode(), 3);
        // The child wrote nothing: the file holds exactly the bytes this process wrote.
        QCOMPARE(bytesOf(m_path), written);
    }

    void writeFailingAfterSomeBytesChangesNothing()
    {
        LibraryStore store(m_path, LibraryData{});
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const QByteArray before = bytesOf(m_path);
        const LibraryData data = store.data();

        // The kernel refuses every byte past the limit, as a full disk would.
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored just above, so a write past the limit fails with an error instead of
        // killing the test process.
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // With a 16-byte limit, any write of the library file past its 16th byte fails.
        small.rlim_cur = 16;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString sentence;
        try {
            StoreWrites::saveDomain(store, bulkyDomain(QStringLiteral("b.com")));
        } catch (const LibraryIssue& issue) {
            sentence = issue.message();
        }
        QString undoSentence;
        try {
            // Undo is tried under the same limit and must fail with the same sentence.
            store.undo();
        } catch (const LibraryIssue& issue) {
            undoSentence = issue.message();
        }
        // The limit is restored before the comparisons, so a failing QCOMPARE, which returns at
        // once, cannot leave it in place.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);

        QCOMPARE(sentence,
                 QStringLiteral(
                     "Não foi possível salvar o arquivo “Biblioteca.json” porque não há espaço suficiente."));
        QCOMPARE(undoSentence, sentence);
        QCOMPARE(bytesOf(m_path), before);
        QCOMPARE(store.data(), data);
        // The single undo step is the a.com save: the failed save added none and the failed undo
        // kept it.
        QCOMPARE(store.undoSteps().size(), 1);
        QVERIFY(store.redoSteps().isEmpty());
        // Only the lock file and the library remain, so neither failed write left a temporary
        // file.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".Biblioteca.json.lock"), QStringLiteral("Biblioteca.json")}));
        // The revision stayed: the next write goes through.
        StoreWrites::saveDomain(store, bulkyDomain(QStringLiteral("b.com")));
        QCOMPARE(LibraryJson::decode(bytesOf(m_path)), store.data());
    }

    void readOnlyFolderChangesNothing()
    {
        // The superuser is not stopped by permission bits, so the save would not fail.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop the superuser");
        LibraryStore store(m_path, LibraryData{});
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const QByteArray before = bytesOf(m_path);
        const QString folder = QFileInfo(m_path).absolutePath();
        // The folder stays readable and listable but loses write permission, so no file can be
        // created in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString sentence;
        try {
            StoreWrites::saveDomain(store, domain(QStringLiteral("b.com")));
        } catch (const LibraryIssue& issue) {
            sentence = issue.message();
        }
        // Write permission comes back before the comparisons, so a failing check does not leave
        // the folder read-only.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(sentence,
                 QStringLiteral(
                     "Não foi possível salvar o arquivo “Biblioteca.json” porque você não tem permissão."));
        QCOMPARE(bytesOf(m_path), before);
        // The in-memory data still holds only a.com.
        QCOMPARE(store.data().domains.size(), 1);
        // With write permission back, the same save must succeed.
        StoreWrites::saveDomain(store, domain(QStringLiteral("b.com")));
    }

    void folderThatCannotBeMade()
    {
        // A file where the library's folder should be: the store opens empty and the first change fails.
        const QString blocker = QFileInfo(m_path).absolutePath();
        // A regular file sits at the path, so the library's folder cannot be created beneath it.
        writeFile(blocker + QStringLiteral("-file"), "x");
        const QString path = blocker + QStringLiteral("-file/sub/Biblioteca.json");
        LibraryStore store(path, LibraryData{});
        QVERIFY(store.loadIssue());
        QVERIFY(
            store.loadIssue()->endsWith(QStringLiteral("O arquivo “Biblioteca.json” não pôde ser lido.")));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Role arguments send the process to one of the child functions before QTest parses argv; any
    // other arguments run the tests.
    if (args.size() >= 3 && args.at(1) == u"--loop-writer")
        return loopWriter(args.at(2));
    if (args.size() >= 5 && args.at(1) == u"--adder")
        return adder(args.at(2), args.at(3), args.at(4).toInt());
    if (args.size() >= 3 && args.at(1) == u"--late-saver")
        return lateSaver(args.at(2));
    StoreReliabilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storereliability.moc"
