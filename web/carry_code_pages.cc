// Writes the host's reading of every code page it reads by table as C++, for
// a build whose iconv reads them otherwise than Windows (emscripten's): the
// single-byte code pages whole; of the double-byte ones, the rows of their
// pairs in a file each, ROWS/NUMBER.bin, which the page fetches only when
// such a code page is chosen.
//   carry_code_pages OUTPUT.cc ROWS
#include <cstdio>
#include <string>

#include "host_code_pages.h"

namespace {

void PrintUnits(FILE* out, const char* name, const char16_t* units, size_t count) {
  std::fprintf(out, "const char16_t %s[] = {", name);
  for (size_t i = 0; i < count; ++i) {
    std::fprintf(out, "%s0x%x,", i % 16 == 0 ? "\n" : "", static_cast<unsigned>(units[i]));
  }
  std::fprintf(out, "};\n");
}

bool WriteRows(const std::string& path, const std::u16string& rows) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  for (char16_t unit : rows) {
    std::fputc(unit & 0xFF, out);
    std::fputc(unit >> 8, out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string rows_folder = argv[2];
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out,
               "// Made by carry_code_pages from the host's reading: do not edit.\n"
               "#include \"carried_code_pages.h\"\n\nnamespace {\n\n");
  std::string entries;
  for (UINT number : HostTableCodePages()) {
    CodePageLetters letters;
    if (!HostCodePageLetters(number, letters)) {
      std::fprintf(stderr, "carry_code_pages: the host cannot read code page %u\n", number);
      return 1;
    }
    std::string name = std::to_string(number);
    PrintUnits(out, ("kSingle" + name).c_str(), letters.single, 256);
    std::fprintf(out, "const unsigned char kFlags%s[] = {", name.c_str());
    std::u16string rows;
    for (unsigned byte = 0; byte < 256; ++byte) {
      unsigned flags = (letters.known[byte] ? 1u : 0u) | (letters.lead[byte] ? 2u : 0u);
      std::fprintf(out, "%s%u,", byte % 32 == 0 ? "\n" : "", flags);
      if (letters.lead[byte]) rows.append(&letters.pairs[byte << 8], 256);
    }
    std::fprintf(out, "};\n");
    if (!rows.empty() && !WriteRows(rows_folder + "/" + name + ".bin", rows)) {
      std::fprintf(stderr, "carry_code_pages: cannot write the rows of code page %u\n", number);
      return 1;
    }
    entries += "    {" + name + ", kSingle" + name + ", kFlags" + name + ", nullptr},\n";
  }
  std::fprintf(out,
               "\nconst CarriedCodePage kCarried[] = {\n%s};\n\n}  // namespace\n\n"
               "const CarriedCodePage* CarriedCodePageOf(UINT number) {\n"
               "  for (const CarriedCodePage& page : kCarried) {\n"
               "    if (page.number == number) return &page;\n"
               "  }\n"
               "  return nullptr;\n"
               "}\n",
               entries.c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
