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

// How far any channel of any pixel of a render may stray from its reference (premultiplied, in
// levels of 255). Renders of the same tree differ by at most 3 levels from one build of the
// libraries to another, so a visible change of a colour, an opacity or a position fails.
inline constexpr int kReferenceTolerance = 4;

// Renders `host` and compares it with the reference picture, pixel by pixel within `tolerance`
// (wider only for pictures whose low-resolution blurs vary more). On a mismatch, or without a
// reference, the picture drawn is left beside the test binary as NAME.actual.png for a person to
// look at (and to commit).
inline void expectMatchesReference(const HostingView& host, const std::string& folder,
                                   const std::string& name, int tolerance = kReferenceTolerance) {
  const Bitmap drawn = host.render();
  const auto expected = Bitmap::readPng(referenceImagePath(folder, name).string());
  if (!expected) {
    drawn.writePng(name + ".actual.png");
    FAIL() << "no reference " << referenceImagePath(folder, name) << "; wrote " << name
           << ".actual.png";
  }
  const auto diff = Bitmap::compare(drawn, *expected, tolerance);
  const bool matches = diff.sameSize && diff.maxDifference <= tolerance;
  if (!matches) drawn.writePng(name + ".actual.png");
  EXPECT_TRUE(matches) << name << ": " << (diff.sameSize ? "" : "another size; ")
                       << "pixels off by up to " << diff.maxDifference << " levels (tolerance "
                       << tolerance << "), " << diff.fractionOver * 100 << " % of them over it";
}

}  // namespace platform::ui
