// What makes a file a copy of the launcher: a 32-bit Windows GUI program
// whose version information names it "launch" (its InternalName), whatever
// the file is called and whatever else a stamp has changed. launch-check
// tells chains of launchers by it, launch-stamp what it may stamp.
#pragma once

#include <cstdint>
#include <string>

#include "pe_file.h"
#include "version_info.h"

/// The InternalName that every launcher carries.
constexpr char16_t kLauncherInternalName[] = u"launch";

/// True when `pe` is a launcher, with its version information in `version`;
/// else false, with the reason in `why`.
bool IsLauncherProgram(const PeFile& pe, VersionBlock& version, std::string& why);

/// IsLauncherProgram for a file's bytes; a file that is no whole program is none.
bool IsLauncherFile(const std::string& bytes);

/// The largest a launcher can be: a stamp with many large icons grows one
/// (64 images of 1 MiB make 67 MB), and no launcher is larger than this.
constexpr uint64_t kLargestLauncher = 128u << 20;

/// IsLauncherFile for the regular file at `path` (author_files.h), reading
/// only what tells: its headers, then, for a 32-bit program for the Windows
/// GUI, the section of its resources. A file larger than kLargestLauncher is
/// none.
bool IsLauncherAt(const std::string& path);
