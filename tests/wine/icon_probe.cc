// What Windows' icon functions make of programs' icons, as Explorer shows
// them: for each size asked, whether LoadImage gives an icon of a program's
// group 1, and how many of its pixels are not transparent (a blank icon has
// none).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The pixels of `icon` that show: its colour bitmap's alpha where it has one,
// else its mask's.
long ShownPixels(HICON icon, int size) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return -1;
  HDC screen = GetDC(nullptr);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = size;
  format.bmiHeader.biHeight = -size;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<unsigned char> colour(static_cast<size_t>(size) * size * 4), mask = colour;
  long shown = 0;
  bool have_colour =
      info.hbmColor != nullptr &&
      GetDIBits(screen, info.hbmColor, 0, size, colour.data(), &format, DIB_RGB_COLORS) == size;
  bool any_alpha = false;
  for (size_t i = 3; have_colour && i < colour.size(); i += 4) any_alpha |= colour[i] != 0;
  if (have_colour && any_alpha) {
    for (size_t i = 3; i < colour.size(); i += 4) shown += colour[i] != 0;
  } else if (GetDIBits(screen, info.hbmMask, 0, size, mask.data(), &format, DIB_RGB_COLORS) ==
             size) {
    // The mask is white where the icon is transparent.
    for (size_t i = 0; i < mask.size(); i += 4) shown += mask[i] == 0;
  }
  ReleaseDC(nullptr, screen);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return shown;
}

// One program's icon at each of `sizes`, as JSON.
std::string Described(const wchar_t* path, const std::vector<int>& sizes) {
  HMODULE program =
      LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  std::string json = "{";
  for (size_t i = 0; i < sizes.size(); ++i) {
    int size = sizes[i];
    HICON icon = program == nullptr
                     ? nullptr
                     : static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size,
                                                     size, LR_DEFAULTCOLOR));
    char entry[128];
    std::snprintf(entry, sizeof entry, "%s\"%d\": {\"loaded\": %s, \"shown\": %ld}",
                  i > 0 ? ", " : "", size, icon != nullptr ? "true" : "false",
                  icon != nullptr ? ShownPixels(icon, size) : 0L);
    json += entry;
    if (icon != nullptr) DestroyIcon(icon);
  }
  if (program != nullptr) FreeLibrary(program);
  return json + "}";
}

}  // namespace

// icon_probe.exe RESULT SIZE,SIZE,... PROGRAM...: a JSON object, a program
// each (by its place on the command line, from 0), into the file RESULT.
int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 64;
  std::vector<int> sizes;
  for (wchar_t* at = argv[2]; *at != 0;) {
    sizes.push_back(static_cast<int>(wcstol(at, &at, 10)));
    if (*at == L',') ++at;
  }
  std::string json = "{";
  for (int i = 3; i < argc; ++i) {
    json += (i > 3 ? ", \"" : "\"") + std::to_string(i - 3) + "\": " + Described(argv[i], sizes);
  }
  FILE* out = _wfopen(argv[1], L"wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "%s}\n", json.c_str());
  fclose(out);
  return 0;
}
