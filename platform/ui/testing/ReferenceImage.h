#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/SourceTree.h"
#include "ui/HostingView.h"

namespace platform::ui {

// A committed reference picture: `folder/name.png`, with `folder` relative to the source tree.
inline std::filesystem::path referenceImagePath(const std::string& folder,
                                                const std::string& name) {
  return platform::testcases::sourceTreePath(folder) / (name + ".png");
}

// Renders `host` and compares it with the reference picture, with a tolerance for the
// rasteriser's antialiasing. On a mismatch, or without a reference, the picture drawn is left
// beside the test binary as NAME.actual.png for a person to look at (and to commit).
inline void expectMatchesReference(const HostingView& host, const std::string& folder,
                                   const std::string& name) {
  const Bitmap drawn = host.render();
  const auto expected = Bitmap::readPng(referenceImagePath(folder, name).string());
  if (!expected) {
    drawn.writePng(name + ".actual.png");
    FAIL() << "no reference " << referenceImagePath(folder, name) << "; wrote " << name
           << ".actual.png";
  }
  const auto diff = Bitmap::compare(drawn, *expected);
  const bool matches = diff.sameSize && diff.meanDifference < 2 && diff.fractionOver < 0.01;
  if (!matches) drawn.writePng(name + ".actual.png");
  EXPECT_TRUE(matches) << name << ": mean " << diff.meanDifference << ", over "
                       << diff.fractionOver;
}

}  // namespace platform::ui
