#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "views/ExpandedContentView.h"

namespace brimlet {

// The expanded panel as the root view places it: its margins (15 on either side, 6 on top,
// 12 below) on the overlay's black, hanging from the top of a 300-point-wide host. Records
// what reaches the four callbacks.
class ExpandedPanel : public ::testing::Test {
 public:
  struct Harness {
    ExpandedPanel& test;
    platform::ui::View body() const {
      return platform::ui::View(ExpandedContentView{test.state, [&t = test] { ++t.closeRequests; },
                                                    [&t = test](const std::string& prompt) {
                                                      t.submittedPrompts.push_back(prompt);
                                                    },
                                                    [&t = test] { ++t.voiceToggles; },
                                                    [&t = test](const std::string& id) {
                                                      t.tappedTasks.push_back(id);
                                                    }})
          .fixedSize(false, true)
          .padding(platform::ui::EdgeInsets{6, 15, 12, 15})
          .background(platform::ui::Rectangle().fill(platform::Color::black()))
          .named("panel")
          .frame(platform::ui::FrameLimits{.maxWidth = platform::ui::infinity,
                                           .maxHeight = platform::ui::infinity,
                                           .alignment = platform::ui::Alignment::top});
    }
  };

  platform::ui::HostingView& show(platform::Size size = {300, 260}) {
    host = std::make_unique<platform::ui::HostingView>(Harness{*this}, size);
    host->observe(state);
    settle();
    return *host;
  }
  // Runs the pending evaluations and tasks, then lets every spring come to rest.
  void settle() {
    main.loop().runUntilIdle();
    main.loop().advanceBy(platform::seconds(2));
    main.loop().runUntilIdle();
  }
  platform::Point centreOf(std::string_view name) const {
    const auto view = host->find(name);
    EXPECT_TRUE(view.exists) << name;
    return view.frame.center();
  }
  void click(std::string_view name) {
    host->click(centreOf(name));
    settle();
  }
  void openComposer() { click("askOrbyButton"); }
  // Types `text` into the focused field, a line break as the Return-with-newline key.
  void type(const std::string& text) {
    std::string::size_type from = 0;
    while (true) {
      const auto at = text.find('\n', from);
      host->typeText(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      host->pressKey(platform::ui::Key::insertNewline);
      from = at + 1;
    }
    settle();
  }
  void press(platform::ui::Key key) {
    host->pressKey(key);
    settle();
  }
  bool composerIsOpen() const { return host->find("OrbyPromptComposerView").exists; }

  platform::VirtualMainLoop main;
  OverlayState state;
  std::unique_ptr<platform::ui::HostingView> host;
  int closeRequests = 0;
  int voiceToggles = 0;
  std::vector<std::string> submittedPrompts;
  std::vector<std::string> tappedTasks;
};

}  // namespace brimlet
