/*
 * Draws one square shelf tile and handles hover, tap, drag and removal for its item. The body
 * keeps two pieces of local state, whether the pointer is inside and the thumbnail, and passes the
 * current thumbnail to the helpers that choose the tile's content and its badge. A task asks the
 * item for a picture only when none was kept, and storing the result in that state replaces the
 * icon. Removal is left entirely to the owner's callback.
 */
#include "views/ShelfItemCell.h"

#include <glib.h>

#include <memory>
#include <string>

namespace brimlet {

using namespace platform::ui;
using platform::Animation;
using platform::Color;

namespace {

constexpr double kCornerRadius = 8;

// Unicode upper case of UTF-8 text.
std::string uppercased(const std::string& text) {
  // GLib allocates the result, so it must be released with g_free. The length passed in is in
  // bytes, and the result may be longer than the input: "ß" becomes "SS".
  std::unique_ptr<char, decltype(&g_free)> upper(
      g_utf8_strup(text.data(), static_cast<gssize>(text.size())), &g_free);
  return upper.get();
}

Paint symbolGradient() {
  return LinearGradient({Color::white(0.4), Color::white(0.2)}, UnitPoint::top, UnitPoint::bottom);
}

}  // namespace

View ShelfItemCell::body() const {
  const auto isHovered = localState(false);
  // Twice the tile's side, so 80 by 80 for the default cell of 40. The lookup of a kept thumbnail
  // and the later request must use this same size.
  const platform::Size thumbnailSize{cellSize * 2, cellSize * 2};
  // A tile that comes on screen again starts with the thumbnail its item keeps.
  const auto thumbnail = localState(item.madeThumbnail(thumbnailSize));
  const bool hovered = isHovered();
  const auto tileShape = RoundedRectangle(kCornerRadius, CornerStyle::continuous);
  const auto tile =
      thumbnailContent(thumbnail())
          .frame(cellSize, cellSize)
          .clipShape(tileShape)
          .overlay(tileShape.named("tileBorder").stroke(Color::white(hovered ? 0.16 : 0.06), 0.5))
          .shadow(Color::black(hovered ? 0.4 : 0.2), 4, 0, 2)
          .named("tile");
  return ZStack(Alignment::topTrailing,
                {tile, If(hovered, [&] { return removeButton(); }), extensionBadge(thumbnail())})
      .frame(cellSize + 4, cellSize + 4)
      .onHover([isHovered](bool inside) {
        platform::withAnimation(Animation::easeOut(0.15), [&] { isHovered.set(inside); });
      })
      .onDrag([item = item] { return item.itemProvider(); })
      .onTap([item = item] { item.open(); })
      .scaleEffect(hovered ? 1.08 : 1)
      .animation(Animation::spring(0.2, 0.6), hovered)
      .task([item = item, thumbnail, thumbnailSize]() -> platform::Task {
        // The icon shows until the picture is made off the main loop.
        if (!thumbnail())
          item.makeThumbnail(thumbnailSize,
                             [thumbnail](platform::ImageRef image) { thumbnail.set(image); });
        // Makes the lambda a coroutine, as its Task return type needs. It ends without waiting for
        // the picture, so the callback holds its own copy of the state handle.
        co_return;
      });
}

View ShelfItemCell::thumbnailContent(const platform::ImageRef& thumbnail) const {
  if (thumbnail) {
    return ImageView(thumbnail, {true, ImageOptions::Interpolation::high})
        .aspectRatio(std::nullopt, ContentMode::fill)
        .frame({.maxWidth = infinity, .maxHeight = infinity})
        .clipped()
        .named("thumbnail");
  }
  return RoundedRectangle(kCornerRadius, CornerStyle::continuous)
      .fill(LinearGradient({Color::white(0.07), Color::white(0.02)}, UnitPoint::topLeading,
                           UnitPoint::bottomTrailing))
      .overlay(iconContent());
}

View ShelfItemCell::iconContent() const {
  switch (item.kind().which()) {
    case ShelfItemKind::Case::file:
      return ImageView(item.icon(), {true, ImageOptions::Interpolation::high})
          .frame(26, 26)
          .named("icon");
    case ShelfItemKind::Case::link:
      return Symbol("globe")
          .font(Font::system(16, FontWeight::light))
          .foregroundStyle(symbolGradient())
          .named("icon");
    case ShelfItemKind::Case::text:
      return Symbol("text.quote")
          .font(Font::system(14, FontWeight::light))
          .foregroundStyle(symbolGradient())
          .named("icon");
  }
  return EmptyView();
}

View ShelfItemCell::extensionBadge(const platform::ImageRef& thumbnail) const {
  const auto extension = item.fileExtension();
  // The badge appears only over a picture; a file still showing its icon has none, even when its
  // extension is known.
  if (!extension || !thumbnail) return EmptyView();
  return Text(uppercased(*extension))
      .font(Font::system(5.5, FontWeight::bold, FontDesign::rounded))
      .foregroundStyle(Color::white(0.85))
      .padding(Edges::horizontal(), 3)
      .padding(Edges::vertical(), 1)
      .background(Capsule(CornerStyle::continuous).fill(Material::ultraThinDark))
      .padding(3)
      .frame(cellSize, cellSize, Alignment::bottomLeading)
      .named("extensionBadge");
}

View ShelfItemCell::removeButton() const {
  // In a 40-point tile the 13-point circle starts at 27 to 40 across and 0 to 13 down; the offset
  // moves it to 31 to 44 and -4 to 9, so it overhangs the corner.
  return Button(onRemove, ZStack({Circle().fill(Material::ultraThinDark),
                                  Symbol("xmark")
                                      .font(Font::system(5.5, FontWeight::bold))
                                      .foregroundStyle(Color::white(0.8))})
                              .frame(13, 13))
      .buttonStyle(ButtonStyle::plain())
      .named("removeButton")
      .offset(4, -4)
      .transition(Transition::scaled(0.4).combined(Transition::opacity()));
}

}  // namespace brimlet
