#pragma once

#include "core/LibraryStore.h"

#include <QFile>
#include <QTemporaryDir>

// A folder of the test's own for a library file; it goes with everything in it.
struct TempLibraryFolder {
    TempLibraryFolder()
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
    }

    QString libraryPath() const { return dir.filePath(QStringLiteral("Biblioteca.json")); }

    QTemporaryDir dir;
};

// A library file in a folder of the test's own and the store that writes it.
struct TempLibrary : TempLibraryFolder {
    explicit TempLibrary(LibraryData initial = LibraryData()) : store(libraryPath(), std::move(initial)) {}
    TempLibrary(const TempLibrary&) = delete;
    TempLibrary& operator=(const TempLibrary&) = delete;

    // Another program changes the file after the store read it: the store then refuses to overwrite it.
    void changeFileBehindTheStore() const
    {
        QFile file(libraryPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(" ") != 1)
            qFatal("cannot change the library file");
    }

    LibraryStore store;
};

// Writes a library file that does not read (text that is not JSON) at `path` and gives the path back: a
// store opened on it is empty and read-only, with the failure as its load issue.
inline QString writeUnreadableLibrary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("{ não é json") < 0)
        qFatal("cannot write test file");
    return path;
}
