#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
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

  // The URL whose data representation (its absolute string's bytes, as a drag carries a URL)
  // `bytes` are, with no base URL: the same rules as `withString`, so none for no bytes.
  static std::optional<Url> withDataRepresentation(std::span<const std::uint8_t> bytes);

  const std::string& absoluteString() const { return string_; }
  // The scheme as written ("https", "File"); none for a relative reference.
  std::optional<std::string> scheme() const;
  bool isFileURL() const;
  // The authority's host, percent-decoded, without user information, port or the brackets of
  // an IP literal ("www.example.com", "::1"). None when the URL has no authority, when the host
  // is empty ("file:///tmp", "about:blank", "mailto:a@b.c") or does not decode to UTF-8.
  std::optional<std::string> host() const;

  // The path, percent-decoded, without a trailing "/" (except for the root itself); "" for a
  // hierarchical URL without one. None when the URL has no hierarchical path (as "mailto:x")
  // or the decoded bytes are not UTF-8.
  std::optional<std::string> path() const;
  // The path's bytes as the file system takes them, percent-decoded whatever their encoding (a
  // Linux file name need not be UTF-8), without a trailing "/" as `path()`. None when the URL
  // has no hierarchical path or the path holds a NUL byte ("%00"), which names no file.
  std::optional<std::filesystem::path> fileSystemPath() const;
  // The path's last component as text: a file's or folder's name, "/" for the root, with every
  // byte that is not UTF-8 shown as U+FFFD; empty when the URL has no path.
  std::string lastPathComponent() const;
  // The part of the path's last component after its last dot; empty when there is none.
  std::string pathExtension() const;

  bool operator==(const Url&) const = default;

 private:
  struct Parts {
    std::string scheme;              // lower-cased; empty for a relative reference
    std::size_t authorityBegin = 0;  // the authority is string_[authorityBegin, pathBegin)
    bool hasAuthority = false;
    std::size_t pathBegin = 0;  // the encoded path is string_[pathBegin, pathEnd)
    std::size_t pathEnd = 0;
    bool hierarchical = true;
    bool operator==(const Parts&) const = default;
  };
  Url(std::string string, Parts parts);
  // The hierarchical path percent-decoded to its bytes, without a trailing "/".
  std::optional<std::string> decodedPathBytes() const;

  std::string string_;
  Parts parts_;
};

}  // namespace platform
