// Windows paths on the host: UTF-16 and UTF-8, drive letters that name host
// folders, backslashes that are slashes.
#pragma once

#include <string>

#include "windows_calls.h"

/// Gives `path` as GetModuleFileNameW gives the program's path: into
/// `buffer` of `size` units; one longer than that cut to fit and still
/// terminated, as Windows does, with ERROR_INSUFFICIENT_BUFFER and `size`
/// returned. Returns what GetModuleFileNameW returns.
DWORD GiveModulePath(const std::u16string& path, WCHAR* buffer, DWORD size);

/// Makes the Windows path `X:\rest` name `folder/rest`, for any letter X: the
/// host's way to give a folder the place that a disc has on Windows.
void MapHostDrive(char letter, const std::string& folder);
/// Forgets every drive.
void ForgetHostDrives();

/// The host path of a Windows path (UTF-8): a mapped drive's folder in place
/// of its letter, slashes for backslashes, the trailing dots and spaces of
/// each name under the drive dropped, and each name that is not there as it
/// stands the first one there that differs only in the case of its letters
/// (any letter, host_letter_case.h), as Windows finds names. False for a
/// drive that is not mapped.
bool HostPathOf(const std::string& windows_path, std::string& host_path);
