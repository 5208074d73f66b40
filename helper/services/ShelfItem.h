#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"
#include "services/ShelfItemKind.h"
#include "ui/ItemProvider.h"

namespace platform {
class SerialQueue;
}

namespace brimlet {

// One entry of the shelf: a dropped file, link or text. Everything is fixed when it is made,
// but for the thumbnail its copies share once it is made; items compare only by `id`, so two
// drops of the same file are two items. Made on the main thread (it reads the main loop's
// clock); copies may be read from any thread, their thumbnail only on the main thread.
class ShelfItem {
 public:
  // A fresh random id, the given kind and name, and now as `addedAt`.
  ShelfItem(ShelfItemKind kind, std::string name);

  // A UUID in its upper-case hyphenated form.
  const std::string& id() const { return id_; }
  const ShelfItemKind& kind() const { return kind_; }
  const std::string& name() const { return name_; }
  platform::Date addedAt() const { return addedAt_; }

  // The lower-cased extension of a file item's path; none for links, texts and files without
  // one.
  std::optional<std::string> fileExtension() const;
  bool isImageFile() const;
  bool isPDFFile() const;

  // What the shelf views do with an item (link `brimlet_shelf_actions`). They keep no state,
  // touch only the workspace, the general pasteboard and image decoding, and run on the
  // calling thread (the main thread).

  // The workspace's icon for a file item's path; null for links and texts.
  platform::ImageRef icon() const;
  // Opens a file or link with its default handler; puts a text alone on the general
  // pasteboard as a plain string. What comes of it is not reported.
  void open() const;
  // The payload of a drag out of the overlay: a file item's file URL, a link's URL, or the
  // text as plain UTF-8.
  platform::ui::ItemProvider itemProvider() const;
  // A picture of an image or PDF file, `size` in points (an image of at most twice its larger
  // side in pixels, upright, squeezed into `size`; a PDF's first page stretched over it). Null
  // for other items and for files that do not decode. Decodes anew at every call, on the
  // calling thread, waiting for the bounded decoder.
  platform::ImageRef loadThumbnail(platform::Size size) const;

  // The shelf tiles' thumbnails, made off the main loop: `makeThumbnail` runs `loadThumbnail`
  // on the queue "Brimlet.ShelfItem.thumbnails" (once per item and size, however often it is
  // asked) and calls `onMade` on the main loop with the picture, when there is one. The result
  // is kept with the item, shared by its copies, for as long as the item lives, and
  // `madeThumbnail` gives it at once; null until it is made or when the file gave none. The
  // main loop never waits for a decoder. Main thread only.
  //
  //   if (!item.madeThumbnail(size)) item.makeThumbnail(size, [](ImageRef image) { ... });
  platform::ImageRef madeThumbnail(platform::Size size) const;
  void makeThumbnail(platform::Size size, std::function<void(platform::ImageRef)> onMade) const;

 private:
  // What has been made of the thumbnail (main thread only).
  struct Thumbnail {
    enum class Progress { none, making, made };
    Progress progress = Progress::none;
    platform::Size size;
    platform::ImageRef image;
    std::vector<std::function<void(platform::ImageRef)>> waiting;  // while making
  };

  std::string id_;
  ShelfItemKind kind_;
  std::string name_;
  platform::Date addedAt_;
  std::shared_ptr<Thumbnail> thumbnail_;
};

// The queue that makes the tiles' thumbnails, one at a time. Tests hold it to stand for a
// decoder that has not answered yet.
platform::SerialQueue& shelfThumbnailQueue();

}  // namespace brimlet
