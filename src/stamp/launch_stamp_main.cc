// launch-stamp [OPTION]... INPUT OUTPUT
// Puts a disc author's icon, names and version into a copy of launch.exe,
// through Windows' own calls for updating a program's resources.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console.h"
#include "launcher_program.h"
#include "memory.h"
#include "stamp_file.h"
#include "stamp_options.h"
#include "stamp_resources.h"
#include "visible_text.h"

namespace {

// Says what went wrong, on standard error, in one line; the names in it
// shown as text, never acted on.
void Complain(const std::string& message) {
  WriteText(OutputStream::kStandardError, "launch-stamp: " + VisibleText(message) + "\n");
}

// The changes to the version information that the options ask for; false
// when the version is no version.
bool ChangesOf(const StampOptions& options, VersionChanges& changes) {
  for (const auto& [key, text] : options.strings) changes.strings.push_back({key, Utf16(text)});
  if (options.version.empty()) return true;
  changes.version_text = Utf16(options.version);
  return ParseVersionNumbers(options.version, changes.numbers);
}

// The author's icon; exit code kStamped when it is one, or when none is given.
int ReadIcon(const std::string& path, std::vector<IconImage>& icons) {
  if (path.empty()) return kStamped;
  std::string file, why;
  if (!ReadFileBytes(path, file)) {
    Complain("cannot read the icon " + path + ": " + LastErrorText());
    return kFailed;
  }
  if (!ParseIconFile(file, icons, why)) {
    Complain(path + " is no .ico file: " + why);
    return kRefused;
  }
  return kStamped;
}

// The option of the longest text, to name when the names are too long.
std::string LongestOption(const StampOptions& options) {
  std::string longest = "--file-version";
  size_t length = options.version.size();
  for (const auto& [key, text] : options.strings) {
    if (text.size() < length) continue;
    length = text.size();
    if (const char* option = OptionSettingKey(key)) longest = option;
  }
  return longest;
}

// What the stamp wrote, in one line: the file, the icon's sizes, the version
// and the names set.
std::string WhatWasWritten(const StampOptions& options, const std::vector<IconImage>& icons) {
  std::string line = "wrote " + options.output;
  if (!icons.empty()) {
    // Each size once, as the file first gives it.
    std::vector<std::string> sizes;
    for (const IconImage& icon : icons) {
      unsigned width = static_cast<unsigned char>(icon.entry[0]);
      unsigned height = static_cast<unsigned char>(icon.entry[1]);
      std::string size = std::to_string(width == 0 ? 256 : width) + "x" +
                         std::to_string(height == 0 ? 256 : height);
      if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    line += "; icon of " + std::to_string(icons.size()) +
            (icons.size() == 1 ? " image (" : " images (");
    for (size_t i = 0; i < sizes.size(); ++i) line += (i == 0 ? "" : ", ") + sizes[i];
    line += ")";
  }
  if (!options.version.empty()) line += "; version " + options.version;
  std::string names;
  for (const auto& [key, text] : options.strings) {
    names += (names.empty() ? "" : ", ") + std::string(key.begin(), key.end());
  }
  if (!names.empty()) line += "; " + names + " set";
  return line;
}

// An OUTPUT that is there is replaced only when it is a launcher itself.
int CheckOutput(const StampOptions& options) {
  if (options.in_place || options.force) return kStamped;
  int kind = KindOfPath(options.output);
  if (kind == 0) return kStamped;
  // One larger than any launcher is none, and is not read to tell.
  std::string bytes;
  uint64_t size = 0;
  if (kind == 1 && SizeOfFile(options.output, size) && size <= kLargestLauncher &&
      ReadFileBytes(options.output, bytes) && IsLauncherFile(bytes)) {
    return kStamped;
  }
  Complain(options.output + (kind == 2 ? " is a folder" : " is there, and is no launcher") +
           ": nothing is written over it; give another OUTPUT, or --force to replace it");
  return kRefused;
}

// INPUT, when it is a whole launcher that a stamp can write on: its bytes,
// its program and its version information; else the exit code, with the
// reason said. What is stamped is these bytes, never INPUT read again.
int ReadInput(const StampOptions& options, std::string& bytes, PeFile& pe, VersionBlock& version) {
  std::string why;
  uint64_t size = 0;
  if (SizeOfFile(options.input, size) && size > kLargestLauncher) {
    Complain(options.input + " is " + std::to_string(size) +
             " bytes, more than any launcher: it is not the launcher, and nothing of it is read");
    return kRefused;
  }
  if (!ReadFileBytes(options.input, bytes)) {
    Complain("cannot read " + options.input + ": " + LastErrorText());
    return kFailed;
  }
  if (!ReadPeFile(bytes, pe, why)) {
    Complain(options.input + " is not a whole Windows program: " + why);
    return kRefused;
  }
  if (!IsLauncherProgram(pe, version, why)) {
    Complain(options.input + " is not the launcher: " + why);
    return kRefused;
  }
  if (!ReadWhole(version)) {
    Complain(options.input +
             "'s version information is not whole (a value runs past its block): a stamp "
             "would break it");
    return kRefused;
  }
  if (pe.certificate_size != 0 && !options.drop_signature) {
    Complain(options.input +
             " is signed, and a stamp would break its signature: stamp an "
             "unsigned launch.exe and sign the result, or give --drop-signature");
    return kRefused;
  }
  return kStamped;
}

int Stamp(const StampOptions& options) {
  VersionChanges changes;
  if (!ChangesOf(options, changes)) {
    Complain("--file-version wants one to four numbers up to 65535, as 1.2.3.4, not '" +
             options.version + "'");
    return kUsageError;
  }
  std::vector<IconImage> icons;
  if (int read = ReadIcon(options.icon, icons); read != kStamped) return read;
  std::string input;
  PeFile pe;
  VersionBlock version;
  if (int read = ReadInput(options, input, pe, version); read != kStamped) return read;
  bool is_signed = pe.certificate_size != 0;
  if (!options.in_place && SameFile(options.input, options.output)) {
    Complain("OUTPUT is INPUT: give --in-place to write over it");
    return kUsageError;
  }
  if (int output = CheckOutput(options); output != kStamped) return output;
  std::string stamped;
  if (!SerializeVersionInfo(StampedVersion(version, changes), stamped)) {
    Complain("the version information would be longer than the " +
             std::to_string(kLargestVersionBlock) + " bytes it can hold: shorten " +
             LongestOption(options));
    return kUsageError;
  }
  const PeResource& old_version = *FindPeResource(pe, kResourceVersion, 1);
  StampWritten written =
      WriteStampedCopy(input, options.output, is_signed,
                       StampedResources(pe, old_version, stamped, icons), pe.checksum_offset);
  if (written.code != kStamped) {
    Complain(written.failure);
    return written.code;
  }
  WriteText(OutputStream::kStandardOutput,
            "launch-stamp: " + VisibleText(WhatWasWritten(options, icons)) + "\n");
  return kStamped;
}

int Run(const std::vector<std::string>& arguments) {
  StampOptions options = ParseStampOptions(arguments);
  // Double-clicked, with nothing to stamp: what it is for, not an error.
  if (arguments.empty() && ConsoleIsItsOwn()) options.action = StampOptions::kHelp;
  switch (options.action) {
    case StampOptions::kHelp:
      return WriteText(OutputStream::kStandardOutput, kStampUsage) ? 0 : kFailed;
    case StampOptions::kVersion:
      return WriteText(OutputStream::kStandardOutput, "launch-stamp " LAUNCH_VERSION "\n")
                 ? 0
                 : kFailed;
    case StampOptions::kUsageError:
      Complain(options.error);
      WriteText(OutputStream::kStandardError, "Try 'launch-stamp --help' for more.\n");
      return kUsageError;
    case StampOptions::kStamp:
      break;
  }
  return Stamp(options);
}

}  // namespace

// Memory ran out, in the shared code or in this program's own.
void MemoryRanOut() { EndForLackOfMemory("launch-stamp"); }

int main(int argc, char** argv) { return RunTool(argc, argv, "launch-stamp", Run); }
