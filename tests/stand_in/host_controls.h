// The tests' stand-in for Windows around the host's own calls: what the
// launcher's tests see of the calls it makes (a recorder), and what they
// change in them (failure plans, module path, code page, short names,
// volumes, files held in memory, traps of the process's end). The host's
// calls are wrapped at link time (each test binary is linked with --wrap for
// the calls named in CMakeLists.txt), and the calls that act on the desktop,
// which the host has not, are the stand-in's own. Only test binaries link it.
#pragma once

#include <string>
#include <vector>

#include "host_code_pages.h"
#include "host_paths.h"
#include "windows_calls.h"

/// One CreateFileA call as the stand-in received it.
struct HostOpenCall {
  std::string name;
  DWORD access;
  DWORD share;
  bool security_null;
  DWORD disposition;
  DWORD attributes;
  bool template_null;
};

/// One ShellExecuteA or ShellExecuteW call. Null pointers are recorded as
/// such, apart from empty strings; the strings of ShellExecuteW in UTF-8.
struct HostShellCall {
  bool owner_null;
  bool operation_null;
  bool file_null, parameters_null, directory_null;
  std::string file, parameters, directory;
  int show;
  bool wide = false;  // ShellExecuteW
};

/// One MessageBoxA call.
struct HostMessageBox {
  bool owner_null;
  std::string text, caption;
  UINT type;
};

/// Thrown by ExitProcess while TrapHostExits(true) is in force.
struct HostProcessExit {
  UINT code;
};

/// Forgets every recorded call, failure plan and mapped drive, closes handles
/// left open, and puts the module path back to `E:\launch.exe` and the code
/// page to 1252.
void ResetHostPlatform();

/// Sets the path that GetModuleFileNameW reports, given in UTF-8, or in
/// UTF-16 (which can hold what UTF-8 cannot, half of a pair).
void SetHostModuleFileName(const std::string& path);
void SetHostModuleFileName(const std::u16string& path);
/// Makes GetACP and CP_ACP mean `code_page` (one of host_code_pages.h).
/// Without WC_NO_BEST_FIT_CHARS, WideCharToMultiByte in 1252 then spells a
/// few letters by a look-alike, as Windows does (ł as l).
void SetHostCodePage(UINT code_page);
/// Gives the folder or file at `long_path` (UTF-8, backslashes, no trailing
/// one) the short name `short_path`, as a volume with 8.3 names does.
void SetHostShortName(const std::string& long_path, const std::string& short_path);
/// Makes GetShortPathNameW fail with `error`.
void FailHostShortPaths(DWORD error);
/// Makes the files under the Windows path `prefix` (a drive, "E:", or a
/// folder, "E:\\mnt", as a mounted volume) report `serial` as their volume.
void SetHostVolumeSerial(const std::string& prefix, DWORD serial);
/// Sets (or, with a null value, removes) a variable of the environment.
void SetHostEnvironment(const std::string& name, const char* value);
/// A variable of the environment, or null when it is not set.
const char* HostEnvironment(const std::string& name);
/// Makes CreateFileA or CreateFileW of exactly `name` open a file held in
/// memory with `bytes`.
void SetHostMemoryFile(const std::string& name, std::string bytes);
/// Bytes of heap memory given out and not yet freed; the most of them at once
/// since the start or since ResetHostHeapPeak.
size_t HostHeapLiveBytes();
size_t HostHeapPeakBytes();
void ResetHostHeapPeak();

/// Makes ExitProcess throw HostProcessExit instead of ending the process.
void TrapHostExits(bool trap);

/// Makes each ReadFile give at most `most` bytes, as a pipe may (0: as asked).
void ShortenHostReads(DWORD most);
/// Lets `successful_reads` more ReadFile calls succeed, then fails one with `error`.
void FailHostRead(int successful_reads, DWORD error);
/// Makes GetProcAddress know no SetDefaultDllDirectories, as on old Windows.
void HostLacksDllDirectories(bool lacks);
/// Makes IsProcessorFeaturePresent deny SSE2, as on a processor without it.
void HostLacksVectorInstructions(bool lacks);
/// Makes CoInitializeEx answer `result` (a failure, say).
void FailHostComInit(HRESULT result);
/// Makes the next CloseHandle on a file fail with `error`.
void FailHostClose(DWORD error);
/// Makes the next CreateFileA or CreateFileW fail with `error`, as a file
/// whose permissions refuse the reader does.
void FailHostOpen(DWORD error);
/// Lets `successful_allocations` more heap allocations succeed, then fails every one.
void FailHostAllocations(long successful_allocations);

const std::vector<HostOpenCall>& HostOpenCalls();
const std::vector<HostShellCall>& HostShellCalls();
const std::vector<HostMessageBox>& HostMessageBoxes();
/// The names of the Windows calls made, in order (allocations and reads left out).
const std::vector<std::string>& HostCallLog();
/// The flags given to SetDefaultDllDirectories, call by call.
const std::vector<DWORD>& HostDllDirectoryFlags();
/// The flags given to CoInitializeEx, call by call.
const std::vector<DWORD>& HostComInitFlags();
/// Sizes that ReadFile was asked for, in call order (the first thousand).
const std::vector<DWORD>& HostReadSizes();
/// Files opened by CreateFileA or CreateFileW and not yet closed.
int HostOpenHandleCount();
