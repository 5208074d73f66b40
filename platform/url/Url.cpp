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

// Every escape decoded, whatever bytes they give. Escapes are well formed: they were checked
// when the URL was made.
std::string percentDecodedBytes(std::string_view encoded) {
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      decoded.push_back(
          static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2])));
      i += 2;
    } else {
      decoded.push_back(encoded[i]);
    }
  }
  return decoded;
}

// Every escape decoded; none when the bytes are not UTF-8.
std::optional<std::string> percentDecoded(std::string_view encoded) {
  std::string decoded = percentDecodedBytes(encoded);
  if (!isValidUtf8(decoded)) return std::nullopt;
  return decoded;
}

std::string lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

Url::Url(std::string string, Parts parts) : string_(std::move(string)), parts_(std::move(parts)) {}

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
  return Url(std::move(string), Parts{"file", 7, true, 7, pathEnd, true});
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
  Parts parts{std::move(scheme), at, false, at, 0, true};
  if (string.substr(at, 2) == "//") {
    parts.hasAuthority = true;
    parts.authorityBegin = at + 2;
    at = std::min(string.find_first_of("/?#", at + 2), string.size());
  }
  parts.pathBegin = at;
  parts.pathEnd = std::min(string.find_first_of("?#", at), string.size());
  // Brackets belong to an IP literal in the authority, nowhere else.
  if (string.find_first_of("[]", at) != std::string_view::npos) return std::nullopt;
  parts.hierarchical = parts.scheme.empty() || parts.hasAuthority || string.substr(at, 1) == "/";
  return Url(std::string(string), std::move(parts));
}

std::optional<Url> Url::withDataRepresentation(std::span<const std::uint8_t> bytes) {
  return withString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> Url::scheme() const {
  if (parts_.scheme.empty()) return std::nullopt;
  return string_.substr(0, parts_.scheme.size());
}

bool Url::isFileURL() const {
  return parts_.scheme == "file";
}

std::optional<std::string> Url::host() const {
  if (!parts_.hasAuthority) return std::nullopt;
  std::string_view authority = std::string_view(string_).substr(
      parts_.authorityBegin, parts_.pathBegin - parts_.authorityBegin);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    host = authority.substr(1, close == std::string_view::npos ? authority.size() - 1 : close - 1);
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
  }
  auto decoded = percentDecoded(host);
  if (!decoded || decoded->empty()) return std::nullopt;
  return decoded;
}

std::optional<std::string> Url::decodedPathBytes() const {
  if (!parts_.hierarchical) return std::nullopt;
  std::string decoded = percentDecodedBytes(
      std::string_view(string_).substr(parts_.pathBegin, parts_.pathEnd - parts_.pathBegin));
  if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
  return decoded;
}

std::optional<std::string> Url::path() const {
  auto decoded = decodedPathBytes();
  if (!decoded || !isValidUtf8(*decoded)) return std::nullopt;
  return decoded;
}

std::optional<std::filesystem::path> Url::fileSystemPath() const {
  auto decoded = decodedPathBytes();
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(std::move(*decoded));
}

std::string Url::lastPathComponent() const {
  const auto decoded = decodedPathBytes();
  if (!decoded) return {};
  const auto slash = decoded->rfind('/');
  if (slash == std::string::npos || *decoded == "/") return replacingInvalidUtf8(*decoded);
  return replacingInvalidUtf8(std::string_view(*decoded).substr(slash + 1));
}

std::string Url::pathExtension() const {
  const std::string last = lastPathComponent();
  const auto dot = last.rfind('.');
  return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

}  // namespace platform
