/*
 * Lays out the task header above a scrolling grid of chips. header() counts the full list, while
 * grid() takes a limited slice of it and connects each chip's tap to onTaskTapped.
 */
#include "views/TaskSectionView.h"

#include <algorithm>
#include <span>

#include "views/TaskChipView.h"

namespace brimlet {

using namespace platform::ui;
using platform::Color;

View TaskSectionView::body() const {
  return VStack(
      HorizontalAlignment::leading, 3.0,
      {header(),
       ScrollView(Axis::horizontal,
                  grid().padding(Edges::vertical(), 2).padding(Edges::horizontal(), 1))
           .frame(FrameLimits{.maxWidth = 222, .maxHeight = 56, .alignment = Alignment::leading})
           .named("taskScroller")});
}

View TaskSectionView::header() const {
  return HStack(VerticalAlignment::center, 4.0,
                {Text("Orby Tasks")
                     .font(Font::system(8.5, FontWeight::medium, FontDesign::rounded))
                     .foregroundStyle(Color::white(0.28)),
                 Text(std::to_string(state.taskSummaries().size()))
                     .named("taskCount")
                     .font(Font::system(8, FontWeight::medium).monospacedDigit())
                     .foregroundStyle(Color::white(0.18)),
                 Spacer(0)});
}

View TaskSectionView::grid() const {
  const auto& tasks = state.taskSummaries();
  // The span avoids copying the tasks, and the minimum keeps first() within the list: 3 tasks give
  // 3, 12 give 8.
  const auto shown = std::span(tasks).first(std::min(tasks.size(), maximumChips));
  // Two 23-point rows, a gap of at most 5 and 4 points of vertical padding make 55, within the
  // scroller's 56.
  return LazyHGrid({GridItem{23}, GridItem{23}}, 3, 5,
                   {ForEach(
                       shown, [](const TaskSummary& task) { return task.id; },
                       [this](const TaskSummary& task) {
                         // Copies the callback and id, so a tap needs neither this view nor the
                         // list. Calling an empty std::function would throw, hence the check.
                         return TaskChipView{task, [onTap = onTaskTapped, id = task.id] {
                                               if (onTap) onTap(id);
                                             }};
                       })});
}

}  // namespace brimlet
