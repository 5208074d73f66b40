/*
 * Counts body calls to show which components a change makes the host evaluate again. Components
 * add to a shared array through a pointer, and a test clears it once the host is set up, makes a
 * change, runs the loop until idle and compares the counts. One test covers view state,
 * passed-down values and model stores; the other covers a component that animates beside a still
 * one.
 */
#include <gtest/gtest.h>

#include <array>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"

namespace platform::ui {
namespace {

struct Panel : ObservableObject {
  Published<int> title{*this, 0};
};

// Body calls per component: the parent, then the three siblings.
using Calls = std::array<int, 4>;

struct Sibling {
  int index;
  Calls* calls;
  bool parentFlag;  // what the parent passes down
  // Compares what the parent passes in. When the parent is evaluated for its own state, siblings 0
  // and 1 come out equal and are kept, while sibling 2 receives a new flag and runs again.
  bool operator==(const Sibling&) const = default;
  View body() const {
    ++(*calls)[static_cast<std::size_t>(index) + 1];
    auto taps = localState(0);
    return Text(std::to_string(index) + ":" + std::to_string(taps()) + (parentFlag ? "!" : ""))
        .frame(40, 20)
        .contentShape(Rectangle())
        .onTap([taps] { taps.set(taps() + 1); })
        .named("sibling");
  }
};

struct Parent {
  const Panel* panel;
  Calls* calls;
  View body() const {
    ++(*calls)[0];
    auto flag = localState(false);
    return VStack(0.0, {Text("title " + std::to_string(panel->title()))
                            .frame(120, 20)
                            .contentShape(Rectangle())
                            .onTap([flag] { flag.set(!flag()); }),
                        HStack(0.0, {Sibling{0, calls, false}, Sibling{1, calls, false},
                                     Sibling{2, calls, flag()}})});
  }
};

TEST(Evaluation, onlyComponentsWhoseInputsOrStateChangedCallTheirBodies) {
  struct Case {
    const char* what;
    std::function<void(HostingView&, Panel&)> change;
    Calls calls;
    std::vector<std::string> texts;
  };
  // The title fills the top 20 points and the siblings are 40 wide below it, so (60, 30) is the
  // middle of sibling 1 and (100, 30) that of sibling 2.
  const Point siblingOne{60, 30}, title{60, 10};
  const Case cases[] = {
      {"a view state change in one sibling",
       [&](HostingView& host, Panel&) { host.click(siblingOne); },
       {0, 0, 1, 0},
       {"0:0", "1:1", "2:0"}},
      {"a view state change in the parent, passed to one sibling",
       [&](HostingView& host, Panel&) { host.click(title); },
       {1, 0, 0, 1},
       {"0:0", "1:0", "2:0!"}},
      {"a model change",
       [](HostingView&, Panel& panel) { panel.title = 1; },
       {1, 1, 1, 1},
       {"0:0", "1:0", "2:0"}},
      {"two siblings in one turn",
       [&](HostingView& host, Panel&) {
         host.click(siblingOne);
         host.click({100, 30});
       },
       {0, 0, 1, 1},
       {"0:0", "1:1", "2:1"}},
  };
  for (const auto& c : cases) {
    VirtualMainLoop main;
    Panel panel;
    Calls calls{};
    HostingView host(Parent{&panel, &calls}, {120, 40});
    host.observe(panel);
    // Drops the calls made while the host was being built, so that only those caused by the change
    // are compared.
    calls = {};
    c.change(host, panel);
    main.loop().runUntilIdle();
    EXPECT_EQ(calls, c.calls) << c.what;
    std::vector<std::string> texts;
    for (const auto& s : host.findAll("sibling")) texts.push_back(s.text.value_or(""));
    EXPECT_EQ(texts, c.texts) << c.what;
  }
}

struct Grower {
  double width = 10;
  Calls* calls;
  View body() const {
    ++(*calls)[1];
    return Rectangle().fill(Color::white()).frame(width, 10).named("grower");
  }
  AnimatableData animatableData() const { return {width}; }
  void setAnimatableData(const AnimatableData& d) { width = d[0]; }
};

struct GrowerHost {
  const Panel* panel;
  Calls* calls;
  View body() const {
    ++(*calls)[0];
    // Sibling counts in slot index + 1, so index 1 lands in slot 2 and leaves slot 1 to Grower.
    return VStack(0.0, {Grower{panel->title() ? 100.0 : 10.0, calls}, Sibling{1, calls, false}});
  }
};

TEST(Evaluation, anAnimatingComponentAloneCallsItsBodyOnEveryFrame) {
  VirtualMainLoop main;
  Panel panel;
  Calls calls{};
  HostingView host(GrowerHost{&panel, &calls}, {120, 40});
  host.observe(panel);
  withAnimation(Animation::linear(1), [&] { panel.title = 1; });
  main.loop().runUntilIdle();
  // Cleared after the store has been evaluated, which leaves only the calls made by animation
  // frames.
  calls = {};
  main.loop().advanceBy(seconds(0.5));
  EXPECT_GT(calls[1], 20);
  EXPECT_EQ(calls[0], 0);
  EXPECT_EQ(calls[2], 0);  // the sibling beside it is kept
  // Half of the way from 10 to 100 is 55.
  EXPECT_NEAR(host.find("grower").size.width, 55, 1);
  main.loop().advanceBy(seconds(1));
  EXPECT_EQ(host.find("grower").size.width, 100);
}

}  // namespace
}  // namespace platform::ui
