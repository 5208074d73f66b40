#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

// A file descriptor as the platform's file handle presents it: reads of what is available,
// whole writes, and a readability handler that runs on a thread of the handle's own.
//
// Threading: any thread. The readability handler runs on the handle's reader thread, one call
// at a time; it may remove itself.
//
//   auto input = FileHandle::standardInput();
//   input->setReadabilityHandler([](FileHandle& h) {
//     std::string bytes = h.availableData();  // empty: end of file
//     ...
//   });
class FileHandle {
 public:
  enum class Ownership { borrowed, owned };  // owned: closed by the destructor
  using ReadabilityHandler = std::function<void(FileHandle&)>;

  FileHandle(int fd, Ownership ownership);
  // Removes the readability handler first; must not run on the reader thread.
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  static std::unique_ptr<FileHandle> standardInput();
  static std::unique_ptr<FileHandle> standardOutput();
  static std::unique_ptr<FileHandle> standardError();

  int fileDescriptor() const { return fd_; }

  // Installs `handler` to be called each time the descriptor is readable or at its end;
  // nullptr removes it. Removal really ends the reader thread: called from another thread it
  // returns once a running handler call has finished; called from within the handler, the
  // thread ends as soon as the handler returns.
  void setReadabilityHandler(ReadabilityHandler handler);

  // One read of what is available now (at most 64 KiB), waiting if nothing is. Empty at end of
  // file, and after a read error, when nothing more can be read either.
  std::string availableData();

  // Writes all of `bytes`: partial writes continue where they stopped, interrupted ones are
  // retried, a non-blocking descriptor is waited on. Returns the error that stopped it, if any.
  std::error_code write(std::string_view bytes);

 private:
  struct Reader;
  void removeReadabilityHandler();

  int fd_;
  Ownership ownership_;
  std::mutex readerMutex_;
  std::unique_ptr<Reader> reader_;
  // Readers that removed themselves from their own thread; joined by the next removal.
  std::vector<std::unique_ptr<Reader>> finishedReaders_;
};

}  // namespace platform
