#pragma once

#include <string>
#include <variant>

#include "runloop/Check.h"
#include "url/Url.h"

namespace brimlet {

// What a shelf entry holds: a file given by its file URL, a link (a URL that is not a file),
// or a piece of plain text. A plain value; any thread.
class ShelfItemKind {
 public:
  enum class Case { file, link, text };

  static ShelfItemKind file(platform::Url url) { return ShelfItemKind(File{std::move(url)}); }
  static ShelfItemKind link(platform::Url url) { return ShelfItemKind(Link{std::move(url)}); }
  static ShelfItemKind text(std::string text) { return ShelfItemKind(Text{std::move(text)}); }

  Case which() const { return static_cast<Case>(payload_.index()); }
  // The URL of a file or link; asking a text for one is a broken invariant and aborts.
  const platform::Url& url() const;
  // The text of a text; asking a file or link for one aborts.
  const std::string& text() const;

 private:
  struct File {
    platform::Url url;
  };
  struct Link {
    platform::Url url;
  };
  struct Text {
    std::string text;
  };
  // Alternatives in the order of `Case`.
  using Payload = std::variant<File, Link, Text>;
  explicit ShelfItemKind(Payload payload) : payload_(std::move(payload)) {}
  Payload payload_;
};

inline const platform::Url& ShelfItemKind::url() const {
  if (const auto* file = std::get_if<File>(&payload_)) return file->url;
  const auto* link = std::get_if<Link>(&payload_);
  PLATFORM_CHECK(link != nullptr);
  return link->url;
}

inline const std::string& ShelfItemKind::text() const {
  const auto* text = std::get_if<Text>(&payload_);
  PLATFORM_CHECK(text != nullptr);
  return text->text;
}

}  // namespace brimlet
