/*
 * Validates URLs, converts them to and from file paths and finds a path's extension, leaving the
 * syntax to GLib. A Url keeps its text in encoded form and decodes it only when a path or
 * extension is asked for. What GLib allocates is held by smart pointers, so early returns release
 * it too.
 */
#include "foundation/Url.h"

#include <glib.h>

#include <memory>

#include "runloop/Check.h"

namespace platform {
namespace {

// GLib allocates these strings, so they go back through g_free and not delete.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

struct GUriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

// The decoded path of an absolute URL; none when it does not parse or decode.
std::optional<std::string> decodedPath(const std::string& text) {
  // Keeps percent escapes as they are, so the unescape below decodes exactly once: "%2541" becomes
  // "%41", not "A".
  std::unique_ptr<GUri, GUriDeleter> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return std::nullopt;
  GText path(g_uri_unescape_string(g_uri_get_path(uri.get()), nullptr));
  if (!path) return std::nullopt;
  return std::string(path.get());
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  // GLib lets spaces and control characters through; no URL holds them unescaped.
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return std::nullopt;
  // GLib reads up to a terminating zero, which a string_view need not have.
  std::string copy(text);
  if (!g_uri_is_valid(copy.c_str(), G_URI_FLAGS_ENCODED, nullptr)) return std::nullopt;
  return Url(std::move(copy));
}

Url Url::fileUrl(const std::filesystem::path& path) {
  // g_filename_to_uri accepts absolute paths only.
  const auto absolute = std::filesystem::absolute(path);
  GText text(g_filename_to_uri(absolute.c_str(), nullptr, nullptr));
  PLATFORM_CHECK(text != nullptr);  // every absolute path converts
  return Url(std::string(text.get()));
}

bool Url::isFileUrl() const {
  GText scheme(g_uri_parse_scheme(text_.c_str()));
  // Schemes ignore case, so "FILE:" counts as well.
  return scheme && g_ascii_strcasecmp(scheme.get(), "file") == 0;
}

std::optional<std::filesystem::path> Url::filePath() const {
  if (!isFileUrl()) return std::nullopt;
  GText path(g_filename_from_uri(text_.c_str(), nullptr, nullptr));
  if (!path) return std::nullopt;
  return std::filesystem::path(path.get());
}

std::string Url::pathExtension() const {
  auto path = decodedPath(text_);
  if (!path) return {};
  while (path->size() > 1 && path->back() == '/') path->pop_back();
  const auto slash = path->rfind('/');
  const std::string_view last = slash == std::string::npos
                                    ? std::string_view(*path)
                                    : std::string_view(*path).substr(slash + 1);
  // For the path "/a/b.tar.gz/" the trailing slash is dropped, the last component is "b.tar.gz"
  // and the result is "gz".
  const auto dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(last.substr(dot + 1));
}

}  // namespace platform
