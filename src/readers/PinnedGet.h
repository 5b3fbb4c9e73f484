/*
 * Declares the pinned HTTPS fetch that the reader module's entry exports.
 */
#pragma once

#include "market/sources/ReaderModuleInterface.h"

namespace Readers {

ReaderModule::GetEnd pinnedGet(const ReaderModule::PinnedGet& request, ReaderModule::PinnedGetSink& sink);

} // namespace Readers
