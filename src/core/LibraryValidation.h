#pragma once

#include "core/LibraryData.h"

// The record rules of the library: each returns the canonical copy of a record or throws a
// LibraryIssue with its sentence; RegistrationError from name normalisation passes through unchanged.
namespace LibraryValidation {

// The whole-library check run on every file and backup that is read; the first failing rule wins.
LibraryData canonicalized(const LibraryData& library);
// The same check, normalising in place: a large library is not held twice while it is checked.
LibraryData canonicalized(LibraryData&& library);

// Canonical name and trimmed provider; refuses a bad currency or annual cost.
OwnedDomain normalizedDomain(const OwnedDomain& domain);

// Trimmed provider and canonical extension; refuses bad values and a source that is not a web address.
PriceQuote normalizedQuote(const PriceQuote& quote);

// Exactly three upper-case ASCII letters; never upper-cases for the caller.
bool validCurrency(const QString& code);

// Not the not-a-number value and not below zero (zero passes).
bool passesAmountTest(const Decimal& amount);

} // namespace LibraryValidation
