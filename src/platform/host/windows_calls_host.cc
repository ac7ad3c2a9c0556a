// The host stand-in for the Windows calls: POSIX files with Windows error
// numbers, recorded shell launches and message boxes, controllable failures.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "host_controls.h"

namespace {

// 16,777,216 lies far above the descriptors a test process gets, so GetFileInformationByHandle can
// tell a memory file by its number alone.
constexpr int kFirstMemoryHandle = 1 << 24;
constexpr size_t kReadSizesKept = 1000;

// `position` moves for memory files alone; the kernel keeps the offset of a file on disk with its
// descriptor.
struct OpenFile {
  std::shared_ptr<const std::string> memory;  // null for a file on disk
  size_t position = 0;
  bool has_volume_serial = false;  // opened through a drive given a serial
  DWORD volume_serial = 0;
};

// Holds both what the tests set and what the calls record, so that ResetHostPlatform can restore
// the defaults by assigning a fresh value.
struct HostState {
  std::u16string module_path = u"E:\\launch.exe";
  std::map<char, std::string> drives;
  std::map<std::string, DWORD> volume_serials;  // by Windows path, UTF-8
  UINT code_page = 1252;
  std::map<std::string, std::string> short_names;  // long path -> short path, UTF-8
  DWORD short_path_error = 0;
  std::map<std::string, std::string> environment;
  bool trap_exits = false;
  // -1 plans no failure. With 2, two reads go through, the third fails, and the count returns to
  // -1.
  int reads_before_failure = -1;
  DWORD read_error = 0;
  // Good for one failure: the CloseHandle that reports it clears it.
  DWORD close_error = 0;
  DWORD open_error = 0;
  // -1 sets no limit. Unlike the count of reads it stays at 0 once it gets there, so later
  // allocations keep failing.
  long allocations_before_failure = -1;
  // Open files by handle number: a file descriptor, or one of the numbers
  // from kFirstMemoryHandle on for files kept in memory.
  std::map<int, OpenFile> open_files;
  // Keyed by the name exactly as CreateFileA receives it. An open file shares the bytes, so
  // replacing an entry does not disturb a read in progress.
  std::map<std::string, std::shared_ptr<const std::string>> memory_files;
  int next_memory_handle = kFirstMemoryHandle;
  // Counts the bytes that callers asked for, without the header in front of each block.
  size_t heap_live = 0;
  size_t heap_peak = 0;
  std::vector<HostOpenCall> opens;
  std::vector<HostShellCall> shell_calls;
  std::vector<HostMessageBox> message_boxes;
  std::vector<DWORD> read_sizes;
  bool lacks_dll_directories = false;
  bool lacks_vector_instructions = false;
  HRESULT com_init_result = S_OK;
  std::vector<std::string> call_log;
  std::vector<DWORD> dll_directory_flags;
  std::vector<DWORD> com_init_flags;
};

// Built on first use, so it is ready even for code that runs during static initialization.
HostState& State() {
  static HostState state;
  return state;
}

// Kept outside HostState because each thread has its own, as on Windows; a reset clears just the
// calling thread's.
thread_local DWORD last_error = 0;

int HeapToken;
int Kernel32Token;

void Log(const char* call) { State().call_log.push_back(call); }

// Reached through the pointer that GetProcAddress hands out; the flags are kept for
// HostDllDirectoryFlags.
BOOL SetDefaultDllDirectoriesStandIn(DWORD flags) {
  Log("SetDefaultDllDirectories");
  State().dll_directory_flags.push_back(flags);
  return 1;
}

// Handles are file descriptors moved up by one, so that no valid handle is null.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1); }
// Null gives -1 and INVALID_HANDLE_VALUE gives -2, numbers that no entry of open_files has.
int FdOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1); }

// Null and empty text look the same afterwards, so the records that must tell them apart keep a
// separate flag for null.
std::string DisplayOf(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

// ---- Code pages: enough of 1252, 932 and UTF-8 for the launcher's tests ----

// Katakana of code page 932, with their two bytes: ソ's trail byte is a backslash.
const std::pair<char16_t, const char*> kKatakana932[] = {
    {u'\u30BD', "\x83\x5C"},  // ソ
    {u'\u30D5', "\x83\x74"},  // フ
    {u'\u30C8', "\x83\x67"},  // ト
    {u'\u30C7', "\x83\x66"},  // デ
    {u'\u30A3', "\x83\x42"},  // ィ
    {u'\u30B9', "\x83\x58"},  // ス
    {u'\u30AF', "\x83\x4E"},  // ク
};

// Look-alikes that code page 1252 puts in place of letters it lacks, unless told not to.
const std::pair<char16_t, char> kBestFit1252[] = {
    {u'\u0141', 'L'}, {u'\u0142', 'l'}, {u'\u0144', 'n'}, {u'\u015A', 'S'}, {u'\u017C', 'z'}};

// The bytes of one UTF-16 unit in the ANSI code page; false when it has none.
bool AnsiOf(UINT code_page, char16_t unit, std::string& bytes) {
  if (unit < 0x80) {
    bytes = std::string(1, static_cast<char>(unit));
    return true;
  }
  // From 0xA0 to 0xFF, code page 1252 agrees with Unicode: U+00E9 is the byte 0xE9. Its bytes from
  // 0x80 to 0x9F do not, so units there are not taken.
  if (code_page == 1252 && unit >= 0xA0 && unit <= 0xFF) {
    bytes = std::string(1, static_cast<char>(unit));
    return true;
  }
  if (code_page == 932) {
    for (const auto& [letter, spelt] : kKatakana932) {
      if (letter == unit) {
        bytes = spelt;
        return true;
      }
    }
  }
  return false;
}

// Expects a code point that is no surrogate; pairing is the caller's work. U+30BD takes the
// three-byte branch and becomes E3 82 BD.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 to UTF-8; false at a surrogate without its other half.
bool Utf8OfWide(const std::u16string& wide, std::string& out) {
  // When this returns false, `out` still holds what came before the lone surrogate.
  out.clear();
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t unit = wide[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      // The increment consumes the second half too. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (wide[++i] - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return false;
    } else {
      AppendUtf8(out, unit);
    }
  }
  return true;
}

// ANSI bytes back to UTF-8, for finding the file that a name means.
std::string Utf8OfAnsi(UINT code_page, const std::string& bytes) {
  if (code_page == CP_UTF8) return bytes;
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    // A lead byte takes its trail byte with it; otherwise the 0x5C in the pair 83 5C would later
    // be read as a path separator.
    if (code_page == 932 && byte >= 0x81 && byte <= 0x9F && i + 1 < bytes.size()) {
      std::string pair = bytes.substr(i, 2);
      for (const auto& [letter, spelt] : kKatakana932) {
        if (pair == spelt) {
          AppendUtf8(out, letter);
          break;
        }
      }
      // Runs whether or not the table had the pair: an unknown pair adds nothing, but both its
      // bytes are passed over.
      ++i;
      continue;
    }
    AppendUtf8(out, byte);
  }
  return out;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char above 0x7F can be, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Turns short names back into the long ones they stand for.
std::string LongPathOf(const std::string& path) {
  std::string result = path;
  for (const auto& [long_path, short_path] : State().short_names) {
    // A short name must end where a part of the path ends: E:\PROGRA~1 matches E:\PROGRA~1\a.exe
    // but not E:\PROGRA~12.
    if (result.compare(0, short_path.size(), short_path) == 0 &&
        (result.size() == short_path.size() || result[short_path.size()] == '\\')) {
      // The entries that follow, in order of their long paths, are compared with the path as
      // already changed.
      result = long_path + result.substr(short_path.size());
    }
  }
  return result;
}

// Turns a Windows path (UTF-8) into a host one; returns false when its drive
// is not mapped.
bool HostPathOfUtf8(const std::string& utf8, std::string& path) {
  std::string windows = LongPathOf(utf8);
  if (windows.size() >= 2 && windows[1] == ':') {
    // Setting bit 0x20 makes 'E' (0x45) into 'e' (0x65), the form in which MapHostDrive stores its
    // keys.
    char letter = static_cast<char>(windows[0] | 0x20);
    auto drive = State().drives.find(letter);
    if (drive == State().drives.end()) return false;
    // E:\a.txt on a drive mapped to /tmp/d becomes /tmp/d//a.txt; POSIX takes the doubled slash as
    // one.
    path = drive->second + "/" + windows.substr(2);
  } else {
    path = windows;
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return true;
}

// Reads `name`, which must not be null, in the code page now set. A test that changes the page
// thus changes which file the same bytes name.
bool HostPathOf(const char* name, std::string& path) {
  return HostPathOfUtf8(Utf8OfAnsi(State().code_page, name), path);
}

// Asks about the folder that holds `path`, not about `path` itself: for /d/gone/x it looks at
// /d/gone/. A path without a slash is held by the current folder.
bool FolderExists(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DWORD ErrorOfOpen(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // POSIX gives ENOENT for a missing file and a missing folder alike, while Windows has a
      // number for each, so the folder is looked up to choose between 2 and 3.
      return FolderExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_GEN_FAILURE;
  }
}

bool AllocationAllowed() {
  // A reference, so that the decrement below reaches the shared state.
  long& left = State().allocations_before_failure;
  if (left < 0) return true;
  if (left == 0) return false;
  --left;
  return true;
}

}  // namespace

void ResetHostPlatform() {
  // Must come before the state is replaced, since open_files is the one record of which
  // descriptors to close. Memory files have no descriptor behind their number.
  for (const auto& [number, file] : State().open_files) {
    if (file.memory == nullptr) close(number);
  }
  size_t heap_live = State().heap_live;  // blocks outlive a reset
  State() = HostState();
  // Without this, freeing a block from before the reset would take the unsigned live count below
  // zero and wrap it round.
  State().heap_live = State().heap_peak = heap_live;
  last_error = 0;
}

void SetHostMemoryFile(const std::string& name, std::string bytes) {
  State().memory_files[name] = std::make_shared<const std::string>(std::move(bytes));
}
size_t HostHeapLiveBytes() { return State().heap_live; }
size_t HostHeapPeakBytes() { return State().heap_peak; }
// Lowers the peak to what is live now, so that a later reading covers just the work done since.
void ResetHostHeapPeak() { State().heap_peak = State().heap_live; }

void SetHostModuleFileName(const std::string& path) { State().module_path = HostWide(path); }
void SetHostCodePage(UINT code_page) { State().code_page = code_page; }
void SetHostShortName(const std::string& long_path, const std::string& short_path) {
  State().short_names[long_path] = short_path;
}
void FailHostShortPaths(DWORD error) { State().short_path_error = error; }
// `prefix` goes without a trailing backslash ("E:" or "E:\folder"), because OpenHostFile looks for
// the backslash right after it.
void SetHostVolumeSerial(const std::string& prefix, DWORD serial) {
  State().volume_serials[prefix] = serial;
}
void SetHostEnvironment(const std::string& name, const char* value) {
  if (value == nullptr) {
    State().environment.erase(name);
  } else {
    State().environment[name] = value;
  }
}
// The pointer leads into the stored string, so it holds until that variable is set again or
// removed, or the state is reset.
const char* HostEnvironment(const std::string& name) {
  auto found = State().environment.find(name);
  return found == State().environment.end() ? nullptr : found->second.c_str();
}

std::u16string HostWide(const std::string& utf8) {
  std::u16string wide;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // Takes the input to be well-formed: the length comes from the lead byte alone. A sequence cut
    // off by the end of the string is decoded from the bytes that are there.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: for three bytes 0x7F >> 3 is 0x0F, and E3 yields 3.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (code >= 0x10000) {
      // Splits a code point into its two surrogates: U+1F600 less 0x10000 is 0xF600, which gives
      // D83D and DE00.
      wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code);
    }
  }
  return wide;
}

// The result of Utf8OfWide is not looked at, so text with a lone surrogate comes back as far as
// that surrogate.
std::string HostUtf8(const std::u16string& wide) {
  std::string utf8;
  Utf8OfWide(wide, utf8);
  return utf8;
}
void MapHostDrive(char letter, const std::string& folder) {
  State().drives[static_cast<char>(letter | 0x20)] = folder;
}
void TrapHostExits(bool trap) { State().trap_exits = trap; }
// 0 makes the very next read fail; a negative count plans no failure.
void FailHostRead(int successful_reads, DWORD error) {
  State().reads_before_failure = successful_reads;
  State().read_error = error;
}
void FailHostClose(DWORD error) { State().close_error = error; }
void FailHostOpen(DWORD error) { State().open_error = error; }
void HostLacksDllDirectories(bool lacks) { State().lacks_dll_directories = lacks; }
void HostLacksVectorInstructions(bool lacks) { State().lacks_vector_instructions = lacks; }
void FailHostComInit(HRESULT result) { State().com_init_result = result; }
// This and the other getters that return vectors give references to the live records: later calls
// add to them and a reset empties them.
const std::vector<std::string>& HostCallLog() { return State().call_log; }
const std::vector<DWORD>& HostDllDirectoryFlags() { return State().dll_directory_flags; }
const std::vector<DWORD>& HostComInitFlags() { return State().com_init_flags; }
void FailHostAllocations(long successful_allocations) {
  State().allocations_before_failure = successful_allocations;
}

const std::vector<HostOpenCall>& HostOpenCalls() { return State().opens; }
const std::vector<HostShellCall>& HostShellCalls() { return State().shell_calls; }
const std::vector<HostMessageBox>& HostMessageBoxes() { return State().message_boxes; }
const std::vector<DWORD>& HostReadSizes() { return State().read_sizes; }
// Counts memory files as well as files on disk, so 0 means that each successful open was matched
// by a close.
int HostOpenHandleCount() { return static_cast<int>(State().open_files.size()); }

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
  Log("GetModuleFileNameW");
  const std::u16string& path = State().module_path;
  if (size == 0) {
    last_error = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  // The NUL needs a unit as well. The default path has 13 units: a size of 14 holds it, while a
  // size of 13 gets 12 units and a NUL and returns 13, equal to `size`, which marks the cut.
  if (path.size() >= size) {
    // As Windows does: the path cut to fit, still terminated, and the full size returned.
    std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
    buffer[size - 1] = 0;
    last_error = ERROR_INSUFFICIENT_BUFFER;
    return size;
  }
  std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(path.size());
}

UINT GetACP() { return State().code_page; }

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR bytes,
                        int size, LPCSTR, LPBOOL used_default) {
  Log("WideCharToMultiByte");
  // CP_ACP means the page chosen by SetHostCodePage, 1252 by default.
  UINT page = code_page == CP_ACP ? State().code_page : code_page;
  // A negative length takes in the terminating NUL, so the output and the returned count include
  // it.
  std::u16string units(wide, wide_length < 0 ? std::char_traits<char16_t>::length(wide) + 1
                                             : static_cast<size_t>(wide_length));
  std::string out;
  bool defaulted = false;
  if (page == CP_UTF8) {
    // UTF-8 takes no default character and, of the flags, only this one.
    if (used_default != nullptr || (flags & ~WC_ERR_INVALID_CHARS) != 0) {
      last_error = ERROR_INVALID_PARAMETER;
      return 0;
    }
    if (!Utf8OfWide(units, out)) {
      if ((flags & WC_ERR_INVALID_CHARS) != 0) {
        last_error = ERROR_NO_UNICODE_TRANSLATION;
        return 0;
      }
      out.clear();
      for (char16_t unit : units) {
        std::string one;
        if (!Utf8OfWide(std::u16string(1, unit), one)) one = "\xEF\xBF\xBD";
        out += one;
      }
    }
  } else {
    for (char16_t unit : units) {
      std::string spelt;
      if (AnsiOf(page, unit, spelt)) {
        out += spelt;
        continue;
      }
      char look_alike = 0;
      // Without the flag U+0142 turns into 'l' and does not count as defaulted; with it the letter
      // becomes '?' and *used_default is set.
      if (page == 1252 && (flags & WC_NO_BEST_FIT_CHARS) == 0) {
        for (const auto& [letter, fit] : kBestFit1252) {
          if (letter == unit) look_alike = fit;
        }
      }
      if (look_alike == 0) defaulted = true;
      out += look_alike != 0 ? look_alike : '?';
    }
  }
  if (used_default != nullptr) *used_default = defaulted ? 1 : 0;
  // Comes before `bytes` is used, so a caller asking for the count may pass no buffer;
  // *used_default is filled in by then.
  if (size == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(size)) {
    last_error = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  std::memcpy(bytes, out.data(), out.size());
  return static_cast<int>(out.size());
}

DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size) {
  Log("GetShortPathNameW");
  // Stays in force for every call until it is changed or the state is reset, unlike the errors
  // planned for one open or close.
  if (State().short_path_error != 0) {
    last_error = State().short_path_error;
    return 0;
  }
  // In UTF-16 throughout: a path may hold what UTF-8 cannot say. The
  // longest named part wins: a folder's short name, then its files'.
  std::u16string path(long_path);
  std::u16string wide = path;
  size_t matched = 0;
  for (const auto& [long_utf8, short_utf8] : State().short_names) {
    std::u16string long_name = HostWide(long_utf8);
    // Each entry is compared with the path as given, not with a partly shortened one, so the order
    // of the entries does not matter.
    if (long_name.size() > matched && path.compare(0, long_name.size(), long_name) == 0 &&
        (path.size() == long_name.size() || path[long_name.size()] == u'\\')) {
      wide = HostWide(short_utf8) + path.substr(long_name.size());
      matched = long_name.size();
    }
  }
  // Here the count includes the NUL, and on success it does not, so a result above or equal to
  // `size` tells the caller that nothing was copied.
  if (wide.size() + 1 > size) return static_cast<DWORD>(wide.size() + 1);
  std::memcpy(short_path, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(wide.size());
}

DWORD GetFileAttributesA(LPCSTR name) {
  Log("GetFileAttributesA");
  std::string path;
  struct stat info;
  if (!HostPathOf(name, path)) {
    last_error = ERROR_PATH_NOT_FOUND;
    return INVALID_FILE_ATTRIBUTES;
  }
  // stat follows links, so a link is reported as what it leads to.
  if (stat(path.c_str(), &info) != 0) {
    last_error = ErrorOfOpen(errno, path);
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  const char* value = HostEnvironment(name);
  if (value == nullptr) {
    last_error = ERROR_ENVVAR_NOT_FOUND;
    return 0;
  }
  size_t length = std::strlen(value);
  // A value of five letters needs six bytes: with a size of 5 this returns 6 and leaves the buffer
  // alone. An empty value that fits returns 0 without touching last_error.
  if (length + 1 > size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, value, length + 1);
  return static_cast<DWORD>(length);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  Log("SetEnvironmentVariableA");
  SetHostEnvironment(name, value);
  return 1;
}

namespace {

HANDLE OpenHostFile(const std::string& utf8) {
  std::string path;
  if (!HostPathOfUtf8(utf8, path)) {
    last_error = ERROR_PATH_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  // O_CLOEXEC keeps the descriptor from passing to a program that this process might execute.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    last_error = ErrorOfOpen(errno, path);
    return INVALID_HANDLE_VALUE;
  }
  // A read-only open of a folder succeeds under POSIX, so folders have to be found by their mode
  // afterwards.
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    // Windows refuses to open a folder as a file.
    close(fd);
    last_error = ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  OpenFile file;
  // The volume of the longest prefix that has one, a folder or a drive.
  std::string windows = LongPathOf(utf8);
  size_t matched = 0;
  // With serials for E: and E:\sub, the file E:\sub\a gets that of E:\sub, while E:\subway\a gets
  // that of E:, since no backslash follows the longer prefix.
  for (const auto& [prefix, serial] : State().volume_serials) {
    if (prefix.size() > matched && windows.size() > prefix.size() &&
        SameIgnoringCase(windows.substr(0, prefix.size()), prefix) &&
        windows[prefix.size()] == '\\') {
      file.has_volume_serial = true;
      file.volume_serial = serial;
      matched = prefix.size();
    }
  }
  // ReadFile and CloseHandle accept just the numbers entered here, and a reset closes what is
  // still listed.
  State().open_files[fd] = file;
  return HandleOf(fd);
}

}  // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file) {
  Log("CreateFileA");
  // Recorded before anything can fail, so refused opens show up in HostOpenCalls as well.
  State().opens.push_back({DisplayOf(name), access, share, security == nullptr, disposition,
                           attributes, template_file == nullptr});
  if (State().open_error != 0) {
    last_error = State().open_error;
    // Cleared once reported, so the next open goes through normally.
    State().open_error = 0;
    return INVALID_HANDLE_VALUE;
  }
  // Looked up before the path is translated, so a memory file needs no mapped drive and hides a
  // file on disk of the same name.
  auto memory = State().memory_files.find(DisplayOf(name));
  if (memory != State().memory_files.end()) {
    // Every open takes a new number and starts at position 0, so two handles on one memory file
    // read independently.
    int number = State().next_memory_handle++;
    State().open_files[number] = OpenFile{memory->second, 0};
    return HandleOf(number);
  }
  return OpenHostFile(Utf8OfAnsi(State().code_page, name));
}

// Goes from UTF-16 to UTF-8 directly, so it can open names that the ANSI code page has no letters
// for. It goes straight to the host's files, without consulting memory_files or open_error.
HANDLE CreateFileW(LPCWSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  Log("CreateFileW");
  return OpenHostFile(HostUtf8(name));
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  Log("GetFileInformationByHandle");
  *information = BY_HANDLE_FILE_INFORMATION{};
  if (FdOf(file) >= kFirstMemoryHandle) {
    information->dwVolumeSerialNumber = 0xFFFFFFFF;
    // The index is the handle's own number, so two opens of one memory file are reported as two
    // different files.
    information->nFileIndexLow = static_cast<DWORD>(FdOf(file));
    return 1;
  }
  struct stat info;
  if (fstat(FdOf(file), &info) != 0) {
    last_error = ERROR_INVALID_HANDLE;
    return 0;
  }
  const OpenFile& open = State().open_files[FdOf(file)];
  information->dwVolumeSerialNumber =
      open.has_volume_serial ? open.volume_serial : static_cast<DWORD>(info.st_dev);
  // Splits the inode number over two fields: 0x100000002 gives 1 here and 2 in nFileIndexLow.
  // Together with the volume serial they identify the file.
  information->nFileIndexHigh = static_cast<DWORD>(static_cast<std::uint64_t>(info.st_ino) >> 32);
  information->nFileIndexLow = static_cast<DWORD>(info.st_ino);
  information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  return 1;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED) {
  // Not in the call log, and only the first sizes kept: a big file is read in
  // thousands of pieces, and what the stand-in keeps must not swamp what the
  // lookup itself holds.
  if (State().read_sizes.size() < kReadSizesKept) State().read_sizes.push_back(to_read);
  *read = 0;
  int& left = State().reads_before_failure;
  // Tested before the handle is looked up, so a planned failure comes first even for a handle that
  // is not open.
  if (left == 0) {
    left = -1;
    last_error = State().read_error;
    return 0;
  }
  if (left > 0) --left;
  auto open = State().open_files.find(FdOf(file));
  if (open == State().open_files.end()) {
    last_error = ERROR_INVALID_HANDLE;
    return 0;
  }
  if (const std::string* memory = open->second.memory.get()) {
    // A ten-byte file at position 8, asked for 4, gives 2. At the end it gives 0, which is still a
    // success, as on Windows.
    size_t got = std::min<size_t>(to_read, memory->size() - open->second.position);
    std::memcpy(buffer, memory->data() + open->second.position, got);
    open->second.position += got;
    *read = static_cast<DWORD>(got);
    return 1;
  }
  // The `::` is needed because the parameter `read` hides the POSIX function. It may return fewer
  // bytes than asked, and 0 at the end of the file.
  ssize_t got = ::read(FdOf(file), buffer, to_read);
  if (got < 0) {
    last_error = ERROR_GEN_FAILURE;
    return 0;
  }
  *read = static_cast<DWORD>(got);
  return 1;
}

BOOL CloseHandle(HANDLE handle) {
  Log("CloseHandle");
  int number = FdOf(handle);
  auto open = State().open_files.find(number);
  // Catches a second close of the same handle, whose entry is gone by then.
  if (open == State().open_files.end()) {
    last_error = ERROR_INVALID_HANDLE;
    return 0;
  }
  if (open->second.memory == nullptr) close(number);
  State().open_files.erase(open);
  // The file is already closed and forgotten here: a planned failure changes what the caller is
  // told, not what happens to the handle.
  if (State().close_error != 0) {
    last_error = State().close_error;
    State().close_error = 0;
    return 0;
  }
  return 1;
}

DWORD GetLastError() { return last_error; }

HANDLE GetProcessHeap() { return &HeapToken; }

// Each block carries its size in front of it, for the live and peak counts.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

// Takes both sizes at once so that a resize counts as one change: growing a block from 100 to 150
// bytes adds 50 to the live count and never shows 250.
void CountHeap(size_t freed, size_t taken) {
  HostState& state = State();
  state.heap_live = state.heap_live - freed + taken;
  if (state.heap_live > state.heap_peak) state.heap_peak = state.heap_live;
}

// Expects the pointer that malloc gave, not the one handed to the caller, which lies kBlockHeader
// bytes further on.
size_t& BlockSize(void* block) { return *static_cast<size_t*>(block); }

LPVOID HeapAlloc(HANDLE, DWORD, SIZE_T bytes) {
  if (!AllocationAllowed()) return nullptr;
  void* block = std::malloc(kBlockHeader + bytes);
  if (block == nullptr) return nullptr;
  BlockSize(block) = bytes;
  CountHeap(0, bytes);
  // The header is as wide as the strictest basic alignment, so the caller's memory stays aligned
  // as malloc's would be.
  return static_cast<char*>(block) + kBlockHeader;
}

LPVOID HeapReAlloc(HANDLE, DWORD, LPVOID memory, SIZE_T bytes) {
  // A resize spends one of the allowed allocations too. When it is refused, the old block remains
  // valid, counted and the caller's to free.
  if (!AllocationAllowed()) return nullptr;
  void* block = static_cast<char*>(memory) - kBlockHeader;
  // Read before realloc, which may move the block and release the old memory.
  size_t old_size = BlockSize(block);
  void* moved = std::realloc(block, kBlockHeader + bytes);
  if (moved == nullptr) return nullptr;
  BlockSize(moved) = bytes;
  CountHeap(old_size, bytes);
  return static_cast<char*>(moved) + kBlockHeader;
}

BOOL HeapFree(HANDLE, DWORD, LPVOID memory) {
  // Null has no header in front of it to read, so it is accepted here with nothing counted.
  if (memory == nullptr) return 1;
  void* block = static_cast<char*>(memory) - kBlockHeader;
  CountHeap(BlockSize(block), 0);
  std::free(block);
  return 1;
}

BOOL IsProcessorFeaturePresent(DWORD feature) {
  return feature == PF_XMMI64_INSTRUCTIONS_AVAILABLE && !State().lacks_vector_instructions;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  return std::string(name) == "kernel32.dll" ? &Kernel32Token : nullptr;
}

// Knows one function of one module. Null, also given when a test sets lacks_dll_directories, is
// how a program learns that the system lacks the function.
FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (module != &Kernel32Token || std::string(name) != "SetDefaultDllDirectories" ||
      State().lacks_dll_directories) {
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&SetDefaultDllDirectoriesStandIn));
}

HRESULT CoInitializeEx(LPVOID, DWORD flags) {
  Log("CoInitializeEx");
  State().com_init_flags.push_back(flags);
  // The call and its flags are recorded even when the result a test has set is a failure.
  return State().com_init_result;
}

void CoUninitialize() { Log("CoUninitialize"); }

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show) {
  Log("ShellExecuteA");
  // Keeps whether each pointer was null beside its text, as DisplayOf turns null into an empty
  // string.
  State().shell_calls.push_back({owner == nullptr, operation == nullptr, file == nullptr,
                                 parameters == nullptr, directory == nullptr, DisplayOf(file),
                                 DisplayOf(parameters), DisplayOf(directory), show});
  std::fprintf(stderr, "ShellExecuteA file=[%s] parameters=[%s] directory=[%s] show=%d\n",
               DisplayOf(file).c_str(), DisplayOf(parameters).c_str(), DisplayOf(directory).c_str(),
               show);
  // ShellExecute reports success by a value above 32; nothing is launched.
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Log("MessageBoxA");
  State().message_boxes.push_back({owner == nullptr, DisplayOf(text), DisplayOf(caption), type});
  std::fprintf(stderr, "MessageBoxA caption=[%s] text=[%s] type=%u\n", DisplayOf(caption).c_str(),
               DisplayOf(text).c_str(), type);
  // Answers at once with 1, which is IDOK, as though the user had pressed OK.
  return 1;
}

void ExitProcess(UINT code) {
  Log("ExitProcess");
  // Throwing lets a test catch the exit and its code and carry on, while still not returning to
  // the caller.
  if (State().trap_exits) throw HostProcessExit{code};
  // _Exit does not flush the C streams, so text still buffered would be lost without these two
  // calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(static_cast<int>(code));
}
