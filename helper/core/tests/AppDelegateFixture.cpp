#include "core/tests/AppDelegateFixture.h"

#include <nlohmann/json.hpp>

#include "audio/tests/TestSignals.h"

namespace brimlet::testing_support {

using platform::FileHandle;

Pipe::Pipe() {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  readEnd = fds[0];
  writeEnd = fds[1];
  ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
  // Room for every line a test writes, so that the writer never waits for the test to read.
  ::fcntl(writeEnd, F_SETPIPE_SZ, 1 << 20);
}

Pipe::~Pipe() {
  ::close(readEnd);
  closeWriteEnd();
}

// May be called twice: the -1 mark keeps the destructor from closing a descriptor number that the
// process may have reused since.
void Pipe::closeWriteEnd() {
  if (writeEnd >= 0) ::close(writeEnd);
  writeEnd = -1;
}

std::string Pipe::readAvailable() const {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(readEnd, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

AppDelegateTest::AppDelegateTest() : bundleFolder(desktop.dir() / "Brimlet") {
  std::filesystem::create_directories(bundleFolder);
  bundle.emplace(bundleFolder);
  calendars->answerDelivery().setMode(platform::ReplyDelivery::Mode::held);
  privacy->answerDelivery().setMode(platform::ReplyDelivery::Mode::held);
  setMicrophoneAccess(platform::capture::AuthorizationStatus::authorized);
  mic = std::make_shared<platform::ScriptedInputDevice>(
      platform::AudioFormat(platform::AudioCommonFormat::pcmFormatFloat32, 48000, 2, false));
  platform::AudioHardware::shared().setDefaultInputDevice(mic);
  platform::setMouseLocation({0, 0});
  auto& application = platform::Application::shared();
  application.reset();
  application.setExitHook([this](int status) { exitStatus = status; });
  app = std::make_unique<AppDelegate>(
      [this] {
        return StdioStreams{
            std::make_unique<FileHandle>(in.readEnd, FileHandle::Ownership::borrowed),
            std::make_unique<FileHandle>(out.writeEnd, FileHandle::Ownership::borrowed),
            std::make_shared<platform::DiagnosticSink>(err.writeEnd)};
      },
      [this] { return parentProcessId; });
  application.setDelegate(app.get());
}

AppDelegateTest::~AppDelegateTest() {
  // A calendar access request keeps its service until the answer comes: let it come.
  calendars->answerDelivery().releaseHeld();
  // Microphone answers still held are dropped, not delivered, so none reaches a delegate about to
  // go.
  privacy->answerDelivery().discardHeld();
  runPending();
  app.reset();  // ends the reader and audio threads while the loop is still there
  platform::Application::shared().reset();
  platform::AudioHardware::shared().reset();
  platform::setMouseLocation({0, 0});
}

void AppDelegateTest::hear(int buffers, double amplitude) {
  for (int i = 0; i < buffers; ++i) {
    ASSERT_TRUE(mic->capture(
        platform::testing::makeSignal(mic->format(), 2048, platform::testing::constant(amplitude))))
        << "the microphone is not recording, so nothing hears buffer " << i;
  }
  // Buffers are handled off the main thread, so wait for that first; only then can running the
  // loop deliver all their chunks.
  ASSERT_TRUE(mic->waitUntilHandled());
  runPending();
}

void AppDelegateTest::setMicrophoneAccess(platform::capture::AuthorizationStatus status) {
  privacy->setAuthorizationStatus(platform::capture::MediaType::audio, status);
}

// The answer is only stored here: the constructor set delivery to held, so the helper hears
// nothing until answerMicrophonePrompt().
void AppDelegateTest::askUserWhoAnswers(bool grants) {
  setMicrophoneAccess(platform::capture::AuthorizationStatus::notDetermined);
  privacy->setAccessAnswer(platform::capture::MediaType::audio, grants);
}

void AppDelegateTest::answerMicrophonePrompt() {
  privacy->answerDelivery().releaseHeld();
}

// An unfinished last line waits in pendingOutput_ for the next call: "a\nb\nc" returns a and b,
// start ends at 4, and c is kept.
std::vector<std::string> AppDelegateTest::eventLines() {
  app->bridge().drainOutput();
  pendingOutput_ += out.readAvailable();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = pendingOutput_.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(pendingOutput_.substr(start, end - start));
  pendingOutput_.erase(0, start);
  return lines;
}

// Takes its lines through eventLines(), so a line returned by one is not seen again by the other.
// Ordered JSON keeps the wire order; a line that is not JSON or has no type throws.
std::vector<std::string> AppDelegateTest::events() {
  std::vector<std::string> shown;
  for (const auto& line : eventLines()) {
    const auto event = nlohmann::ordered_json::parse(line);
    std::string text = event.at("type").get<std::string>();
    for (const auto& [key, value] : event.items()) {
      if (key == "type" || key == "chunk" || key == "level") continue;
      text += " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    shown.push_back(std::move(text));
  }
  return shown;
}

std::string AppDelegateTest::overlay() {
  std::string text = phase();
  if (app->panel().isVisible()) text += " shown";
  if (mic->isRunning()) text += " mic";
  return text;
}

namespace steps {

// The command is captured by value, so a step can sit in a table and run later, or more than once.
Step send(IncomingCommand c) {
  return {std::string(rawValue(c.type)), [c](AppDelegateTest& t) { t.command(c); }};
}
Step activate() {
  return send({.type = HelperCommandType::activate});
}
Step deactivate() {
  return send({.type = HelperCommandType::deactivate});
}
Step show(std::optional<std::string> sessionId) {
  return send({.type = HelperCommandType::show, .sessionId = std::move(sessionId)});
}
Step startRecording(std::optional<std::string> sessionId) {
  return send({.type = HelperCommandType::startRecording, .sessionId = std::move(sessionId)});
}
Step stopRecording() {
  return send({.type = HelperCommandType::stopRecording});
}
Step setPhase(std::optional<OverlayPhase> phase) {
  return send({.type = HelperCommandType::setPhase, .phase = phase});
}
Step showResult(std::optional<HelperResultKind> kind, std::optional<std::string> message) {
  return send({.type = HelperCommandType::showResult, .kind = kind, .message = std::move(message)});
}
Step hide() {
  return send({.type = HelperCommandType::hide});
}
Step shutdown() {
  return send({.type = HelperCommandType::shutdown});
}
Step turn() {
  return {"turn", [](AppDelegateTest& t) { t.runPending(); }};
}
Step wait(int milliseconds) {
  return {"wait " + std::to_string(milliseconds) + " ms",
          [milliseconds](AppDelegateTest& t) { t.advance(milliseconds); }};
}
Step hear(int buffers) {
  return {"hear " + std::to_string(buffers), [buffers](AppDelegateTest& t) { t.hear(buffers); }};
}
Step pressComposerMicrophone() {
  return {"composer microphone",
          [](AppDelegateTest& t) { t.app->overlayCallbacks().onOrbyPromptVoiceToggle(); }};
}

}  // namespace steps

// The overlay is read right after each step without running the loop, so the effects of queued
// callbacks show only at a step that runs it, such as turn() or wait().
std::vector<std::string> play(AppDelegateTest& test, const std::vector<Step>& sequence) {
  std::vector<std::string> seen;
  for (const auto& step : sequence) {
    step.run(test);
    seen.push_back(test.overlay());
  }
  return seen;
}

}  // namespace brimlet::testing_support
