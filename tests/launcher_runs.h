// A fixture for runs of the whole launcher on the stand-in.
#pragma once

#include "launch.h"
#include "test_folder.h"

// Runs of the whole launcher: AppFolder is emptied after each.
class LauncherTest : public HostPlatformTest {
 protected:
  void TearDown() override {
    AppFolder.Clear();
    HostPlatformTest::TearDown();
  }
};
