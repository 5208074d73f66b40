/*
 * Draws one task as a capsule whose whole look turns on task.isRunning(). body() owns two local
 * flags: hover goes to the background and the border, the pulse to the status indicator. The badge
 * and the bar both take task.progress through the functions of TaskProgress, so text and fill come
 * from the same value.
 */
#include "views/TaskChipView.h"

#include <algorithm>

#include "observation/Transaction.h"
#include "views/TaskProgress.h"

namespace brimlet {

using namespace platform::ui;
using platform::Color;

namespace {

constexpr Color green = Color::rgb(0.42, 0.95, 0.56);
constexpr Color deepGreen = Color::rgb(0.28, 0.78, 0.42);
constexpr Color darkGreen = Color::rgb(0.10, 0.19, 0.12);

// One shape for the fills, border, progress bar and tap area, so that their outlines match.
Shape capsule() {
  return Capsule(CornerStyle::continuous);
}

}  // namespace

View TaskChipView::body() const {
  const auto isHovered = localState(false);
  const auto pulsePhase = localState(false);
  const bool running = task.isRunning();
  // An idle chip has only its title row, so the spacing between rows drops to 0. The content shape
  // is set before the tap handler so that the whole capsule takes the tap, not just its drawn
  // parts.
  return VStack(HorizontalAlignment::leading, running ? 3.0 : 0.0,
                {HStack(VerticalAlignment::center, 4.0,
                        {statusIndicator(pulsePhase()), title(), Spacer(1),
                         If(running, [&] { return statusBadge(); })}),
                 If(running, [&] { return progressBar().transition(Transition::opacity()); })})
      .padding(Edge::leading, 4)
      .padding(Edge::trailing, 6)
      .padding(Edges::vertical(), running ? 3 : 2.5)
      .frame(FrameLimits{.width = 104, .alignment = Alignment::leading})
      .background(background(isHovered()))
      .overlay(
          capsule().named("chipBorder").strokeBorder(chipBorder(isHovered()), running ? 1 : 0.5))
      .onHover([isHovered](bool hovering) {
        platform::withAnimation(platform::Animation::easeOut(0.12),
                                [&] { isHovered.set(hovering); });
      })
      .contentShape(capsule())
      .onTap(onTap)
      .onAppear([pulsePhase, running] {
        // `running` is the value from the evaluation that made this handler. The flag is set once
        // and never reset; the repeating animation is what carries the halo between its two
        // opacities, 1.1 seconds each way.
        if (!running) return;
        platform::withAnimation(platform::Animation::easeInOut(1.1).repeatForever(true),
                                [&] { pulsePhase.set(true); });
      });
}

View TaskChipView::title() const {
  const bool running = task.isRunning();
  // A long title is cut to one line, since wrapping would make the chip taller than its row in the
  // grid.
  return Text(task.title)
      .named("taskTitle")
      .lineLimit(1)
      .font(Font::system(9.5, running ? FontWeight::semibold : FontWeight::regular,
                         FontDesign::rounded))
      .foregroundStyle(Color::white(running ? 0.88 : 0.34));
}

View TaskChipView::statusIndicator(bool pulsePhase) const {
  if (!task.isRunning()) {
    return ZStack({Circle().fill(Color::white(0.035)).frame(11, 11),
                   Symbol("checkmark")
                       .font(Font::system(6, FontWeight::bold))
                       .foregroundStyle(Color::white(0.22))});
  }
  // Layers run from back to front: the 13-point halo shows as a 2-point ring around the 9-point
  // disc, and the bolt lies on top. Only the halo's opacity depends on the pulse, so the disc and
  // bolt hold still.
  return ZStack(
      {Circle().named("statusHalo").fill(green.withOpacity(pulsePhase ? 0.18 : 0.08)).frame(13, 13),
       Circle()
           .fill(LinearGradient({green, deepGreen}, UnitPoint::top, UnitPoint::bottom))
           .frame(9, 9),
       Symbol("bolt.fill")
           .font(Font::system(5, FontWeight::black))
           .foregroundStyle(Color::black(0.45))});
}

View TaskChipView::statusBadge() const {
  // Monospaced digits keep the badge's width steady while the percentage counts up.
  return Text(taskBadgeText(task.progress))
      .named("taskBadge")
      .font(Font::system(6.5, FontWeight::bold, FontDesign::rounded).monospacedDigit())
      .foregroundStyle(green)
      .padding(Edges::horizontal(), 4)
      .padding(Edges::vertical(), 1.5)
      .background(capsule().fill(green.withOpacity(0.12)));
}

View TaskChipView::progressBar() const {
  // Computed outside the reader, so the layout callback captures a plain number and not this view.
  const double fraction = taskProgressFraction(task.progress);
  // The reader supplies the width the bar really gets. Inside a 104-point chip the side padding of
  // 4 and 6 leaves 94, so a progress of 0.5 fills 47 points. At 0.05 the product is 4.7, and the
  // minimum of 12 keeps the fill visible as a capsule.
  return GeometryReader([fraction](platform::Size size) {
           return ZStack(Alignment::leading,
                         {capsule()
                              .named("progressTrack")
                              .fill(Color::white(0.08))
                              .frame(size.width, size.height),
                          capsule()
                              .named("progressFill")
                              .fill(LinearGradient({green, deepGreen}, UnitPoint::leading,
                                                   UnitPoint::trailing))
                              .frame(std::max(12.0, size.width * fraction), size.height)});
         })
      .frame(FrameLimits{.height = 2.5});
}

View TaskChipView::background(bool isHovered) const {
  const bool running = task.isRunning();
  // A running chip has a blurred green glow below the fill, and the blur widens on hover. An idle
  // chip has the fill alone.
  return ZStack({If(running,
                    [&] {
                      return capsule()
                          .fill(LinearGradient({green.withOpacity(isHovered ? 0.22 : 0.16),
                                                darkGreen.withOpacity(isHovered ? 0.96 : 0.92)},
                                               UnitPoint::leading, UnitPoint::trailing))
                          .blur(isHovered ? 3 : 2);
                    }),
                 capsule().named("chipFill").fill(backgroundFill(isHovered))});
}

Paint TaskChipView::backgroundFill(bool isHovered) const {
  // The idle fill is a flat white tint. The running one is a fainter sheen that fades to clear, so
  // the green layer beneath shows through.
  if (!task.isRunning()) return Color::white(isHovered ? 0.08 : 0.022);
  return LinearGradient({Color::white(isHovered ? 0.035 : 0.02), Color::white(0)},
                        UnitPoint::topLeading, UnitPoint::bottomTrailing);
}

Color TaskChipView::chipBorder(bool isHovered) const {
  // An idle border ignores hover; only the fill responds.
  if (!task.isRunning()) return Color::white(0.06);
  return green.withOpacity(isHovered ? 0.42 : 0.3);
}

}  // namespace brimlet
