#pragma once

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bundle/Bundle.h"
#include "core/OverlayState.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "io/testing/StderrCapture.h"
#include "mediaremote/ScriptedMediaRemote.h"
#include "mediaremote/testing/NoisePicture.h"
#include "process/LineReader.h"
#include "runloop/RunLoop.h"
#include "services/NowPlayingService.h"

namespace brimlet::testing_support {

namespace fs = std::filesystem;

using platform::fixtures::StderrCapture;

// The now-playing service's lines of `text`, without their prefix.
inline std::vector<std::string> serviceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  const std::string prefix = "[NowPlayingService] ";
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
  return lines;
}

using platform::mediaremote::testing::noisePng;

inline std::string base64(const std::vector<std::uint8_t>& bytes) {
  gchar* text = g_base64_encode(bytes.data(), bytes.size());
  std::string out(text);
  g_free(text);
  return out;
}

// One adapter invocation as the stand-in script recorded it.
struct Invocation {
  pid_t pid = 0;
  std::string stdinTarget;             // where its standard input led
  std::string stdoutTarget;            // where its standard output led
  std::vector<std::string> arguments;  // the script's path first
};

// A now-playing service in a bundle of the test's own, on a virtual clock, with standard
// error captured and the adapter's invocations followed through a pipe.
class NowPlayingFixture : public ::testing::Test {
 protected:
  platform::fixtures::TemporaryDesktop desktop_;

  NowPlayingFixture() {
    std::string pattern = (fs::temp_directory_path() / "nowplaying-test-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    installedScript_ = platform::Bundle::main().pathForResource("mediaremote-adapter", "pl");
    bundle_ = root_ / "Brimlet";
    fs::create_directories(bundle_ / "Resources");
    fs::create_directories(framework());
    if (installedScript_) fs::copy_file(*installedScript_, script());
    mainBundle_ = std::make_unique<platform::ScopedMainBundle>(bundle_);
    followInvocations();
    stderr_ = std::make_unique<StderrCapture>(root_ / "stderr.txt");
  }

  ~NowPlayingFixture() override {
    service_.reset();  // terminates a running adapter; tests end one that ignores it
    invocationReader_.reset();
    const auto text = stderr_->text();
    stderr_.reset();
    if (HasFailure()) std::cout << "standard error of the test:\n" << text;
    fs::remove_all(root_);
  }

  void SetUp() override { ASSERT_TRUE(installedScript_) << "the build did not install the script"; }

  fs::path script() const { return bundle_ / "Resources" / "mediaremote-adapter.pl"; }
  fs::path framework() const { return bundle_ / "Frameworks" / "MediaRemoteAdapter.framework"; }
  fs::path scratch(const std::string& name) const { return root_ / name; }

  // The stand-in adapter's steps for this test.
  void scenario(const std::vector<std::string>& steps, const char* file = "scenario") {
    std::ofstream out(framework() / file);
    for (const auto& s : steps) out << s << '\n';
  }
  // The steps that the adapter's "send" command plays.
  void sendScenario(const std::vector<std::string>& steps) { scenario(steps, "send-scenario"); }

  NowPlayingService& service() {
    if (!service_) service_ = std::make_unique<NowPlayingService>(state_);
    return *service_;
  }
  void destroyService() { service_.reset(); }

  std::vector<std::string> logLines() const { return serviceLines(stderr_->text()); }

  // Runs the main loop until the service has written `line`; fails after a real-time limit.
  bool waitForLog(const std::string& line) {
    return loop().runUntil([&] {
      const auto lines = logLines();
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
  }
  bool waitForInvocations(std::size_t count) {
    return loop().runUntil([&] { return invocations_.size() >= count; });
  }
  bool waitFor(const std::function<bool()>& done) { return loop().runUntil(done); }

  const std::vector<Invocation>& invocations() const { return invocations_; }

  // Whether a process with `pid` still runs (a reaped or gone one does not).
  static bool isAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
  }

  // Whether any process of the group `group` still runs (zombies do not count).
  static bool groupIsAlive(pid_t group) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string text;
      if (!std::getline(stat, text)) continue;
      const auto close = text.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(text.substr(close + 2));
      char state = 0;
      pid_t parent = 0, processGroup = 0;
      fields >> state >> parent >> processGroup;
      if (processGroup == group && state != 'Z') return true;
    }
    return false;
  }

  platform::RunLoop& loop() { return main_.loop(); }
  platform::VirtualClock& clock() { return main_.clock(); }
  OverlayState& state() { return state_; }

 private:
  // The stand-in records each invocation into a pipe at the framework's "invocations".
  void followInvocations() {
    const auto fifo = framework() / "invocations";
    ::mkfifo(fifo.c_str(), 0600);
    platform::FileDescriptor readEnd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // Held open so that the reader sees no end between two invocations.
    invocationWriter_.reset(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
    invocationReader_ = std::make_unique<platform::LineReader>(
        std::move(readEnd),
        platform::LineReader::Handlers{
            [this](std::string line) { invocations_.push_back(parse(line)); }, nullptr, nullptr});
  }

  static Invocation parse(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    Invocation call;
    if (fields.size() < 3) return call;
    call.pid = std::stoi(fields[0]);
    call.stdinTarget = fields[1];
    call.stdoutTarget = fields[2];
    call.arguments.assign(fields.begin() + 3, fields.end());
    return call;
  }

  platform::VirtualMainLoop main_;
  fs::path root_;
  fs::path bundle_;
  std::optional<fs::path> installedScript_;
  std::unique_ptr<platform::ScopedMainBundle> mainBundle_;
  platform::FileDescriptor invocationWriter_;
  std::unique_ptr<platform::LineReader> invocationReader_;
  std::vector<Invocation> invocations_;
  std::unique_ptr<StderrCapture> stderr_;
  OverlayState state_;
  std::unique_ptr<NowPlayingService> service_;
};

}  // namespace brimlet::testing_support
