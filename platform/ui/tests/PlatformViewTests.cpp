/*
 * Puts a layer-backed view that counts its layouts inside declarative content, and checks when it
 * is made, updated, laid out, drawn and hit. A test writes a model property, drains the virtual
 * loop so that the content is evaluated again, then reads the counters, frames or pixels. Changes
 * to the picture layer's contents need no drain, because the next render picks them up.
 */
#include "ui/PlatformView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "observation/Published.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"

namespace platform::ui {
namespace {

// Red on the left half, blue on the right.
ImageRef redThenBlue() {
  return std::make_shared<const Image>(2, 1,
                                       std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
}

class PictureLayer final : public Layer {
 public:
  Contents shown;
  Contents contents() const override { return shown; }
};

// A layer-backed view whose picture sublayer fills it, as a preview view does.
class PictureView final : public PlatformView {
 public:
  // The initialiser of picture runs before this body, so the sublayer exists here although it is
  // declared further down.
  PictureView() {
    setWantsLayer(true);
    layer()->addSublayer(picture);
  }
  void layout() override {
    PlatformView::layout();
    ++layouts;
    picture->setFrame(bounds());
  }
  std::shared_ptr<PictureLayer> picture = std::make_shared<PictureLayer>();
  int layouts = 0;
};

struct Model : ObservableObject {
  Published<double> width{*this, 40};
  Published<bool> shown{*this, true};
};

// Its body() is const, so the counts and the latest view go out through pointers, whose targets
// must outlive the host that evaluates it.
struct Hosted {
  const Model& model;
  int* makes;
  int* updates;
  std::shared_ptr<PictureView>* made;
  View body() const {
    return If(model.shown(), PlatformViewHost(
                                 [this] {
                                   ++*makes;
                                   *made = std::make_shared<PictureView>();
                                   return *made;
                                 },
                                 [this](PlatformView&) { ++*updates; })
                                 .named("hosted")
                                 .frame(model.width(), 20));
  }
};

class PlatformViews : public testing::Test {
 protected:
  PlatformViews() { host.observe(model); }

  VirtualMainLoop main;
  Model model;
  int makes = 0, updates = 0;
  std::shared_ptr<PictureView> made;
  // Declared last because it takes the addresses of the members above, which are thus built before
  // it and destroyed after it.
  HostingView host{Hosted{model, &makes, &updates, &made}, {60, 20}, 1};
};

TEST_F(PlatformViews, areMadeOnceForTheirPlaceAndUpdatedAtEveryEvaluation) {
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(updates, 1);
  // Keeping the first view alive stops its address from being reused, so the inequality at the end
  // is meaningful.
  const auto first = made;
  model.width = 50;
  main.loop().runUntilIdle();
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(updates, 2);
  model.shown = false;
  main.loop().runUntilIdle();
  model.shown = true;
  main.loop().runUntilIdle();
  EXPECT_EQ(makes, 2);  // a new place: a new view
  EXPECT_NE(made, first);
}

TEST_F(PlatformViews, takeTheirLaidOutSizeAndLayOutWhenItChanges) {
  EXPECT_EQ(host.find("hosted").frame, Rect(10, 0, 40, 20));
  EXPECT_EQ(made->bounds(), Rect(0, 0, 40, 20));
  EXPECT_EQ(made->layer()->frame(), Rect(0, 0, 40, 20));
  EXPECT_EQ(made->picture->frame(), Rect(0, 0, 40, 20));
  EXPECT_EQ(made->layouts, 1);
  model.shown = model.shown();  // an evaluation at the same size
  main.loop().runUntilIdle();
  EXPECT_EQ(made->layouts, 1);
  model.width = 60;
  main.loop().runUntilIdle();
  EXPECT_EQ(made->layouts, 2);
  EXPECT_EQ(made->picture->frame(), Rect(0, 0, 60, 20));
}

TEST_F(PlatformViews, drawTheirLayersImagesByGravityCroppedAndMirrored) {
  model.width = 20;
  main.loop().runUntilIdle();
  // Uncropped, the picture would run from x 10 to 50 with its colours meeting at 30, so 15 and 45
  // show whether the crop holds.
  made->picture->shown = {redThenBlue(), LayerGravity::resizeAspectFill, false};
  // Renders anew on each call, one pixel to a point; '?' is a visible colour that is neither
  // clearly red nor clearly blue.
  const auto colourAt = [&](int x, int y = 10) {
    const Bitmap b = host.render();
    const auto p = b.pixel(x, y);
    return p.a == 0 ? 'n' : p.r > 200 ? 'r' : p.b > 200 ? 'b' : '?';
  };
  // A 2:1 picture filling the 20-point square at x 20...40 is 40 wide, cropped to the square.
  EXPECT_EQ(colourAt(15), 'n');
  EXPECT_EQ(colourAt(21), 'r');
  EXPECT_EQ(colourAt(39), 'b');
  EXPECT_EQ(colourAt(45), 'n');
  made->picture->shown.mirrored = true;
  EXPECT_EQ(colourAt(21), 'b');
  EXPECT_EQ(colourAt(39), 'r');
  // Fitted instead: 20 x 10, centred.
  made->picture->shown = {redThenBlue(), LayerGravity::resizeAspect, false};
  // The picture now covers y 5...15, so row 2 lies above it.
  EXPECT_EQ(colourAt(25, 2), 'n');
  EXPECT_EQ(colourAt(25, 10), 'r');
  EXPECT_EQ(colourAt(35, 10), 'b');
}

TEST_F(PlatformViews, takeThePointerInTheirBounds) {
  // The view spans x 10...50 of the 60-point host, so 5 is in the host but not in the view.
  EXPECT_TRUE(host.hitTest({20, 10}));
  EXPECT_FALSE(host.hitTest({5, 10}));
}

}  // namespace
}  // namespace platform::ui
