#include "own_folder.h"

#include "folder.h"
#include "settings_file.h"

namespace {

// The buffer size that Windows paths traditionally fit in.
constexpr DWORD kModulePathBufferSize = 261;

// The short form of a folder, NUL-terminated; false when there is none to
// have, with the platform's number in `error`.
bool ShortFormOf(const WidePath& folder, WidePath& short_form, DWORD& error) {
  for (;;) {
    DWORD got = GetShortPathNameW(folder.units, short_form.units,
                                  static_cast<DWORD>(short_form.length + 1));
    if (got == 0) {
      error = GetLastError();
      return false;
    }
    if (got <= short_form.length) {
      short_form.length = got;
      return true;
    }
    short_form = WidePath(got);  // the size asked for, its NUL included
  }
}

}  // namespace

WidePath ModulePath() {
  // A path that fills the buffer may have been cut short: never work from
  // one, try again with room to spare.
  for (DWORD size = kModulePathBufferSize;; size *= 2) {
    WidePath path(size);
    DWORD length = GetModuleFileNameW(nullptr, path.units, size);
    if (length < size) {
      path.length = length;
      return path;
    }
    if (size > 0x3FFFFFFF / 2) MemoryRanOut();
  }
}

bool ExactAnsiSpelling(const WCHAR* units, size_t length, Text& ansi) {
  ansi.Clear();
  if (length == 0) return true;
  BOOL defaulted = 0;
  size_t room = 3 * length;  // the most bytes a UTF-16 unit takes, in any code page
  MemoryBlock bytes(room);
  int got = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, static_cast<int>(length),
                                bytes.bytes, static_cast<int>(room), nullptr, &defaulted);
  // UTF-8 as the ANSI code page spells every letter, and takes neither that
  // flag nor the default's report: a letter it cannot take is half of a
  // broken surrogate pair.
  if (got == 0 && GetLastError() == ERROR_INVALID_PARAMETER) {
    got = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, units, static_cast<int>(length),
                              bytes.bytes, static_cast<int>(room), nullptr, nullptr);
  }
  if (got <= 0 || defaulted) return false;
  ansi = Text(bytes.bytes, static_cast<size_t>(got));
  return true;
}

OwnFolder FindOwnFolder(const WidePath& program_path) {
  // The folder, with its trailing backslash.
  WidePath folder = FolderOfPath(program_path);
  if (NeedsBackslash(folder.units, folder.length)) folder.units[folder.length++] = '\\';

  OwnFolder own;
  bool fits = folder.length + kSettingsFileNameLength < kAnsiPathLimit;
  if (fits && ExactAnsiSpelling(folder.units, folder.length, own.folder.ansi)) return own;
  // Names the code page cannot spell, and long paths, have a short form on
  // most volumes: plain ASCII, and short.
  WidePath short_form(folder.length + 16);
  DWORD error = 0;
  if (!ShortFormOf(folder, short_form, error)) {
    own.failure = RuntimeError{error, kLocationOwnFolder};
  } else if (!ExactAnsiSpelling(short_form.units, short_form.length, own.folder.ansi)) {
    own.failure = RuntimeError{ERROR_NO_UNICODE_TRANSLATION, kLocationOwnFolder};
  } else if (short_form.length + kSettingsFileNameLength >= kAnsiPathLimit) {
    own.failure = RuntimeError{ERROR_FILENAME_EXCED_RANGE, kLocationOwnFolder};
  }
  if (!own.failure.Failed()) return own;
  own.folder.ansi.Clear();
  // Volumes without short names (exFAT, most NTFS data volumes): the folder
  // as it is, for the wide calls.
  if (fits) {
    own.folder.wide = static_cast<WidePath&&>(folder);
    own.failure = RuntimeError{};
  }
  return own;
}
