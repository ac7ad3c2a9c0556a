// What the tests of launch-check's check share: a folder checked as a disc,
// a real launcher to put in it, and the kinds of what the report found.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check.h"
#include "source_paths.h"
#include "test_folder.h"

/// The kinds of the report's findings, in its order.
inline std::vector<std::string> KindsOf(const CheckReport& report) {
  std::vector<std::string> kinds;
  for (const CheckWarning& warning : report.warnings) kinds.push_back(InfoOf(warning.kind).name);
  return kinds;
}

/// A real launcher, as built for Windows.
inline std::string LauncherBytes() {
  std::ifstream in(InSource("tests/data/launch.exe"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// ASCII `ascii` saved as UTF-16, with its byte-order mark.
inline std::string Utf16(const std::string& ascii, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

/// Each test's folder, checked as the disc it stands for, names read in
/// code page 1252.
class CheckFolderTest : public HostPlatformTest {
 protected:
  CheckReport Check() { return CheckFolder(folder_.Path(), "launch.exe", 1252); }
};
