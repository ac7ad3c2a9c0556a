// The Windows calls that the programs make, on the host build: the host's own
// implementation of them, over POSIX. Paths are Windows paths: a drive letter
// names a host folder (host_paths.h), any other path is the host's own, and
// backslashes are slashes. Error numbers are the ones Windows gives for the
// same condition. The calls that act on the desktop (the shell, message
// boxes, COM, the end of the process) have no host implementation: only the
// tests' stand-in (tests/stand_in/) provides them.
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
typedef DWORD LCID;

/// What GetFileInformationByHandle tells; the programs use only the file's identity.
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
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
constexpr UINT MB_OK = 0x0;
constexpr int SW_SHOWNORMAL = 1;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr DWORD LCMAP_UPPERCASE = 0x200;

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
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DRIVE = 15;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_NO_DATA = 232;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;

extern "C" {

/// The running program's path in UTF-16 into `buffer`; returns the count
/// copied, or `size` when the path was cut short (to size - 1 and a NUL).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

/// The ANSI code page: 1252 unless SetHostAnsiCodePage (host_code_pages.h)
/// says otherwise.
UINT GetACP();
/// Bytes of a code page to UTF-16, and back, as Windows does for the code
/// pages the host knows (host_code_pages.h). No best fit is ever made: a
/// letter that a code page lacks becomes its default character and sets
/// *used_default, as with WC_NO_BEST_FIT_CHARS; UTF-8 refuses flags and
/// used_default as Windows does.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int length, LPWSTR wide,
                        int size);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR bytes,
                        int size, LPCSTR default_char, LPBOOL used_default);
/// `length` units of `source` (-1: up to and including its NUL) with every
/// letter made capital as Windows does (host_letter_case.h), into
/// `destination`; the locale changes nothing. LCMAP_UPPERCASE is the one
/// flag taken. Returns the count, or with a `size` of 0 the count needed.
int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int length, LPWSTR destination,
                 int size);
/// The short (8.3) form of a path. The host's volumes have no short names,
/// so it is the path as it stands, as on such a volume of Windows. Returns
/// the length, or the size needed.
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size);

/// Tells whether a file or folder exists: FILE_ATTRIBUTE_DIRECTORY for a folder.
DWORD GetFileAttributesA(LPCSTR name);
DWORD GetFileAttributesW(LPCWSTR name);
/// The environment of the process.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

/// Opens a file for reading (or, with no access asked, to tell its identity);
/// the name is in the ANSI code page. Never waits: a FIFO or a device is
/// opened without blocking. A folder is refused, as Windows refuses to open
/// one as a file. Returns INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file);
/// CreateFileA for a name in UTF-16.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file);
/// Tells the volume (the host's device) and index (its inode) of an open file.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
/// Reads up to `to_read` bytes; from a regular file, no more than its size
/// says it holds (a file of /proc that says 0 holds nothing).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();
void SetLastError(DWORD error);

HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID memory);

/// True for SSE2 (PF_XMMI64_INSTRUCTIONS_AVAILABLE) on x86, false for every
/// other feature.
BOOL IsProcessorFeaturePresent(DWORD feature);

// Only the tests' stand-in provides these.
HMODULE GetModuleHandleA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show);
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, int show);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
[[noreturn]] void ExitProcess(UINT code);

}  // extern "C"
