/*
 * Renders small view trees offscreen and judges them in two ways. Whole scenes go through one
 * helper that compares them with stored reference images, while narrower rules are checked
 * directly on pixels, frames or the display list. A hosted scene needs a virtual loop first, then
 * a host with a size and a scale; its content does not change afterwards, so the loop is never
 * run. Symbols are also looked up by name without a host, to tell a real drawing from a missing
 * one.
 */
#include <gtest/gtest.h>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/Raster.h"
#include "ui/testing/ReferenceImage.h"

namespace platform::ui {
namespace {

void expectMatchesFixture(const std::string& name, View view, Size size) {
  // Not named again, but it is built before the host and destroyed after it. At scale 2 a 160 x 80
  // scene becomes 320 x 160 pixels.
  VirtualMainLoop main;
  HostingView host(std::move(view), size, 2);
  expectMatchesReference(host, "platform/ui/tests/fixtures", name);
}

TEST(Render, shapesWithFillsGradientsAndStrokes) {
  // The parts are placed so as not to overlap: the padded row is 8 + 3 x 40 + 2 x 8 + 8 = 152 wide
  // and 8 + 40 + 8 = 56 high, and the dashed outline starts at y 58, just below it. A change to
  // one size can therefore need a change to the offset.
  expectMatchesFixture(
      "shapes",
      ZStack(
          Alignment::topLeading,
          {Rectangle().fill(Color::black()).frame(160, 80),
           HStack(
               8.0,
               {Capsule(CornerStyle::continuous).fill(Color::rgb(0.42, 0.95, 0.56)).frame(40, 16),
                RoundedRectangle(10, CornerStyle::continuous)
                    .fill(LinearGradient({Color::white(0.6), Color::white(0.05)},
                                         UnitPoint::topLeading, UnitPoint::bottomTrailing))
                    .frame(40, 40),
                Circle()
                    .fill(RadialGradient({Color::rgb(1, 0.48, 0.42), Color::clear()},
                                         UnitPoint::center, 1, 20))
                    .frame(40, 40)})
               .padding(8),
           RoundedRectangle(8, CornerStyle::continuous)
               .strokeBorder(Color::white(0.5),
                             StrokeStyle{1, LineCap::butt, LineJoin::miter, 10, {5, 4}, 0})
               .frame(144, 14)
               .offset(8, 58)}),
      {160, 80});
}

TEST(Render, textAndSymbolsInThePinnedFonts) {
  // The infinite maximum frame makes the text block take the whole 160 x 70 area and pins it to
  // the top left; without it the stack would centre the block, and any change in text width would
  // move all of it.
  expectMatchesFixture(
      "text",
      ZStack({Rectangle().fill(Color::black()),
              VStack(HorizontalAlignment::leading, 4.0,
                     {HStack(4.0, {Symbol("sparkles"), Text("Ask Orby")})
                          .font(Font::system(11, FontWeight::medium, FontDesign::rounded))
                          .foregroundStyle(Color::white(0.8)),
                      Text("09:05  Standup")
                          .font(Font::system(10, FontWeight::medium, FontDesign::monospaced))
                          .foregroundStyle(Color::white(0.6)),
                      HStack(6.0, {Symbol("play.fill"), Symbol("pause.fill"), Symbol("xmark"),
                                   Symbol("checkmark"), Symbol("waveform"), Symbol("globe")})
                          .font(Font::system(12, FontWeight::bold))
                          .foregroundStyle(Color::white(0.9))})
                  .padding(8)
                  .frame({.maxWidth = infinity,
                          .maxHeight = infinity,
                          .alignment = Alignment::topLeading})}),
      {160, 70});
}

TEST(Render, blurShadowAndMask) {
  // Everything starts at the centre, x 80, and offsets spread it out: the ellipse spans 20...60
  // before its blur, the shadowed square 60...100, and the masked square 105...145, of which the
  // circle shows 110...140. The last offset comes after the mask, so square and mask move
  // together.
  expectMatchesFixture(
      "effects",
      ZStack({Rectangle().fill(Color::rgb(0.1, 0.1, 0.2)),
              Ellipse().fill(Color::white(0.8)).frame(40, 20).blur(4).offset(-40, 0),
              Rectangle()
                  .fill(Color::rgb(0.47, 0.96, 0.83))
                  .frame(40, 40)
                  .shadow(Color::black(0.8), 8, 0, 4),
              Rectangle()
                  .fill(LinearGradient({Color::rgb(1, 0.5, 0), Color::rgb(0.5, 0, 1)},
                                       UnitPoint::leading, UnitPoint::trailing))
                  .frame(40, 40)
                  .mask(Circle().frame(30, 30))
                  .offset(45, 0)}),
      {160, 80});
}

TEST(Render, blursSpreadPastTheirContentInsideATranslucentLayer) {
  VirtualMainLoop main;
  // The square covers 20...40 in each direction. Half opacity puts the blur inside a layer, whose
  // bounds must not cut off the blurred edge.
  HostingView host(Rectangle().fill(Color::white()).frame(20, 20).blur(4).opacity(0.5), {60, 60},
                   1);
  const Bitmap b = host.render();
  EXPECT_GT(b.pixel(44, 30).a, 8);  // 4 points past the square's edge, 2 past the layer's margin
  EXPECT_EQ(b.pixel(59, 30).a, 0);
}

TEST(Render, nothingVisibleDrawsNoPixels) {
  VirtualMainLoop main;
  HostingView host(ZStack({Rectangle().fill(Color::white()).opacity(0), EmptyView()}), {20, 20}, 2);
  // Content with no opacity adds no items at all, yet the bitmap keeps its full size of 20 points
  // x 2 = 40 pixels.
  EXPECT_TRUE(host.displayList().empty());
  const Bitmap b = host.render();
  EXPECT_EQ(b.width(), 40);
  EXPECT_EQ(b.pixel(20, 20).a, 0);
}

TEST(Render, laterChildrenOfALayeredStackDrawOnTop) {
  VirtualMainLoop main;
  HostingView host(
      ZStack({Rectangle().fill(Color::rgb(1, 0, 0)), Circle().fill(Color::rgb(0, 0, 1))}), {10, 10},
      1);
  const Bitmap b = host.render();
  // The circle covers the centre but not the corners, so the centre shows the order of drawing and
  // pixel (0, 0) shows that the red below is still drawn.
  EXPECT_EQ(b.pixel(5, 5).b, 255);
  EXPECT_EQ(b.pixel(5, 5).r, 0);
  EXPECT_EQ(b.pixel(0, 0).r, 255);
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

TEST(Render, unknownSymbolsDrawAPlaceholderOfTheFontsSize) {
  VirtualMainLoop main;
  HostingView host(Symbol("no.such.symbol").font(Font::system(10)).named("s"), {20, 20}, 1);
  EXPECT_EQ(host.find("s").frame.size, (Size{10, 10}));
  EXPECT_FALSE(host.displayList().empty());
}

TEST(Render, resizableImagesFillTheirAspectAndDrawTheirPixels) {
  VirtualMainLoop main;
  auto image = std::make_shared<const Image>(
      2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
  // With no ratio given the image's own 2:1 is used, so filling 40 x 40 takes 80 x 40, centred at
  // x -20. The name is attached inside the frame and the clip, so the frame found is the uncropped
  // one. The colours meet at x 20, between the two sampled pixels.
  HostingView host(ImageView(image, {true, ImageOptions::Interpolation::none})
                       .aspectRatio(std::nullopt, ContentMode::fill)
                       .named("art")
                       .frame(40, 40)
                       .clipped(),
                   {40, 40}, 1);
  EXPECT_EQ(host.find("art").frame, Rect(-20, 0, 80, 40));
  const Bitmap b = host.render();
  EXPECT_EQ(b.pixel(10, 20).r, 255);  // the red left half fills the left of the frame
  EXPECT_EQ(b.pixel(30, 20).b, 255);
}

}  // namespace
}  // namespace platform::ui

#include "ui/Symbols.h"

namespace platform::ui {
namespace {

TEST(Symbols, everySymbolTheOverlayNamesHasADrawing) {
  for (const char* name : {"music.note", "backward.fill", "forward.fill", "pause.fill", "play.fill",
                           "square.stack.3d.up", "arrow.down.doc", "globe", "text.quote", "xmark",
                           "calendar", "camera.fill", "sparkles", "waveform", "mic.fill",
                           "arrow.up", "exclamationmark.circle.fill", "bolt.fill", "checkmark"}) {
    const SymbolDrawing* d = findSymbol(name);
    // An assertion, not an expectation, since the next line dereferences the pointer; the first
    // missing name therefore ends the test.
    ASSERT_NE(d, nullptr) << name;
    EXPECT_FALSE(d->parts.empty()) << name;
  }
  // An unknown name gives null here, although a Symbol view with that name still draws a
  // placeholder.
  EXPECT_EQ(findSymbol("no.such.symbol"), nullptr);
}

}  // namespace
}  // namespace platform::ui
