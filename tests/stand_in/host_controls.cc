// The stand-in: the host's own calls, wrapped (a call X in the code under
// test reaches __wrap_X here, which may hand it on to the host's X, reached
// as __real_X), and the desktop's calls, which are the stand-in's alone.
#include "host_controls.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "file_controls.h"
#include "host_code_pages.h"
#include "host_paths.h"

// Build the names the linker's wrapping looks for: WRAPPED(ReadFile) is __wrap_ReadFile, the one
// the code under test reaches, and REAL(ReadFile) the host's own.
#define WRAPPED(name) __wrap_##name
#define REAL(name) __real_##name

extern "C" {
DWORD REAL(GetModuleFileNameW)(HMODULE, LPWSTR, DWORD);
int REAL(WideCharToMultiByte)(UINT, DWORD, LPCWSTR, int, LPSTR, int, LPCSTR, LPBOOL);
DWORD REAL(GetShortPathNameW)(LPCWSTR, LPWSTR, DWORD);
DWORD REAL(GetFileAttributesW)(LPCWSTR);
HANDLE REAL(CreateFileW)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
BOOL REAL(GetFileInformationByHandle)(HANDLE, BY_HANDLE_FILE_INFORMATION*);
BOOL REAL(ReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
BOOL REAL(CloseHandle)(HANDLE);
LPVOID REAL(HeapAlloc)(HANDLE, DWORD, SIZE_T);
LPVOID REAL(HeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T);
BOOL REAL(HeapFree)(HANDLE, DWORD, LPVOID);
BOOL REAL(IsProcessorFeaturePresent)(DWORD);
}

namespace {

// Handles of memory files count up from here, 16777216. IsMemoryHandle tells them by number alone,
// so the host's own handles must stay below.
constexpr std::intptr_t kFirstMemoryHandle = 1 << 24;
constexpr size_t kReadSizesKept = 1000;

// The bytes are shared with the memory file's entry, so a handle already open keeps reading the
// old bytes when the file is set again. `position` is used for memory files only; the host keeps
// the place in a file on disk.
struct OpenFile {
  std::shared_ptr<const std::string> memory;  // null for a file on disk
  size_t position = 0;
  bool has_volume_serial = false;  // opened through a drive given a serial
  DWORD volume_serial = 0;
};

struct HostState {
  std::u16string module_path = u"E:\\launch.exe";
  std::map<std::string, DWORD> volume_serials;     // by Windows path, UTF-8
  std::map<std::string, std::string> short_names;  // long path -> short path, UTF-8
  DWORD short_path_error = 0;
  std::map<std::string, std::string> environment;
  bool trap_exits = false;
  // Reads still to succeed before the planned failure; negative for no plan.
  int reads_before_failure = -1;
  DWORD most_read = 0;
  DWORD read_error = 0;
  DWORD close_error = 0;
  DWORD open_error = 0;
  long allocations_before_failure = -1;
  std::map<HANDLE, OpenFile> open_files;  // those opened through the stand-in
  std::map<std::string, std::shared_ptr<const std::string>> memory_files;
  std::intptr_t next_memory_handle = kFirstMemoryHandle;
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

HostState& State() {
  static HostState state;
  return state;
}

// Only its address matters: it serves as the module handle that GetModuleHandleA gives out and
// GetProcAddress knows again.
int Kernel32Token;

void Log(const char* call) { State().call_log.push_back(call); }

// Reached only by the address that GetProcAddress gives out, so its line in the call log shows
// that the code under test looked the function up and then called it.
BOOL SetDefaultDllDirectoriesStandIn(DWORD flags) {
  Log("SetDefaultDllDirectories");
  State().dll_directory_flags.push_back(flags);
  return 1;
}

// Null becomes "", so the records of the desktop's calls keep a separate flag for each pointer
// that was null.
std::string DisplayOf(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

// The comparison is signed, so a handle of -1 is not taken for a memory file's.
bool IsMemoryHandle(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle) >= kFirstMemoryHandle;
}

// Look-alikes that code page 1252 puts in place of letters it lacks, unless
// told not to.
const std::pair<char16_t, char16_t> kBestFit1252[] = {
    {u'\u0141', u'L'}, {u'\u0142', u'l'}, {u'\u0144', u'n'}, {u'\u015A', u'S'}, {u'\u017C', u'z'}};

// Compares byte by byte; the casts are needed because tolower is undefined for a negative char,
// which a UTF-8 byte from 0x80 up can be.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Turns short names back into the long ones they stand for (UTF-8).
std::string LongPathOf(const std::string& path) {
  std::string result = path;
  for (const auto& [long_path, short_path] : State().short_names) {
    // The short name must end where a part of the path ends: "E:\GAMES~1" fits "E:\GAMES~1\a.exe",
    // but not "E:\GAMES~10".
    if (result.compare(0, short_path.size(), short_path) == 0 &&
        (result.size() == short_path.size() || result[short_path.size()] == '\\')) {
      result = long_path + result.substr(short_path.size());
    }
  }
  return result;
}

// A name in the ANSI code page, as UTF-8.
std::string Utf8OfAnsi(const char* name) {
  return HostNameOf(HostWideOfBytes(CP_ACP, DisplayOf(name)));
}

// The count stops at 0 and stays there: with 2 allowed, the third allocation fails and so does
// each one after it, until the plan is changed or reset.
bool AllocationAllowed() {
  long& left = State().allocations_before_failure;
  if (left < 0) return true;
  if (left == 0) return false;
  --left;
  return true;
}

// Each block carries its size in front of it, for the live and peak counts.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

// One call covers all three heap operations: a new block frees 0, a freed one takes 0, and a block
// grown from 16 to 34 bytes raises the live count by 18. The peak moves only upward here.
void CountHeap(size_t freed, size_t taken) {
  HostState& state = State();
  state.heap_live = state.heap_live - freed + taken;
  if (state.heap_live > state.heap_peak) state.heap_peak = state.heap_live;
}

// `block` is the start of the whole block, header included, not the address the caller was given.
size_t& BlockSize(void* block) { return *static_cast<size_t*>(block); }

// The way to the disk for both CreateFileA and CreateFileW, once neither has a memory file to
// give. It calls the host's CreateFileW directly, so an open gets one line in the call log, not
// two.
HANDLE OpenThroughStandIn(const std::string& utf8, DWORD access, DWORD share, DWORD disposition,
                          DWORD attributes) {
  // The planned failure is met once: it is cleared here, and the next open goes through.
  if (State().open_error != 0) {
    SetLastError(State().open_error);
    State().open_error = 0;
    return INVALID_HANDLE_VALUE;
  }
  std::string windows = LongPathOf(utf8);
  HANDLE file = REAL(CreateFileW)(HostWideOfBytes(CP_UTF8, windows).c_str(), access, share, nullptr,
                                  disposition, attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  OpenFile open;
  // The volume of the longest prefix that has one, a folder or a drive.
  size_t matched = 0;
  for (const auto& [prefix, serial] : State().volume_serials) {
    // With serials for "E:" and "E:\games", a file in E:\games gets the second whichever comes
    // first. The size check also keeps the look at the byte after the prefix inside the path.
    if (prefix.size() > matched && windows.size() > prefix.size() &&
        SameIgnoringCase(windows.substr(0, prefix.size()), prefix) &&
        windows[prefix.size()] == '\\') {
      open.has_volume_serial = true;
      open.volume_serial = serial;
      matched = prefix.size();
    }
  }
  // Recorded with or without a serial: CloseHandle refuses a handle that is not in this list, and
  // HostOpenHandleCount counts it.
  State().open_files[file] = open;
  return file;
}

}  // namespace

void ResetHostPlatform() {
  ResetFileCalls();
  // Handles left open are closed while the list still exists. The host's call is used directly, so
  // that a planned close failure cannot get in the way; a memory file has nothing to close.
  for (const auto& [handle, file] : State().open_files) {
    if (file.memory == nullptr) REAL(CloseHandle)(handle);
  }
  size_t heap_live = State().heap_live;  // blocks outlive a reset
  State() = HostState();
  // With the live count at 0, freeing an older block would take the unsigned count below zero and
  // wrap it round. The peak starts level with it.
  State().heap_live = State().heap_peak = heap_live;
  ForgetHostDrives();
  SetHostAnsiCodePage(1252);
  SetLastError(0);
}

// The name must be given just as the code under test will open it: it is compared whole, case
// included, with CreateFileA's bytes or with CreateFileW's name in UTF-8.
void SetHostMemoryFile(const std::string& name, std::string bytes) {
  State().memory_files[name] = std::make_shared<const std::string>(std::move(bytes));
}
size_t HostHeapLiveBytes() { return State().heap_live; }
size_t HostHeapPeakBytes() { return State().heap_peak; }
void ResetHostHeapPeak() { State().heap_peak = State().heap_live; }

void SetHostModuleFileName(const std::string& path) {
  State().module_path = HostWideOfBytes(CP_UTF8, path);
}
// Takes the path as it is, for units that do not make valid UTF-16 and so cannot come by way of
// UTF-8.
void SetHostModuleFileName(const std::u16string& path) { State().module_path = path; }
void SetHostCodePage(UINT code_page) { SetHostAnsiCodePage(code_page); }
void SetHostShortName(const std::string& long_path, const std::string& short_path) {
  State().short_names[long_path] = short_path;
}
// Holds for each call until set back to 0 or reset, unlike the open and close failures, which are
// met once.
void FailHostShortPaths(DWORD error) { State().short_path_error = error; }
// The prefix is given without a backslash at its end, as "E:", because the match looks for the
// backslash just after it.
void SetHostVolumeSerial(const std::string& prefix, DWORD serial) {
  State().volume_serials[prefix] = serial;
}
// A null value removes the variable, as it does in Windows; "" leaves it set and empty.
void SetHostEnvironment(const std::string& name, const char* value) {
  if (value == nullptr) {
    State().environment.erase(name);
  } else {
    State().environment[name] = value;
  }
}
// The pointer is into the stored value, so it holds only until the variable is set again, removed
// or reset.
const char* HostEnvironment(const std::string& name) {
  auto found = State().environment.find(name);
  return found == State().environment.end() ? nullptr : found->second.c_str();
}
void TrapHostExits(bool trap) { State().trap_exits = trap; }
// Counts reads of all files together. With 2 and error 23, two reads succeed, the third fails with
// 23, and the fourth succeeds again.
void FailHostRead(int successful_reads, DWORD error) {
  State().reads_before_failure = successful_reads;
  State().read_error = error;
}
// 0 lifts the limit.
void ShortenHostReads(DWORD most) { State().most_read = most; }
void FailHostClose(DWORD error) { State().close_error = error; }
void FailHostOpen(DWORD error) { State().open_error = error; }
void HostLacksDllDirectories(bool lacks) { State().lacks_dll_directories = lacks; }
void HostLacksVectorInstructions(bool lacks) { State().lacks_vector_instructions = lacks; }
void FailHostComInit(HRESULT result) { State().com_init_result = result; }
const std::vector<std::string>& HostCallLog() { return State().call_log; }
const std::vector<DWORD>& HostDllDirectoryFlags() { return State().dll_directory_flags; }
const std::vector<DWORD>& HostComInitFlags() { return State().com_init_flags; }
// 0 makes the very next allocation fail; a negative number lifts the limit.
void FailHostAllocations(long successful_allocations) {
  State().allocations_before_failure = successful_allocations;
}

// These give the live records, not copies: a reset empties them, so a test that needs them
// afterwards must copy them first.
const std::vector<HostOpenCall>& HostOpenCalls() { return State().opens; }
const std::vector<HostShellCall>& HostShellCalls() { return State().shell_calls; }
const std::vector<HostMessageBox>& HostMessageBoxes() { return State().message_boxes; }
const std::vector<DWORD>& HostReadSizes() { return State().read_sizes; }
int HostOpenHandleCount() { return static_cast<int>(State().open_files.size()); }

extern "C" {

// ---- The host's calls, wrapped ----

DWORD WRAPPED(GetModuleFileNameW)(HMODULE, LPWSTR buffer, DWORD size) {
  Log("GetModuleFileNameW");
  // The module asked for is ignored: whichever it is, the answer is the launcher's path.
  return GiveModulePath(State().module_path, buffer, size);
}

int WRAPPED(WideCharToMultiByte)(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length,
                                 LPSTR bytes, int size, LPCSTR default_char, LPBOOL used_default) {
  Log("WideCharToMultiByte");
  UINT page = code_page == CP_ACP ? GetACP() : code_page;
  // Passed on untouched where no look-alikes apply: another code page, a caller that refuses them,
  // or no text to change.
  if (page != 1252 || (flags & WC_NO_BEST_FIT_CHARS) != 0 || wide == nullptr) {
    return REAL(WideCharToMultiByte)(code_page, flags, wide, wide_length, bytes, size, default_char,
                                     used_default);
  }
  // A negative length means text that ends in a null. The null is counted in here, so that the
  // host converts it as well and the result includes it, as with the original length.
  std::u16string fitted(wide, wide_length < 0 ? std::char_traits<char16_t>::length(wide) + 1
                                              : static_cast<size_t>(wide_length));
  for (char16_t& unit : fitted) {
    for (const auto& [letter, fit] : kBestFit1252) {
      // U+0141 goes to the host as a plain L, which the page has, so the host has no reason to
      // report a default character for it.
      if (unit == letter) unit = fit;
    }
  }
  return REAL(WideCharToMultiByte)(code_page, flags, fitted.data(), static_cast<int>(fitted.size()),
                                   bytes, size, default_char, used_default);
}

DWORD WRAPPED(GetShortPathNameW)(LPCWSTR long_path, LPWSTR short_path, DWORD size) {
  Log("GetShortPathNameW");
  // Checked before the names, so the planned error comes back even for a path that has a short
  // name.
  if (State().short_path_error != 0) {
    SetLastError(State().short_path_error);
    return 0;
  }
  // In UTF-16 throughout: a path may hold what UTF-8 cannot say. The
  // longest named part wins: a folder's short name, then its files'.
  std::u16string path(long_path);
  // Stays the path as given when no short name fits.
  std::u16string wide = path;
  size_t matched = 0;
  for (const auto& [long_utf8, short_utf8] : State().short_names) {
    std::u16string long_name = HostWideOfBytes(CP_UTF8, long_utf8);
    // The same rule on where a part ends as in LongPathOf: with "E:\My Games" named "E:\MYGAME~1",
    // "E:\My Games\a.exe" becomes "E:\MYGAME~1\a.exe" and "E:\My Games 2" is left alone.
    if (long_name.size() > matched && path.compare(0, long_name.size(), long_name) == 0 &&
        (path.size() == long_name.size() || path[long_name.size()] == u'\\')) {
      wide = HostWideOfBytes(CP_UTF8, short_utf8) + path.substr(long_name.size());
      matched = long_name.size();
    }
  }
  return REAL(GetShortPathNameW)(wide.c_str(), short_path, size);
}

DWORD WRAPPED(GetFileAttributesA)(LPCSTR name) {
  Log("GetFileAttributesA");
  // Goes to the host's wide call, not the wrapped one, so that the log holds one line for the one
  // call made.
  return REAL(GetFileAttributesW)(HostWideOfBytes(CP_UTF8, LongPathOf(Utf8OfAnsi(name))).c_str());
}

DWORD WRAPPED(GetFileAttributesW)(LPCWSTR name) {
  Log("GetFileAttributesW");
  return REAL(GetFileAttributesW)(HostWideOfBytes(CP_UTF8, LongPathOf(HostNameOf(name))).c_str());
}

DWORD WRAPPED(GetEnvironmentVariableA)(LPCSTR name, LPSTR buffer, DWORD size) {
  const char* value = HostEnvironment(name);
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  size_t length = std::strlen(value);
  // Too small a buffer is left untouched and the answer is the size needed with the null; on
  // success it is the length without it. For "abc", a size of 3 returns 4, and a size of 4 returns
  // 3.
  if (length + 1 > size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, value, length + 1);
  return static_cast<DWORD>(length);
}

BOOL WRAPPED(SetEnvironmentVariableA)(LPCSTR name, LPCSTR value) {
  Log("SetEnvironmentVariableA");
  // A null value gets through to the removal there.
  SetHostEnvironment(name, value);
  return 1;
}

HANDLE WRAPPED(CreateFileA)(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD disposition, DWORD attributes, HANDLE template_file) {
  Log("CreateFileA");
  // Recorded before the outcome is known, so an open that fails is listed too. Only CreateFileA
  // fills this list; CreateFileW shows in the call log alone.
  State().opens.push_back({DisplayOf(name), access, share, security == nullptr, disposition,
                           attributes, template_file == nullptr});
  auto memory = State().memory_files.find(DisplayOf(name));
  // A planned open failure passes the memory files by, so that OpenThroughStandIn meets it for
  // them as well.
  if (State().open_error == 0 && memory != State().memory_files.end()) {
    // Numbers are not used again before a reset, so a memory handle that was closed cannot come to
    // mean a newer file.
    HANDLE handle = reinterpret_cast<HANDLE>(State().next_memory_handle++);
    State().open_files[handle] = OpenFile{memory->second, 0};
    return handle;
  }
  return OpenThroughStandIn(Utf8OfAnsi(name), access, share, disposition, attributes);
}

HANDLE WRAPPED(CreateFileW)(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                            DWORD disposition, DWORD attributes, HANDLE) {
  Log("CreateFileW");
  std::string utf8 = HostNameOf(name);
  // Looked up in UTF-8, so one memory file serves both calls when its name is plain ASCII.
  auto memory = State().memory_files.find(utf8);
  if (State().open_error == 0 && memory != State().memory_files.end()) {
    HANDLE handle = reinterpret_cast<HANDLE>(State().next_memory_handle++);
    State().open_files[handle] = OpenFile{memory->second, 0};
    return handle;
  }
  return OpenThroughStandIn(utf8, access, share, disposition, attributes);
}

BOOL WRAPPED(GetFileInformationByHandle)(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  Log("GetFileInformationByHandle");
  if (IsMemoryHandle(file)) {
    *information = BY_HANDLE_FILE_INFORMATION{};
    // Made-up answers: one volume for the memory files, and the handle's number as the file's
    // index, so two opens of the same memory file look like two files.
    information->dwVolumeSerialNumber = 0xFFFFFFFF;
    information->nFileIndexLow = static_cast<DWORD>(reinterpret_cast<std::intptr_t>(file));
    return 1;
  }
  if (!REAL(GetFileInformationByHandle)(file, information)) return 0;
  auto open = State().open_files.find(file);
  // Only the serial is replaced; the rest stays as the host gave it for the real file.
  if (open != State().open_files.end() && open->second.has_volume_serial) {
    information->dwVolumeSerialNumber = open->second.volume_serial;
  }
  return 1;
}

// First the planned failure, then the limit on the size, then the bytes from memory or from the
// host. The size recorded is the one asked for, before any shortening.
BOOL WRAPPED(ReadFile)(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read,
                       LPOVERLAPPED overlapped) {
  // Not in the call log, and only the first sizes kept: a big file is read in
  // thousands of pieces, and what the stand-in keeps must not swamp what the
  // lookup itself holds.
  if (State().read_sizes.size() < kReadSizesKept) State().read_sizes.push_back(to_read);
  *read = 0;
  int& left = State().reads_before_failure;
  // Set to -1 so that the failure is met once. Returning here also leaves the file's position
  // where it was.
  if (left == 0) {
    left = -1;
    SetLastError(State().read_error);
    return 0;
  }
  if (left > 0) --left;
  if (State().most_read != 0 && to_read > State().most_read) to_read = State().most_read;
  auto open = State().open_files.find(file);
  if (open != State().open_files.end() && open->second.memory != nullptr) {
    const std::string& memory = *open->second.memory;
    // The position never passes the end, so the subtraction cannot wrap. A 10-byte file read 4 at
    // a time gives 4, 4, 2 and then 0, a success with no bytes, which is how ReadFile tells the
    // end of a file.
    size_t got = std::min<size_t>(to_read, memory.size() - open->second.position);
    std::memcpy(buffer, memory.data() + open->second.position, got);
    open->second.position += got;
    *read = static_cast<DWORD>(got);
    return 1;
  }
  return REAL(ReadFile)(file, buffer, to_read, read, overlapped);
}

BOOL WRAPPED(CloseHandle)(HANDLE handle) {
  Log("CloseHandle");
  auto open = State().open_files.find(handle);
  if (open == State().open_files.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Read before the erase, after which `open` no longer points at anything.
  bool on_disk = open->second.memory == nullptr;
  State().open_files.erase(open);
  if (on_disk && !REAL(CloseHandle)(handle)) return 0;
  // The planned failure comes after the handle is really closed and out of the list, so it leaves
  // nothing open on the host. It is met once.
  if (State().close_error != 0) {
    SetLastError(State().close_error);
    State().close_error = 0;
    return 0;
  }
  return 1;
}

LPVOID WRAPPED(HeapAlloc)(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (!AllocationAllowed()) return nullptr;
  void* block = REAL(HeapAlloc)(heap, flags, kBlockHeader + bytes);
  if (block == nullptr) return nullptr;
  // The header holds the size the caller asked for, and the counts leave the header out, so they
  // compare directly with what the code under test reserved.
  BlockSize(block) = bytes;
  CountHeap(0, bytes);
  return static_cast<char*>(block) + kBlockHeader;
}

// `memory` must have come from the wrapped HeapAlloc or HeapReAlloc, since the size is read from
// the header in front of it. When the call fails, the counts stay as they were.
LPVOID WRAPPED(HeapReAlloc)(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes) {
  if (!AllocationAllowed()) return nullptr;
  void* block = static_cast<char*>(memory) - kBlockHeader;
  // Read before the host's call, which may move the block and give the old place back.
  size_t old_size = BlockSize(block);
  void* moved = REAL(HeapReAlloc)(heap, flags, block, kBlockHeader + bytes);
  if (moved == nullptr) return nullptr;
  BlockSize(moved) = bytes;
  CountHeap(old_size, bytes);
  return static_cast<char*>(moved) + kBlockHeader;
}

BOOL WRAPPED(HeapFree)(HANDLE heap, DWORD flags, LPVOID memory) {
  // Null has no header to read, so it is answered before the step back to one.
  if (memory == nullptr) return 1;
  void* block = static_cast<char*>(memory) - kBlockHeader;
  // Counted before the block is freed, while its header can still be read.
  CountHeap(BlockSize(block), 0);
  return REAL(HeapFree)(heap, flags, block);
}

BOOL WRAPPED(IsProcessorFeaturePresent)(DWORD feature) {
  // Only this one feature can be denied; for others, and without the plan, the host's real answer
  // counts.
  if (feature == PF_XMMI64_INSTRUCTIONS_AVAILABLE && State().lacks_vector_instructions) return 0;
  return REAL(IsProcessorFeaturePresent)(feature);
}

// ---- The desktop's calls, which the host has not ----

HMODULE GetModuleHandleA(LPCSTR name) {
  // Matched exactly, lower case included; another name gives null, as for a module that is not
  // loaded.
  return std::string(name) == "kernel32.dll" ? &Kernel32Token : nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  // With lacks_dll_directories set, the lookup fails as on a Windows without the function, and the
  // code under test has to do without it.
  if (module != &Kernel32Token || std::string(name) != "SetDefaultDllDirectories" ||
      State().lacks_dll_directories) {
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&SetDefaultDllDirectoriesStandIn));
}

HRESULT CoInitializeEx(LPVOID, DWORD flags) {
  Log("CoInitializeEx");
  State().com_init_flags.push_back(flags);
  // The same result for each call until a test changes it or resets; S_OK by default.
  return State().com_init_result;
}

void CoUninitialize() { Log("CoUninitialize"); }

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show) {
  Log("ShellExecuteA");
  // Nothing is started: the call is recorded and reported as a success. The last field tells this
  // narrow call from ShellExecuteW.
  State().shell_calls.push_back({owner == nullptr, operation == nullptr, file == nullptr,
                                 parameters == nullptr, directory == nullptr, DisplayOf(file),
                                 DisplayOf(parameters), DisplayOf(directory), show, false});
  std::fprintf(stderr, "ShellExecuteA file=[%s] parameters=[%s] directory=[%s] show=%d\n",
               DisplayOf(file).c_str(), DisplayOf(parameters).c_str(), DisplayOf(directory).c_str(),
               show);
  // ShellExecute reports success by a value above 32, so 42 reads as a program started.
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, int show) {
  Log("ShellExecuteW");
  // The texts are kept in UTF-8, so a test compares the records of both calls in the same way.
  auto utf8 = [](LPCWSTR text) { return text == nullptr ? std::string() : HostNameOf(text); };
  State().shell_calls.push_back({owner == nullptr, operation == nullptr, file == nullptr,
                                 parameters == nullptr, directory == nullptr, utf8(file),
                                 utf8(parameters), utf8(directory), show, true});
  std::fprintf(stderr, "ShellExecuteW file=[%s] parameters=[%s] directory=[%s] show=%d\n",
               utf8(file).c_str(), utf8(parameters).c_str(), utf8(directory).c_str(), show);
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Log("MessageBoxA");
  State().message_boxes.push_back({owner == nullptr, DisplayOf(text), DisplayOf(caption), type});
  std::fprintf(stderr, "MessageBoxA caption=[%s] text=[%s] type=%u\n", DisplayOf(caption).c_str(),
               DisplayOf(text).c_str(), type);
  // 1 is IDOK, the answer of a user who pressed OK; nothing waits for one.
  return 1;
}

void ExitProcess(UINT code) {
  Log("ExitProcess");
  // Unlike a real exit, the throw unwinds the stack, so destructors in the code under test run on
  // the way to the test's catch.
  if (State().trap_exits) throw HostProcessExit{code};
  // _Exit runs no destructors or exit handlers and need not write out buffered output, so both
  // streams are flushed first.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(static_cast<int>(code));
}

}  // extern "C"
