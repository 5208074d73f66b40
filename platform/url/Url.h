#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A URL as the platform's URL class gives it: made from a file-system path or parsed from a
// string, read back as its absolute string and its percent-decoded path. Values; any thread.
//
//   auto url = Url::fileURLWithPath("/tmp/a b#1");  // "file:///tmp/a%20b%231"
//   url->path();                                     // "/tmp/a b#1"
class Url {
 public:
  // A file URL of `path`, every byte outside the path's allowed characters percent-encoded. A
  // relative path is taken against the current working directory; a path that names an existing
  // directory, or ends in "/", gets a trailing "/". None for an empty path or one that holds a
  // NUL byte (no file can have such a path).
  static std::optional<Url> fileURLWithPath(std::string_view path);

  // The URL that `string` spells, when it is a well-formed URI reference (RFC 3986): none for
  // characters a URL cannot hold (spaces, non-ASCII, ...), for a bad percent escape, a second
  // "#", or an empty string. Nothing is resolved or normalised.
  static std::optional<Url> withString(std::string_view string);

  const std::string& absoluteString() const { return string_; }
  bool isFileURL() const;

  // The path, percent-decoded, without a trailing "/" (except for the root itself); "" for a
  // hierarchical URL without one. None when the URL has no hierarchical path (as "mailto:x")
  // or the decoded bytes are not UTF-8.
  std::optional<std::string> path() const;
  // The part of the path's last component after its last dot; empty when there is none.
  std::string pathExtension() const;

  bool operator==(const Url&) const = default;

 private:
  Url(std::string string, std::string scheme, std::size_t pathBegin, std::size_t pathEnd,
      bool hierarchical);

  std::string string_;
  std::string scheme_;         // lower-cased; empty for a relative reference
  std::size_t pathBegin_ = 0;  // the encoded path is string_[pathBegin_, pathEnd_)
  std::size_t pathEnd_ = 0;
  bool hierarchical_ = true;
};

}  // namespace platform
