#pragma once

#include "market/sources/ReaderModuleInterface.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace ReaderModule {

// The module's entry, opened from the first of `files` that opens as this version's module, or the
// sentence a person is shown when none does.
std::variant<const Entry*, QString> open(const QStringList& files);

// Where a program in `programFolder` looks for its module: beside itself (a build folder), then where it
// is installed, the library folder under the same prefix.
QStringList programFiles(const QString& programFolder);
// The same for the running program.
QStringList programFiles();

// The module's entry, opened once on first use; throws the read error with the sentence when it cannot be.
const Entry& entry();

} // namespace ReaderModule
