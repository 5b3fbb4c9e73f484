/*
 * Implements the library's POSIX file steps; each failure goes through `fail`, which throws
 * LibraryIssue with the sentence from `errorSentence`. `writeAtomically` makes a hidden
 * TemporaryFile beside the target and gives it the old file's permissions, or the umask's. It
 * writes the bytes in slices while feeding the optional hash, then syncs, closes and renames the
 * file over the target and syncs the folder. `removeLeftovers` matches exactly the names
 * TemporaryFile creates, because both build them from `temporaryPrefix` and the same suffix
 * length. `Lock` opens its sidecar through `openRegular` and holds flock on it. `copyToNewFile`
 * streams the file in 1 MiB chunks and deletes a partial copy on failure.
 */
#include "core/LibraryFile.h"

#include "core/LibraryIssue.h"
#include "core/Sha256.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LibraryFile {

namespace {

// Converts the path to the local 8-bit encoding that the system calls take.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void fail(int error, const QString& path, bool writing)
{
    throw LibraryIssue(errorSentence(error, path, writing));
}

// 0, or the errno of the failed write.
int writeAll(int fd, const char* p, qsizetype left)
{
    // write may write fewer bytes than asked, so the loop advances past what was written. An
    // interrupted call (EINTR) is retried.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// The hidden name of a temporary file beside `fileName`, without its six-character suffix.
QByteArray temporaryPrefix(const QString& fileName)
{
    // For a file named "notes" the prefix is ".notes-"; the leading dot hides the file.
    return '.' + native(fileName) + '-';
}

constexpr int temporarySuffixLength = 6; // the XXXXXX of mkostemp

// The characters mkostemp puts in place of XXXXXX.
bool isTemporarySuffix(const char* suffix)
{
    // A name shorter than six characters reaches its terminating zero, which fails this test, so
    // the loop never reads past the end.
    for (int i = 0; i < temporarySuffixLength; ++i) {
        const char c = suffix[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    // Exactly six characters, with nothing after them.
    return suffix[temporarySuffixLength] == '\0';
}

// A file in the folder of `path` that disappears unless it is renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& path)
    {
        const QFileInfo info(path);
        // mkostemp replaces the X's inside m_path's own buffer, so afterwards m_path holds the
        // real name that the rename and the destructor use.
        m_path = native(info.absolutePath()) + '/' + temporaryPrefix(info.fileName()) +
                 QByteArray(temporarySuffixLength, 'X');
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
            fail(errno, path, true);
    }
    ~TemporaryFile()
    {
        // Any throw before the rename leaves no temporary file behind, because the destructor
        // unlinks it unless the rename happened.
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    void closeAndRename(const QString& target)
    {
        // m_fd is set to -1 before close, so the destructor never closes this descriptor a second
        // time, even when close fails.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            fail(errno, target, true);
        // The temporary file sits in the target's own folder, so the rename stays on one file
        // system and replaces the target in one step.
        if (::rename(m_path.constData(), native(target).constData()) != 0)
            fail(errno, target, true);
        m_renamed = true;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

void syncFolder(const QString& path)
{
    // Makes the rename itself durable; a folder that cannot be opened for this is no write failure.
    const int dir =
        ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

int openRegular(const QString& path, int flags, struct stat* status)
{
    // O_NOFOLLOW refuses a link at the last component. O_NONBLOCK keeps the open from waiting on a
    // FIFO. The mode 0644 applies only when O_CREAT makes the file.
    const int fd =
        ::open(native(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat st {};
    // If fstat fails, its errno is used; a file that is not regular gets ELOOP.
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ELOOP;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // O_NONBLOCK was cleared just above, so the returned descriptor blocks as usual. The status
    // comes from this same descriptor, so it describes the file actually opened.
    if (status)
        *status = st;
    return fd;
}

QString lockPath(const QString& path)
{
    const QFileInfo info(path);
    // For example, "/a/b/lib.json" gives "/a/b/.lib.json.lock".
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

Lock::Lock(const QString& path)
{
    const QString sidecar = lockPath(path);
    m_fd = openRegular(sidecar, O_RDWR | O_CREAT);
    if (m_fd < 0) {
        // errno is saved first, because lstat may overwrite it.
        const int error = errno;
        struct stat st {};
        // Only something that is not a regular file gets the sentence that names it; any other
        // failure gets the generic one.
        if (::lstat(native(sidecar).constData(), &st) == 0 && !S_ISREG(st.st_mode))
            throw LibraryIssue(
                QStringLiteral("Não foi possível salvar o arquivo “%1” porque no lugar da trava “%2”, ao "
                               "lado dele, há %3. Mova ou apague esse item e tente de novo.")
                    .arg(QFileInfo(path).fileName(), QFileInfo(sidecar).fileName(), kindOf(st.st_mode)));
        fail(error, path, true);
    }
    // flock blocks until the lock is free. A constructor that throws runs no destructor, so the
    // descriptor is closed here before failing.
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(m_fd);
            fail(error, path, true);
        }
    }
}

Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

void removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray prefix = temporaryPrefix(info.fileName());
    // The prefix comes from the same function TemporaryFile uses, so only names of that exact form
    // are considered.
    const int dir = ::open(native(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR* stream = ::fdopendir(dir);
    if (!stream) {
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(stream)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0 ||
            !isTemporarySuffix(name + prefix.size()))
            continue;
        // Unlinking removes a name, never what a link points to; still, only regular files are ours.
        struct stat st {};
        // fstatat is relative to the open folder and does not follow links, so a link that carries
        // a matching name is skipped.
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dir, name, 0);
    }
    ::closedir(stream); // closes dir too
}

void makeFolder(const QString& folder)
{
    // An existing folder is left as it is; mkpath also creates missing parents.
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw LibraryIssue(
            QStringLiteral("Não foi possível criar a pasta “%1”.").arg(QFileInfo(folder).fileName()));
}

void writeAtomically(const QString& path, const QByteArray& bytes, Sha256* hash)
{
    TemporaryFile temp(path);
    struct stat old {};
    // The existing file's permission bits, including the special ones, are kept; otherwise 0666
    // minus the umask, as for a plain new file. The umask can only be read by setting it, so it is
    // restored at once. Without the fchmod the file would keep mkostemp's owner-only mode.
    const mode_t mode = ::stat(native(path).constData(), &old) == 0 ? (old.st_mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    ::fchmod(temp.fd(), mode);
    // Slices small enough to stay in the processor's cache between the write and the hash.
    constexpr qsizetype slice = 256 * 1024;
    // For example, 600 KiB of bytes are written as 256, 256 and 88 KiB. Empty bytes skip the loop,
    // and an empty file is still renamed into place.
    for (qsizetype at = 0; at < bytes.size(); at += slice) {
        const qsizetype size = std::min(slice, bytes.size() - at);
        if (const int error = writeAll(temp.fd(), bytes.constData() + at, size))
            fail(error, path, true);
        if (hash)
            hash->add(bytes.constData() + at, size_t(size));
    }
    // The data reaches the disk before the rename makes it visible under the target's name.
    if (::fsync(temp.fd()) != 0)
        fail(errno, path, true);
    temp.closeAndRename(path);
    syncFolder(path);
}

void copyToNewFile(const QString& from, const QString& to)
{
    const int in = openRegular(from, O_RDONLY);
    if (in < 0)
        fail(errno, from, false);
    // O_EXCL makes the open fail when `to` already exists, so nothing is overwritten, and the
    // unlink below removes only a file made here.
    const int out = ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        fail(error, to, true);
    }
    int error = 0;
    // Records which side failed, so the sentence can name the right file and the right action.
    bool reading = true;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if ((error = writeAll(out, buffer.constData(), n))) {
            reading = false;
            break;
        }
    }
    // The sync runs only when the copy itself succeeded; a failure here counts as a write failure.
    if (error == 0 && ::fsync(out) != 0) {
        error = errno;
        reading = false;
    }
    ::close(in);
    // Close can report a delayed write error. Only the first error found is kept.
    if (::close(out) != 0 && error == 0) {
        error = errno;
        reading = false;
    }
    if (error != 0) {
        ::unlink(native(to).constData());
        // A read error names the source as a read; every other error names the target as a write.
        fail(error, reading ? from : to, !reading);
    }
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("uma pasta");
    if (S_ISLNK(mode))
        return QStringLiteral("um link simbólico");
    if (S_ISFIFO(mode))
        return QStringLiteral("um FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("um socket");
    // Whatever is left, such as a character or block device, is called a device.
    return QStringLiteral("um dispositivo");
}

QString errorSentence(int error, const QString& path, bool writing)
{
    const QString name = QFileInfo(path).fileName();
    // Space and read-only-volume errors always get a saving sentence, whatever `writing` says.
    switch (error) {
    case ENOENT:
        return writing ? QStringLiteral("Não foi possível salvar o arquivo “%1” porque a pasta não existe.")
                             .arg(name)
                       : QStringLiteral("O arquivo “%1” não pôde ser aberto porque não existe.").arg(name);
    case EACCES:
    case EPERM:
        return writing
                   ? QStringLiteral("Não foi possível salvar o arquivo “%1” porque você não tem permissão.")
                         .arg(name)
                   : QStringLiteral(
                         "O arquivo “%1” não pôde ser aberto porque você não tem permissão para vê-lo.")
                         .arg(name);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Não foi possível salvar o arquivo “%1” porque não há espaço suficiente.")
            .arg(name);
    case EROFS:
        return QStringLiteral("Não foi possível salvar o arquivo “%1” porque o volume é somente leitura.")
            .arg(name);
    default:
        return writing ? QStringLiteral("Não foi possível salvar o arquivo “%1”.").arg(name)
                       : QStringLiteral("O arquivo “%1” não pôde ser lido.").arg(name);
    }
}

} // namespace LibraryFile
