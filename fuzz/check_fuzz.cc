// Fuzzing of launch-check's whole check: every input is the bytes of an
// autorun.inf, the code page its names are read in, the launcher's name and
// the bytes of the file OPEN names (setup.exe, and the launcher itself), laid
// out in a folder; the check and both its reports must never throw or crash,
// and no report may hold a character that a terminal acts on (but its own
// line breaks), whatever the file and the names hold. Then the fixes are
// written, as --fix writes them: each must be written, none may leave the
// launcher opening nothing where it opened a file that is there, and none
// may be left to write.
//   bytes: [code page][n][launcher's name, n bytes][autorun.inf's length, 2 bytes]
//          [autorun.inf][the rest: setup.exe]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "check.h"
#include "fix_folder.h"
#include "memory.h"
#include "report.h"
#include "visible_text.h"

namespace {

const unsigned kCodePages[] = {1252, 932,  936,  949,  950,  1250, 1251, 1253,
                               1254, 1255, 1256, 1257, 1258, 874,  65001};

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/launch-check-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A name the folder can hold: no slash, no NUL, not "." or ".."; else launch.exe.
std::string LauncherName(std::string name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return "launch.exe";
  }
  return name;
}

// Aborts, a finding, when `report` holds a character a terminal acts on
// other than a line break: VisibleText leaves no other line the same.
void ExpectNothingActedOn(const std::string& report) {
  size_t at = 0;
  while (at < report.size()) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(at, end - at);
    if (VisibleText(line) != line) {
      std::fprintf(stderr, "a report line holds what a terminal acts on: %s\n",
                   VisibleText(line).c_str());
      std::abort();
    }
    at = end + 1;
  }
}

}  // namespace

// Memory running out on inputs this small is a finding.
void MemoryRanOut() {
  std::fputs("check_fuzz: memory ran out\n", stderr);
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 4) return 0;
  unsigned codepage = kCodePages[static_cast<unsigned char>(input[0]) % std::size(kCodePages)];
  size_t name_length = static_cast<unsigned char>(input[1]);
  if (input.size() < 2 + name_length + 2) return 0;
  std::string launcher = LauncherName(input.substr(2, name_length));
  size_t at = 2 + name_length;
  size_t settings_length =
      static_cast<unsigned char>(input[at]) | static_cast<unsigned char>(input[at + 1]) << 8;
  at += 2;
  std::string settings = input.substr(at, settings_length);
  std::string target =
      at + settings.size() < input.size() ? input.substr(at + settings.size()) : "";

  const std::filesystem::path& folder = Folder();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  Write(folder / "autorun.inf", settings);
  Write(folder / "setup.exe", target);
  Write(folder / launcher, target);

  CheckReport report = CheckFolder(folder.string(), launcher, codepage);
  ExpectNothingActedOn(ReportText(folder.string(), report));
  ExpectNothingActedOn(ReportJson(folder.string(), report));

  FolderFixed fixed = FixFolder(folder.string(), launcher, codepage, true);
  const CheckReport& after = fixed.report;
  bool opened = report.outcome == CheckReport::kLaunches && report.file_exists;
  bool opens = after.outcome == CheckReport::kLaunches && after.file_exists;
  const char* finding = nullptr;
  if (!fixed.failure.empty()) finding = "a fix could not be written";
  // A file in UTF-16 saved as the launcher reads it may still launch
  // nothing: its traps are then the author's to see, in the report.
  bool wide =
      std::any_of(report.warnings.begin(), report.warnings.end(), [](const CheckWarning& warning) {
        return warning.kind == WarningKind::kUtf16File || warning.kind == WarningKind::kUtf32File;
      });
  if (!fixed.changes.empty() && !opens && !wide)
    finding = "after the fixes the launcher opens nothing there";
  if (opened && !opens) finding = "the fixes lost the launch";
  for (const CheckWarning& warning : after.warnings) {
    if (warning.fix_line.Writes()) finding = "a fix line is left to write";
  }
  if (finding != nullptr) {
    std::fprintf(stderr, "%s: %s\n", finding, fixed.failure.c_str());
    for (const std::string& change : fixed.changes) std::fprintf(stderr, "  %s\n", change.c_str());
    std::abort();
  }
  return 0;
}
