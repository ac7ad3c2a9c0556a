/*
 * Holds UTF-16 paths in memory that one WidePath owns at a time, and joins a code-page name to
 * such a path. Moving hands the buffer over.
 */
#include "folder_name.h"

WidePath::WidePath(size_t room)
    : units(static_cast<WCHAR*>(AllocateOrDie((room + 1) * sizeof(WCHAR)))), length(room) {
  for (size_t i = 0; i <= room; ++i) units[i] = 0;
}

WidePath::~WidePath() { ReleaseMemory(units); }

WidePath::WidePath(WidePath&& other) noexcept : units(other.units), length(other.length) {
  // Without this both destructors would release the same buffer.
  other.units = nullptr;
  other.length = 0;
}

WidePath& WidePath::operator=(WidePath&& other) noexcept {
  if (this != &other) {
    ReleaseMemory(units);
    units = other.units;
    length = other.length;
    other.units = nullptr;
    other.length = 0;
  }
  return *this;
}

WidePath WideJoin(const WidePath& folder, const char* bytes, UINT code_page) {
  // The count includes the NUL; none when the bytes cannot be read at all.
  int count = MultiByteToWideChar(code_page, 0, bytes, -1, nullptr, 0);
  size_t added = count > 0 ? static_cast<size_t>(count) - 1 : 0;
  WidePath joined(folder.length + added);
  for (size_t i = 0; i < folder.length; ++i) joined.units[i] = folder.units[i];
  if (added != 0) {
    // `count` includes the NUL, which lands in the extra unit the constructor allocated: "a" gives
    // count 2, added 1.
    MultiByteToWideChar(code_page, 0, bytes, -1, joined.units + folder.length, count);
  }
  return joined;
}

void FolderName::Clear() {
  ansi.Clear();
  // Assigning a default path leaves units null, so IsWide() turns false.
  wide = WidePath();
}
