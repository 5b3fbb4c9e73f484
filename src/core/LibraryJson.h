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

} // namespace LibraryJson
