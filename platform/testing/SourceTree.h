#pragma once

// Where tests find the files committed beside them, wherever they are started from: the build
// compiles the source tree's location into every test.

#include <filesystem>
#include <string_view>

#ifndef BRIMLET_SOURCE_TREE
#error "BRIMLET_SOURCE_TREE names the source tree; tests get it from brimlet_add_gtest"
#endif

namespace platform::testcases {

// `relative` (such as "helper/views/tests/fixtures") inside the source tree.
inline std::filesystem::path sourceTreePath(std::string_view relative) {
  return std::filesystem::path(BRIMLET_SOURCE_TREE) / relative;
}

}  // namespace platform::testcases
