// The Windows side of a stamp: the files, named in UTF-16, and OUTPUT
// written through a temporary copy by Windows' own resource-update calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "author_files.h"
#include "console.h"
#include "pe_file.h"
#include "stamp_exit_codes.h"

/// The stamped copy's bytes: `input`, the bytes of INPUT as they were read
/// and checked (without its signature, when `drop_signature`), with the
/// resources `resources`, its checksum computed afresh and written at
/// `checksum_offset`. Made by Windows' resource calls in a temporary file
/// beside OUTPUT, which goes once its bytes are read back, and goes when the
/// console is closed or interrupted meanwhile.
Failure StampedBytes(const std::string& input, const std::string& output, bool drop_signature,
                     const std::vector<PeResource>& resources, size_t checksum_offset,
                     std::string& stamped);
