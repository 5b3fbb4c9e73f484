/*
 * Keeps the library in memory and ties it to one JSON file: the constructor follows at most one
 * symbolic link, reads and hashes the file into a snapshot, then decodes and canonicalizes it, and
 * any failure there becomes a load issue that blocks edits and export until a backup is imported.
 * Every edit runs through change(), which mutates a copy, persists it and pushes a reverse delta
 * onto the undo list. persist() writes under a lock, and only while the file's SHA-256 revision
 * still equals the one last read or written. changedOnDisk() compares cheap stat looks before
 * rehashing, and the price-check index is cached until the next persist clears it.
 */
#include "core/LibraryStore.h"

#include "core/IdHash.h"
#include "core/LibraryFile.h"
#include "core/LibraryIssue.h"
#include "core/LibraryJson.h"
#include "core/LibraryValidation.h"
#include "core/MarketCatalog.h"
#include "core/RegistrationLookup.h"
#include "core/Sha256.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Thrown by persist when the revision on disk no longer equals the expected one, or when the
// library's link now names another file.
const QString changedFileSentence = QStringLiteral(
    "O arquivo da biblioteca mudou desde a abertura. Reabra o aplicativo para usar a versão atual.");
// Used when restorable() holds, so the text can point to importing a backup, which replaces the
// file through persist with a preserved copy.
const QString loadIssuePrefix = QStringLiteral("A biblioteca não pôde ser aberta. O arquivo foi preservado. "
                                               "Restaure uma cópia em Arquivo > Importar backup. ");
// For a library that could not even be examined: no backup can take its place, so none is offered.
const QString unexaminedPrefix = QStringLiteral("A biblioteca não pôde ser aberta. ");

// The path in the system's file-name encoding, for the POSIX calls below (lstat, stat, readlink,
// realpath).
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A byte count in 1,024-based units, as the system's memory-style formatter writes it ("64 MB").
QString memoryCount(qint64 bytes)
{
    // Worked example: 1,572,864 bytes is 1536 after the first division and 1.5 after the loop
    // (unit 1, MB), formatted with one decimal as "1,5 MB".
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    double value = double(bytes) / 1024;
    int unit = 0;
    // The loop stops at TB, so any larger count is still written in TB.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    // KB without decimals, MB with one, larger units with two; trailing zeros dropped.
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    QString text = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', decimals);
    // Zeros are trimmed only after a decimal comma. Without this check a whole KB count such as
    // "10" would lose its own zero and read "1".
    if (text.contains(u',')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u','))
            text.chop(1);
    }
    return text + u' ' + QLatin1StringView(units[unit]);
}

// Prefers the Portuguese sentences that the known exception types carry, and falls back to what()
// decoded as UTF-8.
QString describe(const std::exception& error)
{
    if (const auto* issue = dynamic_cast<const LibraryIssue*>(&error))
        return issue->message();
    if (const auto* registration = dynamic_cast<const RegistrationError*>(&error))
        return registration->errorDescription();
    return QString::fromUtf8(error.what());
}

// Expiry and price-check rules compare calendar days in the local time zone, so two instants on
// the same local day count as equal.
QDate dayOf(Instant instant)
{
    return instant.toDateTime().toLocalTime().date();
}

// Two absent instants count as the same day; one absent and one present never do.
bool sameDay(const std::optional<Instant>& a, const std::optional<Instant>& b)
{
    if (!a || !b)
        return !a && !b;
    return dayOf(*a) == dayOf(*b);
}

// The resolved form of a path for comparing places: cleaned, absolute, symbolic links followed as far
// as the path exists.
QString resolvedPath(const QString& path)
{
    // When the full path does not exist, its folder is resolved and the name appended. If the
    // folder is missing too, the cleaned absolute path is used, so a backup destination not yet
    // created still compares correctly.
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

// The file the library's path names: the path itself, or the file its symbolic link names, followed this
// once and only when that is a regular file. A person who keeps the library elsewhere (a synced folder, a
// second disk) links it in place. What cannot be used is named, with what to do about it.
QString followedOnce(const QString& path)
{
    // The name shown in the messages is the final component of the path as given, not of the
    // link's target.
    const QString name = QFileInfo(path).fileName();
    struct stat st {};
    // What cannot be examined at all is the snapshot's to report.
    if (::lstat(native(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return path;
    if (!S_ISLNK(st.st_mode))
        throw LibraryIssue(QStringLiteral("No lugar do arquivo “%1” há %2, não um arquivo. Mova ou renomeie "
                                          "esse item e abra o Kestrivane de novo.")
                               .arg(name, LibraryFile::kindOf(st.st_mode)));
    // readlink does not terminate its output. A result that fills the whole buffer may be cut
    // short, so it is reported as ENAMETOOLONG.
    QByteArray named(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(native(path).constData(), named.data(), size_t(named.size()));
    if (size < 0 || size >= named.size())
        throw LibraryIssue(LibraryFile::errorSentence(size < 0 ? errno : ENAMETOOLONG, path, false));
    named.truncate(qsizetype(size));
    // A relative target starts at the link's folder, as the kernel reads it.
    const QByteArray target =
        named.startsWith('/') ? named : native(QFileInfo(path).absolutePath()) + '/' + named;
    const QString shown = QDir::cleanPath(QFile::decodeName(target));
    // lstat, not stat: a link whose target is itself a link fails the regular-file check below, so
    // only one link is ever followed.
    if (::lstat(target.constData(), &st) != 0) {
        if (errno == ENOENT)
            throw LibraryIssue(QStringLiteral("O arquivo “%1” é um link simbólico para “%2”, que não existe. "
                                              "Conecte o disco onde a biblioteca está, ou apague o link, e "
                                              "abra o Kestrivane de novo.")
                                   .arg(name, shown));
        throw LibraryIssue(LibraryFile::errorSentence(errno, shown, false));
    }
    if (!S_ISREG(st.st_mode))
        throw LibraryIssue(QStringLiteral("O arquivo “%1” é um link simbólico para “%2”, onde há %3, não um "
                                          "arquivo. Aponte o link para o arquivo da biblioteca, ou apague-o, "
                                          "e abra o Kestrivane de novo.")
                               .arg(name, shown, LibraryFile::kindOf(st.st_mode)));
    // The folder resolved now, the file's own name never: a link put in the target's place later is
    // refused as any link is.
    const qsizetype slash = target.lastIndexOf('/');
    // A slash at position 0 means the target sits directly in the root folder, so the folder to
    // resolve is "/" itself.
    const QByteArray folder = slash == 0 ? QByteArray("/") : target.left(slash);
    char resolved[PATH_MAX];
    if (!::realpath(folder.constData(), resolved))
        throw LibraryIssue(LibraryFile::errorSentence(errno, shown, false));
    // realpath may or may not end the folder with a slash (the root does), so one is added only
    // when absent before the name is appended.
    QString file = QFile::decodeName(resolved);
    if (!file.endsWith(u'/'))
        file += u'/';
    return file + QFile::decodeName(target.mid(slash + 1));
}

// Device and inode together identify a file whatever path reaches it, so two paths through links
// or hard links compare equal.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// stat follows links, so this is the identity of what the path finally reaches. It is empty when
// that cannot be examined.
std::optional<FileIdentity> identity(const QString& path)
{
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// A copy of a damaged library beside it takes its name, which tells which library it came from:
// "Biblioteca-preservada-<UUID>.json" beside "Biblioteca.json".
QString preservedName(const QString& path)
{
    // The ".json" ending is removed whatever its case, and a fresh upper-case UUID is added each
    // time, so repeated preservations never overwrite one another.
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        name.chop(5);
    return name + QStringLiteral("-preservada-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

} // namespace

// Without a path the store lives in memory only: the initial data is canonicalized and the disk is
// never touched.
LibraryStore::LibraryStore(std::optional<QString> path, LibraryData initial, bool example, qint64 byteLimit,
                           QObject* parent)
    : QObject(parent), m_data(std::move(initial)), m_fileURL(std::move(path)), m_byteLimit(byteLimit),
      m_isExample(example)
{
    try {
        if (!m_fileURL) {
            m_data = LibraryValidation::canonicalized(m_data);
            return;
        }
        // From here on every disk operation uses m_target, the followed file, while m_fileURL is
        // kept to detect a link retargeted later.
        m_target = followedOnce(*m_fileURL);
        DiskSnapshot found = snapshot(m_target);
        // The revision and look are recorded before decoding. A file that was read but could not
        // be decoded still has a revision, which importBackup's persist then compares against.
        m_expectedRevision = found.revision;
        m_matchedLook = found.look;
        // The size becomes the capacity hint for the next encode.
        if (found.bytes)
            m_fileSize = found.bytes->size();
        // A missing file is not created here; the initial data is first written on the first
        // persisted change.
        if (std::holds_alternative<Missing>(found.revision))
            m_data = LibraryValidation::canonicalized(m_data);
        else
            m_data = decode(std::move(found), m_target);
    } catch (const std::exception& error) {
        // Nothing is rethrown: the store is built either way, and m_loadIssue then makes change,
        // exportBackup and importBackup refuse or take the restore path.
        m_loadIssue = (restorable() ? loadIssuePrefix : unexaminedPrefix) + describe(error);
    }
}

LibraryStore::~LibraryStore() = default;

// An explicit message replaces the default sentence chosen by the reason.
StaleCopy::StaleCopy(Reason reason, const std::optional<QString>& message)
    : LibraryIssue(message ? *message
                   : reason == Reason::removed
                       ? QStringLiteral("Este registro foi removido em outra janela. Feche e abra novamente.")
                       : QStringLiteral("Este registro mudou em outra janela. Feche e abra novamente.")),
      m_reason(reason)
{
}

namespace {

// The storedKey overloads give each record type its identity for the stale-copy checks; provider
// profiles are keyed by their id() string.
QUuid storedKey(const OwnedDomain& record)
{
    return record.id;
}
QUuid storedKey(const Payment& record)
{
    return record.id;
}
QUuid storedKey(const WishItem& record)
{
    return record.id;
}
QUuid storedKey(const PriceQuote& record)
{
    return record.id;
}
QString storedKey(const ProviderAccess& record)
{
    return record.id();
}

// Linear search returning the first record with the same key, or null when none has it.
template <typename Record> const Record* storedUnder(const QList<Record>& records, const Record& copy)
{
    const auto key = storedKey(copy);
    const auto found =
        std::find_if(records.cbegin(), records.cend(), [&](const Record& r) { return storedKey(r) == key; });
    return found == records.cend() ? nullptr : &*found;
}

// A save goes ahead only onto what its sheet opened: the same record, or none for a new one.
template <typename Record>
void requireStoredAsOpened(const QList<Record>& records, const Record& written,
                           const std::optional<Record>& opened)
{
    // Three cases throw. The opened copy names another key (changed). It was opened but is no
    // longer stored (removed). Or something is stored under the key while nothing was opened, or
    // it differs from what was opened (changed). For example, a new wish whose id is already
    // stored counts as changed.
    if (opened && storedKey(*opened) != storedKey(written))
        throw StaleCopy(StaleCopy::Reason::changed);
    const Record* stored = storedUnder(records, written);
    if (opened && !stored)
        throw StaleCopy(StaleCopy::Reason::removed);
    if (stored && (!opened || !(*stored == *opened)))
        throw StaleCopy(StaleCopy::Reason::changed);
}

// A removal takes only what its confirmation named; one that has gone already is what was asked.
template <typename Record> void requireUnchangedOrGone(const QList<Record>& records, const Record& named)
{
    // An absent record passes, and the caller's removeIf then removes nothing.
    const Record* stored = storedUnder(records, named);
    if (stored && !(*stored == named))
        throw StaleCopy(StaleCopy::Reason::changed);
}

} // namespace

// exportBackup also protects this place, even when the store was opened on another path.
QString LibraryStore::defaultURL()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Kestrivane/Biblioteca.json");
}

// The newest step is the last element, so the label shown is that of the step undo() would apply.
std::optional<QString> LibraryStore::undoLabel() const
{
    return m_undoSteps.isEmpty() ? std::nullopt : std::optional(m_undoSteps.last().label);
}

std::optional<QString> LibraryStore::redoLabel() const
{
    return m_redoSteps.isEmpty() ? std::nullopt : std::optional(m_redoSteps.last().label);
}

// Always throws. The limit is written through memoryCount, for example "64 MB".
void LibraryStore::throwSizeIssue() const
{
    throw LibraryIssue(QStringLiteral("A biblioteca ultrapassa o limite de armazenamento de ") +
                       memoryCount(m_byteLimit) + u'.');
}

// A cheap fingerprint of the file: size, modification and change times in nanoseconds, device and
// inode. A different look only means the file must be hashed again, not that it changed.
LibraryStore::DiskLook LibraryStore::lookOf(const struct stat& st)
{
    const auto ns = [](const timespec& t) {
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    return {qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim), quint64(st.st_dev), quint64(st.st_ino)};
}

// When both the link path and the target cannot be examined, both identities are empty and compare
// equal, so this returns false.
bool LibraryStore::namesAnotherFile() const
{
    // Without a link the path is the file in use, and what stands there now is the snapshot's to judge.
    if (!m_fileURL || m_target == *m_fileURL)
        return false;
    return identity(*m_fileURL) != identity(m_target);
}

bool LibraryStore::changedOnDisk() const
{
    // Without a file, or without a recorded revision (nothing examined), there is nothing to
    // compare against.
    if (!m_fileURL || !m_expectedRevision)
        return false;
    if (namesAnotherFile())
        return true;
    struct stat st {};
    std::optional<DiskLook> look;
    if (::stat(native(m_target).constData(), &st) == 0)
        look = lookOf(st);
    // A look equal to the last one that matched answers without reading the file.
    if (look && look == m_matchedLook)
        return false;
    // A look already known to belong to a changed file also answers without reading.
    if (look && look == m_changedLook)
        return true;
    try {
        // Hashing only: no bytes kept, so one reused slice buffer serves the whole file.
        const DiskSnapshot found = snapshot(m_target, false);
        if (found.revision != *m_expectedRevision) {
            m_changedLook = found.look;
            return true;
        }
    } catch (const std::exception&) {
        // A file that can no longer be read counts as changed.
        return true;
    }
    // The look from before hashing is stored as matching, so a file touched without a change in
    // content is read once and afterwards answered by its look alone.
    m_matchedLook = look;
    return false;
}

// Plain reads, never a memory map: a file truncated under a mapping would kill the process.
LibraryStore::DiskSnapshot LibraryStore::snapshot(const QString& path, bool keepBytes) const
{
    // lstat is used, so a link standing in the target's place is refused as not a file rather than
    // followed.
    const QByteArray name = native(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return {Missing{}, std::nullopt, std::nullopt};
        throw LibraryIssue(LibraryFile::errorSentence(errno, path, false));
    }
    const LibraryIssue notAFile(QStringLiteral("Selecione um arquivo JSON de biblioteca."));
    if (!S_ISREG(st.st_mode))
        throw notAFile;
    // Above the limit the file is not read: its revision is built from size, modification time and
    // inode, and no bytes are returned.
    if (quint64(st.st_size) > quint64(m_byteLimit)) {
        const DiskLook look = lookOf(st);
        return {Oversized{quint64(look.size), look.modifiedNs, look.inode}, std::nullopt, look};
    }

    struct stat opened {};
    const int fd = LibraryFile::openRegular(path, O_RDONLY, &opened);
    if (fd < 0)
        throw errno == ELOOP ? notAFile : LibraryIssue(LibraryFile::errorSentence(errno, path, false));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // One pass: each slice is hashed right after it is read, while it is still in the processor's cache.
    // Kept bytes go straight into one buffer sized from the file's size, with one byte more to tell that
    // the file grew while it was read, and spare capacity for the JSON reader to parse in place.
    constexpr qint64 readerPadding = 64;
    constexpr qint64 slice = 256 * 1024;
    const qint64 cap = m_byteLimit + 1;
    // Worked example: for a 1,000-byte file with bytes kept, the buffer is 1,001 bytes. The read
    // returning 0 after 1,000 bytes ends the loop; the spare byte fills only if the file grew.
    // When hashing only, one 256 KiB slice is reused.
    qint64 wanted = keepBytes ? std::min<qint64>(std::max<qint64>(opened.st_size, 0) + 1, cap) : slice;
    QByteArray bytes;
    bytes.reserve(qsizetype(wanted + readerPadding));
    bytes.resize(qsizetype(wanted));
    Sha256 hash;
    qint64 used = 0;
    qint64 total = 0;
    for (;;) {
        // A full buffer is rewound when only hashing, or doubled (at least 4096 bytes, at most the
        // limit plus one) when keeping bytes.
        if (used == bytes.size()) {
            if (!keepBytes) {
                used = 0;
            } else {
                if (used >= cap)
                    break;
                wanted = std::min<qint64>(std::max<qint64>(used * 2, 4096), cap);
                bytes.reserve(qsizetype(wanted + readerPadding));
                bytes.resize(qsizetype(wanted));
            }
        }
        const ssize_t n =
            ::read(fd, bytes.data() + used, size_t(std::min<qint64>(bytes.size() - used, slice)));
        // A read interrupted by a signal is retried and counts nothing.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw LibraryIssue(LibraryFile::errorSentence(errno, path, false));
        if (n == 0)
            break;
        hash.add(bytes.constData() + used, size_t(n));
        used += n;
        // total is kept apart from used because used is rewound in hashing mode.
        total += n;
        // This catches a file that grew past the limit after the stat that let it through.
        if (total > m_byteLimit)
            throwSizeIssue();
    }
    const Digest digest = hash.finish();
    // With the look from before the read: a change while it was read shows as a change later.
    if (!keepBytes)
        return {digest, std::nullopt, lookOf(opened)};
    // The buffer is cut to the bytes actually read, dropping the spare byte when unused.
    bytes.truncate(qsizetype(used));
    return {digest, std::move(bytes), lookOf(opened)};
}

// Takes the snapshot by value so that its bytes can be moved into the decoder's consuming
// overload.
LibraryData LibraryStore::decode(DiskSnapshot found, const QString& path) const
{
    if (found.bytes) {
        // Its pages go back as they are read, and the rest before the check, which needs room of its own.
        LibraryData read = LibraryJson::decode(std::move(*found.bytes));
        // The emptied optional is dropped before canonicalization, which needs memory of its own.
        found.bytes.reset();
        return LibraryValidation::canonicalized(std::move(read));
    }
    // With no bytes the snapshot was either oversized, which gets the size message, or missing,
    // which gets the not-found sentence.
    if (std::holds_alternative<Oversized>(found.revision))
        throwSizeIssue();
    throw LibraryIssue(LibraryFile::errorSentence(ENOENT, path, false));
}

QByteArray LibraryStore::encode(const LibraryData& data) const
{
    // Passing the last file size lets the encoder allocate its output once.
    QByteArray bytes = LibraryJson::encode(data, m_fileSize);
    // Checked before anything is written, so an oversized library never reaches the disk.
    if (bytes.size() > m_byteLimit)
        throwSizeIssue();
    return bytes;
}

void LibraryStore::persist(const LibraryData& data, bool preservingDamagedFile)
{
    // Encoding comes first: a size failure throws before the lock is taken and leaves the store
    // untouched.
    const QByteArray bytes = encode(data);
    // An in-memory store just takes the data and drops the cached price index.
    if (!m_fileURL) {
        m_data = data;
        m_priceCheckIndex.reset();
        return;
    }
    const QString& path = m_target;
    const QString folder = QFileInfo(path).absolutePath();
    LibraryFile::makeFolder(folder);
    Sha256 written;
    std::optional<DiskLook> look;
    {
        // Held across examine, compare and replace, so that a cooperating writer in another process
        // waits and then sees the new revision.
        const LibraryFile::Lock lock(path);
        LibraryFile::removeLeftovers(path);
        // Bytes are kept only when preserving, since only then is the old content copied.
        const DiskSnapshot found = snapshot(path, preservingDamagedFile);
        // Without an expected revision the file was never examined, so nothing is written over it.
        if (!m_expectedRevision || *m_expectedRevision != found.revision || namesAnotherFile())
            throw LibraryIssue(changedFileSentence);
        // A missing file has nothing to preserve. A damaged file that was read is copied from
        // memory; an oversized one, read without bytes, is copied from its path.
        if (preservingDamagedFile && !std::holds_alternative<Missing>(found.revision)) {
            const QString copy = folder + u'/' + preservedName(path);
            if (found.bytes)
                LibraryFile::writeAtomically(copy, *found.bytes);
            else
                LibraryFile::copyToNewFile(path, copy);
        }
        // The written digest is accumulated while writing, in the written hash object.
        LibraryFile::writeAtomically(path, bytes, &written);
        // Still under the lock: the look of what was written here, so the next question whether the file
        // changed is answered without reading it.
        struct stat st {};
        if (::stat(native(path).constData(), &st) == 0)
            look = lookOf(st);
    }
    // The digest of what was written, from memory, not read back.
    m_expectedRevision = written.finish();
    m_matchedLook = look;
    // The old changed look belongs to a revision that is no longer expected.
    m_changedLook.reset();
    m_fileSize = bytes.size();
    m_data = data;
    // Quotes and checks may differ now, so the index is rebuilt on its next use.
    m_priceCheckIndex.reset();
}

void LibraryStore::change(const QString& label, const std::function<void(LibraryData&)>& mutation)
{
    // No edit may be written while the file could not be loaded.
    if (m_loadIssue)
        throw LibraryIssue(*m_loadIssue);
    LibraryData working = m_data;
    // The mutation works on a copy; if it throws, the store, the file and both step lists stay as
    // they were.
    mutation(working);
    // An edit that changes nothing writes nothing, records no step and emits no signal.
    if (working == m_data)
        return;
    LibraryData old = m_data;
    persist(working, false);
    // m_data now holds the new data. The delta from it back to the old data is what step() later
    // applies to undo.
    m_undoSteps.append({label, LibraryDelta::between(m_data, old)});
    // Only the newest maxUndoSteps are kept; the oldest are dropped first.
    while (m_undoSteps.size() > maxUndoSteps)
        m_undoSteps.removeFirst();
    // A new edit starts a new branch, so the steps that could have been redone are discarded.
    m_redoSteps.clear();
    emit dataChanged();
}

void LibraryStore::step(QList<UndoStep>& from, QList<UndoStep>& to)
{
    if (from.isEmpty())
        return;
    // The reference stays valid until removeLast, since appending touches the other list.
    const UndoStep& newest = from.last();
    LibraryData current = m_data;
    // Applying the delta to the current data rebuilds the state before that step, and it is
    // persisted like any edit.
    persist(newest.data.applyTo(current), false);
    // The reverse delta lets the opposite list move back again.
    to.append({newest.label, LibraryDelta::between(m_data, current)});
    // The step is taken off only after the write succeeded, so a failed write leaves it in place.
    from.removeLast();
    emit dataChanged();
}

void LibraryStore::undo()
{
    step(m_undoSteps, m_redoSteps);
}

void LibraryStore::redo()
{
    step(m_redoSteps, m_undoSteps);
}

void LibraryStore::exportBackup(const QString& path) const
{
    if (m_loadIssue)
        throw LibraryIssue(*m_loadIssue);
    // The destination is resolved, but the file is written to the path as given.
    const QString destination = resolvedPath(path);
    QStringList protectedPlaces;
    // The file in use as well as the one the path names now: a link pointed elsewhere since the store opened
    // must not lead a backup over the library still written here.
    if (m_fileURL)
        protectedPlaces << resolvedPath(*m_fileURL) << resolvedPath(m_target);
    protectedPlaces << resolvedPath(defaultURL());
    // Device and inode catch a destination reached through another path, such as a hard link, that
    // string comparison misses.
    const std::optional<FileIdentity> destinationID = identity(destination);
    for (const QString& place : std::as_const(protectedPlaces)) {
        if (place == destination || (destinationID && identity(place) == destinationID))
            throw LibraryIssue(QStringLiteral("Escolha um arquivo diferente da biblioteca para o backup."));
    }
    // What is written is the library as held in memory, through the same size check as every save.
    LibraryFile::writeAtomically(path, encode(m_data));
}

void LibraryStore::importBackup(const QString& path)
{
    // Nothing was examined that a backup could be written over; why is the load issue's to say.
    if (!restorable())
        throw LibraryIssue(*m_loadIssue);
    // The backup is read with bytes kept and passes through the same decoding and canonicalization
    // as the library.
    const LibraryData backup = decode(snapshot(path), path);
    // After a load failure the import is not undoable: it replaces the file, preserving a copy of
    // the damaged one, and clears the load issue.
    if (m_loadIssue) {
        persist(backup, true);
        m_loadIssue.reset();
        emit dataChanged();
        return;
    }
    // With a loaded library the import is an ordinary undoable edit.
    change(QStringLiteral("importação de backup"), [&](LibraryData& data) { data = backup; });
}

void LibraryStore::saveDomain(const OwnedDomain& domain, const std::optional<OwnedDomain>& opened,
                              std::optional<Instant> registryExpiry)
{
    // Normalization happens once, outside the mutation, so the stale check and the duplicate check
    // see the normalized record.
    const OwnedDomain normalized = LibraryValidation::normalizedDomain(domain);
    change(QStringLiteral("cadastro de domínio"), [&](LibraryData& data) {
        requireStoredAsOpened(data.domains, normalized, opened);
        // The same name under another id is refused; saving a record under its own name is
        // allowed.
        for (const OwnedDomain& stored : std::as_const(data.domains)) {
            if (stored.name == normalized.name && stored.id != normalized.id)
                throw LibraryIssue(QStringLiteral("Este domínio já está no portfólio."));
        }
        const auto old = std::find_if(data.domains.cbegin(), data.domains.cend(),
                                      [&](const OwnedDomain& d) { return d.id == normalized.id; });
        if (old == data.domains.cend()) {
            data.domains.append(normalized);
            return;
        }
        // The rules for expiryBeforeRegistryUpdate follow: a renamed domain loses it, and an
        // unchanged expiry day keeps it.
        OwnedDomain updated = normalized;
        if (old->name != updated.name) {
            updated.expiryBeforeRegistryUpdate.reset();
        } else if (sameDay(old->expiry, updated.expiry)) {
            updated.expiryBeforeRegistryUpdate = old->expiryBeforeRegistryUpdate;
        } else if (old->expiry && updated.expiry && dayOf(*updated.expiry) > dayOf(*old->expiry) &&
                   registryExpiry && dayOf(*registryExpiry) == dayOf(*updated.expiry)) {
            // A registry lookup moved the expiry without a payment: remember where it stood.
            updated.expiryBeforeRegistryUpdate =
                old->expiryBeforeRegistryUpdate ? old->expiryBeforeRegistryUpdate : old->expiry;
        } else {
            // Any other expiry change, such as a manual edit or a move to an earlier day, clears
            // the remembered expiry.
            updated.expiryBeforeRegistryUpdate.reset();
        }
        data.domains[old - data.domains.cbegin()] = updated;
    });
}

void LibraryStore::removeDomain(const OwnedDomain& opened)
{
    change(QStringLiteral("remoção de domínio"), [&](LibraryData& data) {
        requireUnchangedOrGone(data.domains, opened);
        data.domains.removeIf([&](const OwnedDomain& d) { return d.id == opened.id; });
    });
}

void LibraryStore::saveDomains(const QList<OwnedDomain>& domains)
{
    // One duplicate, against the stored domains or an earlier entry of the same batch, throws and
    // saves nothing, because the mutation works on a copy.
    change(QStringLiteral("importação de domínios"), [&](LibraryData& data) {
        IdSet ids;
        QSet<QString> names;
        for (const OwnedDomain& stored : std::as_const(data.domains)) {
            ids.insert(stored.id);
            names.insert(stored.name);
        }
        for (const OwnedDomain& domain : domains) {
            const OwnedDomain normalized = LibraryValidation::normalizedDomain(domain);
            if (ids.contains(normalized.id) || names.contains(normalized.name))
                throw LibraryIssue(QStringLiteral("O domínio ") + normalized.name +
                                   QStringLiteral(" já está no portfólio ou no lote."));
            ids.insert(normalized.id);
            names.insert(normalized.name);
            data.domains.append(normalized);
        }
    });
}

void LibraryStore::recordPayment(const Payment& payment, const OwnedDomain& openedDomain)
{
    change(QStringLiteral("registro de pagamento"), [&](LibraryData& data) {
        // The domain comes from the payment's domain id, not from the opened copy, and must still
        // be stored.
        const auto found = std::find_if(data.domains.begin(), data.domains.end(),
                                        [&](const OwnedDomain& d) { return d.id == payment.domainID; });
        if (found == data.domains.end())
            throw StaleCopy(StaleCopy::Reason::removed,
                            QStringLiteral("O domínio foi removido do portfólio."));
        OwnedDomain& domain = *found;
        const QString changedExpiry =
            QStringLiteral("O vencimento foi alterado. Reabra o domínio para conferir os dados.");
        // The form shows and derives from the whole record (the expiry before a registry update, the
        // cost, the provider), not only the expiry.
        if (!(domain == openedDomain))
            throw StaleCopy(StaleCopy::Reason::changed, changedExpiry);
        // A payment id already stored is refused with the same sentence as a changed domain.
        if (std::any_of(data.payments.cbegin(), data.payments.cend(),
                        [&](const Payment& p) { return p.id == payment.id; }))
            throw LibraryIssue(changedExpiry);
        // The new expiry must fall on a strictly later local day than the previous one, and an
        // override of covered years must be at least 1.
        if (!LibraryValidation::passesAmountTest(payment.amount) ||
            !LibraryValidation::validCurrency(payment.currency) ||
            (payment.coveredYearsOverride && *payment.coveredYearsOverride < 1) ||
            (payment.previousExpiry && !(dayOf(payment.newExpiry) > dayOf(*payment.previousExpiry))))
            throw LibraryIssue(QStringLiteral("Revise o valor, a moeda e o novo vencimento."));

        // The stored payment takes the domain's current name and provider, whatever the caller
        // filled in.
        Payment stored = payment;
        stored.domainName = domain.name;
        stored.provider = domain.provider;
        data.payments.append(stored);

        // A domain without an expiry takes the payment's new expiry as it is.
        if (!domain.expiry) {
            domain.expiry = payment.newExpiry;
            return;
        }
        const QDate newDay = dayOf(payment.newExpiry);
        const QDate oldDay = dayOf(*domain.expiry);
        // An earlier new expiry leaves the domain as it was. The same day or a later one also
        // clears the expiry remembered from a registry update.
        if (newDay > oldDay)
            domain.expiry = payment.newExpiry;
        if (newDay >= oldDay)
            domain.expiryBeforeRegistryUpdate.reset();
    });
}

void LibraryStore::correctPayment(const Payment& payment, const Payment& opened)
{
    change(QStringLiteral("correção de pagamento"), [&](LibraryData& data) {
        // Wrapping the opened copy in an optional makes a deleted payment throw "removed".
        requireStoredAsOpened(data.payments, payment, std::optional(opened));
        const auto found = std::find_if(data.payments.begin(), data.payments.end(),
                                        [&](const Payment& p) { return p.id == payment.id; });
        if (found == data.payments.end() || !LibraryValidation::passesAmountTest(payment.amount) ||
            !LibraryValidation::validCurrency(payment.currency) ||
            (payment.coveredYearsOverride && *payment.coveredYearsOverride < 1))
            throw LibraryIssue(QStringLiteral("Pagamento inválido."));
        // Only these fields are corrected; the domain, its name, provider and expiries stay as
        // first recorded.
        found->amount = payment.amount;
        found->currency = payment.currency;
        found->paidAt = payment.paidAt;
        found->notes = payment.notes;
        found->coveredYearsOverride = payment.coveredYearsOverride;
    });
}

void LibraryStore::removePayment(const Payment& opened)
{
    change(QStringLiteral("remoção de pagamento"), [&](LibraryData& data) {
        requireUnchangedOrGone(data.payments, opened);
        data.payments.removeIf([&](const Payment& p) { return p.id == opened.id; });
    });
}

void LibraryStore::saveWish(const WishItem& wish, const std::optional<WishItem>& opened)
{
    WishItem normalized = wish;
    // Names are compared after RegistrationLookup::normalize, so the duplicate check sees
    // equivalent spellings as one name.
    normalized.name = RegistrationLookup::normalize(wish.name);
    change(QStringLiteral("lista de interesse"), [&](LibraryData& data) {
        requireStoredAsOpened(data.wishes, normalized, opened);
        for (const WishItem& stored : std::as_const(data.wishes)) {
            if (stored.name == normalized.name && stored.id != normalized.id)
                throw LibraryIssue(QStringLiteral("Este domínio já está salvo."));
        }
        const auto found = std::find_if(data.wishes.begin(), data.wishes.end(),
                                        [&](const WishItem& w) { return w.id == normalized.id; });
        if (found != data.wishes.end())
            *found = normalized;
        else
            data.wishes.append(normalized);
    });
}

void LibraryStore::removeWish(const WishItem& opened)
{
    change(QStringLiteral("remoção de interesse"), [&](LibraryData& data) {
        requireUnchangedOrGone(data.wishes, opened);
        data.wishes.removeIf([&](const WishItem& w) { return w.id == opened.id; });
    });
}

void LibraryStore::saveQuotes(const QList<PriceQuote>& quotes,
                              const QMap<QString, QSet<QString>>& checkedExtensions, Instant checkedAt)
{
    QList<PriceQuote> batch;
    batch.reserve(quotes.size());
    IdSet ids;
    // Quotes are normalized before the id check, so duplicates are judged on the stored form.
    for (const PriceQuote& quote : quotes)
        batch.append(LibraryValidation::normalizedQuote(quote));
    for (const PriceQuote& quote : std::as_const(batch))
        ids.insert(quote.id);
    // Duplicate ids inside the batch are refused before any change is attempted.
    if (ids.size() != batch.size())
        throw LibraryIssue(QStringLiteral("O lote contém identificadores de cotações duplicados."));

    change(QStringLiteral("atualização de preços"), [&](LibraryData& data) {
        // Stored quotes with an id in the batch are replaced, not duplicated.
        data.quotes.removeIf([&](const PriceQuote& q) { return ids.contains(q.id); });
        data.quotes.append(batch);
        if (checkedExtensions.isEmpty())
            return;
        // The check map is created when the library has none yet.
        PriceCatalogChecks checks = data.priceCatalogChecks.value_or(PriceCatalogChecks{});
        for (auto source = checkedExtensions.cbegin(); source != checkedExtensions.cend(); ++source) {
            QMap<QString, Instant> inner = checks.value(source.key());
            for (const QString& extension : source.value()) {
                const auto stored = inner.constFind(extension);
                // An extension's check time only moves forward: an older checkedAt never replaces
                // a later stored one.
                if (stored == inner.cend() || checkedAt >= *stored)
                    inner.insert(extension, checkedAt);
            }
            // inner is a copy, so it is put back under the source's key.
            checks.insert(source.key(), inner);
        }
        data.priceCatalogChecks = std::move(checks);
    });
}

void LibraryStore::removeQuote(const PriceQuote& opened)
{
    change(QStringLiteral("remoção de cotação"), [&](LibraryData& data) {
        requireUnchangedOrGone(data.quotes, opened);
        data.quotes.removeIf([&](const PriceQuote& q) { return q.id == opened.id; });
    });
}

void LibraryStore::saveProvider(const ProviderAccess& profile, const std::optional<ProviderAccess>& opened)
{
    // An empty key is refused before anything is read from or written to the library.
    const QString key = providerKey(profile.provider);
    if (key.isEmpty())
        throw LibraryIssue(QStringLiteral("Informe o nome do provedor."));
    ProviderAccess normalized = profile;
    // The portal address is parsed again from its text; an absent address is parsed from an empty
    // string.
    normalized.portalURL = ProviderAccess::parseURL(profile.portalURL ? profile.portalURL->text : QString());
    change(QStringLiteral("acesso ao provedor"), [&](LibraryData& data) {
        QList<ProviderAccess> profiles = data.providerAccess.value_or(QList<ProviderAccess>{});
        requireStoredAsOpened(profiles, normalized, opened);
        // Any profile under the same key is removed before appending, so one profile per key
        // remains.
        profiles.removeIf([&](const ProviderAccess& p) { return p.id() == key; });
        profiles.append(normalized);
        data.providerAccess = std::move(profiles);
    });
}

std::optional<ProviderAccess> LibraryStore::profile(const QString& provider) const
{
    if (!m_data.providerAccess)
        return std::nullopt;
    const QString key = providerKey(provider);
    // The first profile whose id() equals the key is returned.
    for (const ProviderAccess& p : *m_data.providerAccess) {
        if (p.id() == key)
            return p;
    }
    return std::nullopt;
}

const LibraryStore::PriceCheckIndex& LibraryStore::priceCheckIndex() const
{
    // One pass over the quotes and the checks serves every extension until the library changes: the price
    // bars ask for thousands of extensions on each publish.
    if (m_priceCheckIndex)
        return *m_priceCheckIndex;
    PriceCheckIndex index;
    const auto keepLatest = [](QHash<QString, Instant>& latest, const QString& tld, Instant at) {
        const auto found = latest.find(tld);
        if (found == latest.end())
            latest.insert(tld, at);
        else if (at > *found)
            *found = at;
    };
    // Confirmed: for each extension, the latest observation among catalog quotes, skipping quotes
    // observed before the check recorded for their own provider and extension.
    for (const PriceQuote& quote : m_data.quotes) {
        if (quote.origin != QuoteOrigin::catalog)
            continue;
        if (m_data.priceCatalogChecks) {
            const auto source = m_data.priceCatalogChecks->constFind(quote.provider);
            if (source != m_data.priceCatalogChecks->cend()) {
                const auto checked = source->constFind(quote.tld);
                if (checked != source->cend() && quote.observedAt < *checked)
                    continue;
            }
        }
        keepLatest(index.confirmed, quote.tld, quote.observedAt);
    }
    // Read: for each extension, the latest check from any source.
    if (m_data.priceCatalogChecks) {
        for (const auto& inner : *m_data.priceCatalogChecks) {
            for (auto checked = inner.cbegin(); checked != inner.cend(); ++checked)
                keepLatest(index.read, checked.key(), checked.value());
        }
    }
    m_priceCheckIndex = std::move(index);
    return *m_priceCheckIndex;
}

namespace {

// The latest instant of the given extensions, walking whichever of the two is smaller.
std::optional<Instant> latestOf(const QHash<QString, Instant>& latest, const QSet<QString>& extensions)
{
    std::optional<Instant> out;
    const auto consider = [&](Instant at) {
        if (!out || at > *out)
            out = at;
    };
    // Worked example: 3 requested extensions against an index of 2,000 means 3 lookups rather than
    // 2,000 membership tests.
    if (extensions.size() <= latest.size()) {
        for (const QString& extension : extensions) {
            const auto found = latest.constFind(extension);
            if (found != latest.cend())
                consider(*found);
        }
    } else {
        for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
            if (extensions.contains(it.key()))
                consider(it.value());
        }
    }
    return out;
}

} // namespace

std::optional<Instant> LibraryStore::lastPriceCheck(const QSet<QString>& extensions) const
{
    // Empty when none of the extensions has a confirmed catalog quote.
    return latestOf(priceCheckIndex().confirmed, extensions);
}

std::optional<Instant> LibraryStore::lastCatalogRead(const QSet<QString>& extensions) const
{
    // Empty when none of the extensions was ever checked.
    return latestOf(priceCheckIndex().read, extensions);
}

bool LibraryStore::checkedPricesToday(const QSet<QString>& extensions) const
{
    // An empty set of extensions is never reported as checked today.
    if (!m_data.priceCatalogChecks || extensions.isEmpty())
        return false;
    const QDate today = dayOf(Clock::now());
    // Every catalog source must have checked every extension it is asked for. A source asked for
    // none adds no condition, so if no source is asked for any, true is returned.
    for (MarketCatalog source : MarketCatalogs::allCases()) {
        // Sources are looked up by display name, which must match the keys saveQuotes stored from
        // checkedExtensions.
        const QMap<QString, Instant> inner =
            m_data.priceCatalogChecks->value(MarketCatalogs::displayName(source));
        for (const QString& extension : MarketCatalogs::requestedExtensions(source, extensions)) {
            const auto checked = inner.constFind(extension);
            if (checked == inner.cend() || dayOf(*checked) != today)
                return false;
        }
    }
    return true;
}
