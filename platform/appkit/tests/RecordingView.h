/*
 * Lets a test see which mouse, key and drag calls reach a content view and in what order. Each of
 * those overrides appends one line of text to a log the test owns, so several views can share a
 * log and be ordered against each other. The public flags answer the responder queries and are
 * read at each call, so a test may change them between events.
 */
#pragma once

#include <string>
#include <vector>

#include "appkit/WindowView.h"

namespace platform {

// A content view that writes down what reaches it, with the responder answers a test picks.
class RecordingView : public WindowView {
 public:
  // `log` is kept by reference and must outlive the view.
  RecordingView(std::vector<std::string>& log, bool flipped = false)
      : log_(log), flipped_(flipped) {}

  bool isFlipped() const override { return flipped_; }
  bool acceptsFirstMouse(const Event&) const override { return firstMouse; }
  bool acceptsFirstResponder() const override { return firstResponder; }
  bool needsPanelToBecomeKey() const override { return needsKey; }

  void mouseDown(const Event& e) override { record("down", e); }
  void mouseUp(const Event& e) override { record("up", e); }
  void mouseDragged(const Event& e) override { record("dragged", e); }
  void mouseMoved(const Event& e) override { record("moved", e); }
  void mouseExited() override { log_.push_back("exited"); }
  void scrollWheel(const Event& e) override { record("scroll", e); }
  void keyDown(const Event& e) override { log_.push_back("key " + e.characters); }
  void draggingUpdated(Point at, const std::vector<ui::ItemProvider>&) override {
    log_.push_back("drag over " + where(at));
  }
  void draggingExited() override { log_.push_back("drag exited"); }
  bool performDrop(Point at, const std::vector<ui::ItemProvider>& items) override {
    log_.push_back("drop " + where(at));
    // Replaces the items of an earlier drop, while the log keeps a line for both.
    dropped = items;
    return true;
  }

  bool firstMouse = true;
  bool firstResponder = true;
  bool needsKey = true;
  std::vector<ui::ItemProvider> dropped;  // what the last drop brought

 private:
  // The casts cut toward zero, so (12.7, -0.5) is logged as "12,0".
  static std::string where(Point p) {
    return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
  }
  void record(const char* what, const Event& e) {
    log_.push_back(std::string(what) + " " + where(e.locationInWindow));
  }
  std::vector<std::string>& log_;
  bool flipped_;
};

}  // namespace platform
