#include "url/Url.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "text/Utf8.h"

namespace platform {
namespace {

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}
bool isGenDelimiter(char c) {
  return std::string_view(":/?#[]@").find(c) != std::string_view::npos;
}

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a path may hold unescaped. ";" is escaped too: older URL rules read it as the start of
// parameters.
bool isPathCharacter(char c) {
  return isUnreserved(c) || (isSubDelimiter(c) && c != ';') || c == ':' || c == '@' || c == '/';
}

std::string percentEncodedPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (isPathCharacter(c)) {
      out.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

bool isScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s.front())) return false;
  for (char c : s)
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// Every character is one a URI may hold, and every "%" starts a two-digit escape.
bool hasOnlyUriCharacters(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size() || hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0) return false;
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelimiter(c) && !isGenDelimiter(c)) {
      return false;
    }
  }
  return true;
}

std::string lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

Url::Url(std::string string, std::string scheme, std::size_t pathBegin, std::size_t pathEnd,
         bool hierarchical)
    : string_(std::move(string)),
      scheme_(std::move(scheme)),
      pathBegin_(pathBegin),
      pathEnd_(pathEnd),
      hierarchical_(hierarchical) {}

std::optional<Url> Url::fileURLWithPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::string absolute(path);
  if (absolute.front() != '/') {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    absolute = (cwd / path).string();
  }
  std::error_code ignored;
  if (absolute.back() != '/' && std::filesystem::is_directory(absolute, ignored))
    absolute.push_back('/');
  std::string string = "file://" + percentEncodedPath(absolute);
  const std::size_t pathEnd = string.size();
  return Url(std::move(string), "file", 7, pathEnd, true);
}

std::optional<Url> Url::withString(std::string_view string) {
  if (string.empty() || !hasOnlyUriCharacters(string)) return std::nullopt;
  const std::size_t fragment = string.find('#');
  if (fragment != std::string_view::npos &&
      string.find('#', fragment + 1) != std::string_view::npos)
    return std::nullopt;

  std::string scheme;
  std::size_t at = 0;
  const std::size_t firstDelimiter = string.find_first_of(":/?#");
  if (firstDelimiter != std::string_view::npos && string[firstDelimiter] == ':') {
    // A relative reference cannot have a ":" in its first segment, so this must be a scheme.
    if (!isScheme(string.substr(0, firstDelimiter))) return std::nullopt;
    scheme = lowercase(string.substr(0, firstDelimiter));
    at = firstDelimiter + 1;
  }
  bool hasAuthority = false;
  if (string.substr(at, 2) == "//") {
    hasAuthority = true;
    at = std::min(string.find_first_of("/?#", at + 2), string.size());
  }
  const std::size_t pathEnd = std::min(string.find_first_of("?#", at), string.size());
  // Brackets belong to an IP literal in the authority, nowhere else.
  if (string.find_first_of("[]", at) != std::string_view::npos) return std::nullopt;
  const bool hierarchical = scheme.empty() || hasAuthority || string.substr(at, 1) == "/";
  return Url(std::string(string), std::move(scheme), at, pathEnd, hierarchical);
}

bool Url::isFileURL() const {
  return scheme_ == "file";
}

std::optional<std::string> Url::path() const {
  if (!hierarchical_) return std::nullopt;
  const std::string_view encoded =
      std::string_view(string_).substr(pathBegin_, pathEnd_ - pathBegin_);
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {  // well formed: checked when the URL was made
      decoded.push_back(
          static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2])));
      i += 2;
    } else {
      decoded.push_back(encoded[i]);
    }
  }
  if (!isValidUtf8(decoded)) return std::nullopt;
  if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
  return decoded;
}

std::string Url::pathExtension() const {
  const auto decoded = path();
  if (!decoded) return {};
  const std::string_view whole(*decoded);
  const auto slash = whole.rfind('/');
  const auto last = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  const auto dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(last.substr(dot + 1));
}

}  // namespace platform
