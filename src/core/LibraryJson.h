#pragma once

#include "core/LibraryData.h"

#include <QByteArray>

// The library file form: the canonical compact JSON written and the tolerant, type-strict reading.
namespace LibraryJson {

// `expectedSize`: the size of the previous encoding, when known, so that the output is allocated once.
QByteArray encode(const LibraryData& data, qsizetype expectedSize = 0);

// Reads a whole document; any failure throws LibraryIssue with a Portuguese description and nothing
// partial is returned. No defaults are filled in; unknown keys are dropped.
LibraryData decode(const QByteArray& bytes);
// The same, giving the memory of `bytes` back to the system behind the reader as it goes, so that a
// large file and its records are not held whole at once. `bytes` is spent afterwards.
LibraryData decode(QByteArray&& bytes);

} // namespace LibraryJson
