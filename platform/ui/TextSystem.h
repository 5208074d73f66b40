#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
  // `lastParagraph`: where the text's last paragraph starts (`lastParagraphStart`), when the
  // caller knows it; else it is found, at the cost of a look through the whole text.
  Measured measure(std::string_view text, const Font& font, std::optional<double> width,
                   int lineLimit, std::optional<std::size_t> lastParagraph = std::nullopt);
  // The laid-out text, cached; owned by the text system and valid until the next call that
  // may evict (do not keep it across calls).
  PangoLayout* layout(std::string_view text, const Font& font, std::optional<double> width,
                      int lineLimit, std::optional<std::size_t> lastParagraph = std::nullopt);
  // What of `text` a layout draws, as a text that lays out the same: never a NUL, which draws
  // nothing, and with a line limit (which holds for each paragraph) only a head that surely
  // runs past the last paragraph's shown lines, or past `kLongestMeasuredLine` points down
  // or, without a width, across. So a title of megabytes costs what its shown lines cost. A
  // text without a limit is laid out whole.
  std::string drawnText(std::string_view text, const Font& font, std::optional<double> width,
                        int lineLimit, std::optional<std::size_t> lastParagraph = std::nullopt);
  // Where the last paragraph of `text` starts: after its last line feed, carriage return or
  // paragraph separator, else at 0.
  static std::size_t lastParagraphStart(std::string_view text);
  // The estimated memory of the layouts kept for reuse.
  std::size_t cachedLayoutBytes() const;
  double lineHeight(const Font& font);
  bool usesPinnedFonts() const { return pinned_; }

 private:
  // What shows of one paragraph (`drawnText`'s part for each).
  std::string drawnParagraph(std::string_view paragraph, const Font& font,
                             std::optional<double> width, int lineLimit);
  TextSystem();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool pinned_ = false;
};

}  // namespace platform::ui
