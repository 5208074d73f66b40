#pragma once

#include <cstddef>
#include <unordered_map>

#include "ui/ValueKey.h"

typedef struct _PangoLayout PangoLayout;

namespace platform::ui {

// Laid-out texts kept for the next frame, bounded by the memory they hold (Pango keeps some
// tens of bytes per byte of text) as well as by their number, so long texts cannot pile up:
// when a new one would pass either bound, all that was kept goes. Main thread only.
class TextLayoutCache {
 public:
  // What the kept layouts may hold at most, by the estimate below.
  static constexpr std::size_t kMostBytes = 32u << 20;
  static constexpr std::size_t kMostLayouts = 2048;
  // The estimated memory of a layout of `textBytes` bytes of text.
  static constexpr std::size_t estimatedBytes(std::size_t textBytes) {
    return 2048 + 48 * textBytes;
  }

  TextLayoutCache() = default;
  ~TextLayoutCache();
  TextLayoutCache(const TextLayoutCache&) = delete;
  TextLayoutCache& operator=(const TextLayoutCache&) = delete;

  PangoLayout* find(ValueKey key) const;
  // Keeps `layout` (taking over its reference), laid out from `textBytes` bytes of text, for
  // a key that `find` does not know.
  void insert(ValueKey key, PangoLayout* layout, std::size_t textBytes);
  // The estimated memory of what is kept.
  std::size_t bytes() const { return bytes_; }

 private:
  void clear();

  struct Entry {
    PangoLayout* layout;
    std::size_t bytes;
  };
  std::unordered_map<ValueKey, Entry> entries_;
  std::size_t bytes_ = 0;
};

}  // namespace platform::ui
