// On the host, the folder becomes drive E: of the stand-in for the Windows
// calls, and the launcher sits at E:\. Code pages are read with iconv.
#include <errno.h>
#include <iconv.h>

#include "check_platform.h"
#include "host_controls.h"

namespace {

// iconv's name for a Windows code page.
std::string IconvName(unsigned codepage) {
  switch (codepage) {
    case 65001:
      return "UTF-8";
    case 20127:
      return "ASCII";
    case 20932:
      return "EUC-JP";
    default:
      break;
  }
  if (codepage >= 28591 && codepage <= 28599) return "ISO-8859-" + std::to_string(codepage - 28590);
  return "CP" + std::to_string(codepage);
}

}  // namespace

Text AppFolderForCheck(const std::string& folder) {
  MapHostDrive('E', folder);
  return Text("E:\\");
}

bool KnowsCodePage(unsigned codepage) {
  iconv_t converter = iconv_open("UTF-8", IconvName(codepage).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(converter);
  return true;
}

std::string Utf8FromCodePage(unsigned codepage, const std::string& bytes) {
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return bytes;
  iconv_t converter = iconv_open("UTF-8", IconvName(codepage).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string out;
  std::string in = bytes;
  char* from = in.data();
  size_t left = in.size();
  char buffer[256];
  while (left > 0) {
    char* to = buffer;
    size_t room = sizeof buffer;
    size_t done = iconv(converter, &from, &left, &to, &room);
    out.append(buffer, static_cast<size_t>(to - buffer));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte the code page has no letter for, or a lead byte at the end.
      out += "\xEF\xBF\xBD";
      ++from;
      --left;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(converter);
  return out;
}

void PrepareOutput() {}
