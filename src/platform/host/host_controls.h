// What tests can see of, and change in, the host stand-in for the Windows calls.
#pragma once

#include <string>
#include <vector>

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

/// One ShellExecuteA call. Null pointers are recorded as such, apart from empty strings.
struct HostShellCall {
  bool owner_null;
  bool operation_null;
  bool file_null, parameters_null, directory_null;
  std::string file, parameters, directory;
  int show;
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

/// Forgets every recorded call and failure plan, closes handles left open,
/// and puts the module path back to `E:\launch.exe`.
void ResetHostPlatform();

/// Sets the path that GetModuleFileNameA reports.
void SetHostModuleFileName(const std::string& path);
/// Makes `E:\rest` name `folder/rest`. Any single letter works.
void MapHostDrive(char letter, const std::string& folder);
/// Makes CreateFileA of exactly `name` open a file held in memory with `bytes`.
void SetHostMemoryFile(const std::string& name, std::string bytes);
/// Bytes of heap memory given out and not yet freed; the most of them at once
/// since the start or since ResetHostHeapPeak.
size_t HostHeapLiveBytes();
size_t HostHeapPeakBytes();
void ResetHostHeapPeak();

/// Makes ExitProcess throw HostProcessExit instead of ending the process.
void TrapHostExits(bool trap);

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
/// Files opened by CreateFileA and not yet closed.
int HostOpenHandleCount();
