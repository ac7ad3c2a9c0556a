#include "self_guard.h"

#include "memory.h"
#include "shell_launch.h"

bool OpensProgram(const FolderName& folder, const Text& file, const FileIdentity& program) {
  for (size_t i = 0; i < ShellNameCount(file); ++i) {
    // The name as the calls take it: in ANSI, or in UTF-16 under the folder.
    Text name = ShellName(file, i);
    WidePath wide;
    DWORD attributes;
    if (folder.IsWide()) {
      wide = WideJoin(folder.wide, name.Bytes(), folder.code_page);
      attributes = GetFileAttributesW(wide.units);
    } else {
      attributes = GetFileAttributesA(name.Bytes());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;  // nothing by this name
    // A folder is what the shell opens then: never the launcher.
    FileIdentity found;
    bool known =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (folder.IsWide() ? IdentityOfFile(wide.units, found) : IdentityOfFile(name, found));
    return known && found == program;
  }
  return false;
}

namespace {

// The count that `length` bytes at `value` begin with; kChainLimit at most.
unsigned CountOf(const char* value, DWORD length) {
  unsigned count = 0;
  for (DWORD i = 0; i < length && value[i] >= '0' && value[i] <= '9'; ++i) {
    count = count * 10 + static_cast<unsigned>(value[i] - '0');
    if (count >= kChainLimit) return kChainLimit;
  }
  return count;
}

}  // namespace

unsigned LaunchersBefore() {
  char value[12];
  DWORD length = GetEnvironmentVariableA(kChainVariable, value, sizeof value);
  if (length < sizeof value) return CountOf(value, length);
  // Longer than any count a launcher writes, but zeros may stand before its
  // digits: read whole (`length` is the room it needs).
  MemoryBlock whole(length);
  DWORD got = GetEnvironmentVariableA(kChainVariable, whole.bytes, length);
  return got < length ? CountOf(whole.bytes, got) : kChainLimit;
}

static_assert(kChainLimit <= 8, "the count is written as one digit");

void CountThisLauncher(unsigned before) {
  char value[2] = {static_cast<char>('0' + before + 1), '\0'};
  SetEnvironmentVariableA(kChainVariable, value);
}
