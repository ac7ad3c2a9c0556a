// Shared test support: a temporary folder mapped to drive E: of the host
// stand-in, and a fixture that starts each test on a fresh stand-in.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host_controls.h"
#include "text.h"

/// A temporary folder, removed with everything in it when the object goes.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& Path() const { return path_; }
  /// Writes `bytes` to the file at `relative` (slashes), making its folders.
  void Write(const std::string& relative, const std::string& bytes) const;
  void MakeFolder(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  /// Every name in it, folders' names too, relative to it, in order.
  std::vector<std::string> Names() const;
  /// The bytes of the file at `path`, anywhere; and `bytes` written there.
  static std::string ReadPath(const std::string& path);
  static void WritePath(const std::string& path, const std::string& bytes);

 private:
  std::string path_;
};

/// Each test starts on a fresh stand-in, with E: mapped to a new folder and
/// ExitProcess trapped so that a test can look at what happened before it.
class HostPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestFolder folder_;
};

/// Runs `body`, which must end the process, and returns its exit code; fails the
/// test (and returns -1) when `body` returns normally.
long ExitCodeOf(const std::function<void()>& body);

inline Text ToText(const std::string& s) { return Text(s.data(), s.size()); }
inline std::string ToString(const Text& t) { return std::string(t.Bytes(), t.Length()); }
