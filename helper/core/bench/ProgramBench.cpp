// The brimlet program as a host meets it, through real pipes: how soon it is ready, how soon an
// event answers a command, what an idle helper costs, and what a media player flooding the
// session bus costs it. Run the release build by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "mediaremote/testing/NoisePicture.h"
#include "mediaremote/testing/PrivateSessionBus.h"
#include "mediaremote/testing/ScriptedMprisPlayer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One brimlet child with a fresh desktop folder; standard error goes to /dev/null.
class Helper {
 public:
  Helper() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "brimlet-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    desktop_ = pattern;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env{"PLATFORM_DESKTOP_DIR=" + desktop_.string()};
    for (char** e = environ; *e; ++e)
      if (!std::string_view(*e).starts_with("PLATFORM_DESKTOP_DIR=")) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char path[] = BRIMLET_PROGRAM_PATH;
    char* argv[] = {path, nullptr};
    started_ = Clock::now();
    if (posix_spawn(&pid_, path, &actions, nullptr, argv, envp.data()) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }

  ~Helper() {
    ::close(input_);  // end of input ends it
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(output_);
    std::filesystem::remove_all(desktop_);
  }

  Clock::time_point started() const { return started_; }
  pid_t pid() const { return pid_; }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      std::abort();
  }

  // The next line that contains `needle`, or none after 5 s.
  std::optional<std::string> waitFor(std::string_view needle) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (true) {
      for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.find(needle) != std::string::npos) return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd fd{output_, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // A memory figure of the helper's /proc status ("VmRSS:", resident now, or "VmHWM:", its
  // peak), in kilobytes; 0 when it cannot be read.
  long memoryKilobytes(std::string_view field) const {
    std::ifstream status(std::filesystem::path("/proc") / std::to_string(pid_) / "status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with(field)) return std::stol(line.substr(field.size()));
    return 0;
  }

  // CPU time used so far by every thread of the helper, in nanoseconds.
  long long cpuNanoseconds() const {
    long long total = 0;
    const auto tasks = std::filesystem::path("/proc") / std::to_string(pid_) / "task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
      std::ifstream stat(task.path() / "schedstat");
      long long onCpu = 0;
      if (stat >> onCpu) total += onCpu;
    }
    return total;
  }

 private:
  std::filesystem::path desktop_;
  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
  Clock::time_point started_;
};

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// From the spawn of the process to its "ready" line on the host's end of the pipe.
void startupToReady(benchmark::State& state) {
  for (auto _ : state) {
    Helper helper;
    if (!helper.waitFor("\"ready\"")) return state.SkipWithError("no ready");
    state.SetIterationTime(seconds(Clock::now() - helper.started()));
  }
}
BENCHMARK(startupToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[index];
}

// From writing "startRecording" to reading "recordingStarted"; each capture is stopped, and its
// "recordingStopped" read, outside the measured time.
void startRecordingToRecordingStarted(benchmark::State& state) {
  Helper helper;
  if (!helper.waitFor("\"ready\"")) return state.SkipWithError("no ready");
  std::vector<double> micros;
  for (auto _ : state) {
    const auto sent = Clock::now();
    helper.send(R"({"type":"startRecording","sessionId":"bench"})");
    if (!helper.waitFor("\"recordingStarted\"")) return state.SkipWithError("no recordingStarted");
    const double elapsed = seconds(Clock::now() - sent);
    state.SetIterationTime(elapsed);
    micros.push_back(elapsed * 1e6);
    helper.send(R"({"type":"stopRecording"})");
    if (!helper.waitFor("\"recordingStopped\"")) return state.SkipWithError("no recordingStopped");
  }
  state.counters["p50_us"] = percentile(micros, 0.50);
  state.counters["p99_us"] = percentile(micros, 0.99);
}
BENCHMARK(startRecordingToRecordingStarted)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

// The share of one core the helper uses over the next 10 s, as the iteration's counter.
void measureCpuOverTenSeconds(benchmark::State& state, const Helper& helper) {
  const long long before = helper.cpuNanoseconds();
  const auto from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double wall = seconds(Clock::now() - from);
  const double cpu = static_cast<double>(helper.cpuNanoseconds() - before) * 1e-9;
  state.SetIterationTime(wall);
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
}

// CPU used over 10 s by a helper that has been told nothing (0) or was activated and then
// deactivated (1), so that the services it started keep running while the overlay is hidden.
void idleHiddenHelperCpu(benchmark::State& state) {
  for (auto _ : state) {
    Helper helper;
    if (!helper.waitFor("\"ready\"")) return state.SkipWithError("no ready");
    if (state.range(0) == 1) {
      helper.send(R"({"type":"activate"})");
      helper.send(R"({"type":"deactivate"})");
      std::this_thread::sleep_for(std::chrono::seconds(3));  // past start-up and the hello
    }
    measureCpuOverTenSeconds(state, helper);
  }
}
BENCHMARK(idleHiddenHelperCpu)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// CPU used over 10 s by a helper showing the alive island: Orby breathes, blinks and looks
// around, and every change of the persona is drawn.
void visibleAliveOverlayCpu(benchmark::State& state) {
  for (auto _ : state) {
    Helper helper;
    if (!helper.waitFor("\"ready\"")) return state.SkipWithError("no ready");
    helper.send(R"({"type":"activate"})");
    std::this_thread::sleep_for(std::chrono::seconds(4));  // past start-up and the hello
    measureCpuOverTenSeconds(state, helper);
  }
}
BENCHMARK(visibleAliveOverlayCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// A media player floods the bus with 10,000 track changes a second, each naming a 7.5 MB cover
// (a PNG of noise), for 10 s while the helper shows it: the helper's resident memory at its
// peak, and how soon "startRecording" is answered meanwhile.
void nowPlayingFloodWithALargeCover(benchmark::State& state) {
  platform::mediaremote::testing::PrivateSessionBus bus;  // named to the helper by its environment
  if (bus.address().empty()) return state.SkipWithError("no dbus-daemon");
  const auto folder = std::filesystem::temp_directory_path() / "brimlet-bench-cover";
  std::filesystem::create_directories(folder);
  const auto cover = folder / "cover.png";
  const auto png = platform::mediaremote::testing::noisePng(1580, 1580);
  std::ofstream(cover, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const std::string url = "file://" + cover.string();
  using platform::mediaremote::testing::ScriptedMprisPlayer;
  ScriptedMprisPlayer player("bench");
  player.setTrack("Song", "Artist", "Album", 200'000'000, url);
  player.setStatus("Playing");

  for (auto _ : state) {
    Helper helper;
    if (!helper.waitFor("\"ready\"")) return state.SkipWithError("no ready");
    helper.send(R"({"type":"activate"})");
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the adapter's fallback, the hello

    std::atomic<bool> flooding = true;
    std::atomic<long> signals = 0;
    std::thread flood([&] {
      auto next = Clock::now();
      for (long i = 0; flooding; ++i) {
        std::vector<GVariant*> tracks;
        for (int k = 0; k < 100; ++k)  // 100 every 10 ms
          tracks.push_back(ScriptedMprisPlayer::metadata("Song " + std::to_string(i * 100 + k),
                                                         "Artist", "Album", 200'000'000, url));
        player.setEach("Metadata", tracks);
        signals += 100;
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
      }
    });
    std::vector<double> millis;
    const long long cpuBefore = helper.cpuNanoseconds();
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
      const auto sent = Clock::now();
      helper.send(R"({"type":"startRecording","sessionId":"bench"})");
      if (!helper.waitFor("\"recordingStarted\"")) break;
      millis.push_back(seconds(Clock::now() - sent) * 1e3);
      helper.send(R"({"type":"stopRecording"})");
      if (!helper.waitFor("\"recordingStopped\"")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    flooding = false;
    flood.join();
    state.SetIterationTime(10);
    if (millis.empty()) return state.SkipWithError("no command answered");
    state.counters["signals_per_s"] = static_cast<double>(signals) / 10;
    state.counters["cpu_percent"] =
        static_cast<double>(helper.cpuNanoseconds() - cpuBefore) * 1e-9 / 10 * 100;
    state.counters["rss_peak_MB"] = static_cast<double>(helper.memoryKilobytes("VmHWM:")) / 1024;
    state.counters["rss_end_MB"] = static_cast<double>(helper.memoryKilobytes("VmRSS:")) / 1024;
    state.counters["answer_p50_ms"] = percentile(millis, 0.50);
    state.counters["answer_p99_ms"] = percentile(millis, 0.99);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(nowPlayingFloodWithALargeCover)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
