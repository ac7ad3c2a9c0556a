// The Windows calls the launcher makes, on the host build: a stand-in of our own
// that behaves as the launcher expects of them. Files go through POSIX; shell
// launches and message boxes are recorded for tests (see host_controls.h).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI

typedef void* HANDLE;
typedef void* HWND;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef int BOOL;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef std::size_t SIZE_T;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char16_t WCHAR;  // UTF-16, as on Windows
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef int* LPBOOL;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
typedef void* LPSECURITY_ATTRIBUTES;
typedef void* LPOVERLAPPED;
typedef std::int32_t HRESULT;
typedef std::intptr_t (*FARPROC)();

/// What GetFileInformationByHandle tells; the launcher uses only the file's identity.
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  DWORD ftCreationTime[2], ftLastAccessTime[2], ftLastWriteTime[2];
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh, nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh, nFileIndexLow;
};

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
constexpr UINT MB_OK = 0x0;
constexpr int SW_SHOWNORMAL = 1;

constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800;
constexpr DWORD PF_XMMI64_INSTRUCTIONS_AVAILABLE = 10;  // SSE2
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

/// Copies the running program's path in UTF-16 (as set by SetHostModuleFileName)
/// into `buffer`; returns the count copied, or `size` when the path was cut short.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

/// The ANSI code page: 1252 unless SetHostCodePage says otherwise.
UINT GetACP();
/// UTF-16 to the ANSI code page (CP_ACP) as Windows does it for the code pages
/// that the stand-in knows (see SetHostCodePage): letters a code page lacks
/// become '?' and set *used_default, or, without WC_NO_BEST_FIT_CHARS, may
/// become a look-alike; UTF-8 refuses flags and used_default as Windows does.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR bytes,
                        int size, LPCSTR default_char, LPBOOL used_default);
/// The short (8.3) form of a path, by the names given to SetHostShortName;
/// parts without one stay as they are. Returns the length, or the size needed.
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size);

/// Tells whether a file or folder exists: FILE_ATTRIBUTE_DIRECTORY for a folder.
DWORD GetFileAttributesA(LPCSTR name);
/// The environment: what SetHostEnvironment and SetEnvironmentVariableA put there.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

/// Opens a file; `E:\...` paths go to the folder mapped with MapHostDrive and
/// backslashes become slashes. The name is in the ANSI code page, and short
/// names stand for their long ones. Returns INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file);
/// CreateFileA for a name in UTF-16.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file);
/// Tells the volume and index of an open file: the serial of the drive it was
/// opened through (SetHostVolumeSerial; else the host's device) and its inode.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();

HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID memory);

/// True for SSE2 (PF_XMMI64_INSTRUCTIONS_AVAILABLE), unless told to lack it
/// (see host_controls.h); false for every other feature.
BOOL IsProcessorFeaturePresent(DWORD feature);

/// Answers for "kernel32.dll" only.
HMODULE GetModuleHandleA(LPCSTR name);
/// Knows SetDefaultDllDirectories (unless told to lack it, see host_controls.h).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

/// Records the call; answers S_OK, or the failure planned with FailHostComInit.
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();

/// Records the call and answers as a successful launch (a value above 32).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show);
/// Records the call, writes the text to stderr and answers IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
/// Ends the process with `code`, or throws HostProcessExit while exits are trapped.
[[noreturn]] void ExitProcess(UINT code);
