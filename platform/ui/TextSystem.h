#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "graphics/Geometry.h"
#include "ui/Font.h"

typedef struct _PangoLayout PangoLayout;

namespace platform::ui {

// Text measurement and shaping with Pango, in points (72 per inch, so a 10 pt font is 10 units
// tall), unhinted so that sizes do not depend on the backing scale. Fonts come from a private
// font set of pinned Debian fonts (Inter, Quicksand, JetBrains Mono) so metrics are the same
// wherever the tests run; when they are missing the system's fonts are used and that is
// logged once. Characters those faces lack (other scripts, colour emoji) fall back, in a fixed
// order, to Debian's Noto faces in the same private set, so any text draws the same everywhere.
// Main thread only.
class TextSystem {
 public:
  static TextSystem& shared();
  ~TextSystem();
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  struct Measured {
    Size size;
    int lines = 1;
    bool truncated = false;
  };
  // `width`: wrap (or, with a line limit, truncate the tail) at that width; none: one line per
  // paragraph, as wide as it needs. `lineLimit` 0 means no limit.
  Measured measure(const std::string& text, const Font& font, std::optional<double> width,
                   int lineLimit);
  // The laid-out text, cached; owned by the text system and valid until the next call that
  // may evict (do not keep it across calls).
  PangoLayout* layout(const std::string& text, const Font& font, std::optional<double> width,
                      int lineLimit);
  double lineHeight(const Font& font);
  bool usesPinnedFonts() const { return pinned_; }

 private:
  TextSystem();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool pinned_ = false;
};

}  // namespace platform::ui
