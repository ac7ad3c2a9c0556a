// The names of languages, as Windows' locales give them.
#include <windows.h>

#include "stamp_platform.h"
#include "utf8.h"

std::string TagOfLanguage(uint16_t language) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if ((language & 0x3FF) == 0 ||
      LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0) {
    return "";
  }
  return Utf8OfUtf16(name);
}

uint16_t LanguageOfTag(const std::string& tag) {
  std::wstring wide = Utf16OfUtf8<std::wstring>(tag);
  // A tag Windows knows with no number of its own comes back as a custom
  // one (0x1000), which no program's version information can name.
  LCID lcid = LocaleNameToLCID(wide.c_str(), 0);
  if (lcid == 0 || TagOfLanguage(LANGIDFROMLCID(lcid)).empty()) return 0;
  return LANGIDFROMLCID(lcid);
}
