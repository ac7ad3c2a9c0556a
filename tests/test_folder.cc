#include "test_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit_launcher.h"

TestFolder::TestFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "launch-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern holds the real folder name only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // File system errors go into the error code, since an exception leaving a destructor would end
  // the test program.
  std::filesystem::remove_all(path_, ignored);
}

void TestFolder::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path file = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(file.parent_path());
  WritePath(file.string(), bytes);
}

void TestFolder::WritePath(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestFolder::ReadPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened yields an empty string, just as an empty file does.
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> TestFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    names.push_back(std::filesystem::relative(entry.path(), path_).string());
  }
  // Directory iteration has no specified order, so sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void TestFolder::MakeFolder(const std::string& relative) const {
  std::filesystem::create_directories(std::filesystem::path(path_) / relative);
}

std::string TestFolder::Read(const std::string& relative) const {
  return ReadPath((std::filesystem::path(path_) / relative).string());
}

void HostPlatformTest::SetUp() {
  ResetHostPlatform();
  ResetHostKitLauncher();
  TrapHostExits(true);
  MapHostDrive('E', folder_.Path());
}

void HostPlatformTest::TearDown() {
  ResetHostPlatform();
  ResetHostKitLauncher();
}

long ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const HostProcessExit& exit) {
    return exit.code;
  }
  // Unlike FAIL(), ADD_FAILURE() does not return, so it works in a function with a result.
  ADD_FAILURE() << "the process was expected to end";
  return -1;
}
