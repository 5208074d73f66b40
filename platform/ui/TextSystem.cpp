#include "ui/TextSystem.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>

#include "io/DiagnosticLog.h"
#include "ui/TextLayoutCache.h"
#include "ui/TextShownPart.h"
#include "ui/ValueKey.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig stores pattern elements behind encoded offsets instead of pointers, so the leak
// checker cannot see that Pango's live font caches still reach them. Only its reports about
// libfontconfig's own allocations are silenced.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

namespace platform::ui {
namespace {

// Where Debian's packages put the pinned fonts (see tools/apt-packages.txt).
constexpr const char* kFontDirs[] = {
    "/usr/share/fonts/opentype/inter",
    "/usr/share/fonts/truetype/quicksand",
    "/usr/share/fonts/truetype/jetbrains-mono",
};

// Where Debian's Noto packages put the fallback faces: every script and the colour emoji that
// the pinned faces lack (fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji). Whole
// folders, so fontconfig reads the packages' caches instead of scanning the faces on start.
constexpr const char* kFallbackDirs[] = {
    "/usr/share/fonts/truetype/noto",
    "/usr/share/fonts/opentype/noto",
};

// The order in which a character missing from the requested face is looked for. Inter comes
// first so that a rounded or monospaced text falls back to the standard face, as the platform's
// system font does. Where a script has several Noto designs the sans one is named, so that it
// never depends on how fontconfig ranks faces it was not asked for; scripts not named here are
// still found in the folders above.
constexpr const char* kFallbackFamilies[] = {
    "Inter",
    "Noto Sans",
    "Noto Sans Hebrew",
    "Noto Sans Arabic",
    "Noto Sans Armenian",
    "Noto Sans Georgian",
    "Noto Sans Ethiopic",
    "Noto Sans Devanagari",
    "Noto Sans Bengali",
    "Noto Sans Gurmukhi",
    "Noto Sans Gujarati",
    "Noto Sans Oriya",
    "Noto Sans Tamil",
    "Noto Sans Telugu",
    "Noto Sans Kannada",
    "Noto Sans Malayalam",
    "Noto Sans Sinhala",
    "Noto Sans Thai",
    "Noto Sans Lao",
    "Noto Sans Khmer",
    "Noto Sans Myanmar",
    "Noto Sans CJK SC",
    "Noto Color Emoji",
    "Noto Sans Symbols",
    "Noto Sans Symbols2",
    "Noto Sans Math",
};

// Two rules. The first appends the fallback order to every requested family, with a strong
// binding so that the order outranks the language of the text run (which follows the user's
// locale). The second scales a face that has only bitmaps (the colour emoji) to the size asked
// for: fontconfig leaves that to its configuration, and without it an emoji is drawn at its
// bitmaps' own size of 109 pixels.
std::string fallbackRules() {
  std::string rules =
      "<?xml version=\"1.0\"?><fontconfig><match target=\"pattern\">"
      "<edit name=\"family\" mode=\"append\" binding=\"strong\">";
  for (const char* name : kFallbackFamilies) rules += std::string("<string>") + name + "</string>";
  return rules +
         "</edit></match>"
         "<match target=\"font\"><test name=\"outline\"><bool>false</bool></test>"
         "<edit name=\"pixelsizefixupfactor\" mode=\"assign\"><divide>"
         "<name target=\"pattern\">pixelsize</name><name target=\"font\">pixelsize</name>"
         "</divide></edit>"
         "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix>"
         "<name>pixelsizefixupfactor</name><double>0</double>"
         "<double>0</double><name>pixelsizefixupfactor</name>"
         "</matrix></times></edit>"
         "<edit name=\"size\" mode=\"assign\"><divide>"
         "<name>size</name><name>pixelsizefixupfactor</name></divide></edit>"
         "</match></fontconfig>";
}

const char* family(FontDesign design) {
  switch (design) {
    case FontDesign::rounded:
      return "Quicksand";
    case FontDesign::monospaced:
      return "JetBrains Mono";
    case FontDesign::standard:
      break;
  }
  return "Inter";
}

ValueKey fontKey(const Font& font) {
  return static_cast<ValueKey>(font.weight) * 7 + static_cast<ValueKey>(font.design) * 131 +
         (font.monospacedDigits ? 1000 : 0);
}

// How many texts' shown parts are kept (a few dozen bytes each).
constexpr std::size_t kMostShownParts = 4096;

}  // namespace

struct TextSystem::Impl {
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
  TextLayoutCache layouts;
  std::unordered_map<ValueKey, ShownPart> shownParts;

  ~Impl() {
    if (context) g_object_unref(context);
    if (fontMap) g_object_unref(fontMap);
  }

  PangoLayout* make(std::string_view text, const Font& font, std::optional<double> width,
                    int lineLimit) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family(font.design));
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(numericWeight(font.weight)));
    pango_font_description_set_absolute_size(desc, font.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (font.monospacedDigits) {
      PangoAttrList* attrs = pango_attr_list_new();
      pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
    if (width && std::isfinite(*width)) {
      pango_layout_set_width(layout, static_cast<int>(std::max(0.0, *width) * PANGO_SCALE));
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      if (lineLimit > 0) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, -lineLimit);
      }
    }
    return layout;
  }
};

TextSystem& TextSystem::shared() {
  // Kept for the life of the process: Pango and fontconfig keep caches of their own that are
  // not meant to be torn down while their worker threads may still use them.
  static TextSystem* const system = new TextSystem;
  return *system;
}

TextSystem::TextSystem() : impl_(std::make_unique<Impl>()) {
  FcConfig* config = FcConfigCreate();
  // Read the caches that Debian's font packages leave (writing one where the user's cache
  // lives), so the fonts are not scanned again and nothing complains of a missing cache.
  static const char kCaches[] =
      "<?xml version=\"1.0\"?><fontconfig>"
      "<cachedir>/var/cache/fontconfig</cachedir>"
      "<cachedir prefix=\"xdg\">fontconfig</cachedir>"
      "</fontconfig>";
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kCaches), FcFalse);
  pinned_ = true;
  for (const char* dir : kFontDirs) {
    if (!std::filesystem::is_directory(dir) ||
        !FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir))) {
      pinned_ = false;
    }
  }
  if (pinned_) {
    bool fallback = true;
    for (const char* dir : kFallbackDirs) {
      if (!std::filesystem::is_directory(dir) ||
          !FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir))) {
        fallback = false;
      }
    }
    FcConfigParseAndLoadFromMemory(
        config, reinterpret_cast<const FcChar8*>(fallbackRules().c_str()), FcFalse);
    if (!fallback) {
      DiagnosticLog("[ui] ")(
          "fallback fonts missing (fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji); "
          "other scripts and emoji draw as boxes");
    }
  }
  // The pinned set becomes the process's current configuration before Pango starts, so the
  // font map uses it, and never loads (and keeps) the system's configuration as well.
  if (pinned_) {
    FcConfigSetCurrent(config);
  } else {
    DiagnosticLog("[ui] ")(
        "pinned fonts missing (fonts-inter, fonts-quicksand, fonts-jetbrains-mono); text uses "
        "the system's fonts");
  }
  impl_->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  FcConfigDestroy(config);
  impl_->context = pango_font_map_create_context(impl_->fontMap);
  pango_cairo_context_set_resolution(impl_->context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(impl_->context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(impl_->context, FALSE);
}

TextSystem::~TextSystem() = default;

std::size_t TextSystem::lastParagraphStart(std::string_view text) {
  return platform::ui::lastParagraphStart(text);
}

std::string TextSystem::drawnText(std::string_view text, const Font& font,
                                  std::optional<double> width, int lineLimit,
                                  std::optional<std::size_t> lastParagraph) {
  if (width && !std::isfinite(*width)) width.reset();
  const std::size_t first = firstExaminedBytes(font, width, lineLimit);
  if (lineLimit <= 0 || text.size() <= first) return withoutNuls(text);
  const std::size_t last = lastParagraph ? *lastParagraph : lastParagraphStart(text);
  if (last == 0) return drawnParagraph(text, font, width, lineLimit);
  // The limit holds for each paragraph, so each shows what its own head shows, and every
  // paragraph takes at least a line as tall as its font: past so many, the rest lies beyond the
  // longest measured line down and shows nothing. So a long paragraph before the last, or a
  // text of very many, costs what its shown lines cost.
  const auto mostParagraphs =
      static_cast<std::size_t>(kLongestMeasuredLine / std::max(font.size, 1.0)) + 1;
  std::string drawn;
  std::size_t start = 0;
  for (std::size_t paragraphs = 1;; ++paragraphs) {
    const ParagraphEnd end = start < last ? paragraphEnd(text, start) : ParagraphEnd{text.size()};
    drawn += drawnParagraph(text.substr(start, end.at - start), font, width, lineLimit);
    if (end.at == text.size() || paragraphs == mostParagraphs) return drawn;
    drawn += text.substr(end.at, end.separatorBytes);
    start = end.at + end.separatorBytes;
  }
}

std::string TextSystem::drawnParagraph(std::string_view paragraph, const Font& font,
                                       std::optional<double> width, int lineLimit) {
  const std::size_t first = firstExaminedBytes(font, width, lineLimit);
  if (paragraph.size() <= first) return withoutNuls(paragraph);
  // The part shown follows from the paragraph's first bytes and its length, so it is kept by a
  // key of those: looking it up costs what they cost, not what the whole paragraph would.
  const std::size_t hashed = first;
  ValueKey key = std::hash<std::string_view>{}(paragraph.substr(0, hashed));
  key = combineKeys(key, valueKey(std::min(paragraph.size(), hashed + 1)));
  key = combineKeys(combineKeys(key, fontKey(font)), valueKey(width));
  key = combineKeys(key, valueKey(lineLimit));
  ShownPart part;
  if (const auto it = impl_->shownParts.find(key); it != impl_->shownParts.end()) {
    part = it->second;
  } else {
    part = shownPart(paragraph, 0, font, width, lineLimit,
                     [&](std::string_view laid) { return impl_->make(laid, font, width, 0); });
    if (part.examined <= hashed) {
      if (impl_->shownParts.size() >= kMostShownParts) impl_->shownParts.clear();
      impl_->shownParts.emplace(key, part);
    }
  }
  // The first `shown` bytes that are not NULs (the part may have been found from all of it).
  std::string drawn;
  drawn.reserve(part.shown);
  for (std::size_t i = 0; drawn.size() < part.shown; ++i)
    if (paragraph[i] != '\0') drawn += paragraph[i];
  return drawn;
}

PangoLayout* TextSystem::layout(std::string_view text, const Font& font,
                                std::optional<double> width, int lineLimit,
                                std::optional<std::size_t> lastParagraph) {
  if (width && !std::isfinite(*width)) width.reset();
  const std::string drawn = drawnText(text, font, width, lineLimit, lastParagraph);
  // A text offered at least its ideal width is laid out as it would be with no limit, so that
  // rounding the width to Pango's units can never wrap or cut a text that has room.
  if (width) {
    PangoRectangle logical;
    PangoLayout* natural = layout(drawn, font, std::nullopt, lineLimit);
    pango_layout_get_extents(natural, nullptr, &logical);
    const bool withinLimit = lineLimit <= 0 || pango_layout_get_line_count(natural) <= lineLimit;
    if (withinLimit && logical.width <= std::ceil(*width * PANGO_SCALE)) return natural;
  }
  ValueKey key = std::hash<std::string_view>{}(drawn);
  key = combineKeys(combineKeys(key, valueKey(font.size)), fontKey(font));
  key = combineKeys(key, valueKey(width));
  key = combineKeys(key, valueKey(lineLimit));
  if (PangoLayout* kept = impl_->layouts.find(key)) return kept;
  PangoLayout* made = impl_->make(drawn, font, width, lineLimit);
  impl_->layouts.insert(key, made, drawn.size());
  return made;
}

std::size_t TextSystem::cachedLayoutBytes() const {
  return impl_->layouts.bytes();
}

TextSystem::Measured TextSystem::measure(std::string_view text, const Font& font,
                                         std::optional<double> width, int lineLimit,
                                         std::optional<std::size_t> lastParagraph) {
  PangoLayout* l = layout(text, font, width, lineLimit, lastParagraph);
  PangoRectangle logical;
  pango_layout_get_extents(l, nullptr, &logical);
  Measured m;
  m.size = {static_cast<double>(logical.width) / PANGO_SCALE,
            static_cast<double>(logical.height) / PANGO_SCALE};
  m.lines = pango_layout_get_line_count(l);
  m.truncated = pango_layout_is_ellipsized(l);
  if (width && std::isfinite(*width)) m.size.width = std::min(m.size.width, std::max(0.0, *width));
  return m;
}

double TextSystem::lineHeight(const Font& font) {
  return measure("Hg", font, std::nullopt, 1).size.height;
}

}  // namespace platform::ui
