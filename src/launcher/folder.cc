/*
 * Cuts a path after its last delimiter, whose one-based position serves as the length.
 */
#include "folder.h"

size_t FindLastDelimiter(const Text& delimiters, const Text& s) {
  return FindLastDelimiterIn(delimiters.Bytes(), delimiters.Length(), s.Bytes(), s.Length());
}

Text FolderOfPath(const Text& path) {
  return LeadingBytes(path, FindLastDelimiter(Text("\\:"), path));
}
