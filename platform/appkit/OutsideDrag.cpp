/*
 * Plays the source's side of a drag that comes from another application. The payload becomes an
 * item provider, kept in the single slot `carried`, and an item on the drag pasteboard; a begin
 * fills the slot, moves read it and a drop empties it. Button events are addressed to another
 * application, while `postDrag` takes the kept providers to the drag's destination.
 */
#include "appkit/OutsideDrag.h"

#include <optional>
#include <vector>

#include "appkit/DragRouting.h"
#include "appkit/EventInjection.h"
#include "appkit/Pointer.h"
#include "pasteboard/Pasteboard.h"
#include "ui/ItemProvider.h"
#include "url/Url.h"

namespace platform {
namespace {

// Empty while nothing is carried, which makes moves and drops do nothing.
std::optional<std::vector<ui::ItemProvider>> carried;

ui::Bytes bytesOf(const std::string& text) {
  return ui::Bytes(text.begin(), text.end());
}

// What the source offers: the provider a drop receives and the drag pasteboard's item.
struct Offer {
  ui::ItemProvider provider;
  PasteboardItem item;
};

std::optional<Offer> offerOf(const CarriedPayload& payload) {
  Offer offer;
  switch (payload.kind) {
    case CarriedPayload::Kind::file:
    case CarriedPayload::Kind::url: {
      const bool file = payload.kind == CarriedPayload::Kind::file;
      const auto url = file ? Url::fileURLWithPath(payload.value) : Url::withString(payload.value);
      if (!url) return std::nullopt;  // the line was checked: not reached
      offer.provider.registerData(std::string(file ? ui::types::fileURL : ui::types::url),
                                  bytesOf(url->absoluteString()));
      offer.item = PasteboardItem::forURL(*url);
      return offer;
    }
    case CarriedPayload::Kind::text:
      offer.provider.registerData(std::string(ui::types::utf8PlainText), bytesOf(payload.value));
      offer.item.setString(kPasteboardTypeString, payload.value);
      return offer;
  }
  return std::nullopt;
}

void button(EventType type, Point onScreen) {
  injectEvent(Event(type, onScreen), EventDestination::otherApplication);
}

}  // namespace

void beginOutsideDrag(const CarriedPayload& payload) {
  if (carried) {
    // The exit needs the old providers, so it goes out before the slot is emptied; the old button
    // comes up before the new one goes down.
    postDrag(DragPhase::exited, mouseLocation(), *carried);
    carried.reset();
    button(EventType::leftMouseUp, mouseLocation());
  }
  auto offer = offerOf(payload);
  if (!offer) return;
  auto& pasteboard = Pasteboard::drag();
  pasteboard.clearContents();
  pasteboard.writeItems({offer->item});
  carried = std::vector<ui::ItemProvider>{offer->provider};
  button(EventType::leftMouseDown, mouseLocation());
}

bool isCarryingOutsideDrag() {
  return carried.has_value();
}

void moveOutsideDrag(Point onScreen) {
  if (!carried) return;
  button(EventType::leftMouseDragged, onScreen);
  postDrag(DragPhase::moved, onScreen, *carried);
}

bool dropOutsideDrag(Point onScreen) {
  if (!carried) return false;
  // The slot is emptied before any event goes out, so code that runs during these calls finds
  // nothing carried.
  const auto items = std::move(*carried);
  carried.reset();
  button(EventType::leftMouseDragged, onScreen);
  // A move to the drop point precedes the drop, even when no earlier move led there.
  postDrag(DragPhase::moved, onScreen, items);
  const bool taken = postDrag(DragPhase::dropped, onScreen, items);
  button(EventType::leftMouseUp, onScreen);
  return taken;
}

}  // namespace platform
