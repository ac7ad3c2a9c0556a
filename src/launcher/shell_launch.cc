/*
 * Splits an entry's command into what the shell is asked to open, and lists the names tried for a
 * file.
 */
#include "shell_launch.h"

#include "folder.h"

namespace {

// In the order tried: ShellName takes index 1 from the first, and ShellNameCount follows the
// array's size.
const char* const kProgramExtensions[] = {".com", ".exe"};

}  // namespace

ShellLaunch ShellLaunchForCommand(const Text& app_folder, const Text& command) {
  ShellLaunch launch;
  Text file(command);
  // Positions count from 1, and 0 means none: in "setup.exe /q" the space is at 10, so 9 bytes are
  // kept.
  size_t space = PositionOfByte(file, ' ');
  if (space != 0) {
    launch.parameters = BytesAfter(file, space);
    file.Truncate(space - 1);
  }
  if (!file.IsEmpty() && file.At(1) == '\\') file = BytesAfter(file, 1);
  launch.file = app_folder + file;
  launch.folder = app_folder;
  return launch;
}

bool HasExtension(const Text& path) {
  Text name = BytesAfter(path, FindLastDelimiter(Text("\\/:"), path));
  return PositionOfByte(name, '.') != 0;
}

size_t ShellNameCount(const Text& file) {
  return HasExtension(file) ? 1 : 1 + sizeof kProgramExtensions / sizeof kProgramExtensions[0];
}

Text ShellName(const Text& file, size_t index) {
  if (index == 0) return file;
  return file + Text(kProgramExtensions[index - 1]);
}
