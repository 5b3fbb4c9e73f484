#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

class Sha256;
struct stat;

// File-system steps of the library store and of the files kept beside the library: safe opening,
// cooperative locking, atomic replacement and the Portuguese sentences for the system's file errors.
// Every failure throws LibraryIssue.
namespace LibraryFile {

// Opens a file the way the library and every file kept beside it are opened: never through a symbolic
// link, and only when it is a regular file, so that a FIFO or a device of that name holds nothing up (the
// open does not wait on it, and it is closed again unread). `flags`: the access mode, and O_CREAT when the
// file may be made. Returns a blocking descriptor, with its status in `status` when given, or -1 with
// errno set; ELOOP, as the kernel says of a link, for a file of any other kind.
int openRegular(const QString& path, int flags, struct stat* status = nullptr);

// The sidecar lock file beside `path` that every writer of that file holds while it examines,
// compares and replaces it.
QString lockPath(const QString& path);

// An exclusive advisory lock on the sidecar of a file; waits for the current holder, in any process.
// The kernel releases it when the holder dies, so a killed writer never blocks the next one. A sidecar
// that is a link or no regular file is not used: the lock fails with a sentence that names it.
class Lock {
public:
    explicit Lock(const QString& path);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int m_fd = -1;
};

// Deletes the temporary files that interrupted writeAtomically() calls on `path` left in its folder:
// regular files named exactly like its own (hidden, the file's name, a six-character suffix). Links,
// folders and every other name stay. Call only under the file's Lock, so no cooperating writer is
// between making its temporary file and renaming it. A file that cannot be deleted is left.
void removeLeftovers(const QString& path);

// Creates the folder and any missing parents.
void makeFolder(const QString& folder);

// Writes `bytes` to a new file in the same folder, flushes it to disk and renames it over `path`, so
// that `path` is either the old or the new file. Keeps the permissions of the file it replaces.
// `hash`, when given, takes in the bytes as they are written, while they are still in the cache.
void writeAtomically(const QString& path, const QByteArray& bytes, Sha256* hash = nullptr);

// Copies a file byte for byte to a new file that must not exist yet.
void copyToNewFile(const QString& from, const QString& to);

// What an item that is no regular file is, for the sentences that name it: "uma pasta", "um FIFO"…
QString kindOf(mode_t mode);

// The sentence for a failed read (`writing` false) or write of `path` with errno `error`.
QString errorSentence(int error, const QString& path, bool writing);

} // namespace LibraryFile
