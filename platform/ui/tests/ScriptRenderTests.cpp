#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/testing/MissingGlyphBox.h"

namespace platform::ui {
namespace {

constexpr double kFontSize = 16;
constexpr double kScale = 2;
// A box is about half an em wide and most of an em tall: ask for a bit less.
constexpr int kBoxWidth = static_cast<int>(kFontSize * kScale * 0.35);
constexpr int kBoxHeight = static_cast<int>(kFontSize * kScale * 0.55);

Bitmap draw(const std::string& text, FontDesign design) {
  VirtualMainLoop main;
  HostingView host(ZStack({Rectangle().fill(Color::black()),
                           Text(text)
                               .font(Font::system(kFontSize, FontWeight::medium, design))
                               .foregroundStyle(Color::white(0.92))}),
                   {320, 40}, kScale);
  return host.render();
}

// The pixels drawn in a colour of their own (not grey): how many, and how tall their extent is.
struct Coloured {
  int count = 0;
  int height = 0;
};

Coloured colouredPixels(const Bitmap& picture) {
  Coloured found;
  int top = picture.height(), bottom = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const auto p = picture.pixel(x, y);
      if (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) <= 80) continue;
      ++found.count;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  found.height = bottom >= top ? bottom - top + 1 : 0;
  return found;
}

struct ScriptCase {
  const char* name;
  const char* text;
  bool colour;  // drawn in the face's own colours (emoji)
};

constexpr ScriptCase kScripts[] = {
    {"hebrew", "תודה רבה", false},
    {"arabic", "مرحبا بالعالم", false},
    {"chinese", "你好，欢迎", false},
    {"japanese", "こんにちは カタカナ", false},
    {"korean", "안녕 친구", false},
    {"thai", "สวัสดีครับ", false},
    {"devanagari", "नमस्ते दुनिया", false},
    {"bengali", "নমস্কার", false},
    {"tamil", "வணக்கம்", false},
    {"armenian", "Բարեւ", false},
    {"georgian", "გამარჯობა", false},
    {"ethiopic", "ሰላም", false},
    {"emoji", "😀 🎉 🚀", true},
    {"skinToneAndJoined", "👍🏽 🧑‍💻", true},
    {"mixedWithLatin", "Call Женя → 大阪 🎉", true},
};

const char* designName(FontDesign design) {
  switch (design) {
    case FontDesign::rounded:
      return "rounded";
    case FontDesign::monospaced:
      return "monospaced";
    case FontDesign::standard:
      break;
  }
  return "standard";
}

// Each sample in each design: a face the sample's script lacks falls back the same way from all.
struct ScriptInDesign {
  ScriptCase script;
  FontDesign design;
  std::string name() const { return std::string(script.name) + "_" + designName(design); }
};

void PrintTo(const ScriptInDesign& c, std::ostream* os) {
  *os << c.name() << " \"" << c.script.text << '"';
}

std::vector<ScriptInDesign> scriptsInEveryDesign() {
  std::vector<ScriptInDesign> cases;
  for (const auto& script : kScripts) {
    for (FontDesign design : {FontDesign::standard, FontDesign::rounded, FontDesign::monospaced}) {
      cases.push_back({script, design});
    }
  }
  return cases;
}

class Scripts : public testing::TestWithParam<ScriptInDesign> {};

TEST_P(Scripts, drawRealGlyphsInEveryDesign) {
  const auto& [script, design] = GetParam();
  const Bitmap picture = draw(script.text, design);
  EXPECT_FALSE(showsMissingGlyphBox(picture, kBoxWidth, kBoxHeight))
      << script.name << " drew a missing-glyph box";
  if (script.colour) {
    const Coloured coloured = colouredPixels(picture);
    EXPECT_GT(coloured.count, 200) << script.name << " is not drawn in colour";
    // Drawn at the text's size, not at the size of the face's bitmaps.
    EXPECT_LE(coloured.height, kFontSize * kScale * 1.3) << script.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Scripts, testing::ValuesIn(scriptsInEveryDesign()),
                         [](const auto& testCase) { return testCase.param.name(); });

// The check above means something only if it sees the box drawn for a character no face has.
TEST(MissingGlyphBox, isSeenForACharacterNoFaceHasAndNotInPlainText) {
  EXPECT_TRUE(
      showsMissingGlyphBox(draw("ab \u0378 cd", FontDesign::standard), kBoxWidth, kBoxHeight));
  EXPECT_TRUE(showsMissingGlyphBox(draw("\U000F0000", FontDesign::rounded), kBoxWidth, kBoxHeight));
  EXPECT_FALSE(showsMissingGlyphBox(draw("Ask Orby anything...", FontDesign::rounded), kBoxWidth,
                                    kBoxHeight));
}

}  // namespace
}  // namespace platform::ui
