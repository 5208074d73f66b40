#include <utility>

#include "runloop/RunLoop.h"
#include "runloop/SerialQueue.h"
#include "services/ShelfItem.h"

namespace brimlet {

platform::SerialQueue& shelfThumbnailQueue() {
  // Never destroyed: the program ends with _exit, and a queue torn down at exit would wait for
  // a decoder up to its deadline.
  static auto* queue = new platform::SerialQueue("Brimlet.ShelfItem.thumbnails");
  return *queue;
}

platform::ImageRef ShelfItem::madeThumbnail(platform::Size size) const {
  const auto& made = *thumbnail_;
  return made.progress == Thumbnail::Progress::made && made.size == size ? made.image : nullptr;
}

void ShelfItem::makeThumbnail(platform::Size size,
                              std::function<void(platform::ImageRef)> onMade) const {
  auto& made = *thumbnail_;
  if (made.size != size) {  // another size starts over
    made = Thumbnail();
    made.size = size;
  }
  if (made.progress == Thumbnail::Progress::made) return;
  made.waiting.push_back(std::move(onMade));
  if (made.progress == Thumbnail::Progress::making) return;
  made.progress = Thumbnail::Progress::making;
  shelfThumbnailQueue().async(
      [item = *this, size, main = platform::RunLoop::main().poster()]() mutable {
        auto image = item.loadThumbnail(size);
        // The item goes back with the picture, so that what its copies share (the waiting
        // tiles' state among it) is let go on the main thread while the loop runs.
        main.post([item = std::move(item), size, image = std::move(image)] {
          auto& result = *item.thumbnail_;
          if (result.size != size || result.progress != Thumbnail::Progress::making) return;
          result.progress = Thumbnail::Progress::made;
          result.image = image;
          for (auto& waiter : std::exchange(result.waiting, {}))
            if (image) waiter(image);
        });
      });
}

}  // namespace brimlet
