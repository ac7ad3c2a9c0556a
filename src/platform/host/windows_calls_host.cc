// The host stand-in for the Windows calls: POSIX files with Windows error
// numbers, recorded shell launches and message boxes, controllable failures.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "host_controls.h"

namespace {

constexpr int kFirstMemoryHandle = 1 << 24;
constexpr size_t kReadSizesKept = 1000;

struct OpenFile {
  std::shared_ptr<const std::string> memory;  // null for a file on disk
  size_t position = 0;
};

struct HostState {
  std::string module_path = "E:\\launch.exe";
  std::map<char, std::string> drives;
  bool trap_exits = false;
  int reads_before_failure = -1;
  DWORD read_error = 0;
  DWORD close_error = 0;
  long allocations_before_failure = -1;
  // Open files by handle number: a file descriptor, or one of the numbers
  // from kFirstMemoryHandle on for files kept in memory.
  std::map<int, OpenFile> open_files;
  std::map<std::string, std::shared_ptr<const std::string>> memory_files;
  int next_memory_handle = kFirstMemoryHandle;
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

thread_local DWORD last_error = 0;

int HeapToken;
int Kernel32Token;

void Log(const char* call) { State().call_log.push_back(call); }

BOOL SetDefaultDllDirectoriesStandIn(DWORD flags) {
  Log("SetDefaultDllDirectories");
  State().dll_directory_flags.push_back(flags);
  return 1;
}

// Handles are file descriptors moved up by one, so that no valid handle is null.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1); }
int FdOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1); }

std::string DisplayOf(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

// Turns a Windows path into a host one; returns false when its drive is not mapped.
bool HostPathOf(const char* name, std::string& path) {
  std::string windows(name);
  if (windows.size() >= 2 && windows[1] == ':') {
    char letter = static_cast<char>(windows[0] | 0x20);
    auto drive = State().drives.find(letter);
    if (drive == State().drives.end()) return false;
    path = drive->second + "/" + windows.substr(2);
  } else {
    path = windows;
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return true;
}

bool FolderExists(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DWORD ErrorOfOpen(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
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
  long& left = State().allocations_before_failure;
  if (left < 0) return true;
  if (left == 0) return false;
  --left;
  return true;
}

}  // namespace

void ResetHostPlatform() {
  for (const auto& [number, file] : State().open_files) {
    if (file.memory == nullptr) close(number);
  }
  size_t heap_live = State().heap_live;  // blocks outlive a reset
  State() = HostState();
  State().heap_live = State().heap_peak = heap_live;
  last_error = 0;
}

void SetHostMemoryFile(const std::string& name, std::string bytes) {
  State().memory_files[name] = std::make_shared<const std::string>(std::move(bytes));
}
size_t HostHeapLiveBytes() { return State().heap_live; }
size_t HostHeapPeakBytes() { return State().heap_peak; }
void ResetHostHeapPeak() { State().heap_peak = State().heap_live; }

void SetHostModuleFileName(const std::string& path) { State().module_path = path; }
void MapHostDrive(char letter, const std::string& folder) {
  State().drives[static_cast<char>(letter | 0x20)] = folder;
}
void TrapHostExits(bool trap) { State().trap_exits = trap; }
void FailHostRead(int successful_reads, DWORD error) {
  State().reads_before_failure = successful_reads;
  State().read_error = error;
}
void FailHostClose(DWORD error) { State().close_error = error; }
void HostLacksDllDirectories(bool lacks) { State().lacks_dll_directories = lacks; }
void HostLacksVectorInstructions(bool lacks) { State().lacks_vector_instructions = lacks; }
void FailHostComInit(HRESULT result) { State().com_init_result = result; }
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
int HostOpenHandleCount() { return static_cast<int>(State().open_files.size()); }

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
  Log("GetModuleFileNameA");
  const std::string& path = State().module_path;
  if (size == 0) {
    last_error = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  if (path.size() >= size) {
    // As Windows does: the path cut to fit, still terminated, and the full size returned.
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    last_error = ERROR_INSUFFICIENT_BUFFER;
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file) {
  Log("CreateFileA");
  State().opens.push_back({DisplayOf(name), access, share, security == nullptr, disposition,
                           attributes, template_file == nullptr});
  auto memory = State().memory_files.find(DisplayOf(name));
  if (memory != State().memory_files.end()) {
    int number = State().next_memory_handle++;
    State().open_files[number] = OpenFile{memory->second, 0};
    return HandleOf(number);
  }
  std::string path;
  if (!HostPathOf(name, path)) {
    last_error = ERROR_PATH_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    last_error = ErrorOfOpen(errno, path);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    // Windows refuses to open a folder as a file.
    close(fd);
    last_error = ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  State().open_files[fd] = OpenFile{};
  return HandleOf(fd);
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  Log("GetFileInformationByHandle");
  *information = BY_HANDLE_FILE_INFORMATION{};
  if (FdOf(file) >= kFirstMemoryHandle) {
    information->dwVolumeSerialNumber = 0xFFFFFFFF;
    information->nFileIndexLow = static_cast<DWORD>(FdOf(file));
    return 1;
  }
  struct stat info;
  if (fstat(FdOf(file), &info) != 0) {
    last_error = ERROR_INVALID_HANDLE;
    return 0;
  }
  information->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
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
    size_t got = std::min<size_t>(to_read, memory->size() - open->second.position);
    std::memcpy(buffer, memory->data() + open->second.position, got);
    open->second.position += got;
    *read = static_cast<DWORD>(got);
    return 1;
  }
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
  if (open == State().open_files.end()) {
    last_error = ERROR_INVALID_HANDLE;
    return 0;
  }
  if (open->second.memory == nullptr) close(number);
  State().open_files.erase(open);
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

void CountHeap(size_t freed, size_t taken) {
  HostState& state = State();
  state.heap_live = state.heap_live - freed + taken;
  if (state.heap_live > state.heap_peak) state.heap_peak = state.heap_live;
}

size_t& BlockSize(void* block) { return *static_cast<size_t*>(block); }

LPVOID HeapAlloc(HANDLE, DWORD, SIZE_T bytes) {
  if (!AllocationAllowed()) return nullptr;
  void* block = std::malloc(kBlockHeader + bytes);
  if (block == nullptr) return nullptr;
  BlockSize(block) = bytes;
  CountHeap(0, bytes);
  return static_cast<char*>(block) + kBlockHeader;
}

LPVOID HeapReAlloc(HANDLE, DWORD, LPVOID memory, SIZE_T bytes) {
  if (!AllocationAllowed()) return nullptr;
  void* block = static_cast<char*>(memory) - kBlockHeader;
  size_t old_size = BlockSize(block);
  void* moved = std::realloc(block, kBlockHeader + bytes);
  if (moved == nullptr) return nullptr;
  BlockSize(moved) = bytes;
  CountHeap(old_size, bytes);
  return static_cast<char*>(moved) + kBlockHeader;
}

BOOL HeapFree(HANDLE, DWORD, LPVOID memory) {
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
  return State().com_init_result;
}

void CoUninitialize() { Log("CoUninitialize"); }

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show) {
  Log("ShellExecuteA");
  State().shell_calls.push_back({owner == nullptr, operation == nullptr, file == nullptr,
                                 parameters == nullptr, directory == nullptr, DisplayOf(file),
                                 DisplayOf(parameters), DisplayOf(directory), show});
  std::fprintf(stderr, "ShellExecuteA file=[%s] parameters=[%s] directory=[%s] show=%d\n",
               DisplayOf(file).c_str(), DisplayOf(parameters).c_str(), DisplayOf(directory).c_str(),
               show);
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Log("MessageBoxA");
  State().message_boxes.push_back({owner == nullptr, DisplayOf(text), DisplayOf(caption), type});
  std::fprintf(stderr, "MessageBoxA caption=[%s] text=[%s] type=%u\n", DisplayOf(caption).c_str(),
               DisplayOf(text).c_str(), type);
  return 1;
}

void ExitProcess(UINT code) {
  Log("ExitProcess");
  if (State().trap_exits) throw HostProcessExit{code};
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(static_cast<int>(code));
}
