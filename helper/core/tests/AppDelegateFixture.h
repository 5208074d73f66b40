#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "appkit/Application.h"
#include "appkit/Pointer.h"
#include "audio/AudioHardware.h"
#include "audio/ScriptedInputDevice.h"
#include "bundle/Bundle.h"
#include "capture/CaptureHardware.h"
#include "core/AppDelegate.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "eventkit/CalendarDatabase.h"
#include "graphics/testing/GeometryPrinting.h"
#include "io/FileHandle.h"
#include "mediaremote/ScriptedMediaRemote.h"
#include "runloop/RunLoop.h"
#include "views/NotchOverlayPanel.h"

namespace brimlet::testing_support {

// One pipe; both ends closed with the object.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
  Pipe();
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void closeWriteEnd();
  // Everything that can be read now, without waiting (the read end is non-blocking).
  std::string readAvailable() const;
};

// An application delegate as the program runs it, inside the test: a fresh desktop, a main loop
// on a virtual clock, the bridge on three pipes, a scripted microphone that the user has allowed
// (answers to a microphone prompt wait for answerMicrophonePrompt()), a scripted MediaRemote
// (which records the transport commands), an empty main bundle, so the now-playing service
// finds no adapter and uses MediaRemote, and a calendar database whose answers wait for the
// end of the test. Termination calls the exit hook instead of ending the
// process. Main thread only.
class AppDelegateTest : public ::testing::Test {
 public:
  AppDelegateTest();
  ~AppDelegateTest() override;

  // Finishes launching, as the application's first turn does.
  void launch() { app->applicationDidFinishLaunching(); }
  // Hands one decoded command to the dispatcher, as the bridge does on its own turn.
  void command(const IncomingCommand& c) { app->stdioBridgeDidReceive(app->bridge(), c); }
  // Runs the turns that are ready now: callbacks that were queued arrive.
  void runPending() { main.loop().runUntilIdle(); }
  void advance(int milliseconds) { main.loop().advanceBy(platform::milliseconds(milliseconds)); }

  // The microphone hears `buffers` buffers of a constant signal; their chunks arrive. Fails the
  // test when the microphone is not recording.
  void hear(int buffers, double amplitude = 0.05);
  void setMicrophoneAccess(platform::capture::AuthorizationStatus status);
  // The user has not decided yet and will answer the prompt with `grants`.
  void askUserWhoAnswers(bool grants);
  // The user's answer to the prompts so far reaches the helper.
  void answerMicrophonePrompt();

  // The event lines written since the last call, each as its type followed by its other
  // members as key=value in wire order ("chunk" and "level" left out), for example
  // "recordingStarted sessionId=S captureMode=session".
  std::vector<std::string> events();
  // The same lines as written.
  std::vector<std::string> eventLines();
  // What the bridge wrote to its standard error so far.
  std::string bridgeLog() const { return err.readAvailable(); }

  // The overlay as a short text: the phase, then "shown" while the panel is on screen and
  // "mic" while the microphone runs, for example "compact shown mic".
  std::string overlay();
  std::string phase() { return std::string(rawValue(app->overlayState().phase())); }

  platform::fixtures::TemporaryDesktop desktop;
  platform::VirtualMainLoop main;
  platform::capture::ScopedCaptureHardware privacy;
  std::filesystem::path bundleFolder;
  std::optional<platform::ScopedMainBundle> bundle;
  platform::mediaremote::ScriptedMediaRemote mediaRemote;
  platform::eventkit::ScopedCalendarDatabase calendars;
  std::shared_ptr<platform::ScriptedInputDevice> mic;
  std::optional<int> exitStatus;
  // What the watchdog finds as the parent's process id.
  pid_t parentProcessId = 4242;
  Pipe in, out, err;
  std::unique_ptr<AppDelegate> app;

 private:
  std::string pendingOutput_;
};

// One step of a scripted session and what it shows, for tables of cases.
struct Step {
  std::string what;
  std::function<void(AppDelegateTest&)> run;
};

namespace steps {
Step send(IncomingCommand c);
Step activate();
Step deactivate();
Step show(std::optional<std::string> sessionId);
Step startRecording(std::optional<std::string> sessionId);
Step stopRecording();
Step setPhase(std::optional<OverlayPhase> phase);
Step showResult(std::optional<HelperResultKind> kind, std::optional<std::string> message = {});
Step hide();
Step shutdown();
// The callbacks queued so far arrive (the start of a capture, its chunks, its stop).
Step turn();
Step wait(int milliseconds);
Step hear(int buffers);
Step pressComposerMicrophone();
}  // namespace steps

// Runs `sequence` and returns the overlay after each step (AppDelegateTest::overlay()).
std::vector<std::string> play(AppDelegateTest& test, const std::vector<Step>& sequence);

}  // namespace brimlet::testing_support
