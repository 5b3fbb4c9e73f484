/*
 * Loads the reader module with dlopen and hands out its entry table. open tries candidate paths in
 * turn and keeps the first whose exported function returns this interface version. programFiles
 * builds those paths from the program's folder. entry opens once and caches the result.
 */
#include "market/sources/ReaderModule.h"

#include "market/sources/MarketCatalogError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace ReaderModule {

namespace {

QString failureSentence()
{
    return QStringLiteral("Não foi possível carregar o módulo de leitura de PDFs e páginas do Kestrivane "
                          "(%1). Reinstale o Kestrivane.")
        .arg(QString::fromLatin1(fileName));
}

} // namespace

std::variant<const Entry*, QString> open(const QStringList& files)
{
    for (const QString& file : files) {
        // RTLD_NOW resolves every symbol at load, so a module missing a dependency fails here and
        // the next path is tried.
        void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            continue;
        const auto function = reinterpret_cast<EntryFunction>(dlsym(handle, entrySymbol));
        const Entry* found = function ? function() : nullptr;
        // A module of another version is closed and skipped; a matching one stays open for the
        // process's life, since the table points into it.
        if (found && found->version == interfaceVersion)
            return found;
        dlclose(handle);
    }
    return failureSentence();
}

QStringList programFiles(const QString& programFolder)
{
    const QDir dir(programFolder);
    // The bare name last: the loader's own search, which also finds a module a test program links.
    return {dir.filePath(QString::fromLatin1(fileName)),
            QDir::cleanPath(dir.filePath(QStringLiteral(KESTRIVANE_READERS_FROM_PROGRAM "/") +
                                         QString::fromLatin1(fileName))),
            QString::fromLatin1(fileName)};
}

QStringList programFiles()
{
    // Without an application object (the fuzz programs), the running executable tells the same folder.
    return programFiles(QCoreApplication::instance()
                            ? QCoreApplication::applicationDirPath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

const Entry& entry()
{
    // A function-local static: the search runs once even when it fails, and every later call
    // rethrows that same sentence.
    static const std::variant<const Entry*, QString> opened = open(programFiles());
    if (const auto* sentence = std::get_if<QString>(&opened))
        throw CatalogReadError::other(*sentence);
    return *std::get<const Entry*>(opened);
}

} // namespace ReaderModule
