// A program's resources written anew, on any system: the resource section
// made from the resources wanted, as Windows' loader and Explorer read it,
// and the headers made right around it. For the launcher, whose layout is
// the project's own: its resource section is followed only by sections that
// nothing refers to in place (its relocations), which move along.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pe_file.h"

/// `program` (read into `pe` by ReadPeFile) with `resources` for all its
/// resources, in `written`: the resource section laid out afresh at its
/// address (types, names and languages each in order, the named before the
/// numbered; each resource's bytes on 8 bytes), the sections after it moved
/// along, the image's size, the size of its data and its checksum computed
/// afresh. Its signature goes when `drop_signature`. Of resources of the
/// same type, name and language, the last is written. False, with why in
/// `why`, for a program of another layout: no resource section, one that
/// does not begin with its directory, a section after it that code may
/// refer to, or bytes after its sections but a signature (or a signature
/// not to be dropped).
bool WithResources(const std::string& program, const PeFile& pe,
                   const std::vector<PeResource>& resources, bool drop_signature,
                   std::string& written, std::string& why);

/// The checksum of a PE file, as Windows' loader checks a driver's and
/// MapFileAndCheckSum computes it: the file's 16-bit words added with their
/// carries folded in, the 4 bytes of the checksum at `checksum_offset`
/// left out, and the file's length added.
uint32_t PeChecksum(const std::string& bytes, size_t checksum_offset);
