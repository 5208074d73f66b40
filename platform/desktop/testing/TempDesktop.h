#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace platform {

// Test fixture: points the desktop-state folder at a fresh temporary folder for one test.
class TempDesktop : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pasteboard-tests-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ::setenv("PLATFORM_DESKTOP_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("PLATFORM_DESKTOP_DIR");
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
};

}  // namespace platform
