// launch-stamp [OPTION]... INPUT OUTPUT
// Puts a disc author's icon, names and version into a copy of launch.exe,
// through Windows' own calls for updating a program's resources.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "launcher_program.h"
#include "memory.h"
#include "stamp_file.h"
#include "stamp_options.h"
#include "stamp_resources.h"

namespace {

std::u16string Utf16OfAnsi(const std::string& text) {
  if (text.empty()) return std::u16string();
  int count =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return std::u16string(wide.begin(), wide.end());
}

// The changes to the version information that the options ask for; false
// when the version is no version.
bool ChangesOf(const StampOptions& options, VersionChanges& changes) {
  for (const auto& [key, text] : options.strings) {
    changes.strings.push_back({key, Utf16OfAnsi(text)});
  }
  if (options.version.empty()) return true;
  changes.version_text = Utf16OfAnsi(options.version);
  return ParseVersionNumbers(options.version, changes.numbers);
}

// The author's icon; exit code kStamped when it is one, or when none is given.
int ReadIcon(const std::string& path, std::vector<IconImage>& icons) {
  if (path.empty()) return kStamped;
  std::string file, why;
  if (!ReadFileBytes(path, file)) {
    Complain("cannot read the icon " + path);
    return kFailed;
  }
  if (!ParseIconFile(file, icons, why)) {
    Complain(path + " is no .ico file: " + why);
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
  std::string bytes, why;
  if (!ReadFileBytes(options.input, bytes)) {
    Complain("cannot find " + options.input + ": " + LastErrorText());
    return kFailed;
  }
  PeFile pe;
  VersionBlock version;
  if (!ReadPeFile(bytes, pe, why) || !IsLauncherProgram(pe, version, why)) {
    Complain(options.input +
             " is not the launcher: it has no version information that names "
             "it launch");
    return kRefused;
  }
  bool is_signed = pe.certificate_size != 0;
  if (is_signed && !options.drop_signature) {
    Complain(options.input +
             " is signed, and a stamp would break its signature: stamp an "
             "unsigned launch.exe and sign the result, or give --drop-signature");
    return kRefused;
  }
  if (!options.in_place && SameFile(options.input, options.output)) {
    Complain("OUTPUT is INPUT: give --in-place to write over it");
    return kUsageError;
  }
  const PeResource& old_version = *FindPeResource(pe, kResourceVersion, 1);
  return WriteStampedCopy(
      options.input, options.output, is_signed,
      StampedResources(pe, old_version, StampedVersion(version, changes), icons));
}

int Run(int argc, char** argv) {
  StampOptions options = ParseStampOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case StampOptions::kHelp:
      std::fputs(kStampUsage, stdout);
      return std::ferror(stdout) ? kFailed : 0;
    case StampOptions::kVersion:
      std::puts("launch-stamp " LAUNCH_VERSION);
      return std::ferror(stdout) ? kFailed : 0;
    case StampOptions::kUsageError:
      Complain(options.error);
      std::fputs("Try 'launch-stamp --help' for more.\n", stderr);
      return kUsageError;
    case StampOptions::kStamp:
      break;
  }
  return Stamp(options);
}

}  // namespace

// Memory ran out, in the shared code or in this program's own.
void MemoryRanOut() {
  std::fputs("launch-stamp: memory ran out\n", stderr);
  std::_Exit(kOutOfMemory);
}

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    MemoryRanOut();
  } catch (const std::exception& failure) {
    Complain(std::string("an unforeseen failure: ") + failure.what());
    return kInternalError;
  }
}
