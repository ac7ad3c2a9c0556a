/*
 * Finds the last delimiter in a Text or a wide path; the position, counted from 1, doubles as the
 * folder's length.
 */
#include "folder.h"

size_t FindLastDelimiter(const Text& delimiters, const Text& s) {
  return FindLastDelimiterIn(delimiters.Bytes(), delimiters.Length(), s.Bytes(), s.Length());
}

WidePath FolderOfPath(const WidePath& path) {
  size_t length = FindLastDelimiterIn("\\:", 2, path.units, path.length);
  WidePath folder(length + 1);
  for (size_t i = 0; i < length; ++i) folder.units[i] = path.units[i];
  // The constructor set the length to the whole room, spare unit included, so it is cut back here.
  folder.length = length;
  return folder;
}
