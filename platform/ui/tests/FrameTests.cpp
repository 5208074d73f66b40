/*
 * Changes one thing in a scene, renders it again and checks two sides of the result: the pixels
 * equal those of a full rasterize() of the same display list, and few of them were redrawn. A
 * HostingView is rendered once for a baseline, given a new root view or a scroll, updated, and
 * rendered again; lastRenderedPixels() then tells how much work the latest render did. The update
 * has to run before the second render. The final test leaves the host's rendering aside and feeds
 * display lists to a detail::KeptFrame to count its cache work.
 */
#include <gtest/gtest.h>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/KeptFrame.h"
#include "ui/Raster.h"

namespace platform::ui {
namespace {

constexpr Size kBounds{240, 120};
constexpr double kScale = 2;
// Counts bitmap pixels, not points: 480 by 240 gives 115200. The limits in the tests are shares of
// this number, so 0.01 allows 1152 pixels.
constexpr double kPixels = kBounds.width * kScale * kBounds.height * kScale;

// The squares are 8 pixels wide whatever the side, while green rises with x and blue with y, so a
// shifted or wrongly scaled copy differs in its pixels. Since x and y stay below side, the ramps
// stay below 255 and the casts to a byte do not wrap.
ImageRef checkerboard(int side) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::size_t i = static_cast<std::size_t>((y * side + x) * 4);
      const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      rgba[i] = dark ? 40 : 220;
      rgba[i + 1] = static_cast<std::uint8_t>(x * 255 / side);
      rgba[i + 2] = static_cast<std::uint8_t>(y * 255 / side);
      rgba[i + 3] = 255;
    }
  }
  return std::make_shared<const Image>(side, side, std::move(rgba));
}

// What the test scene shows; each case changes one thing.
struct Knobs {
  Color dot = Color::rgb(1, 0.4, 0.3);
  double dotX = 150;
  int rows = 2;
  double cardOpacity = 1;
  std::string title = "Deploy app";
  ImageRef art = checkerboard(64);
  double artSide = 32;
  Color glow = Color::white(0.7);
  double maskSide = 16;
};

// A shadowed card with an image, text and rows; a blurred glow; a dot; a clipped strip; a mask.
View scene(const Knobs& k) {
  std::vector<View> rows;
  for (int i = 0; i < k.rows; ++i)
    rows.push_back(Capsule().fill(Color::white(0.1 + 0.1 * i)).frame(90, 6));
  // Six pieces of 16 points with gaps of 2 make a strip 106 points wide. It is shown through a
  // scroll view 60 points wide, which leaves 46 points to scroll.
  std::vector<View> strip;
  for (int i = 0; i < 6; ++i)
    strip.push_back(Rectangle().fill(Color::rgb(0.2 * i, 0.5, 1 - 0.15 * i)).frame(16, 12));
  // Every child is aligned to the top leading corner, so the offsets read as positions in the
  // scene: the dot with dotX = 150 covers 150 to 158 across and 60 to 68 down.
  return ZStack(
      Alignment::topLeading,
      {Rectangle().fill(Color::rgb(0.1, 0.1, 0.2)),
       VStack(HorizontalAlignment::leading, 6.0,
              {HStack(6.0, {ImageView(k.art, {.resizable = true,
                                              .interpolation = ImageOptions::Interpolation::high})
                                .frame(k.artSide, k.artSide)
                                .clipShape(RoundedRectangle(6)),
                            Text(k.title)
                                .font(Font::system(11, FontWeight::semibold, FontDesign::rounded))
                                .foregroundStyle(Color::white(0.9))}),
               VStack(HorizontalAlignment::leading, 4.0, std::move(rows))})
           .padding(8)
           .background(RoundedRectangle(12, CornerStyle::continuous).fill(Color::black()))
           .shadow(Color::black(0.6), 8, 0, 3)
           .opacity(k.cardOpacity)
           .offset(10, 10),
       Ellipse().fill(k.glow).frame(40, 20).blur(3).offset(170, 14),
       Circle().fill(k.dot).frame(8, 8).offset(k.dotX, 60),
       ScrollView(Axis::horizontal, HStack(2.0, std::move(strip))).frame(60, 12).offset(150, 90),
       Rectangle()
           .fill(LinearGradient({Color::rgb(1, 0.5, 0), Color::rgb(0.5, 0, 1)}, UnitPoint::leading,
                                UnitPoint::trailing))
           .frame(24, 24)
           .mask(Circle().frame(k.maskSide, k.maskSide))
           .offset(210, 80)});
}

struct DamageCase {
  const char* title;
  std::function<void(Knobs&)> change;
  double mostRedrawn;  // the largest fraction of the bitmap the frame may redraw
};

// GoogleTest finds this overload by argument-dependent lookup and prints the title for a failed
// case instead of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.title;
}

class IncrementalRender : public ::testing::TestWithParam<DamageCase> {};

TEST_P(IncrementalRender, drawsWhatAFullRenderDrawsRedrawingOnlyTheDamage) {
  VirtualMainLoop main;
  Knobs knobs;
  HostingView host(scene(knobs), kBounds, kScale);
  EXPECT_EQ(host.render().width(), 480);
  // The first frame has nothing to build on, so it must draw the whole bitmap. That also makes
  // sure the count checked further down comes from the second render.
  EXPECT_EQ(static_cast<double>(host.lastRenderedPixels()), kPixels);
  GetParam().change(knobs);
  host.setRootView(scene(knobs));
  host.updateNow();
  const Bitmap drawn = host.render();
  // The reference is drawn from the host's current display list with no earlier frame involved.
  // The comparison allows a difference of 0, so a single stale pixel at the edge of the damage
  // fails the case.
  const Bitmap full = rasterize(host.displayList(), kBounds, kScale);
  const auto diff = Bitmap::compare(drawn, full, 0);
  EXPECT_EQ(diff.fractionOver, 0) << "mean difference " << diff.meanDifference;
  EXPECT_GT(host.lastRenderedPixels(), 0u);
  EXPECT_LE(static_cast<double>(host.lastRenderedPixels()), GetParam().mostRedrawn * kPixels);
}

// The limits leave room for antialiasing and blur around the changed area. The 8-point dot is 16
// by 16 pixels, 256 in all, against a limit of 1152; a moved dot damages its old and its new
// place, 512 pixels against 3456. Changes that resize or fade the shadowed card may redraw up to
// 0.6 of the bitmap.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncrementalRender,
    ::testing::Values(
        DamageCase{"a dot changes colour", [](Knobs& k) { k.dot = Color::rgb(0.2, 1, 0.4); }, 0.01},
        DamageCase{"a dot moves", [](Knobs& k) { k.dotX = 120; }, 0.03},
        DamageCase{"a row joins the card", [](Knobs& k) { k.rows = 3; }, 0.6},
        DamageCase{"a row leaves the card", [](Knobs& k) { k.rows = 1; }, 0.6},
        DamageCase{"the card fades", [](Knobs& k) { k.cardOpacity = 0.5; }, 0.6},
        DamageCase{"the title changes", [](Knobs& k) { k.title = "Deploy the app"; }, 0.6},
        DamageCase{"the artwork changes", [](Knobs& k) { k.art = checkerboard(40); }, 0.25},
        DamageCase{"the artwork grows", [](Knobs& k) { k.artSide = 36; }, 0.6},
        DamageCase{"the blurred glow changes",
                   [](Knobs& k) { k.glow = Color::rgb(1, 0.8, 0.2, 0.7); }, 0.1},
        DamageCase{"the mask grows", [](Knobs& k) { k.maskSide = 24; }, 0.03}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(IncrementalRender, aStillHostRedrawsNothingAndScrollingRedrawsItsStrip) {
  VirtualMainLoop main;
  Knobs knobs;
  HostingView host(scene(knobs), kBounds, kScale);
  host.render();
  host.render();
  // The count describes the latest render alone, so a second render with no change in between has
  // to bring it down to zero.
  EXPECT_EQ(host.lastRenderedPixels(), 0u);
  // The point lies in the strip, which covers 150 to 210 across and 90 to 102 down, and 20 points
  // are within its 46 points of travel. The strip is 120 by 24 pixels, 2880 in all, under the
  // limit of 3456.
  host.scroll({170, 96}, -20, 0);
  main.loop().runUntilIdle();
  const Bitmap drawn = host.render();
  EXPECT_GT(host.lastRenderedPixels(), 0u);
  EXPECT_LE(static_cast<double>(host.lastRenderedPixels()), 0.03 * kPixels);
  EXPECT_EQ(Bitmap::compare(drawn, rasterize(host.displayList(), kBounds, kScale), 0).fractionOver,
            0);
}

TEST(IncrementalRender, aBitmapHandedOutKeepsItsPixelsAcrossLaterFrames) {
  VirtualMainLoop main;
  Knobs knobs;
  HostingView host(scene(knobs), kBounds, kScale);
  const Bitmap before = host.render();
  // Samples the middle of the dot: (150 + 4) * 2 = 308 across and 128 down, well away from its
  // antialiased edge.
  const auto dot = before.pixel(static_cast<int>((knobs.dotX + 4) * kScale), (60 + 4) * 2);
  knobs.dot = Color::rgb(0, 0, 1);
  host.setRootView(scene(knobs));
  host.updateNow();
  const Bitmap after = host.render();
  const auto now = after.pixel(static_cast<int>((knobs.dotX + 4) * kScale), (60 + 4) * 2);
  // Shows that the later frame did change this very pixel. Without that, the checks on the older
  // bitmap would pass even if both shared their storage.
  EXPECT_EQ(now.b, 255);
  const auto kept = before.pixel(static_cast<int>((knobs.dotX + 4) * kScale), (60 + 4) * 2);
  EXPECT_EQ(kept.r, dot.r);
  EXPECT_EQ(kept.b, dot.b);
}

TEST(IncrementalRender, aPulseFrameOnAStillPanelRedrawsOnlyAroundThePulse) {
  VirtualMainLoop main;
  struct Pulsing {
    View body() const {
      const auto on = localState(false);
      // The halo starts at opacity 0.08, and onAppear flips the state, which starts an endless
      // animation towards 0.18. The scene behind it does not depend on the state.
      return ZStack(
          Alignment::topLeading,
          {scene(Knobs{}), Circle()
                               .fill(Color::rgb(0.42, 0.95, 0.56))
                               .frame(13, 13)
                               .opacity(on() ? 0.18 : 0.08)
                               .animation(Animation::easeInOut(1.1).repeatForever(true), on())
                               .offset(120, 100)
                               .onAppear([on] { on.set(true); })});
    }
  };
  HostingView host(Pulsing{}, kBounds, kScale);
  // Lets onAppear and the update it causes finish before the baseline render, so the frames in the
  // loop differ by the pulse alone.
  main.loop().runUntilIdle();
  host.render();
  for (int frame = 0; frame < 3; ++frame) {
    main.loop().advanceBy(seconds(1.0 / 60));
    const Bitmap drawn = host.render();
    EXPECT_GT(host.lastRenderedPixels(), 0u);
    // The halo's 26-pixel box and its antialiasing.
    EXPECT_LE(host.lastRenderedPixels(), 32u * 32u);
    EXPECT_EQ(
        Bitmap::compare(drawn, rasterize(host.displayList(), kBounds, kScale), 0).fractionOver, 0);
  }
}

TEST(RasterCaches, imagesAreConvertedAndResampledOncePerSizeAndStillBlursAreKept) {
  VirtualMainLoop main;
  detail::KeptFrame frame;
  // Made once and shared by all the cards. Calling checkerboard() inside the lambda would hand
  // each frame a new image object and spoil the decode count.
  const ImageRef art = checkerboard(600);
  // Builds a new host for each display list, so whatever is reused between draws must live in the
  // KeptFrame. The lambda returns the list by value, and it therefore outlives the temporary host.
  auto card = [&](double opacity, double side, Color dot) {
    return HostingView(
               ZStack(Alignment::topLeading,
                      {ImageView(art, {.resizable = true,
                                       .interpolation = ImageOptions::Interpolation::high})
                           .frame(side, side)
                           .opacity(opacity),
                       Ellipse().fill(Color::white(0.7)).frame(40, 20).blur(3).offset(60, 10),
                       Circle().fill(dot).frame(6, 6).offset(102, 16)}),
               kBounds, kScale)
        .displayList();
  };
  for (double opacity : {1.0, 0.8, 0.6, 0.4})
    frame.draw(
        std::nullopt, [&] { return card(opacity, 48, Color::white()); }, kBounds, kScale);
  // Four opacities at one size need a single decode and a single resample, because fading does not
  // alter the resampled pixels. Going from 48 to 40 points afterwards adds a resample but no
  // decode.
  EXPECT_EQ(frame.cacheCounts().decoded, 1);
  EXPECT_EQ(frame.cacheCounts().resampled, 1);
  frame.draw(
      std::nullopt, [&] { return card(0.4, 40, Color::white()); }, kBounds, kScale);
  EXPECT_EQ(frame.cacheCounts().decoded, 1);
  EXPECT_EQ(frame.cacheCounts().resampled, 2);
  // A dot beside the glow blinks: the glow is blurred again for the damaged area once, then kept.
  frame.draw(
      std::nullopt, [&] { return card(0.4, 40, Color::black()); }, kBounds, kScale);
  const int blurs = frame.cacheCounts().layers;
  // The frame before the loop had a black dot, so the pass with i = 0 turns it white and each
  // later pass flips it again. Every pass thus damages the area next to the glow, yet the layer
  // count must stand still.
  for (int i = 0; i < 4; ++i) {
    frame.draw(
        std::nullopt, [&] { return card(0.4, 40, i % 2 ? Color::black() : Color::white()); },
        kBounds, kScale);
  }
  EXPECT_EQ(frame.cacheCounts().layers, blurs);
}

}  // namespace
}  // namespace platform::ui
