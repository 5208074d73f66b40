#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An absolute URL, as the platform's URL type: a web address or a file URL. A value; any
// thread. Parsing, percent-encoding and file-name conversion are GLib's (RFC 3986).
class Url {
 public:
  // None unless `text` is an absolute URL (scheme, then the rest).
  static std::optional<Url> parse(std::string_view text);
  // The file URL of a path; a relative path is taken from the current directory.
  static Url fileUrl(const std::filesystem::path& path);

  const std::string& absoluteString() const { return text_; }
  bool isFileUrl() const;
  // The file-system path of a file URL; none for other URLs or an undecodable path.
  std::optional<std::filesystem::path> filePath() const;
  // The part of the last path component after its last dot; empty when there is none.
  std::string pathExtension() const;

  bool operator==(const Url&) const = default;

 private:
  explicit Url(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace platform
