/*
 * Exercises LibraryStore, which keeps a LibraryData in memory, writes it to a JSON file through
 * LibraryJson on each accepted change, and keeps undo and redo steps. init gives each slot a clean
 * folder under one temporary directory and clears any fixed clock, so slots share no files or
 * time. The helpers in the anonymous namespace turn thrown LibraryIssue or RegistrationError into
 * text that can be compared, read files, and count bytes read through /proc/self/io to show when
 * the store answers without reading its file. The cases cover load failures, links and non-regular
 * files, change detection against other writers, backups, undo history and the rules of each kind
 * of write.
 */
#include "FixedClock.h"
#include "StoreTestSupport.h"
#include "StoreWrites.h"
#include "core/LibraryFile.h"
#include "core/LibraryIssue.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "core/MarketCatalog.h"
#include "core/RecordFields.h"
#include "core/RegistrationLookup.h"
#include "core/Sha256.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace StoreTest;

namespace {

// Expected from every write, undo or import once the file differs from what this store last read
// or wrote.
const QString changedSentence = QStringLiteral(
    "O arquivo da biblioteca mudou desde a abertura. Reabra o aplicativo para usar a versão atual.");
// Starts every load failure that keeps the file and offers an import in its place.
const QString loadPrefix = QStringLiteral("A biblioteca não pôde ser aberta. O arquivo foi preservado. "
                                          "Restaure uma cópia em Arquivo > Importar backup. ");
// Expected when a write finds something other than a regular file at the path in use.
const QString notAFile = QStringLiteral("Selecione um arquivo JSON de biblioteca.");

// Returns "(no error)" when f throws nothing, so a comparison against an expected message fails
// visibly. Exceptions of other types propagate.
template <typename F> QString issueOf(F&& f)
{
    try {
        f();
    } catch (const LibraryIssue& issue) {
        return issue.message();
    } catch (const RegistrationError& error) {
        return QStringLiteral("RegistrationError: ") + error.errorDescription();
    }
    return QStringLiteral("(no error)");
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A missing file and an empty file both read as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes this process has read from files so far, as the kernel counts them.
qint64 bytesRead()
{
    // rchar counts every read(), including the read of this file itself. That adds a little to
    // each measured difference, far less than the megabyte threshold used below.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/io");
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    qFatal("no rchar in /proc/self/io");
}

struct Answer {
    bool changed;
    qint64 read;
};

// Whether the store finds its file changed, and how much it read to tell.
Answer askChanged(const LibraryStore& store)
{
    // The counter is read before and after the single call, so the difference is what
    // changedOnDisk read, plus the second read of the counter.
    const qint64 before = bytesRead();
    const bool changed = store.changedOnDisk();
    return {changed, bytesRead() - before};
}

} // namespace

// m_dir lives for the whole test object and is shared by every slot; init removes the library
// folder inside it before each slot.
class LibraryStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // Fixing the id makes two calls return equal data, so results can be compared with sample().
    LibraryData sample() const
    {
        LibraryData data;
        data.domains.append(domain(QStringLiteral("exemplo.com.br"), noon(2027, 3, 10)));
        data.domains[0].id = *Uuids::parse(u"9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C4");
        return data;
    }

private slots:
    // Test mode points QStandardPaths at test locations, so defaultURL and the example-store test
    // never touch the user's real data folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // The library sits in a subfolder that does not exist until the store first writes.
        m_path = m_dir.path() + QStringLiteral("/Kestrivane/Biblioteca.json");
        // Removes whatever an earlier slot left, since the temporary directory itself is shared.
        QDir(m_dir.path() + QStringLiteral("/Kestrivane")).removeRecursively();
        // Undoes any clock fixed by an earlier slot.
        Clock::setFixed(std::nullopt);
    }

    void defaultLocation()
    {
        QVERIFY(LibraryStore::defaultURL().endsWith(QStringLiteral("/Kestrivane/Biblioteca.json")));
        QVERIFY(LibraryStore::defaultURL().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    }

    void revisionDigestIsSha256_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray(
                                      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray(
                                    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("a million a")
            << QByteArray(1'000'000, 'a')
            << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }

    void revisionDigestIsSha256()
    {
        // Revisions are compared across versions of the program: they must stay the SHA-256 of the file,
        // however the bytes arrive.
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, digest);
        const auto hex = [](const Sha256::Digest& d) {
            return QByteArray(reinterpret_cast<const char*>(d.data()), qsizetype(d.size())).toHex();
        };
        QCOMPARE(hex(Sha256::of(bytes)), digest);
        Sha256 streamed;
        // Chunk sizes grow as 1, 4, 13, 40, and so on, so piece boundaries fall at irregular
        // offsets. For empty input the loop never runs and finish alone must give the digest.
        for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 + 1)
            streamed.add(bytes.mid(at, step));
        QCOMPARE(hex(streamed.finish()), digest);
    }

    void firstStartWritesNothingUntilTheFirstChange()
    {
        {
            // Opening with no file and discarding the store writes nothing, not even the folder,
            // as the check after the block shows.
            LibraryStore store(m_path, LibraryData{});
            QVERIFY(!store.loadIssue());
            QCOMPARE(store.data(), LibraryData{});
        }
        QVERIFY(!QFileInfo::exists(QFileInfo(m_path).absolutePath()));

        LibraryStore store(m_path, LibraryData{});
        QSignalSpy published(&store, &LibraryStore::dataChanged);
        // The first change creates the folder and file, stores the name in lowercase without the
        // trailing dot, and publishes once.
        StoreWrites::saveDomain(store, domain(QStringLiteral("Exemplo.COM.br.")));
        QCOMPARE(published.size(), 1);
        QCOMPARE(store.data().domains.at(0).name, QStringLiteral("exemplo.com.br"));
        QCOMPARE(bytesOf(m_path), LibraryJson::encode(store.data()));
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("cadastro de domínio")));
        // QDir::Files without Hidden lists only visible files, so this shows that no visible file
        // besides the library remains.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files),
                 QStringList{"Biblioteca.json"});
    }

    void reopenReadsTheWrittenDocument()
    {
        LibraryData written;
        {
            LibraryStore store(m_path, LibraryData{});
            StoreWrites::saveDomain(store, domain(QStringLiteral("a.com"), noon(2027, 1, 1)));
            written = store.data();
        }
        // A second store on the same path reads back exactly what the first wrote, and can change
        // it.
        LibraryStore again(m_path, LibraryData{});
        QVERIFY(!again.loadIssue());
        QCOMPARE(again.data(), written);
        StoreWrites::removeDomain(again, written.domains.at(0).id);
        QVERIFY(again.data().domains.isEmpty());
    }

    void sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("opens");
        QTest::newRow("exactly the limit") << LibraryStore::applicationByteLimit << true;
        QTest::newRow("one byte more") << LibraryStore::applicationByteLimit + 1 << false;
    }

    void sizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, opens);
        QByteArray bytes = LibraryJson::encode(sample());
        // Trailing spaces are JSON whitespace, so only the size changes: it becomes exactly the
        // size under test while the document stays valid.
        bytes.append(QByteArray(qsizetype(size - bytes.size()), ' '));
        writeFile(m_path, bytes);
        // Frees the padded copy before the store reads the file.
        bytes.clear();
        LibraryStore store(m_path, LibraryData{});
        if (opens) {
            QVERIFY(!store.loadIssue());
            QCOMPARE(store.data(), sample());
        } else {
            QCOMPARE(
                store.loadIssue(),
                std::optional(loadPrefix +
                              QStringLiteral("A biblioteca ultrapassa o limite de armazenamento de 64 MB.")));
            // A refused load leaves the data empty, not the given initial data.
            QCOMPARE(store.data(), LibraryData{});
        }
    }

    void oversizedFileIsPreservedByImport()
    {
        // Recognised from its size alone; the import still copies it whole before replacing it.
        const QByteArray big = LibraryJson::encode(sample()) + QByteArray(2000, ' ');
        writeFile(m_path, big);
        LibraryStore store(m_path, LibraryData{}, false, 2048);
        QCOMPARE(store.loadIssue(),
                 std::optional(loadPrefix +
                               QStringLiteral("A biblioteca ultrapassa o limite de armazenamento de 2 KB.")));
        const QString backup = m_dir.path() + QStringLiteral("/backup.json");
        writeFile(backup, LibraryJson::encode(sample()));
        // Importing after the size refusal first copies the whole oversized file beside the
        // library under a preserved name.
        store.importBackup(backup);
        QVERIFY(!store.loadIssue());
        const QStringList preserved =
            QDir(QFileInfo(m_path).absolutePath())
                .entryList({QStringLiteral("Biblioteca-preservada-*")}, QDir::Files);
        QCOMPARE(preserved.size(), 1);
        QCOMPARE(bytesOf(QFileInfo(m_path).absolutePath() + u'/' + preserved.at(0)), big);
        QCOMPARE(bytesOf(m_path), LibraryJson::encode(sample()));
    }

    void oversizedChangeWritesNothing()
    {
        // A 300-byte limit: the first small domain fits, and a domain with 400 characters of notes
        // cannot.
        LibraryStore store(m_path, LibraryData{}, false, 300);
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const QByteArray before = bytesOf(m_path);
        const LibraryData data = store.data();
        OwnedDomain big = domain(QStringLiteral("b.com"));
        big.notes = QString(400, u'x');
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, big); }),
                 QStringLiteral("A biblioteca ultrapassa o limite de armazenamento de 300 bytes."));
        QCOMPARE(bytesOf(m_path), before);
        QCOMPARE(store.data(), data);
        // The refused change adds no undo step; the only step is the first save.
        QCOMPARE(store.undoSteps().size(), 1);

        // An example store has no file, yet the same limit applies to its in-memory changes.
        LibraryStore example(std::nullopt, LibraryData{}, true, 300);
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(example, big); }),
                 QStringLiteral("A biblioteca ultrapassa o limite de armazenamento de 300 bytes."));
        QVERIFY(example.data().domains.isEmpty());
    }

    // The library's path holds what is no library, or a link to it: the sentence names what is there and
    // what to do, no backup is offered in its place, and nothing there is touched.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentence");
        // The relative link "../Outro disco/Biblioteca.json" placed in the library's folder
        // resolves to this path.
        const QString elsewhere = m_dir.path() + QStringLiteral("/Outro disco/Biblioteca.json");
        const QString what =
            QStringLiteral("No lugar do arquivo “Biblioteca.json” há %1, não um arquivo. Mova ou "
                           "renomeie esse item e abra o Kestrivane de novo.");
        const QString linkTo =
            QStringLiteral("O arquivo “Biblioteca.json” é um link simbólico para “%1”, onde há "
                           "%2, não um arquivo. Aponte o link para o arquivo da biblioteca, ou "
                           "apague-o, e abra o Kestrivane de novo.");
        QTest::newRow("folder") << "folder" << what.arg(QStringLiteral("uma pasta"));
        QTest::newRow("FIFO") << "fifo" << what.arg(QStringLiteral("um FIFO"));
        QTest::newRow("dangling link")
            << "dangling"
            << QStringLiteral("O arquivo “Biblioteca.json” é um link simbólico para “%1”, que não existe. "
                              "Conecte o disco onde a biblioteca está, ou apague o link, e abra o Kestrivane "
                              "de novo.")
                   .arg(elsewhere);
        QTest::newRow("link to a folder")
            << "link to folder" << linkTo.arg(elsewhere, QStringLiteral("uma pasta"));
        QTest::newRow("link to a FIFO") << "link to fifo" << linkTo.arg(elsewhere, QStringLiteral("um FIFO"));
        QTest::newRow("link to a link")
            << "link to link" << linkTo.arg(elsewhere, QStringLiteral("um link simbólico"));
    }

    void notARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sentence);
        const QString folder = m_dir.path() + QStringLiteral("/Outro disco");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Biblioteca.json");
        const QString real = folder + QStringLiteral("/real.json");
        writeFile(real, LibraryJson::encode(sample()));
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        const auto fifo = [](const QString& path) {
            return ::mkfifo(QFile::encodeName(path).constData(), 0644);
        };
        // Puts the tested kind at the library path. Every kind other than folder and FIFO is a
        // relative symbolic link.
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(m_path));
        else if (kind == u"fifo")
            QCOMPARE(fifo(m_path), 0);
        else
            QCOMPARE(::symlink("../Outro disco/Biblioteca.json", QFile::encodeName(m_path).constData()), 0);
        // Decides what the link points to. For "dangling" nothing is created, so the link has no
        // target.
        if (kind == u"link to folder")
            QVERIFY(QDir().mkpath(target));
        else if (kind == u"link to fifo")
            QCOMPARE(fifo(target), 0);
        else if (kind == u"link to link")
            QVERIFY(QFile::link(real, target));
        const auto entry = [](const QString& path) {
            // lstat reports a link itself, not its target. A path that does not exist gives 0.
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : mode_t(0);
        };
        // Recorded now so the checks below can prove that nothing at either path was replaced.
        const mode_t placed = entry(m_path);
        const mode_t targeted = entry(target);

        LibraryStore store(m_path, LibraryData{});
        QCOMPARE(store.loadIssue(),
                 std::optional(QStringLiteral("A biblioteca não pôde ser aberta. ") + sentence));
        // No backup is offered, unlike a damaged regular file.
        QVERIFY(!store.restorable());
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("a.com"))); }),
                 *store.loadIssue());
        const QString backup = m_dir.path() + QStringLiteral("/backup.json");
        writeFile(backup, LibraryJson::encode(sample()));
        QCOMPARE(issueOf([&] { store.importBackup(backup); }), *store.loadIssue());
        QCOMPARE(entry(m_path), placed);
        QCOMPARE(entry(target), targeted);
        QCOMPARE(bytesOf(real), LibraryJson::encode(sample()));

        // A regular file in its place meanwhile: no revision was ever recorded, so nothing replaces it.
        if (kind == u"folder")
            QVERIFY(QDir(m_path).removeRecursively());
        else
            QVERIFY(QFile::remove(m_path));
        // Even with a regular file in place, import stays refused. Listing hidden entries too
        // shows that no preserved copy, lock or leftover was created.
        writeFile(m_path, "{}");
        QCOMPARE(issueOf([&] { store.importBackup(backup); }), *store.loadIssue());
        QCOMPARE(bytesOf(m_path), QByteArray("{}"));
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Biblioteca.json")});
    }

    // A library kept elsewhere and linked in place is followed once, when the store opens: from then on the
    // store reads and writes the file the link names, and everything that goes with a write (the lock, the
    // leftovers of an interrupted one, the preserved copy, the replacement) lives beside that file. The link
    // stays a link, and no later link is followed.
    void linkedLibraryLivesAtItsTarget_data()
    {
        QTest::addColumn<QString>("named");
        QTest::newRow("absolute link") << m_dir.path() + QStringLiteral("/Outro disco/Minha biblioteca.json");
        QTest::newRow("relative link") << QStringLiteral("../Outro disco/Minha biblioteca.json");
    }

    void linkedLibraryLivesAtItsTarget()
    {
        QFETCH(QString, named);
        const QString elsewhere = m_dir.path() + QStringLiteral("/Outro disco");
        QDir(elsewhere).removeRecursively();
        const QString target = elsewhere + QStringLiteral("/Minha biblioteca.json");
        const QString linkFolder = QFileInfo(m_path).absolutePath();
        // Damaged content, so the store opens with a load issue it can recover from by import.
        writeFile(target, "{ not json");
        QVERIFY(QDir().mkpath(linkFolder));
        QCOMPARE(::symlink(QFile::encodeName(named).constData(), QFile::encodeName(m_path).constData()), 0);
        const auto stillTheLink = [&] {
            // readlink does not add a terminating NUL, so the returned length n bounds the text
            // that is compared.
            char text[PATH_MAX];
            const ssize_t n = ::readlink(QFile::encodeName(m_path).constData(), text, sizeof text);
            return n > 0 && QFile::decodeName(QByteArray(text, n)) == named;
        };
        const auto files = [](const QString& folder) {
            // Hidden and system entries are included, so locks and leftovers show up.
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot);
        };

        // A damaged target is preserved beside itself before a backup replaces it.
        LibraryStore store(m_path, LibraryData{});
        QVERIFY(store.loadIssue());
        QVERIFY(store.loadIssue()->startsWith(loadPrefix));
        QVERIFY(store.restorable());
        // fileURL still reports the link's path, though reads and writes go to the target.
        QCOMPARE(store.fileURL(), std::optional(m_path));
        const QString backup = m_dir.path() + QStringLiteral("/backup.json");
        writeFile(backup, LibraryJson::encode(sample()));
        store.importBackup(backup);
        QVERIFY(!store.loadIssue());
        QVERIFY(stillTheLink());
        QCOMPARE(bytesOf(target), LibraryJson::encode(sample()));
        // Named after the file it copies, which tells which library it came from.
        const QStringList preserved =
            QDir(elsewhere).entryList({QStringLiteral("*-preservada-*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(preserved.size(), 1);
        QVERIFY(preserved.at(0).startsWith(QStringLiteral("Minha biblioteca-preservada-")));
        QVERIFY(preserved.at(0).endsWith(QStringLiteral(".json")));
        QCOMPARE(bytesOf(elsewhere + u'/' + preserved.at(0)), QByteArray("{ not json"));

        // Leftovers of interrupted writes: the store's are beside the target; one named after the link is
        // not.
        writeFile(elsewhere + QStringLiteral("/.Minha biblioteca.json-Zz09aB"), "x");
        writeFile(linkFolder + QStringLiteral("/.Biblioteca.json-Zz09aB"), "x");
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        QVERIFY(stillTheLink());
        QCOMPARE(bytesOf(target), LibraryJson::encode(store.data()));
        // Sorted by name: the preserved copy sorts before the library because "-" precedes "." in
        // the name.
        QCOMPARE(files(elsewhere), (QStringList{QStringLiteral(".Minha biblioteca.json.lock"),
                                                preserved.at(0), QStringLiteral("Minha biblioteca.json")}));
        QCOMPARE(files(linkFolder),
                 (QStringList{QStringLiteral(".Biblioteca.json-Zz09aB"), QStringLiteral("Biblioteca.json")}));
        // Undo writes the previous document to the target, still through no replacement of the
        // link.
        store.undo();
        QVERIFY(stillTheLink());
        QCOMPARE(bytesOf(target), LibraryJson::encode(sample()));
        QVERIFY(!store.changedOnDisk());

        // A store on the target itself shares its lock and revision.
        LibraryStore direct(target, LibraryData{});
        QCOMPARE(direct.data(), store.data());
        // The direct store's write changes the file both stores use, so the store opened through
        // the link now sees a change and refuses.
        StoreWrites::saveDomain(direct, domain(QStringLiteral("b.com")));
        QVERIFY(store.changedOnDisk());
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("c.com"))); }),
                 changedSentence);
        LibraryStore reopened(m_path, LibraryData{});
        QCOMPARE(reopened.data(), direct.data());

        // A link put in the target's place later is not followed: nothing is written through it.
        const QString other = elsewhere + QStringLiteral("/outra.json");
        writeFile(other, LibraryJson::encode(sample()));
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::link(other, target));
        // The target is now a link, and the store refuses instead of following it; the file it
        // names keeps its bytes.
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(reopened, domain(QStringLiteral("c.com"))); }),
                 notAFile);
        QCOMPARE(bytesOf(other), LibraryJson::encode(sample()));
        QVERIFY(QFileInfo(target).isSymLink());
        QVERIFY(stillTheLink());
    }

    // The link is followed once, when the store opens; pointed at another library later, it no longer names
    // the file in use, and that counts as a change on disk: nothing is written through the stale view, and
    // the file still in use is no place for a backup, whatever path names it.
    void retargetedLinkCountsAsChanged()
    {
        const QString elsewhere = m_dir.path() + QStringLiteral("/Outro disco");
        QDir(elsewhere).removeRecursively();
        const QString old = elsewhere + QStringLiteral("/Velha.json");
        const QString fresh = elsewhere + QStringLiteral("/Nova.json");
        writeFile(old, LibraryJson::encode(sample()));
        writeFile(fresh, LibraryJson::encode(LibraryData{}));
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        // The link points at the old file when the store opens; later it is pointed elsewhere and
        // back.
        QVERIFY(QFile::link(old, m_path));
        LibraryStore store(m_path, LibraryData{});
        QCOMPARE(store.data(), sample());
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        QVERIFY(!store.changedOnDisk());

        QVERIFY(QFile::remove(m_path));
        QVERIFY(QFile::link(fresh, m_path));
        // The link now names another file, which counts as a change even though the old file is
        // untouched.
        QVERIFY(store.changedOnDisk());
        const QByteArray inUse = bytesOf(old);
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("b.com"))); }),
                 changedSentence);
        QCOMPARE(issueOf([&] { store.undo(); }), changedSentence);
        const QString elsewhereSpelled =
            m_dir.path() + QStringLiteral("/Outro disco/../Outro disco/Velha.json");
        // Each spelling names either the file still in use or the path the link now gives; all are
        // refused as backup destinations.
        for (const QString& destination : {old, elsewhereSpelled, fresh, m_path})
            QCOMPARE(issueOf([&] { store.exportBackup(destination); }),
                     QStringLiteral("Escolha um arquivo diferente da biblioteca para o backup."));
        QCOMPARE(bytesOf(old), inUse);
        QCOMPARE(bytesOf(fresh), LibraryJson::encode(LibraryData{}));
        const QString out = m_dir.path() + QStringLiteral("/Kestrivane-2026-03-05.json");
        // A destination outside the library is accepted and receives the bytes of the file in use.
        store.exportBackup(out);
        QCOMPARE(bytesOf(out), inUse);

        // Pointed back, the link names the file in use again.
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QFile::link(old, m_path));
        // With the link back on the file in use, the store sees no change and saves normally.
        QVERIFY(!store.changedOnDisk());
        StoreWrites::saveDomain(store, domain(QStringLiteral("b.com")));
        QCOMPARE(bytesOf(old), LibraryJson::encode(store.data()));
    }

    // A lock file that is a link or no regular file is not used: the save is refused, saying so, and nothing
    // changes.
    void lockThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("symbolic link to the library") << "link"
                                                      << "um link simbólico";
        QTest::newRow("FIFO") << "fifo"
                              << "um FIFO";
        QTest::newRow("folder") << "folder"
                                << "uma pasta";
    }

    void lockThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, named);
        writeFile(m_path, LibraryJson::encode(sample()));
        LibraryStore store(m_path, LibraryData{});
        // The lock path is the hidden ".<name>.lock" beside the library, as the expected message
        // names it.
        const QString lock = LibraryFile::lockPath(m_path);
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
        else if (kind == u"link")
            QVERIFY(QFile::link(m_path, lock));
        else
            QVERIFY(QDir().mkpath(lock));
        const QByteArray before = bytesOf(m_path);
        QCOMPARE(
            issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("a.com"))); }),
            QStringLiteral("Não foi possível salvar o arquivo “Biblioteca.json” porque no lugar da trava "
                           "“.Biblioteca.json.lock”, ao lado dele, há %1. Mova ou apague esse item e tente "
                           "de novo.")
                .arg(named));
        QCOMPARE(bytesOf(m_path), before);
        QCOMPARE(store.data().domains.size(), 1);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &st), 0);
        // The item in the lock's place is left as it was found.
        QVERIFY(kind == u"fifo"   ? S_ISFIFO(st.st_mode)
                : kind == u"link" ? S_ISLNK(st.st_mode)
                                  : S_ISDIR(st.st_mode));

        // Once the item is gone, the same save goes through.
        QVERIFY(kind == u"folder" ? QDir().rmdir(lock) : QFile::remove(lock));
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        QCOMPARE(LibraryJson::decode(bytesOf(m_path)), store.data());
    }

    void damagedFileImportPreservesIt()
    {
        writeFile(m_path, "{ not json");
        LibraryStore store(m_path, LibraryData{});
        QVERIFY(store.loadIssue());
        QVERIFY(store.loadIssue()->startsWith(loadPrefix));
        QVERIFY(store.loadIssue()->size() > loadPrefix.size());
        // Writes, removals and exports all refuse with the load issue while the file is damaged.
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("a.com"))); }),
                 *store.loadIssue());
        QCOMPARE(issueOf([&] { StoreWrites::removeDomain(store, QUuid::createUuid()); }), *store.loadIssue());
        // Record rules come before the read-only refusal.
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("sem ponto"))); }),
                 QStringLiteral("RegistrationError: ") +
                     RegistrationError(RegistrationError::Kind::invalidName).errorDescription());
        // The refused export creates no file at the destination.
        QCOMPARE(issueOf([&] { store.exportBackup(m_dir.path() + QStringLiteral("/out.json")); }),
                 *store.loadIssue());
        QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/out.json")));

        const QString backup = m_dir.path() + QStringLiteral("/backup.json");
        writeFile(backup, LibraryJson::encode(sample()));
        QSignalSpy published(&store, &LibraryStore::dataChanged);
        // Import replaces the damaged library, publishes once and starts with no undo steps, since
        // nothing is kept to go back to.
        store.importBackup(backup);
        QCOMPARE(published.size(), 1);
        QVERIFY(!store.loadIssue());
        QCOMPARE(store.data(), sample());
        QVERIFY(store.undoSteps().isEmpty());
        QCOMPARE(bytesOf(m_path), LibraryJson::encode(sample()));

        const QStringList preserved =
            QDir(QFileInfo(m_path).absolutePath())
                .entryList({QStringLiteral("Biblioteca-preservada-*")}, QDir::Files);
        QCOMPARE(preserved.size(), 1);
        // The preserved copy is named with an uppercase, hyphenated UUID.
        QVERIFY(
            QRegularExpression(QStringLiteral("^Biblioteca-preservada-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                              "[0-9A-F]{4}-[0-9A-F]{12}\\.json$"))
                .match(preserved.at(0))
                .hasMatch());
        QCOMPARE(bytesOf(QFileInfo(m_path).absolutePath() + u'/' + preserved.at(0)),
                 QByteArray("{ not json"));

        // After the import, changes record undo steps again.
        StoreWrites::saveDomain(store, domain(QStringLiteral("b.com")));
        QCOMPARE(store.undoSteps().size(), 1);
    }

    void damagedFileChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("rewritten") << false;
        QTest::newRow("deleted") << true;
    }

    void damagedFileChangedMeanwhile()
    {
        QFETCH(bool, deleted);
        writeFile(m_path, "{ not json");
        LibraryStore store(m_path, LibraryData{});
        QVERIFY(store.loadIssue());
        if (deleted)
            QVERIFY(QFile::remove(m_path));
        else
            writeFile(m_path, "{ still not json");
        const QString backup = m_dir.path() + QStringLiteral("/backup.json");
        writeFile(backup, LibraryJson::encode(sample()));
        // The store preserves only bytes it read. A file rewritten or deleted since then makes
        // import refuse, with no preserved copy made.
        QCOMPARE(issueOf([&] { store.importBackup(backup); }), changedSentence);
        QVERIFY(store.loadIssue());
        QCOMPARE(
            QDir(QFileInfo(m_path).absolutePath()).entryList({QStringLiteral("Biblioteca-preservada-*")}),
            QStringList());
    }

    void invalidDocumentIsReadOnly()
    {
        LibraryData twice = sample();
        twice.domains.append(twice.domains.at(0));
        // Duplicate ids encode without complaint; the store finds them when it opens the file.
        writeFile(m_path, LibraryJson::encode(twice));
        LibraryStore store(m_path, LibraryData{});
        QCOMPARE(
            store.loadIssue(),
            std::optional(loadPrefix + QStringLiteral("A biblioteca contém identificadores duplicados.")));
        QCOMPARE(store.data(), LibraryData{});
    }

    void externalRewrite()
    {
        writeFile(m_path, LibraryJson::encode(sample()));
        LibraryStore store(m_path, LibraryData{});
        QVERIFY(!store.loadIssue());

        // The same bytes written again by someone else do not disturb the store.
        writeFile(m_path, LibraryJson::encode(sample()));
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));

        LibraryData other = sample();
        other.domains[0].notes = QStringLiteral("outro programa");
        writeFile(m_path, LibraryJson::encode(other));
        const LibraryData before = store.data();
        QSignalSpy published(&store, &LibraryStore::dataChanged);
        // A refusal does not take in the other writer's revision, so a second attempt is refused
        // the same way.
        for (int attempt = 0; attempt < 2; ++attempt)
            QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("b.com"))); }),
                     changedSentence);
        QCOMPARE(issueOf([&] { store.undo(); }), changedSentence);
        QCOMPARE(published.size(), 0);
        QCOMPARE(store.data(), before);
        QCOMPARE(store.undoSteps().size(), 1);
        QVERIFY(store.redoSteps().isEmpty());
        // The other writer's bytes stay on disk.
        QCOMPARE(bytesOf(m_path), LibraryJson::encode(other));
    }

    // Whether the file changed is answered from its size, modification and change times, device and inode,
    // without reading it while they are as this store last read or wrote them, or as they were when it last
    // found the file changed. A rewrite in place that restores the modification time moves the change time
    // and is seen, as is a write by another store.
    void changedOnDiskLooksBeforeReading_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("after the open") << false;
        QTest::newRow("after a save") << true;
    }
    void changedOnDiskLooksBeforeReading()
    {
        QFETCH(bool, saved);
        // A megabyte, so that a read of the file stands out in the count of bytes read.
        LibraryData large = sample();
        large.domains[0].notes = QString(1 << 20, u'n');
        writeFile(m_path, LibraryJson::encode(large));
        LibraryStore store(m_path, LibraryData{});
        QVERIFY(!store.loadIssue());
        if (saved)
            StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const qint64 size = QFileInfo(m_path).size();
        const Answer first = askChanged(store);
        QVERIFY(!first.changed);
        // Reading the whole file would count more than half its size, so a smaller count shows the
        // answer came from file metadata.
        QVERIFY(first.read < size / 2);

        // The file system's clock moves in ticks of a few milliseconds: the rewrite falls in a later one.
        QTest::qSleep(50);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &before), 0);
        QByteArray bytes = bytesOf(m_path);
        bytes.replace("exemplo.com.br", "exempla.com.br");
        QFile file(m_path);
        // ReadWrite does not truncate, and the replacement keeps the length, so size is unchanged
        // and only the content and change time differ.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        // utimensat takes the access time first and then the modification time; both are set back
        // to their values before the rewrite.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), times, 0), 0);
        QVERIFY(store.changedOnDisk());
        // The same changed file is not read again.
        const Answer again = askChanged(store);
        QVERIFY(again.changed);
        QVERIFY(again.read < size / 2);

        // A write by another store on the same file is also seen.
        LibraryStore other(m_path, LibraryData{});
        StoreWrites::saveDomain(other, domain(QStringLiteral("b.com")));
        QVERIFY(store.changedOnDisk());
    }

    void secondStoreOnTheSameFileLoses()
    {
        LibraryStore first(m_path, LibraryData{});
        // Both stores open before any file exists; the first write wins and the second store's
        // view is stale.
        LibraryStore second(m_path, LibraryData{});
        StoreWrites::saveDomain(first, domain(QStringLiteral("a.com")));
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(second, domain(QStringLiteral("b.com"))); }),
                 changedSentence);
        QCOMPARE(LibraryJson::decode(bytesOf(m_path)), first.data());
    }

    void exportRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("library itself") << "self";
        QTest::newRow("symbolic link to it") << "symlink";
        QTest::newRow("hard link of it") << "hardlink";
        QTest::newRow("same path spelled differently") << "dotted";
    }

    void exportRefusals()
    {
        QFETCH(QString, kind);
        LibraryStore store(m_path, LibraryData{});
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const QByteArray before = bytesOf(m_path);
        QString destination = m_path;
        if (kind == u"symlink") {
            destination = m_dir.path() + QStringLiteral("/link.json");
            QVERIFY(QFile::link(m_path, destination));
        } else if (kind == u"hardlink") {
            destination = m_dir.path() + QStringLiteral("/hard.json");
            // A hard link has the same inode under another name, so the refusal needs more than a
            // comparison of path text.
            QCOMPARE(
                ::link(QFile::encodeName(m_path).constData(), QFile::encodeName(destination).constData()), 0);
        } else if (kind == u"dotted") {
            destination = m_dir.path() + QStringLiteral("/Kestrivane/../Kestrivane/./Biblioteca.json");
        }
        QCOMPARE(issueOf([&] { store.exportBackup(destination); }),
                 QStringLiteral("Escolha um arquivo diferente da biblioteca para o backup."));
        QCOMPARE(bytesOf(m_path), before);
    }

    void exampleStoreProtectsTheRealLibrary()
    {
        const QByteArray before = bytesOf(LibraryStore::defaultURL());
        // An example store has no file, so its path is empty; exporting onto the default library
        // is still refused.
        LibraryStore example(std::nullopt, sample(), true);
        QVERIFY(example.isExample());
        QVERIFY(!example.fileURL());
        QCOMPARE(issueOf([&] { example.exportBackup(LibraryStore::defaultURL()); }),
                 QStringLiteral("Escolha um arquivo diferente da biblioteca para o backup."));
        QCOMPARE(bytesOf(LibraryStore::defaultURL()), before);
    }

    void exportWritesCompactSortedJson()
    {
        LibraryStore store(m_path, sample());
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const QString out = m_dir.path() + QStringLiteral("/Kestrivane-2026-12-14.json");
        store.exportBackup(out);
        QCOMPARE(bytesOf(out), LibraryJson::encode(store.data()));
        QCOMPARE(issueOf([&] { store.exportBackup(m_dir.path() + QStringLiteral("/nenhuma/copia.json")); }),
                 QStringLiteral("Não foi possível salvar o arquivo “copia.json” porque a pasta não existe."));
        // The export starts with the domains list, as encode writes it.
        QVERIFY(bytesOf(out).startsWith("{\"domains\":[{"));
        // The export is no write of the library: later changes still go through.
        StoreWrites::saveDomain(store, domain(QStringLiteral("b.com")));
    }

    void importBackupIsUndoable()
    {
        LibraryStore store(m_path, LibraryData{});
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const QString backup = m_dir.path() + QStringLiteral("/backup.json");
        writeFile(backup, LibraryJson::encode(store.data()));

        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &before), 0);
        // The backup equals the library, so import adds no undo step and the unchanged inode shows
        // the file was not replaced.
        store.importBackup(backup);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(store.undoSteps().size(), 1);

        writeFile(backup, LibraryJson::encode(sample()));
        store.importBackup(backup);
        QCOMPARE(store.data(), sample());
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("importação de backup")));
        // A real import is one undo step, and undo brings back the library from before it.
        store.undo();
        QCOMPARE(store.data().domains.at(0).name, QStringLiteral("a.com"));
    }

    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("missing") << QByteArray()
                                 << QStringLiteral(
                                        "O arquivo “backup.json” não pôde ser aberto porque não existe.");
        // LibraryJson decodes version 2, but import refuses it.
        QTest::newRow("version 2")
            << QByteArray("{\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":2,\"wishes\":[]}")
            << QStringLiteral("Versão de backup incompatível.");
    }

    void importRefusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sentence);
        LibraryStore store(m_path, sample());
        const QString backup = m_dir.path() + QStringLiteral("/backup.json");
        QFile::remove(backup);
        if (!content.isEmpty())
            writeFile(backup, content);
        QCOMPARE(issueOf([&] { store.importBackup(backup); }), sentence);
        QCOMPARE(store.data(), sample());
        // The store was opened with data but no file, and a refused import writes nothing.
        QVERIFY(!QFileInfo::exists(m_path));
    }

    void undoKeepsTwentySteps()
    {
        LibraryStore store(m_path, LibraryData{});
        QList<LibraryData> states{store.data()};
        // 21 changes against a limit of 20 steps, so the oldest step is dropped.
        for (int i = 0; i < 21; ++i) {
            StoreWrites::saveDomain(store, domain(QStringLiteral("d%1.com").arg(i)));
            states.append(store.data());
        }
        QCOMPARE(store.undoSteps().size(), 20);
        for (int i = 0; i < 20; ++i)
            store.undo();
        QVERIFY(!store.canUndo());
        // The first save can no longer be undone, so twenty undos stop at the state after it,
        // states.at(1).
        QCOMPARE(store.data(), states.at(1));
        QCOMPARE(store.redoSteps().size(), 20);
        QCOMPARE(LibraryJson::decode(bytesOf(m_path)), states.at(1));
        // With no steps left, undo changes nothing.
        store.undo(); // nothing left: no change
        QCOMPARE(store.data(), states.at(1));
    }

    void undoRedo()
    {
        LibraryStore store(m_path, LibraryData{});
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        const LibraryData afterChange = store.data();
        store.undo();
        QVERIFY(store.data().domains.isEmpty());
        QCOMPARE(store.redoLabel(), std::optional(QStringLiteral("cadastro de domínio")));
        QVERIFY(!store.undoLabel());
        store.redo();
        QCOMPARE(store.data(), afterChange);
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("cadastro de domínio")));
        QVERIFY(!store.canRedo());
        QCOMPARE(LibraryJson::decode(bytesOf(m_path)), afterChange);

        store.undo();
        // A new change after undo clears the redo steps.
        StoreWrites::saveWish(store,
                              WishItem{Uuids::create(), QStringLiteral("x.io"), QString(), noon(2026, 1, 1)});
        QVERIFY(!store.canRedo());
    }

    // The guard beside the undo steps' field lists counts fields, not bytes: a flag that fits in the padding
    // after another, an optional or a nested record each count as one.
    void recordFieldsAreCounted()
    {
        struct Flag {
            QString text;
            bool first = false;
        };
        struct TwoFlags {
            QString text;
            bool first = false;
            bool second = false;
        };
        struct Mixed {
            QUuid id = Uuids::create();
            std::optional<qint64> years;
            QStringList names;
            WebAddress address;
            std::optional<WebAddress> link;
            Decimal amount;
        };
        // Both flags fit in the padding, so the structs have the same size yet different field
        // counts; a count by bytes would not tell them apart.
        static_assert(sizeof(Flag) == sizeof(TwoFlags));
        QCOMPARE(RecordFields::count<Flag>, std::size_t(2));
        QCOMPARE(RecordFields::count<TwoFlags>, std::size_t(3));
        QCOMPARE(RecordFields::count<Mixed>, std::size_t(6));
    }

    // Steps keep their documents as differences from their neighbours: undoing every kind of change and
    // redoing it gives each document back byte for byte, also where a backup brought a record whose text
    // differs from the stored one only in its Unicode form (equal for the library, not the same bytes).
    void undoAndRedoGiveEachDocumentBackExactly()
    {
        LibraryStore store(m_path, LibraryData{});
        QList<OwnedDomain> domains;
        for (const char* name : {"a.com", "b.com", "c.com", "d.com", "e.com"}) {
            OwnedDomain d = domain(QString::fromLatin1(name), noon(2027, 3, 1));
            d.notes = QStringLiteral("Café");
            domains.append(d);
        }
        // One batch of five domains becomes a single change.
        store.saveDomains(domains);
        PriceQuote first;
        first.provider = QStringLiteral("Porkbun");
        first.tld = QStringLiteral("com");
        first.currency = QStringLiteral("USD");
        first.registration = Decimal::fromParts(1099, -2);
        first.renewal = first.registration;
        first.observedAt = noon(2026, 1, 1);
        PriceQuote second = first;
        second.id = Uuids::create();
        second.tld = QStringLiteral("net");
        // The quotes, the catalog checks by provider and extension, and the time of the check.
        store.saveQuotes({first, second}, {}, noon(2026, 1, 1));
        const WishItem wish{Uuids::create(), QStringLiteral("ideia.dev"), QString(), noon(2026, 1, 1)};
        StoreWrites::saveWish(store, wish);

        // files[0] is the state before the changes below; each change adds the bytes written after
        // it.
        QList<QByteArray> files{bytesOf(m_path)};
        const auto changed = [&] { files.append(bytesOf(m_path)); };

        OwnedDomain edited = store.data().domains[2];
        edited.provider = QStringLiteral("Porkbun");
        StoreWrites::saveDomain(store, edited);
        changed();
        // The step stores only the record that changed, not the whole library.
        QCOMPARE(store.undoSteps().last().data.recordCount(), 1); // only the domain that changed

        // A backup equal but for the Unicode form of one domain's notes and another domain's provider.
        LibraryData backup = store.data();
        backup.domains[1].notes = QStringLiteral("Cafe\u0301");
        backup.domains[3].provider = QStringLiteral("OVHcloud");
        const QString backupPath = m_dir.filePath(QStringLiteral("backup.json"));
        writeFile(backupPath, LibraryJson::encode(backup));
        store.importBackup(backupPath);
        changed();
        // Import wrote the backup's decomposed text, though it compares equal to the stored text.
        QVERIFY(files.last().contains(QStringLiteral("Cafe\u0301").toUtf8()));

        Payment payment;
        payment.domainID = store.data().domains[4].id;
        payment.amount = Decimal::fromParts(4990, -2);
        payment.paidAt = noon(2026, 2, 1);
        payment.previousExpiry = store.data().domains[4].expiry;
        payment.newExpiry = noon(2028, 3, 1);
        StoreWrites::recordPayment(store, payment, store.data().domains[4].expiry);
        changed();
        StoreWrites::removeDomain(store, store.data().domains[0].id);
        changed();
        PriceQuote newer = first;
        newer.renewal = Decimal::fromParts(1299, -2);
        store.saveQuotes({newer}, {}, noon(2026, 2, 1)); // moves to the end
        changed();
        StoreWrites::removeWish(store, wish.id);
        changed();
        StoreWrites::saveProvider(
            store, ProviderAccess{QStringLiteral("Porkbun"), QStringLiteral("conta"), std::nullopt});
        changed();

        // After each undo, the file and the encoded data match the state before the change, going
        // back to files[0].
        for (qsizetype i = files.size() - 2; i >= 0; --i) {
            store.undo();
            QCOMPARE(bytesOf(m_path), files[i]);
            QCOMPARE(LibraryJson::encode(store.data()), files[i]);
        }
        // Redo walks forward again to the last state.
        for (qsizetype i = 1; i < files.size(); ++i) {
            store.redo();
            QCOMPARE(bytesOf(m_path), files[i]);
            QCOMPARE(LibraryJson::encode(store.data()), files[i]);
        }
    }

    void equalDocumentIsNoChange_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("remove absent domain") << 0;
        QTest::newRow("save domain unchanged") << 1;
        QTest::newRow("empty batch of domains") << 2;
        QTest::newRow("empty batch of quotes") << 3;
        QTest::newRow("remove absent payment") << 4;
        QTest::newRow("remove absent wish") << 5;
        QTest::newRow("remove absent quote") << 6;
    }

    void equalDocumentIsNoChange()
    {
        QFETCH(int, operation);
        LibraryStore store(m_path, LibraryData{});
        // Leaves one undo step and one redo step, so the checks below can see whether either list
        // was touched.
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        StoreWrites::saveDomain(store, domain(QStringLiteral("b.com")));
        store.undo();
        const QByteArray before = bytesOf(m_path);
        QSignalSpy published(&store, &LibraryStore::dataChanged);
        switch (operation) {
        case 0:
            StoreWrites::removeDomain(store, QUuid::createUuid());
            break;
        case 1:
            StoreWrites::saveDomain(store, store.data().domains.at(0));
            break;
        case 2:
            store.saveDomains({});
            break;
        case 3:
            store.saveQuotes({}, {}, noon(2026, 1, 1));
            break;
        case 4:
            StoreWrites::removePayment(store, QUuid::createUuid());
            break;
        case 5:
            StoreWrites::removeWish(store, QUuid::createUuid());
            break;
        case 6:
            StoreWrites::removeQuote(store, QUuid::createUuid());
            break;
        }
        // A write that leaves the document equal publishes nothing, records no step, keeps the
        // redo step and writes no bytes.
        QCOMPARE(published.size(), 0);
        QCOMPARE(store.undoSteps().size(), 1);
        QCOMPARE(store.redoSteps().size(), 1);
        QCOMPARE(bytesOf(m_path), before);
    }

    void exampleStoreKeepsEverythingInMemory()
    {
        LibraryStore example(std::nullopt, sample(), true);
        QVERIFY(!example.loadIssue());
        StoreWrites::saveDomain(example, domain(QStringLiteral("a.com")));
        QCOMPARE(example.data().domains.size(), 2);
        example.undo();
        QCOMPARE(example.data(), sample());

        LibraryData bad = sample();
        bad.version = 3;
        // An example store with an unsupported version reports a load issue but keeps the data it
        // was given, unlike a file store.
        LibraryStore broken(std::nullopt, bad, true);
        QCOMPARE(broken.loadIssue(),
                 std::optional(loadPrefix + QStringLiteral("Versão de backup incompatível.")));
        QCOMPARE(broken.data(), bad);
    }

    void saveDomainNames()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com"), noon(2027, 1, 1)));
        // Duplicate names are found regardless of case and a trailing dot.
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, domain(QStringLiteral("A.com."))); }),
                 QStringLiteral("Este domínio já está no portfólio."));
        OwnedDomain same = store.data().domains.at(0);
        same.expiry = noon(2028, 1, 1);
        // Saving a record with an existing id updates it instead of counting as a duplicate.
        StoreWrites::saveDomain(store, same);
        QCOMPARE(store.data().domains.at(0).expiry, std::optional(noon(2028, 1, 1)));
        OwnedDomain badCost = domain(QStringLiteral("c.com"));
        // The currency must be uppercase to be accepted.
        badCost.currency = QStringLiteral("brl");
        QCOMPARE(issueOf([&] { StoreWrites::saveDomain(store, badCost); }),
                 QStringLiteral("Informe um custo e uma moeda válidos."));
    }

    void expiryBeforeRegistryUpdate()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        const Instant first = noon(2027, 3, 10, 9);
        OwnedDomain d = domain(QStringLiteral("a.com"), first);
        StoreWrites::saveDomain(store, d);

        // A lookup moved the expiry one day later: the old expiry is remembered.
        d.expiry = noon(2027, 3, 11);
        // The third argument is the expiry the registry reported. It falls on the day of the new
        // expiry, so the previous expiry is kept as expiryBeforeRegistryUpdate.
        StoreWrites::saveDomain(store, d, noon(2027, 3, 11, 0));
        QCOMPARE(store.data().domains.at(0).expiryBeforeRegistryUpdate, std::optional(first));

        // A second such move keeps the first remembered value.
        d = store.data().domains.at(0);
        d.expiry = noon(2028, 3, 11);
        d.expiryBeforeRegistryUpdate.reset();
        // The field passed in is cleared, yet the store keeps the first remembered value.
        StoreWrites::saveDomain(store, d, noon(2028, 3, 11));
        QCOMPARE(store.data().domains.at(0).expiryBeforeRegistryUpdate, std::optional(first));

        // Keeping the day keeps the value even when the form passes none.
        d = store.data().domains.at(0);
        d.expiry = noon(2028, 3, 11, 18);
        d.expiryBeforeRegistryUpdate.reset();
        StoreWrites::saveDomain(store, d);
        QCOMPARE(store.data().domains.at(0).expiryBeforeRegistryUpdate, std::optional(first));

        // A day the registry did not report clears it.
        d.expiry = noon(2029, 3, 11);
        // The registry reported a different day than the saved expiry, so the remembered value is
        // cleared.
        StoreWrites::saveDomain(store, d, noon(2029, 3, 12));
        QVERIFY(!store.data().domains.at(0).expiryBeforeRegistryUpdate);

        // Renaming clears it whatever the dates.
        d = domain(QStringLiteral("b.com"), noon(2027, 1, 1));
        StoreWrites::saveDomain(store, d);
        d.expiry = noon(2027, 1, 2);
        StoreWrites::saveDomain(store, d, noon(2027, 1, 2));
        // b.com gets a remembered expiry here, which the rename then clears even though one is
        // passed in.
        QVERIFY(store.data().domains.at(1).expiryBeforeRegistryUpdate);
        d.name = QStringLiteral("c.com");
        d.expiryBeforeRegistryUpdate = noon(2020, 1, 1);
        StoreWrites::saveDomain(store, d);
        QVERIFY(!store.data().domains.at(1).expiryBeforeRegistryUpdate);
    }

    void saveDomainsBatch()
    {
        LibraryStore store(m_path, LibraryData{});
        StoreWrites::saveDomain(store, domain(QStringLiteral("a.com")));
        QCOMPARE(issueOf([&] {
                     // A batch is refused when a name repeats in the library or within the batch.
                     // The message names the normalized name.
                     store.saveDomains({domain(QStringLiteral("b.com")), domain(QStringLiteral("A.COM"))});
                 }),
                 QStringLiteral("O domínio a.com já está no portfólio ou no lote."));
        QCOMPARE(issueOf([&] {
                     store.saveDomains({domain(QStringLiteral("B.com")), domain(QStringLiteral("b.com."))});
                 }),
                 QStringLiteral("O domínio b.com já está no portfólio ou no lote."));
        QCOMPARE(store.data().domains.size(), 1);
        // Names are trimmed and normalized, and the whole batch is one undo step.
        store.saveDomains({domain(QStringLiteral("B.com")), domain(QStringLiteral(" c.com "))});
        QCOMPARE(store.data().domains.size(), 3);
        QCOMPARE(store.data().domains.at(2).name, QStringLiteral("c.com"));
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("importação de domínios")));
        QCOMPARE(store.undoSteps().size(), 2);
    }

    void recordPayment()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        const Instant expiry = noon(2027, 3, 10);
        OwnedDomain d = domain(QStringLiteral("a.com"), expiry);
        d.provider = QStringLiteral("Porkbun");
        StoreWrites::saveDomain(store, d);
        // A remembered expiry of a registry lookup is cleared by a payment.
        d.expiry = noon(2027, 3, 11);
        StoreWrites::saveDomain(store, d, noon(2027, 3, 11));
        const Instant current = noon(2027, 3, 11);

        Payment p;
        p.domainID = d.id;
        p.domainName = QStringLiteral("stale.com");
        p.amount = 50;
        p.previousExpiry = current;
        p.newExpiry = noon(2028, 3, 11, 15);

        // The third argument is the expiry the form saw. One second off from the stored expiry is
        // refused as changed.
        QCOMPARE(issueOf([&] { StoreWrites::recordPayment(store, p, current.addingSeconds(1)); }),
                 QStringLiteral("O vencimento foi alterado. Reabra o domínio para conferir os dados."));
        Payment sameDay = p;
        sameDay.newExpiry = current.addingSeconds(3600);
        // A new expiry on the same day as the current one is refused when a previous expiry is
        // given.
        QCOMPARE(issueOf([&] { StoreWrites::recordPayment(store, sameDay, current); }),
                 QStringLiteral("Revise o valor, a moeda e o novo vencimento."));
        Payment noDomain = p;
        noDomain.domainID = QUuid::createUuid();
        QCOMPARE(issueOf([&] { StoreWrites::recordPayment(store, noDomain, current); }),
                 QStringLiteral("O domínio foi removido do portfólio."));

        // The stored payment takes the domain's current name and provider, not the stale ones in
        // the form.
        StoreWrites::recordPayment(store, p, current);
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("registro de pagamento")));
        const Payment& stored = store.data().payments.at(0);
        QCOMPARE(stored.domainName, QStringLiteral("a.com"));
        QCOMPARE(stored.provider, QStringLiteral("Porkbun"));
        QCOMPARE(store.data().domains.at(0).expiry, std::optional(p.newExpiry));
        QVERIFY(!store.data().domains.at(0).expiryBeforeRegistryUpdate);
        // After the payment the domain's expiry moved, so the old form value is now stale.
        QCOMPARE(issueOf([&] { StoreWrites::recordPayment(store, p, p.newExpiry); }),
                 QStringLiteral("O vencimento foi alterado. Reabra o domínio para conferir os dados."));

        // A payment on the current expiry day keeps the instant; without previous expiry it passes.
        Payment onDay;
        onDay.domainID = d.id;
        onDay.amount = 0;
        onDay.newExpiry = noon(2028, 3, 11, 8);
        StoreWrites::recordPayment(store, onDay, p.newExpiry);
        QCOMPARE(store.data().domains.at(0).expiry, std::optional(p.newExpiry));
        QCOMPARE(store.data().payments.size(), 2);

        // A domain without expiry takes the payment's.
        OwnedDomain bare = domain(QStringLiteral("b.com"));
        StoreWrites::saveDomain(store, bare);
        Payment first;
        first.domainID = bare.id;
        first.amount = 10;
        first.newExpiry = noon(2026, 1, 1);
        // With no expiry on either side, the domain takes the payment's new expiry.
        StoreWrites::recordPayment(store, first, std::nullopt);
        QCOMPARE(store.data().domains.at(1).expiry, std::optional(noon(2026, 1, 1)));
    }

    void correctAndRemovePayment()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        OwnedDomain d = domain(QStringLiteral("a.com"), noon(2027, 3, 10));
        StoreWrites::saveDomain(store, d);
        Payment p;
        p.domainID = d.id;
        p.amount = 50;
        p.newExpiry = noon(2028, 3, 10);
        StoreWrites::recordPayment(store, p, d.expiry);

        Payment fix = store.data().payments.at(0);
        fix.amount = *Decimal::parse(std::string_view("59.9"));
        fix.currency = QStringLiteral("USD");
        fix.notes = QStringLiteral("corrigido");
        fix.coveredYearsOverride = 2;
        fix.newExpiry = noon(2030, 1, 1);
        fix.domainName = QStringLiteral("z.com");
        StoreWrites::correctPayment(store, fix);
        const Payment& stored = store.data().payments.at(0);
        // A correction changes the amount, currency, notes and covered years, but keeps the
        // payment's new expiry and domain name and leaves the domain's expiry as it was.
        QCOMPARE(stored.amount, fix.amount);
        QCOMPARE(stored.currency, QStringLiteral("USD"));
        QCOMPARE(stored.coveredYearsOverride, std::optional<qint64>(2));
        QCOMPARE(stored.newExpiry, p.newExpiry);
        QCOMPARE(stored.domainName, QStringLiteral("a.com"));
        QCOMPARE(store.data().domains.at(0).expiry, std::optional(noon(2028, 3, 10)));
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("correção de pagamento")));

        // Zero covered years is refused, and so is a payment id the library does not hold.
        fix.coveredYearsOverride = 0;
        QCOMPARE(issueOf([&] { StoreWrites::correctPayment(store, fix); }),
                 QStringLiteral("Pagamento inválido."));
        Payment unknown;
        QCOMPARE(issueOf([&] { StoreWrites::correctPayment(store, unknown); }),
                 QStringLiteral("Este registro foi removido em outra janela. Feche e abra novamente."));

        // Removing the payment leaves the domain's expiry where the payment moved it.
        StoreWrites::removePayment(store, p.id);
        QVERIFY(store.data().payments.isEmpty());
        QCOMPARE(store.data().domains.at(0).expiry, std::optional(noon(2028, 3, 10)));
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("remoção de pagamento")));
    }

    // Every write of a sheet, page or confirmation names the copy it opened. When another window changed,
    // removed or created that record meanwhile, the store refuses with a StaleCopy and writes nothing.
    void staleCopyIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("reason");
        const int changed = int(StaleCopy::Reason::changed);
        const int removed = int(StaleCopy::Reason::removed);
        QTest::newRow("save domain, changed") << "domain notes"
                                              << "save domain" << changed;
        QTest::newRow("save domain, removed") << "domain removed"
                                              << "save domain" << removed;
        QTest::newRow("remove domain, changed") << "domain notes"
                                                << "remove domain" << changed;
        QTest::newRow("record payment, paid meanwhile") << "payment recorded"
                                                        << "record payment" << changed;
        QTest::newRow("record payment, cost changed") << "domain cost"
                                                      << "record payment" << changed;
        QTest::newRow("record payment, removed") << "domain removed"
                                                 << "record payment" << removed;
        QTest::newRow("correct payment, changed") << "payment corrected"
                                                  << "correct payment" << changed;
        QTest::newRow("correct payment, removed") << "payment removed"
                                                  << "correct payment" << removed;
        QTest::newRow("remove payment, changed") << "payment corrected"
                                                 << "remove payment" << changed;
        QTest::newRow("save wish, changed") << "wish notes"
                                            << "save wish" << changed;
        QTest::newRow("save wish, removed") << "wish removed"
                                            << "save wish" << removed;
        QTest::newRow("remove wish, changed") << "wish notes"
                                              << "remove wish" << changed;
        QTest::newRow("remove quote, changed") << "quote repriced"
                                               << "remove quote" << changed;
        QTest::newRow("save access, changed") << "access account"
                                              << "save access" << changed;
        QTest::newRow("save access, created") << "access created"
                                              << "create access" << changed;
    }
    void staleCopyIsRefused()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, write);
        QFETCH(int, reason);
        LibraryData opened;
        OwnedDomain d = domain(QStringLiteral("exemplo.com.br"), noon(2026, 11, 22));
        d.expiryBeforeRegistryUpdate = noon(2025, 11, 22);
        d.annualCost = 40;
        opened.domains = {d};
        Payment p;
        p.domainID = d.id;
        p.domainName = d.name;
        p.provider = d.provider;
        p.amount = 40;
        p.paidAt = noon(2024, 11, 1);
        p.newExpiry = noon(2025, 11, 22);
        opened.payments = {p};
        const WishItem w{Uuids::create(), QStringLiteral("ideia.dev"), QStringLiteral("nota"),
                         noon(2026, 1, 1)};
        opened.wishes = {w};
        PriceQuote q;
        q.provider = QStringLiteral("Porkbun");
        q.tld = QStringLiteral("dev");
        q.currency = QStringLiteral("USD");
        q.registration = 10;
        q.renewal = 12;
        q.observedAt = noon(2026, 12, 1);
        opened.quotes = {q};
        const ProviderAccess a{QStringLiteral("Registro.br"), QStringLiteral("estudio"), std::nullopt};
        opened.providerAccess = QList<ProviderAccess>{a};
        // Opened with initial data for a path with no file yet; the writes below create the file.
        LibraryStore store(m_path, opened);
        QCOMPARE(store.data().domains.first(), d);

        // The renewal the registry update announced, as a payment form fills it in.
        Payment renewal;
        renewal.domainID = d.id;
        renewal.amount = 40;
        renewal.previousExpiry = d.expiryBeforeRegistryUpdate;
        renewal.newExpiry = *d.expiry;
        // Returns a copy with new notes; the captured original stays unchanged.
        const auto noted = [](auto record, const char* notes) {
            record.notes = QString::fromUtf8(notes);
            return record;
        };

        // Another window, meanwhile.
        const QHash<QString, std::function<void()>> elsewhere{
            {QStringLiteral("domain notes"),
             [&] {
                 StoreWrites::saveDomain(store, noted(d, "outra janela"));
             }},
            {QStringLiteral("domain cost"),
             [&] {
                 OwnedDomain changed = d;
                 changed.annualCost = 45;
                 StoreWrites::saveDomain(store, changed);
             }},
            {QStringLiteral("domain removed"),
             [&] {
                 StoreWrites::removeDomain(store, d.id);
             }},
            {QStringLiteral("payment recorded"),
             [&] {
                 StoreWrites::recordPayment(store, renewal, d.expiry);
             }},
            {QStringLiteral("payment corrected"),
             [&] {
                 StoreWrites::correctPayment(store, noted(p, "outra janela"));
             }},
            {QStringLiteral("payment removed"),
             [&] {
                 StoreWrites::removePayment(store, p.id);
             }},
            {QStringLiteral("wish notes"),
             [&] {
                 StoreWrites::saveWish(store, noted(w, "outra janela"));
             }},
            {QStringLiteral("wish removed"),
             [&] {
                 StoreWrites::removeWish(store, w.id);
             }},
            {QStringLiteral("quote repriced"),
             [&] {
                 PriceQuote changed = q;
                 changed.renewal = 13;
                 store.saveQuotes({changed}, {}, noon(2026, 12, 2));
             }},
            {QStringLiteral("access account"),
             [&] {
                 StoreWrites::saveProvider(store, ProviderAccess{a.provider, QStringLiteral("conta-B"), {}});
             }},
            {QStringLiteral("access created"),
             [&] {
                 StoreWrites::saveProvider(
                     store, ProviderAccess{QStringLiteral("Porkbun"), QStringLiteral("B"), {}});
             }},
        };
        // This window's sheet or confirmation, with the copy it opened.
        const QHash<QString, std::function<void()>> writes{
            {QStringLiteral("save domain"),
             [&] {
                 store.saveDomain(noted(d, "esta janela"), d);
             }},
            {QStringLiteral("remove domain"),
             [&] {
                 store.removeDomain(d);
             }},
            {QStringLiteral("record payment"),
             [&] {
                 Payment again = renewal;
                 again.id = Uuids::create();
                 store.recordPayment(again, d);
             }},
            {QStringLiteral("correct payment"),
             [&] {
                 store.correctPayment(noted(p, "esta janela"), p);
             }},
            {QStringLiteral("remove payment"),
             [&] {
                 store.removePayment(p);
             }},
            {QStringLiteral("save wish"),
             [&] {
                 store.saveWish(noted(w, "esta janela"), w);
             }},
            {QStringLiteral("remove wish"),
             [&] {
                 store.removeWish(w);
             }},
            {QStringLiteral("remove quote"),
             [&] {
                 store.removeQuote(q);
             }},
            {QStringLiteral("save access"),
             [&] {
                 ProviderAccess edited = a;
                 edited.portalURL = WebAddress{QStringLiteral("https://registro.br/novo-painel")};
                 store.saveProvider(edited, a);
             }},
            {QStringLiteral("create access"),
             [&] {
                 store.saveProvider(ProviderAccess{QStringLiteral("Porkbun"), QStringLiteral("A"), {}},
                                    std::nullopt);
             }},
        };
        // Guards against a row naming an action that does not exist, which would otherwise insert
        // an empty function.
        QVERIFY(elsewhere.contains(meanwhile) && writes.contains(write));
        elsewhere[meanwhile]();
        const LibraryData before = store.data();
        const QByteArray bytes = bytesOf(m_path);
        const qsizetype steps = store.undoSteps().size();
        QSignalSpy changes(&store, &LibraryStore::dataChanged);
        // A LibraryIssue that is not a StaleCopy leaves refused empty, and the comparison below
        // reports it.
        std::optional<StaleCopy::Reason> refused;
        try {
            writes[write]();
        } catch (const StaleCopy& stale) {
            refused = stale.reason();
        } catch (const LibraryIssue&) {
        }
        QCOMPARE(refused, std::optional(StaleCopy::Reason(reason)));
        QCOMPARE(store.data(), before);
        QCOMPARE(bytesOf(m_path), bytes);
        QCOMPARE(store.undoSteps().size(), steps);
        QCOMPARE(changes.count(), 0);
    }

    void wishes()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        WishItem w{Uuids::create(), QStringLiteral("Ideia.COM.BR."), QStringLiteral("nota"),
                   noon(2026, 1, 1)};
        StoreWrites::saveWish(store, w);
        // Wish names are normalized like domain names.
        QCOMPARE(store.data().wishes.at(0).name, QStringLiteral("ideia.com.br"));
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("lista de interesse")));
        WishItem other{Uuids::create(), QStringLiteral("ideia.com.br"), QString(), noon(2026, 1, 2)};
        // A second wish with the same normalized name but another id is refused.
        QCOMPARE(issueOf([&] { StoreWrites::saveWish(store, other); }),
                 QStringLiteral("Este domínio já está salvo."));
        w.notes = QStringLiteral("outra");
        StoreWrites::saveWish(store, w);
        QCOMPARE(store.data().wishes.size(), 1);
        QCOMPARE(store.data().wishes.at(0).notes, QStringLiteral("outra"));
        StoreWrites::removeWish(store, w.id);
        QVERIFY(store.data().wishes.isEmpty());
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("remoção de interesse")));
    }

    void quotes()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        auto quote = [](const QString& provider, const QString& tld) {
            PriceQuote q;
            q.provider = provider;
            q.tld = tld;
            q.currency = QStringLiteral("USD");
            q.registration = 10;
            q.renewal = 12;
            q.origin = QuoteOrigin::catalog;
            q.observedAt = noon(2026, 12, 1);
            return q;
        };
        // Provider and extension are trimmed, and the extension is lowercased without its dot.
        PriceQuote a = quote(QStringLiteral(" Porkbun "), QStringLiteral(".COM"));
        PriceQuote b = quote(QStringLiteral("Porkbun"), QStringLiteral("net"));
        store.saveQuotes({a, b},
                         {{QStringLiteral("Porkbun"), {QStringLiteral("com"), QStringLiteral("net")}}},
                         noon(2026, 12, 1));
        QCOMPARE(store.data().quotes.at(0).provider, QStringLiteral("Porkbun"));
        QCOMPARE(store.data().quotes.at(0).tld, QStringLiteral("com"));
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("atualização de preços")));

        // A replaced quote moves to the end; an earlier check leaves the recorded time.
        store.saveQuotes({a},
                         {{QStringLiteral("Porkbun"), {QStringLiteral("com")}},
                          {QStringLiteral("OVHcloud"), {QStringLiteral("com")}}},
                         noon(2026, 11, 1));
        QCOMPARE(store.data().quotes.size(), 2);
        QCOMPARE(store.data().quotes.at(1).id, a.id);
        const PriceCatalogChecks checks = *store.data().priceCatalogChecks;
        QCOMPARE(checks.value(QStringLiteral("Porkbun")).value(QStringLiteral("com")), noon(2026, 12, 1));
        QCOMPARE(checks.value(QStringLiteral("OVHcloud")).value(QStringLiteral("com")), noon(2026, 11, 1));
        // A check with no quotes still updates the check time for the extensions it names and
        // keeps the others.
        store.saveQuotes({}, {{QStringLiteral("Porkbun"), {QStringLiteral("com")}}}, noon(2026, 12, 5));
        QCOMPARE(
            store.data().priceCatalogChecks->value(QStringLiteral("Porkbun")).value(QStringLiteral("com")),
            noon(2026, 12, 5));
        QCOMPARE(
            store.data().priceCatalogChecks->value(QStringLiteral("Porkbun")).value(QStringLiteral("net")),
            noon(2026, 12, 1));

        QCOMPARE(issueOf([&] {
                     // The same quote twice in one batch is refused for duplicate ids.
                     store.saveQuotes({b, b}, {}, noon(2026, 12, 1));
                 }),
                 QStringLiteral("O lote contém identificadores de cotações duplicados."));
        QCOMPARE(issueOf([&] {
                     store.saveQuotes({quote(QStringLiteral(" "), QStringLiteral("com"))}, {},
                                      noon(2026, 12, 1));
                 }),
                 QStringLiteral("Revise o provedor, a extensão, os valores e a moeda da cotação."));

        // Removing a quote leaves the recorded catalog checks.
        StoreWrites::removeQuote(store, a.id);
        QCOMPARE(store.data().quotes.size(), 1);
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("remoção de cotação")));
        QVERIFY(store.data().priceCatalogChecks->contains(QStringLiteral("OVHcloud")));
    }

    void priceCheckQueries()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        QVERIFY(!store.lastCatalogRead({QStringLiteral("com")}));
        QVERIFY(!store.checkedPricesToday({QStringLiteral("com")}));
        auto catalog = [](const QString& provider, Instant observed) {
            PriceQuote q;
            q.provider = provider;
            q.tld = QStringLiteral("com");
            q.currency = QStringLiteral("USD");
            q.registration = 10;
            q.renewal = 12;
            q.origin = QuoteOrigin::catalog;
            q.observedAt = observed;
            return q;
        };
        // The older Porkbun quote predates its source's last check and does not count.
        store.saveQuotes({catalog(QStringLiteral("Porkbun"), noon(2026, 12, 1)),
                          catalog(QStringLiteral("OVHcloud"), noon(2026, 12, 3))},
                         {{QStringLiteral("Porkbun"), {QStringLiteral("com")}}}, noon(2026, 12, 2));
        QCOMPARE(store.lastPriceCheck({QStringLiteral("com")}), std::optional(noon(2026, 12, 3)));
        QVERIFY(!store.lastPriceCheck({QStringLiteral("net")}));
        QCOMPARE(store.lastCatalogRead({QStringLiteral("com"), QStringLiteral("net")}),
                 std::optional(noon(2026, 12, 2)));

        // The clock reads 20:00 of a day, and "today" is 08:00 of that same day.
        FixedClock clock(noon(2026, 12, 14, 20));
        const Instant today = noon(2026, 12, 14, 8);
        QMap<QString, QSet<QString>> fourSources;
        // Every catalog except one marks com as checked.
        for (MarketCatalog source : MarketCatalogs::allCases()) {
            if (source != MarketCatalog::registroBR)
                fourSources.insert(MarketCatalogs::displayName(source), {QStringLiteral("com")});
        }
        store.saveQuotes({}, fourSources, today);
        QVERIFY(store.checkedPricesToday({QStringLiteral("com")}));
        // The answers follow every change of the library, undo included.
        QCOMPARE(store.lastCatalogRead({QStringLiteral("com")}), std::optional(today));
        store.undo();
        QCOMPARE(store.lastCatalogRead({QStringLiteral("com")}), std::optional(noon(2026, 12, 2)));
        store.redo();
        QCOMPARE(store.lastCatalogRead({QStringLiteral("com")}), std::optional(today));
        // Asking about no extensions answers false.
        QVERIFY(!store.checkedPricesToday({}));
        // com.br is a standard .br category: the registry must have checked it too.
        QVERIFY(!store.checkedPricesToday({QStringLiteral("com"), QStringLiteral("com.br")}));
        QMap<QString, QSet<QString>> all = fourSources;
        for (auto& extensions : all)
            extensions = {QStringLiteral("com.br")};
        all.insert(MarketCatalogs::displayName(MarketCatalog::registroBR), {QStringLiteral("com.br")});
        store.saveQuotes({}, all, today);
        QVERIFY(store.checkedPricesToday({QStringLiteral("com"), QStringLiteral("com.br")}));
        // At 01:00 the next day the same checks are no longer today's.
        clock.set(noon(2026, 12, 15, 1));
        QVERIFY(!store.checkedPricesToday({QStringLiteral("com")}));
    }

    void providerProfiles()
    {
        LibraryStore store(std::nullopt, LibraryData{});
        QVERIFY(!store.profile(QStringLiteral("Porkbun")));
        QCOMPARE(issueOf([&] {
                     // A blank provider name is refused, and so is a portal address over plain
                     // http.
                     StoreWrites::saveProvider(store,
                                               ProviderAccess{QStringLiteral("  "), QString(), std::nullopt});
                 }),
                 QStringLiteral("Informe o nome do provedor."));
        QCOMPARE(issueOf([&] {
                     StoreWrites::saveProvider(
                         store, ProviderAccess{QStringLiteral("Porkbun"), QString(),
                                               WebAddress{QStringLiteral("http://porkbun.com")}});
                 }),
                 QStringLiteral("Informe um endereço HTTPS válido para o painel do provedor."));
        StoreWrites::saveProvider(store, ProviderAccess{QStringLiteral("Porkbun"), QStringLiteral("estúdio"),
                                                        WebAddress{QStringLiteral("porkbun.com/conta")}});
        StoreWrites::saveProvider(store,
                                  ProviderAccess{QStringLiteral("Cloudflare"), QString(), std::nullopt});
        QCOMPARE(store.profile(QStringLiteral(" PORKBUN "))->portalURL->text,
                 QStringLiteral("https://porkbun.com/conta"));
        QCOMPARE(store.undoLabel(), std::optional(QStringLiteral("acesso ao provedor")));

        // Saving the same provider in other spelling replaces its entry, keeps the new spelling,
        // and clears the portal address since none is passed.
        StoreWrites::saveProvider(
            store, ProviderAccess{QStringLiteral(" porkbun "), QStringLiteral("outra"), std::nullopt});
        const QList<ProviderAccess> profiles = *store.data().providerAccess;
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles.at(1).provider, QStringLiteral(" porkbun "));
        QVERIFY(!profiles.at(1).portalURL);
        QCOMPARE(store.profile(QStringLiteral("Porkbun"))->accountLabel, QStringLiteral("outra"));
    }
};

// Runs the tests without a GUI event loop.
QTEST_GUILESS_MAIN(LibraryStoreTest)
#include "tst_librarystore.moc"
