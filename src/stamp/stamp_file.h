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

/// Writes OUTPUT: `input`, the bytes of INPUT as they were read and checked
/// (without its signature, when `drop_signature`), with the resources
/// `resources`, its checksum computed afresh and written at
/// `checksum_offset`; through a temporary file beside OUTPUT that takes its
/// place only when all went well, and that goes when the console is closed
/// or interrupted meanwhile. OUTPUT's place is taken where nothing is, or,
/// given `replaced`, where the file is still the one read; `force`: over
/// whatever is there.
Failure WriteStampedCopy(const std::string& input, const std::string& output, bool drop_signature,
                         const std::vector<PeResource>& resources, size_t checksum_offset,
                         const FileRead* replaced, bool force);
