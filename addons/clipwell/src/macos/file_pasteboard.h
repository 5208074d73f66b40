#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A list of files with a cut-or-copy marker on the general pasteboard. The files travel as
// standard file URLs, one item each; the marker sits beside them under a private type, so
// other programs see ordinary file URLs. JavaScript thread only (each call makes and drains
// its own autorelease pool).
namespace clipwell::macos {

inline constexpr std::string_view kFileUrlType = "public.file-url";
inline constexpr std::string_view kOperationType = "com.vellora.clipwell.op";

enum class WriteResult {
  written,
  nothingToWrite,  // no path made a file URL: the pasteboard was left as it was
  refused,         // the pasteboard refused the URLs after it had been cleared
};

// Replaces the pasteboard's contents with a file URL per path, in order, and the marker "cut"
// when `op` is exactly "cut", else "copy". Each path is released once it has been used.
WriteResult writeFileList(std::string_view op, std::vector<std::string> paths);

struct FileList {
  std::string op;  // "cut" or "copy"
  std::vector<std::string> absPaths;
};

// The paths of the readable file URLs on the pasteboard, in item order, with the marker; none
// when there are no items or none of them gives a path.
std::optional<FileList> readFileList();

}  // namespace clipwell::macos
