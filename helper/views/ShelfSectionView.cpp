/*
 * Shows the shelf and carries out each change the user makes to it. The list in `state.shelfItems`
 * links the parts: the header counts and clears it, itemRow() draws it and removes single items,
 * and handleDrop() appends to it. These changes run inside withAnimation, so tiles and header move
 * together. The handlers refer to the model by reference, so it must outlive them.
 */
#include "views/ShelfSectionView.h"

#include <string>
#include <utility>

#include "services/ShelfDrop.h"
#include "views/ShelfItemCell.h"

namespace brimlet {

using namespace platform::ui;
using platform::Animation;
using platform::Color;

namespace {

// The cell adds 4 points around this size, so it takes 44; its hover scale of 1.08 brings that to
// 47.52, just inside the 48-point row of itemRow(). A larger cell needs a taller row.
constexpr double kCellSize = 40;

// Used when items leave the shelf, by "Clear" or by a tile's remove button.
const Animation kShelfSpring = Animation::spring(0.3, 0.8);
// Used when a dropped item arrives.
const Animation kDropSpring = Animation::spring(0.35, 0.75);

}  // namespace

View ShelfSectionView::body() const {
  const auto isDropTargeted = localState(false);
  // The local state is requested above this return, so body() makes the same localState call
  // whether or not the shelf is active.
  if (!state.isShelfActive()) return EmptyView();
  // dropZone() and itemRow() are ordinary arguments, so both are built on each evaluation and
  // IfElse picks one. itemRow() therefore also runs with an empty list, and dropZone() with a full
  // one.
  return VStack(HorizontalAlignment::leading, 6.0,
                {shelfHeader(),
                 IfElse(state.shelfItems().empty(), dropZone(isDropTargeted()), itemRow())})
      .onDrop(shelfDropTypes(), isDropTargeted.binding(),
              [this](const std::vector<ItemProvider>& providers) {
                // The return does not depend on what the providers deliver, as handleDrop()
                // reports nothing back.
                handleDrop(providers);
                return true;
              });
}

View ShelfSectionView::shelfHeader() const {
  const bool hasItems = !state.shelfItems().empty();
  // A local reference lets the handler capture the model itself instead of this view struct.
  OverlayState& model = state;
  // Built even for an empty shelf, but placed in the header only when there are items.
  const auto clear =
      Button([&model] { platform::withAnimation(kShelfSpring, [&] { model.shelfItems = {}; }); },
             Text("Clear")
                 .font(Font::system(8, FontWeight::medium, FontDesign::rounded))
                 .foregroundStyle(Color::white(0.25))
                 .padding(Edges::horizontal(), 5)
                 .padding(Edges::vertical(), 2)
                 .background(Capsule(CornerStyle::continuous).fill(Color::white(0.06))));
  return HStack(
             VerticalAlignment::center, 4.0,
             {Symbol("square.stack.3d.up")
                  .font(Font::system(8, FontWeight::medium))
                  .foregroundStyle(Color::white(0.3)),
              Text("Shelf")
                  .font(Font::system(9, FontWeight::medium, FontDesign::rounded))
                  .foregroundStyle(Color::white(0.3)),
              If(hasItems,
                 [] {
                   // The escape is a middle dot that separates the title from the count, so it
                   // comes and goes with the count.
                   return Text("\u00B7")
                       .font(Font::system(9, FontWeight::bold))
                       .foregroundStyle(Color::white(0.15));
                 }),
              If(hasItems,
                 [&] {
                   // Monospaced digits keep the number from shifting sideways as it changes.
                   return Text(std::to_string(state.shelfItems().size()))
                       .font(Font::system(8.5, FontWeight::medium).monospacedDigit())
                       .foregroundStyle(Color::white(0.22));
                 }),
              Spacer(), If(hasItems, clear.buttonStyle(ButtonStyle::plain()).named("clearButton"))})
      .named("shelfHeader");
}

View ShelfSectionView::dropZone(bool isDropTargeted) const {
  const auto outline = RoundedRectangle(8, CornerStyle::continuous);
  // The border is a 1-point line with dashes of 5 and gaps of 4. Border, fill and text all
  // brighten with the same flag, and the animation below eases them together.
  return outline.named("dropZoneBorder")
      .strokeBorder(Color::white(isDropTargeted ? 0.3 : 0.1),
                    StrokeStyle{1, LineCap::butt, LineJoin::miter, 10, {5, 4}, 0})
      .background(
          outline.named("dropZoneFill").fill(isDropTargeted ? Color::white(0.04) : Color::clear()))
      .overlay(HStack(VerticalAlignment::center, 5.0,
                      {Symbol("arrow.down.doc").font(Font::system(10, FontWeight::medium)),
                       Text("Drop files here")
                           .font(Font::system(10, FontWeight::medium, FontDesign::rounded))})
                   .foregroundStyle(Color::white(isDropTargeted ? 0.4 : 0.18)))
      .frame({.maxWidth = infinity})
      .frame({.height = 40})
      .animation(Animation::easeOut(0.2), isDropTargeted)
      .named("dropZone");
}

View ShelfSectionView::itemRow() const {
  OverlayState& model = state;
  // Tiles are keyed by item id, not by position, so removing one leaves the others with their
  // identity and local state, including a loaded thumbnail.
  return ScrollView(
             Axis::horizontal,
             HStack(VerticalAlignment::center, 8.0,
                    {ForEach(
                        state.shelfItems(), [](const ShelfItem& item) { return item.id(); },
                        [&model](const ShelfItem& item) {
                          // Holds a copy of the id and searches for it when tapped, so it stays
                          // correct if the list has changed since the tile was built. An id that
                          // is already gone erases nothing, and duplicates would all go.
                          auto remove = [&model, id = item.id()] {
                            platform::withAnimation(kShelfSpring, [&] {
                              model.shelfItems.modify([&](std::vector<ShelfItem>& items) {
                                std::erase_if(items,
                                              [&](const ShelfItem& i) { return i.id() == id; });
                              });
                            });
                          };
                          // The transition sits on the whole cell, so a tile scales and fades when
                          // the list gains or loses it.
                          return View(ShelfItemCell{item, std::move(remove), kCellSize})
                              .transition(Transition::scaled(0.6).combined(Transition::opacity()));
                        })}))
      .frame({.maxWidth = infinity})
      .frame({.height = 48})
      .named("itemRow");
}

void ShelfSectionView::handleDrop(const std::vector<ItemProvider>& providers) const {
  OverlayState& model = state;
  // The callback holds the model and nothing from this function's frame, so it can run after
  // handleDrop() has returned. Items are appended in the order the callbacks come, which need not
  // be the order of the providers.
  loadShelfDrop(providers, [&model](ShelfItem item) {
    platform::withAnimation(kDropSpring, [&] {
      model.shelfItems.modify(
          [&](std::vector<ShelfItem>& items) { items.push_back(std::move(item)); });
    });
  });
}

}  // namespace brimlet
