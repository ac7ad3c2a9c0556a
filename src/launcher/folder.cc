#include "folder.h"

#include <string.h>

size_t FindLastDelimiter(const Text& delimiters, const Text& s) {
  for (size_t position = s.Length(); position > 0; --position) {
    unsigned char byte = s.At(position);
    if (byte != 0 && memchr(delimiters.Bytes(), byte, delimiters.Length()) != nullptr) {
      return position;
    }
  }
  return 0;
}

Text FolderOfPath(const Text& path) {
  return LeadingBytes(path, FindLastDelimiter(Text("\\:"), path));
}

void EndWithBackslash(Text& folder) {
  if (!folder.IsEmpty() && folder.At(folder.Length()) != '\\') folder.AppendByte('\\');
}
