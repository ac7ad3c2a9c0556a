// The launcher's folder as the Windows calls name it: in the ANSI code page,
// as the launcher's own calls take their names, or, for a folder that code
// page cannot spell and that has no short form, in UTF-16.
#pragma once

#include <stddef.h>

#include "text.h"
#include "windows_calls.h"

/// A path in UTF-16, as Windows gives it; it owns its units, which end with a
/// NUL. A default one is empty and holds no units at all.
class WidePath {
 public:
  constexpr WidePath() = default;
  /// Room for `room` units and the NUL after them, all zero.
  explicit WidePath(size_t room);
  ~WidePath();
  WidePath(WidePath&& other) noexcept;
  WidePath& operator=(WidePath&& other) noexcept;
  WidePath(const WidePath&) = delete;
  WidePath& operator=(const WidePath&) = delete;

  WCHAR* units = nullptr;
  size_t length = 0;  // without the NUL
};

/// `folder` followed by the C string `bytes` of the code page `code_page`,
/// in UTF-16 as MultiByteToWideChar turns it, which is how the ANSI calls
/// themselves take a name.
WidePath WideJoin(const WidePath& folder, const char* bytes, UINT code_page);

/// The launcher's folder, ending with a backslash (or empty).
struct FolderName {
  Text ansi;      // in the ANSI code page; empty when `wide` names it
  WidePath wide;  // in UTF-16, where the ANSI code page cannot name it
  /// The code page that names under the folder are read in: the ANSI one,
  /// as the shell reads them.
  UINT code_page = CP_ACP;

  /// True when the folder is named in UTF-16.
  bool IsWide() const { return wide.units != nullptr; }
  /// Empties both names and gives their memory back.
  void Clear();
};
