#pragma once

#include <optional>
#include <string>

#include "foundation/Date.h"
#include "services/ShelfItemKind.h"

namespace brimlet {

// One entry of the shelf: a dropped file, link or text. Everything is fixed when it is made;
// items compare only by `id`, so two drops of the same file are two items. Made on the main
// thread (it reads the main loop's clock); copies may be read from any thread.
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

 private:
  std::string id_;
  ShelfItemKind kind_;
  std::string name_;
  platform::Date addedAt_;
};

}  // namespace brimlet
