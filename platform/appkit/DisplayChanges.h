#pragma once

#include <memory>

namespace platform {

class FolderWatch;

// The window server's word that the displays changed. While the object exists, each change of
// the screens description in the desktop-state folder (desktop/Screens.h) — a write that is
// finished (the writer closed the file), a file moved into place, the file's removal — and the
// folder's return post the application's screen-parameters notification
// (`screenParametersDidChangeNotification`) on the main queue, once per change, after every
// window has taken its screen's backing scale anew. Partial writes post nothing.
//
// The watching runs on a thread of its own; the object must be created and destroyed on the
// main thread.
class DisplayChanges {
 public:
  DisplayChanges();
  ~DisplayChanges();
  DisplayChanges(const DisplayChanges&) = delete;
  DisplayChanges& operator=(const DisplayChanges&) = delete;

 private:
  std::unique_ptr<FolderWatch> watch_;
};

}  // namespace platform
