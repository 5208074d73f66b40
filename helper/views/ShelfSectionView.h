#pragma once

#include <vector>

#include "core/OverlayState.h"
#include "ui/ItemProvider.h"
#include "ui/View.h"

namespace brimlet {

// The expanded panel's shelf: a header with the item count and "Clear" above a dashed drop
// zone (no items yet) or a scrolling row of tiles. The whole section takes drops of file URLs,
// URLs and UTF-8 text and appends what they give to `state.shelfItems`, each item springing
// in as its load completes; the drop always counts as accepted. It draws nothing and takes no
// space while `state.isShelfActive` is false, and never changes that flag. Main thread only.
struct ShelfSectionView {
  OverlayState& state;

  platform::ui::View body() const;

 private:
  platform::ui::View shelfHeader() const;
  platform::ui::View dropZone(bool isDropTargeted) const;
  platform::ui::View itemRow() const;
  void handleDrop(const std::vector<platform::ui::ItemProvider>& providers) const;
};

}  // namespace brimlet
