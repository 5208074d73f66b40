/*
 * Puts a list of files on the general pasteboard as file URLs and reads such a list back, by
 * sending messages to Foundation and AppKit objects. Writing turns the paths into URLs, clears the
 * pasteboard, writes the URLs and then adds the marker; reading turns the items back into paths
 * and then looks for the marker. Each of the two runs inside its own autorelease pool, which owns
 * the objects made on the way, so only C++ values leave a call.
 */
#include "macos/file_pasteboard.h"

#include <cstring>

#include "fatal.h"
#include "macos/objc_bridge.h"
#include "text/Utf8.h"

namespace clipwell::macos {
namespace {

using namespace clipwell::objc;

constexpr NSUInteger kUTF8StringEncoding = 4;

// One call's autorelease pool, drained on every way out of the call.
class AutoreleasePool {
 public:
  AutoreleasePool()
      : pool_(msgSend<id>(CLIPWELL_CLASS("NSAutoreleasePool"), CLIPWELL_SELECTOR("new"))) {}
  // A copy would drain the same pool a second time.
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;
  ~AutoreleasePool() { msgSend<void>(pool_, CLIPWELL_SELECTOR("drain")); }

 private:
  id pool_;
};

// The new string is handed to the innermost autorelease pool, so a pool must be open and the
// result must not be used once it has drained.
id make_ns_string(const char* bytes, std::size_t length) {
  Class* strings = lookUpClass("NSString");
  if (strings == nullptr) fatal("NSString class missing");
  const id allocated = msgSend<id>(strings, CLIPWELL_SELECTOR("alloc"));
  const id string =
      msgSend<id>(allocated, CLIPWELL_SELECTOR("initWithBytes:length:encoding:"),
                  static_cast<const void*>(bytes), NSUInteger{length}, kUTF8StringEncoding);
  return msgSend<id>(string, CLIPWELL_SELECTOR("autorelease"));
}

id make_ns_string(std::string_view text) {
  return make_ns_string(text.data(), text.size());
}

std::optional<std::string> ns_string_to_string(id string) {
  if (string == nullptr) return std::nullopt;
  const char* utf8 = msgSend<const char*>(string, CLIPWELL_SELECTOR("UTF8String"));
  if (utf8 == nullptr) return std::nullopt;
  // A string holding a NUL would come back cut short at it, naming another file: none.
  const std::size_t length = std::strlen(utf8);
  // For "a", NUL, "b", strlen gives 1 while the string holds 3 bytes of UTF-8, so the answer is
  // none.
  if (msgSend<NSUInteger>(string, CLIPWELL_SELECTOR("lengthOfBytesUsingEncoding:"),
                          kUTF8StringEncoding) != length)
    return std::nullopt;
  // The buffer behind UTF8String lives no longer than the pool, so the text has to leave as a
  // std::string.
  return platform::replacingInvalidUtf8(std::string_view(utf8, length));
}

id generalPasteboard() {
  return msgSend<id>(CLIPWELL_CLASS("NSPasteboard"), CLIPWELL_SELECTOR("generalPasteboard"));
}

id makeArray(const std::vector<id>& objects) {
  Class* arrays = lookUpClass("NSArray");
  if (arrays == nullptr) fatal("NSArray class missing");
  const id allocated = msgSend<id>(arrays, CLIPWELL_SELECTOR("alloc"));
  const id array = msgSend<id>(allocated, CLIPWELL_SELECTOR("initWithObjects:count:"),
                               objects.data(), NSUInteger{objects.size()});
  return msgSend<id>(array, CLIPWELL_SELECTOR("autorelease"));
}

}  // namespace

WriteResult writeFileList(std::string_view op, std::vector<std::string> paths) {
  const AutoreleasePool pool;
  // The URLs are made before the pasteboard is cleared, so a list that gives none loses
  // nothing that was on it.
  std::vector<id> urls;
  urls.reserve(paths.size());
  for (std::string& path : paths) {
    const id url = msgSend<id>(CLIPWELL_CLASS("NSURL"), CLIPWELL_SELECTOR("fileURLWithPath:"),
                               make_ns_string(path));
    // Swapping with an empty string gives the path's heap buffer back at once; clear() would keep
    // the capacity.
    std::string().swap(path);
    // An NSArray cannot hold nil, so a path that gave no URL is dropped here, before makeArray.
    if (url != nullptr) urls.push_back(url);
  }
  if (urls.empty()) return WriteResult::nothingToWrite;

  const id pasteboard = generalPasteboard();
  // Clearing comes before writing: it makes this process the pasteboard's owner and removes the
  // old items, which the new URLs would otherwise not replace.
  msgSend<NSInteger>(pasteboard, CLIPWELL_SELECTOR("clearContents"));
  if (msgSend<BOOL>(pasteboard, CLIPWELL_SELECTOR("writeObjects:"), makeArray(urls)) != YES)
    return WriteResult::refused;
  const id marker = op == "cut" ? make_ns_string("cut", 3) : make_ns_string("copy", 4);
  // The answer is not looked at: the URLs are already on the pasteboard, and a read that finds no
  // marker takes the list for a copy.
  msgSend<BOOL>(pasteboard, CLIPWELL_SELECTOR("setString:forType:"), marker,
                make_ns_string(kOperationType));
  return WriteResult::written;
}

std::optional<FileList> readFileList() {
  // Holds C++ strings alone, so it can outlive the pool that the block below drains.
  FileList list;
  {
    const AutoreleasePool pool;
    const id pasteboard = generalPasteboard();
    const id items = msgSend<id>(pasteboard, CLIPWELL_SELECTOR("pasteboardItems"));
    const NSUInteger count = msgSend<NSUInteger>(items, CLIPWELL_SELECTOR("count"));
    if (count == 0) return std::nullopt;  // also for no list at all: a message to nil answers 0

    const id fileUrlType = make_ns_string(kFileUrlType);
    for (NSUInteger i = 0; i < count; ++i) {
      const id item = msgSend<id>(items, CLIPWELL_SELECTOR("objectAtIndex:"), i);
      if (item == nullptr) continue;
      const id string = msgSend<id>(item, CLIPWELL_SELECTOR("stringForType:"), fileUrlType);
      const id url =
          msgSend<id>(CLIPWELL_CLASS("NSURL"), CLIPWELL_SELECTOR("URLWithString:"), string);
      if (url == nullptr) continue;
      if (auto path = ns_string_to_string(msgSend<id>(url, CLIPWELL_SELECTOR("path"))))
        list.absPaths.push_back(std::move(*path));
    }
    if (list.absPaths.empty()) return std::nullopt;

    const auto marker = ns_string_to_string(msgSend<id>(
        pasteboard, CLIPWELL_SELECTOR("stringForType:"), make_ns_string(kOperationType)));
    // An absent marker compares unequal to "cut", so files that another program put there count as
    // copied.
    list.op = marker == "cut" ? "cut" : "copy";
  }
  return list;
}

}  // namespace clipwell::macos
