#pragma once

#include "core/LibraryData.h"

#include <QByteArray>

// The library file form: the canonical compact JSON written and the tolerant, type-strict reading.
namespace LibraryJson {

QByteArray encode(const LibraryData& data);

// Reads a whole document; any failure throws LibraryIssue with a Portuguese description and nothing
// partial is returned. No defaults are filled in; unknown keys are dropped.
LibraryData decode(const QByteArray& bytes);

} // namespace LibraryJson
