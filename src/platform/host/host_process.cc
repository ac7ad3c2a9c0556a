// The process: its own path, its environment, its processor, its last error,
// and paths' short forms, which the host's volumes do not have.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host_code_pages.h"
#include "host_paths.h"
#include "windows_calls.h"

namespace {

thread_local DWORD last_error = 0;

// Copies `text` and its NUL into a buffer of `size` units when it fits:
// returns its length then, or the size it needs.
template <typename Unit>
DWORD CopyIfItFits(const std::basic_string<Unit>& text, Unit* buffer, DWORD size) {
  if (text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Unit));
  return static_cast<DWORD>(text.size());
}

}  // namespace

extern "C" {

DWORD GetLastError() { return last_error; }

void SetLastError(DWORD error) { last_error = error; }

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::u16string wide =
      HostWideOfBytes(CP_UTF8, std::string(path, length > 0 ? static_cast<size_t>(length) : 0));
  return GiveModulePath(wide, buffer, size);
}

DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size) {
  return CopyIfItFits(std::u16string(long_path), short_path, size);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  const char* value = getenv(name);
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return CopyIfItFits(std::string(value), buffer, size);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  return (value == nullptr ? unsetenv(name) : setenv(name, value, 1)) == 0;
}

BOOL IsProcessorFeaturePresent(DWORD feature) {
#if defined(__SSE2__)
  return feature == PF_XMMI64_INSTRUCTIONS_AVAILABLE;
#else
  (void)feature;
  return 0;
#endif
}

}  // extern "C"
