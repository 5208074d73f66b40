#include "appkit/OutsideInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "appkit/EventRouting.h"
#include "appkit/InputFileFollower.h"
#include "appkit/InputLine.h"
#include "appkit/OutsideDrag.h"
#include "appkit/Screen.h"
#include "desktop/DesktopState.h"
#include "io/DiagnosticLog.h"
#include "io/FolderWatch.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

constexpr const char* kFileName = "input-events";
constexpr std::size_t kLongestLine = 64 * 1024;
constexpr std::size_t kEchoedBytes = 120;

double mainScreenTop() {
  const auto all = screens();
  return all.empty() ? 0 : all.front().frame.maxY();
}

void skipped(const std::string& line, const std::string& reason) {
  DiagnosticLog("[platform] ")(std::string(kFileName) + ": skipped \"" +
                               line.substr(0, kEchoedBytes) + "\": " + reason);
}

void deliver(const std::vector<std::string>& lines) {
  const double top = mainScreenTop();
  for (const auto& line : lines) {
    auto parsed = parseInputLine(line, top);
    if (const auto* error = std::get_if<InputLineError>(&parsed)) {
      skipped(line, error->reason);
    } else if (const auto* payload = std::get_if<CarriedPayload>(&parsed)) {
      beginOutsideDrag(*payload);
    } else if (const auto* drop = std::get_if<CarriedDrop>(&parsed)) {
      if (!isCarryingOutsideDrag()) skipped(line, "nothing is carried");
      dropOutsideDrag(drop->at);
    } else {
      for (const Event& event : std::get<std::vector<Event>>(parsed)) {
        // While another application's drag is carried, the button is held there.
        if (event.type == EventType::leftMouseDragged && isCarryingOutsideDrag()) {
          moveOutsideDrag(event.locationInScreen);
        } else {
          postEvent(event);
        }
      }
    }
  }
}

}  // namespace

// What the reader thread alone touches: the file as it has been read, and the way to the main
// queue.
struct OutsideInput::Reader {
  InputFileFollower file;
  LoopPoster main;

  Reader(std::filesystem::path path, LoopPoster poster)
      : file(std::move(path), kLongestLine), main(std::move(poster)) {}

  void changed(const std::vector<FolderChange>& changes) {
    // Any wake-up reads whatever is new, so a notification queue that overflowed loses
    // nothing; only whether the contents were written matters to how it is read.
    bool written = false;
    for (const auto& change : changes) {
      switch (change.kind) {
        case FolderChange::Kind::modified:
          written = written || change.name == kFileName;
          break;
        case FolderChange::Kind::overflow:
          written = true;
          break;
        case FolderChange::Kind::folderGone:
          DiagnosticLog("[platform] ")(std::string(kFileName) +
                                       ": the desktop-state folder is gone; input resumes when "
                                       "it is made again");
          break;
        case FolderChange::Kind::folderBack:
          DiagnosticLog("[platform] ")(std::string(kFileName) +
                                       ": the desktop-state folder is back");
          break;
        default:
          break;
      }
    }
    auto lines = file.readNewLines(written);
    if (!lines.empty()) main.post([lines = std::move(lines)] { deliver(lines); });
  }
};

std::filesystem::path OutsideInput::inputFile() {
  return desktopStateDir() / kFileName;
}

OutsideInput::OutsideInput()
    : reader_(std::make_shared<Reader>(inputFile(), RunLoop::main().poster())) {
  const auto path = inputFile();
  // Watch the folder before opening the file, so nothing appended in between goes unseen.
  watch_ = std::make_unique<FolderWatch>(path.parent_path());
  // O_NONBLOCK: a FIFO in its place must not hold the start up.
  const int created =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (created >= 0) ::close(created);
  reader_->file.skipToEnd();
  watch_->start(
      [reader = reader_](const std::vector<FolderChange>& changes) { reader->changed(changes); });
}

OutsideInput::~OutsideInput() {
  watch_.reset();  // ends the reader thread before the reader goes
}

}  // namespace platform
